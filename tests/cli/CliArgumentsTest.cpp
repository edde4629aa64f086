// How metrivo reads its arguments, in-process through cli::Run on a copy of the shipped
// database: options in each of their forms and places, the shapes the operands take, and
// every refusal with its exit status and the gist of its Chinese message. What only a real
// process shows (the status through the shell, standard input and output, files) stays in
// the process tests.
#include "CliProcess.h"
#include "Invocation.h"

#include <gtest/gtest.h>

#include <memory>

using namespace metrivo;

namespace {

// One row: the argument words are passed to cli::Run. Standard output is compared byte for byte,
// while standard error only has to contain each of errParts.
struct Arguments {
    const char *name;
    std::vector<std::string> args;
    std::string out;                   // exact standard output
    int status;                        // exit status
    std::vector<std::string> errParts; // each must appear on standard error
};

// The help rows compare against the same text Run prints for -h and --help, so they hold whatever
// the wording is.
const std::string kUsage = cli::UsageText();

// Rows fall into three groups: values that look like options, options in each place and form, and
// refusals with status 1. For example, "-3 米 千米" is read as a value because -3 is a number, giving
// -0.003. After "--", "--help" is a lone operand and is refused. The row "1234567.891 米 米 --digits
// 6 --group comma" rounds to six significant digits, 1234570, and then groups with commas into
// 1,234,570.
const Arguments kArguments[] = {
    // Values that look like options.
    {"NegativeValueIsAValue", {"-3", "米", "千米"}, "-0.003\n", 0, {}},
    {"NegativeExponentValue", {"-1.5e3", "米", "千米"}, "-1.5\n", 0, {}},
    {"NegativeFractionIsAValue", {"-.5", "千米", "米"}, "-500\n", 0, {}},
    {"DoubleDashEndsTheOptions", {"--", "-3", "米", "千米"}, "-0.003\n", 0, {}},
    {"HelpAfterDoubleDashIsAnOperand", {"--", "--help"}, "", 1, {"三个参数", "--help"}},

    // Options in every place and form.
    {"CategoryAfterTheOperands", {"5", "分", "厘", "-c", "面积"}, "50\n", 0, {}},
    {"HelpShort", {"-h"}, kUsage, 0, {}},
    {"HelpBeforeAWrongOption", {"--help", "-x"}, kUsage, 0, {}},
    {"MoneyUprightWhole", {"money", "--zheng-char", "正", "5"}, "伍元正\n", 0, {}},
    {"MoneyUprightWholeAfterJiao",
     {"money", "--zheng-char=正", "--zheng-after-jiao", "0.5"},
     "伍角正\n",
     0,
     {}},
    {"MoneyOptionBeforeTheWord", {"--zheng-after-jiao", "money", "5.5"}, "伍元伍角整\n", 0, {}},
    {"DigitsWrittenWithEquals", {"--digits=10", "1", "米", "英尺"}, "3.280839895\n", 0, {}},
    {"DisplayOptionsAfterTheOperands",
     {"1234567.891", "米", "米", "--digits", "6", "--group", "comma"},
     "1,234,570\n",
     0,
     {}},

    // Arguments that make no call.
    {"TwoOperandsOnly", {"5", "米"}, "", 1, {"--help"}},
    {"NoUnitAndNoSource", {"5", "米"}, "", 1, {"没有单位", "--help"}},
    {"UnknownOption", {"-x", "5", "米", "千米"}, "", 1, {"-x"}},
    {"UnknownLongOption", {"--metres", "5", "米", "千米"}, "", 1, {"不认识的选项“--metres”"}},
    {"OptionWithoutItsValue", {"-c"}, "", 1, {"-c", "类别名称"}},
    {"SearchWithoutText", {"-s"}, "", 1, {"-s", "检索内容"}},
    {"CategoryTwice", {"-c", "长度", "-c", "面积", "1", "米", "米"}, "", 1, {"类别只能指定一次"}},
    {"CategoryOfListTwice", {"-c", "长度", "-l", "面积"}, "", 1, {"类别只能指定一次"}},
    {"ListAndSearch", {"-l", "-s", "米"}, "", 1, {"-l 和 -s 不能同时使用"}},
    {"ListWithOperands", {"-l", "长度", "5"}, "", 1, {"-l 不带数值或单位"}},
    {"SearchWithOperands", {"-s", "米", "5"}, "", 1, {"-s 不带数值或单位"}},
    {"CategoryWithMoney", {"-c", "长度", "money", "5"}, "", 1, {"-c 不能用于 money"}},
    {"CategoryWithTemp", {"-c", "温度", "temp", "37", "c"}, "", 1, {"-c 不能用于 temp"}},
    {"MoneyWithoutAmount", {"money"}, "", 1, {"money"}},
    {"MoneyTwoAmounts", {"money", "1", "2"}, "", 1, {"money 后面要有一个金额"}},
    {"MoneyDateWithAmount", {"money", "--date", "2026-01-10", "5"}, "", 1, {"--date"}},
    {"MoneyReadWithAmount", {"money", "--read", "壹元整", "5"}, "", 1, {"--read 不带金额"}},
    {"MoneyDateWithoutDate", {"money", "--date"}, "", 1, {"--date", "日期"}},
    {"MoneyReadWithoutCapitals", {"money", "--read"}, "", 1, {"--read 后面要有大写金额"}},
    {"MoneyWholeCharWithoutValue", {"money", "--zheng-char"}, "", 1, {"“整”或“正”"}},
    {"MoneyDateAndRead",
     {"money", "--read", "壹元整", "--date", "2026-01-10"},
     "",
     1,
     {"--date", "--read"}},
    {"MoneyReadTwice", {"money", "--read", "壹元整", "--read=贰元整"}, "", 1, {"只能用一次"}},
    {"MoneyDateWithWholeOption",
     {"money", "--date", "2026-01-10", "--zheng-after-jiao"},
     "",
     1,
     {"--date 不能和"}},
    {"MoneyWholeCharOther", {"money", "--zheng-char", "是", "5"}, "", 1, {"--zheng-char", "“是”"}},
    {"MoneyOptionWithoutMoney", {"--date", "2026-01-10"}, "", 1, {"money"}},
    {"MoneyOptionWithTemp", {"temp", "37", "c", "--zheng-after-jiao"}, "", 1, {"money"}},
    {"MoneyOptionWithList", {"-l", "--zheng-after-jiao"}, "", 1, {"只用于 money"}},
    {"TempWithoutScale", {"temp", "37"}, "", 1, {"temp"}},
    {"TempExtraOperand", {"temp", "37", "c", "f"}, "", 1, {"temp 后面要有数值和 c、f 或 k"}},
    {"TempUnknownScale", {"temp", "37", "x"}, "", 1, {"c", "f", "k"}},
    {"EmptyValue", {"", "米", "千米"}, "", 1, {"数值"}},
    {"NoDigits", {"--digits"}, "", 1, {"--digits 后面要有"}},
    {"ZeroDigits", {"--digits", "0", "1", "米", "米"}, "", 1, {"1 到 15"}},
    {"TooManyDigits", {"--digits=16", "1", "米", "米"}, "", 1, {"1 到 15"}},
    {"DigitsNotANumber", {"--digits", "six", "1", "米", "米"}, "", 1, {"1 到 15"}},
    {"DigitsEmptyAfterEquals", {"--digits=", "1", "米", "米"}, "", 1, {"1 到 15"}},
    {"UnknownGrouping", {"--group", "dots", "1", "米", "米"}, "", 1, {"none、thin 或 comma"}},
    {"GroupingWithoutValue", {"--group"}, "", 1, {"--group 后面要有分组方式"}},
};

// Lets gtest name a failing row by its name field instead of dumping the struct's bytes.
void PrintTo(const Arguments &row, std::ostream *os) {
    *os << row.name;
}

// All rows share one copied data folder. It is made once before the first row and dropped after
// the last, so every row runs against the same copy.
class CliArguments : public ::testing::TestWithParam<Arguments> {
protected:
    static void SetUpTestSuite() { data_ = std::make_unique<test::TempDataDir>(); }
    static void TearDownTestSuite() { data_.reset(); }

