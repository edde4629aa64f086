// Mixed targets on the command line, as a real process: "英尺;英寸" as the target, a batch
// with such lines, the lists it refuses, and -l with each category's lists.
#include "CliProcess.h"

#include <gtest/gtest.h>

using namespace metrivo;

namespace {

// Converts each word from UTF-8 to a QString, keeping the given order, so the Chinese unit names
// reach the process as the same bytes written in the table.
QStringList Args(std::initializer_list<const char *> words) {
    QStringList list;
    for (const char *word : words)
        list << QString::fromUtf8(word);
    return list;
}

// One run of the staged program: its arguments, the exact standard output expected, the exit
// status, and a fragment of standard error.
struct Call {
    const char *name;
    QStringList args;
    std::string out;
    int status;
    const char *errPart; // must appear on standard error; "" for none
};

} // namespace

// Each row runs the program once. A refused list prints nothing on standard output and exits 1,
// and a value that is not a number exits 3. Worked row: 1.75 m is 1.75 / 0.3048 = 5.7414698... ft,
// so 5 ft, and 0.7414698 × 12 = 8.8976377... in. Another: 90061 s = 86400 + 3600 + 60 + 1, which
// is 1 day, 1 hour, 1 minute and 1 second.
TEST(CliMixedTarget, AnswersInTheListsUnits) {
    const Call calls[] = {
        {"height in feet and inches", Args({"1.75", "米", "英尺;英寸"}),
         "5 英尺 8.89763779527559 英寸\n", 0, ""},
        {"stored list by aliases", Args({"1.75", "m", "m;cm"}), "1 米 75 厘米\n", 0, ""},
        {"any units of the category, not only stored lists",
         Args({"90061", "秒", "天;小时;分钟;秒"}), "1 天 1 小时 1 分钟 1 秒\n", 0, ""},
        {"full-width separator and blanks", Args({"1.234", "市斤", "市斤 ； 市两；市钱"}),
         "1 市斤 2 市两 3.4 市钱\n", 0, ""},
        {"negative value", Args({"-1.75", "米", "米;厘米"}), "-1 米 75 厘米\n", 0, ""},
        {"smallest first", Args({"1", "米", "厘米;米"}), "", 1, "必须从大到小排列"},
        {"one unit", Args({"1", "米", "米;"}), "", 1, "空的单位名称"},
        {"units of two categories", Args({"1", "米", "米;千克"}), "", 1, "不属于同一类别"},
        {"unknown unit", Args({"1", "米", "米;寸寸"}), "", 1, "寸寸"},
        {"no number", Args({"x", "米", "米;厘米"}), "", 3, "x"},
    };
    for (const Call &call : calls) {
        SCOPED_TRACE(call.name);
        const auto outcome = test::RunMetrivo(test::StagedMetrivo(), call.args);
        EXPECT_EQ(outcome.status, call.status) << outcome.err;
        EXPECT_EQ(outcome.out, call.out);
        // find("") returns 0, so a row with an empty errPart passes this check whatever standard
        // error holds. The next check then requires standard error to be empty when the status is
        // 0.
        EXPECT_NE(outcome.err.find(call.errPart), std::string::npos) << outcome.err;
        if (call.status == 0) {
            EXPECT_EQ(outcome.err, "");
        }
    }
}

// The second line lists the smaller unit first and is refused. The third line's value rounds to 1
// ft, which is printed as 1 英尺 0 英寸. The status only has to be nonzero.
TEST(CliMixedTarget, BatchLinesTakeMixedTargetsAndGoOnAfterABadOne) {
    const auto outcome = test::RunMetrivo(
        test::StagedMetrivo(), {},
        QByteArray("1.75 米 英尺;英寸\n1 米 厘米;米\n0.99999999999999999 英尺 英尺;英寸\n"));
    // The bad line keeps its place as an empty line.
    EXPECT_EQ(outcome.out, "5 英尺 8.89763779527559 英寸\n\n1 英尺 0 英寸\n");
    EXPECT_NE(outcome.err.find("必须从大到小排列"), std::string::npos) << outcome.err;
    EXPECT_NE(outcome.status, 0);
}

TEST(CliMixedTarget, ListingShowsEachCategorysMixedLists) {
    const auto outcome = test::RunMetrivo(test::StagedMetrivo(), Args({"-l"}));
    EXPECT_EQ(outcome.status, 0);
    // rfind(text, 0) returns 0 only when the output begins with text. This checks that length is
    // listed first, with its four lists in this order, and that 面积 comes directly after them.
    EXPECT_EQ(outcome.out.rfind(
                  "长度\n\t米;厘米\n\t市丈;市尺;市寸\n\t英尺;英寸\n\t英里;码;英尺\n面积\n", 0),
              0u)
        << outcome.out;
    // The mass and angle blocks are found anywhere in the output. The leading newline makes sure
    // the category name starts its own line.
    EXPECT_NE(outcome.out.find("\n质量\n\t市斤;市两;市钱\n\t台斤;台两\n\t港斤;港两\n\t磅;盎司\n"),
              std::string::npos);
    EXPECT_NE(outcome.out.find("\n角度\n\t度;角分;角秒\n"), std::string::npos);
}
