// metrivo's --digits and --group: the handbook's display choices on the command line.
#include "CliProcess.h"

#include <gtest/gtest.h>

using namespace metrivo;

namespace {

// Converts each word from UTF-8 to a QString, in order.
QStringList Args(std::initializer_list<const char *> words) {
    QStringList list;
    for (const char *word : words)
        list << QString::fromUtf8(word);
    return list;
}

// Every case gets the same two-line standard input. Cases with a value on the command line print
// only that one answer. The batch case has no value, so it answers both input lines with three
// significant digits: 3.28083989501312 becomes 3.28. Likewise, six digits turns the same value
// into 3.28084.
TEST(CliNumberOptions, WriteTheResultAsAsked) {
    const struct {
        const char *what;
        QStringList args;
        std::string out;
    } cases[] = {
        {"without options as ever", Args({"1", "米", "英尺"}), "3.28083989501312\n"},
        {"six digits", Args({"--digits", "6", "1", "米", "英尺"}), "3.28084\n"},
        {"commas", Args({"--group", "comma", "1234.5", "千米", "米"}), "1,234,500\n"},
        {"thin spaces on both sides", Args({"--group=thin", "1234567.891", "米", "米"}),
         "1\u2009234\u2009567.891\n"},
        {"batch lines too", Args({"--digits", "3"}), "3.28\n0.333\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const auto outcome =
            test::RunMetrivo(test::StagedMetrivo(), c.args, QByteArray("1 米 英尺\n1 市尺 米\n"));
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        EXPECT_EQ(outcome.out, c.out);
    }
}

} // namespace