    // This member is static because gtest calls SetUpTestSuite and TearDownTestSuite as static
    // functions.
    static std::unique_ptr<test::TempDataDir> data_;
};

// This out-of-class definition gives the static member its storage.
std::unique_ptr<test::TempDataDir> CliArguments::data_;

TEST_P(CliArguments, AnswerOrRefusalWithItsStatus) {
    const Arguments &row = GetParam();
    // Runs cli::Run inside this process against the shared copy and collects the status and both
    // output streams.
    const auto outcome = test::RunInProcess(data_->DataDir(), row.args);
    EXPECT_EQ(outcome.status, row.status) << outcome.err;
    EXPECT_EQ(outcome.out, row.out);
    // A success must write nothing to standard error. Any refusal must write something, even a row
    // whose errParts is empty.
    if (row.status == cli::kExitOk)
        EXPECT_EQ(outcome.err, "");
    else
        EXPECT_NE(outcome.err, "") << "a refusal says why";
    // Each part is matched as a substring, so a row pins down only the gist of the message.
    for (const std::string &part : row.errParts)
        EXPECT_NE(outcome.err.find(part), std::string::npos) << part << " not in: " << outcome.err;
}

// Each instance is named after its row's name. Those names must be unique and made only of
// letters, digits and underscores, as gtest requires.
INSTANTIATE_TEST_SUITE_P(Table, CliArguments, ::testing::ValuesIn(kArguments),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
