// metrivo over values that are expressions or name their units, as a real process on the
// staged program and its shipped database.
#include "CliProcess.h"

#include <gtest/gtest.h>

using namespace metrivo;

namespace {

// Unlike the scale table, an empty errParts places no demand on standard error, and every listed
// part must appear.
struct Call {
    const char *name;
    QStringList args;
    std::string out;                   // exact standard output
    int status;                        // exit status
    std::vector<std::string> errParts; // each must appear on standard error
};

// Converts UTF-8 literals to a QStringList, keeping the order of the words.
QStringList Args(std::initializer_list<const char *> words) {
    QStringList list;
    for (const char *word : words)
        list << QString::fromUtf8(word);
    return list;
}

const Call kCalls[] = {
    {"ChiAndCunToMetres", Args({"5尺3寸", "米"}), "1.76666666666667\n", 0, {}},
    {"FeetAndInchesInOneArgument", Args({"5 ft 8 in", "cm"}), "172.72\n", 0, {}},
    {"FeetAndInchesAsWords", Args({"5", "ft", "8", "in", "cm"}), "172.72\n", 0, {}},
    {"ChiAndCunAsTwoWords", Args({"5尺", "3寸", "米"}), "1.76666666666667\n", 0, {}},
    // A trailing number belongs to the next unit of the list, not to the source unit given.
    {"MetreAndTrailingCentimetresFromMetres", Args({"1米75", "米", "厘米"}), "175\n", 0, {}},
    {"AThirdOfAChiIsExact", Args({"1/3", "市尺", "米"}), "0.111111111111111\n", 0, {}},
    {"WanOfMetresInKilometres", Args({"1.5万", "米", "千米"}), "15\n", 0, {}},
    {"ExpressionWithFullWidthForms", Args({"（１＋２）×３", "米", "厘米"}), "900\n", 0, {}},
    {"SumOfMetreAndCentimetres", Args({"1.5 米 + 20 厘米", "英尺"}), "5.57742782152231\n", 0, {}},
    {"UnknownPart", Args({"5尺3寸寸", "米"}), "", 3, {"无法识别“寸寸”"}},
    {"DivisionByZero",
     Args({"1/0", "米", "千米"}),
     "",
     3,
     {"除数为零", "Floating point division by zero"}},
    {"UnfinishedExpression", Args({"3+", "米", "千米"}), "", 3, {"没有写完"}},
    {"UnitOfAnotherCategory", Args({"5斤", "米"}), "", 3, {"无法识别“斤”"}},
};

// Each row of the table becomes its own test through the instantiation below.
class CliTypedInput : public ::testing::TestWithParam<Call> {};

TEST_P(CliTypedInput, AnswersAsTheWindowReads) {
    const Call &call = GetParam();
    const auto outcome = test::RunMetrivo(test::StagedMetrivo(), call.args);
    // Output is checked before status, and both failures print standard error, which holds the
    // reason for a refusal.
    EXPECT_EQ(outcome.out, call.out) << outcome.err;
    EXPECT_EQ(outcome.status, call.status) << outcome.err;
    // The part is printed with the whole of standard error, so a missing substring can be seen in
    // context.
    for (const std::string &part : call.errParts)
        EXPECT_NE(outcome.err.find(part), std::string::npos) << part << " in " << outcome.err;
}

INSTANTIATE_TEST_SUITE_P(Calls, CliTypedInput, ::testing::ValuesIn(kCalls),
                         [](const auto &info) { return std::string(info.param.name); });

// Batch mode: no arguments, and each line on standard input is read as one call, with the words
// split on spaces or tabs.
TEST(CliTypedInputBatch, MixedAmountsAndExpressionsLineByLine) {
    const QByteArray input = QByteArrayLiteral("5尺3寸 米\n"
                                               "5 ft 8 in cm\n"
                                               "1/3 市尺 米\n"
                                               "5尺3寸寸 米\n"
                                               "1.5万\t米\t千米\n"
                                               "2.5 千米 厘米\n");
    // The empty argument list is what sends the program to read standard input.
    const auto outcome = test::RunMetrivo(test::StagedMetrivo(), {}, input);
    // The failing fourth line leaves an empty line in the output, so each later answer stays on
    // the line that matches its input line.
    EXPECT_EQ(outcome.out, "1.76666666666667\n172.72\n0.111111111111111\n\n15\n250000\n")
        << outcome.err;
    // One bad line makes the whole run end with status 3, even though the lines after it still
    // succeeded.
    EXPECT_EQ(outcome.status, 3);
    // The error names the failing line by its number as well as the unrecognised text.
    EXPECT_NE(outcome.err.find("第 4 行"), std::string::npos) << outcome.err;
    EXPECT_NE(outcome.err.find("无法识别“寸寸”"), std::string::npos) << outcome.err;
}

} // namespace
