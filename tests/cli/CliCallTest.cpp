// One call of the staged metrivo: arguments -> standard output and exit status, with the
// gist of the Chinese message on standard error for every refusal.
#include "CliProcess.h"

#include <sstream>

#include <gtest/gtest.h>

using namespace metrivo;

namespace {

// Like the in-process rows, except the arguments are a QStringList, which is what the process
// runner takes.
struct Call {
    const char *name;
    QStringList args;
    std::string out;                   // exact standard output
    int status;                        // exit status
    std::vector<std::string> errParts; // each must appear on standard error
};

// Turns UTF-8 literals, many of them Chinese unit names, into a QStringList. The literals must be
// decoded as UTF-8 so the names reach the program unchanged.
QStringList Args(std::initializer_list<const char *> words) {
    QStringList list;
    for (const char *word : words)
        list << QString::fromUtf8(word);
    return list;
}

// Each row is a fresh run of the staged program. The rows go from answers with status 0, to names
// that match nothing or more than one unit (status 1), to values and results refused with status
// 3. Worked numbers: "temp 37 c" gives 37 × 9/5 + 32 = 98.6. "temp 100 F" gives (100 − 32) × 5/9 =
// 37.777…, printed to 15 significant digits. "5 分 厘" gives 0.2 with no category, but 50 under "-c
// 面积". "--zheng-after-jiao 5.05" ends in fen, so no whole mark is added.
const Call kCalls[] = {
    {"MarketJinToKilogram", Args({"5", "市斤", "千克"}), "2.5\n", 0, {}},
    {"MileToKilometre", Args({"1", "英里", "千米"}), "1.609344\n", 0, {}},
    {"MarketChiToMetreIsExact", Args({"3", "市尺", "米"}), "1\n", 0, {}},
    {"PinyinAndAlias", Args({"5", "sj", "kg"}), "2.5\n", 0, {}},
    {"AliasesBothSides", Args({"1", "km", "m"}), "1000\n", 0, {}},
    {"TraditionalSpelling", Args({"-c", "长度", "1", "英吋", "cm"}), "2.54\n", 0, {}},
    {"BlanksAroundValue", Args({" 12 ", "米", "米"}), "12\n", 0, {}},
    {"CategoryPicksAmongSharedNames", Args({"-c", "面积", "5", "分", "厘"}), "50\n", 0, {}},
    {"MoneyCapitals", Args({"money", "1001.5"}), "壹仟零壹元伍角\n", 0, {}},
    {"MoneyNegative", Args({"money", "-5"}), "负伍元整\n", 0, {}},
    {"MoneyWholeAfterJiao", Args({"money", "--zheng-after-jiao", "5.5"}), "伍元伍角整\n", 0, {}},
    {"MoneyWholeNeverAfterFen",
     Args({"money", "--zheng-after-jiao", "5.05"}),
     "伍元零伍分\n",
     0,
     {}},
    {"MoneyDate", Args({"money", "--date", "2026-01-10"}), "贰零贰陆年零壹月零壹拾日\n", 0, {}},
    {"MoneyDateChineseForm",
     Args({"money", "--date=2026年12月14日"}),
     "贰零贰陆年壹拾贰月壹拾肆日\n",
     0,
     {}},
    {"MoneyRead", Args({"money", "--read", "人民币壹仟零壹元整"}), "1001.00\n", 0, {}},
    {"MoneyReadWithNote",
     Args({"money", "--read", "壹万零壹佰元"}),
     "10100.00\n不合规定：到元为止应写“整”\n",
     0,
     {}},
    {"MoneyReadByAccountingRules",
     Args({"money", "--zheng-after-jiao", "--read", "伍元伍角"}),
     "5.50\n不合规定：到角为止应写“整”\n",
     0,
     {}},
    {"TempCelsiusToFahrenheit", Args({"temp", "37", "c"}), "98.6\n", 0, {}},
    {"TempFahrenheitToCelsius", Args({"temp", "98.6", "f"}), "37\n", 0, {}},
    {"TempNegativeValue", Args({"temp", "-40", "c"}), "-40\n", 0, {}},
    {"TempRepeatingDecimal", Args({"temp", "100", "F"}), "37.7777777777778\n", 0, {}},

    {"AmbiguousNamesListCandidates",
     Args({"5", "市分", "市厘"}),
     "",
     1,
     {"-c", "市分（长度）", "市分（面积）", "市分（质量）"}},
    {"ExactNameBeforeAlias", Args({"5", "分", "厘"}), "0.2\n", 0, {}},
    {"UnknownNameOffersClosest", Args({"5", "市斤斤", "千克"}), "", 1, {"市斤斤", "市斤"}},
    {"UnitsOfTwoCategories", Args({"5", "米", "千克"}), "", 1, {"长度", "质量"}},
    {"NameNotInChosenCategory", Args({"-c", "长度", "5", "千克", "米"}), "", 1, {"千克"}},
    {"UnknownCategoryOffersClosest", Args({"-c", "长短", "5", "米", "千米"}), "", 1, {"长度"}},
    {"MoneyReadNothing", Args({"money", "--read", " "}), "", 1, {"大写金额"}},

    {"ValueWithComma", Args({"1,000", "米", "千米"}), "", 3, {"含有非法字符!"}},
    {"ValueWithLetters", Args({"12a", "米", "千米"}), "", 3, {"12a"}},
    {"ValueBeyondRange", Args({"1e5000", "米", "千米"}), "", 3, {"含有非法字符!"}},
    {"ResultBeyondDoubleRange", Args({"1e308", "光年", "米"}), "", 3, {"Floating point overflow"}},
    {"MoneyNotANumber", Args({"money", "1-2"}), "", 3, {"is not a valid floating point value"}},
    {"MoneyTooLarge", Args({"money", "1e13"}), "", 3, {"9999999999999.99"}},
    {"MoneyImpossibleDate",
     Args({"money", "--date", "2026-02-30"}),
     "",
     3,
     {"2026-02-30", "28 天"}},
    {"MoneyMonthThirteen", Args({"money", "--date", "2026-13-01"}), "", 3, {"月份应为 1 到 12"}},
    {"MoneyNotADate", Args({"money", "--date", "明天"}), "", 3, {"明天", "不是日期"}},
    {"MoneyUnreadableCapitals",
     Args({"money", "--read", "壹元5角"}),
     "",
     3,
     {"第 3 个字", "“5”", "大写金额"}},
    {"TempNotANumber", Args({"temp", "1.2.3", "c"}), "", 3, {"1.2.3"}},
};

// Lets gtest name a failing row by its name field.
void PrintTo(const Call &call, std::ostream *os) {
    *os << call.name;
}

// The suite holds no state. Every row starts the staged program afresh, so no row can depend on
// another.
class CliCall : public ::testing::TestWithParam<Call> {};

// The same checks as the in-process table, but the status and streams are read from a real
// process.
TEST_P(CliCall, AnswersAndExitStatus) {
    const Call &call = GetParam();
    const auto outcome = test::RunMetrivo(test::StagedMetrivo(), call.args);
    EXPECT_EQ(outcome.status, call.status) << outcome.err;
    EXPECT_EQ(outcome.out, call.out);
    if (call.status == 0)
        EXPECT_EQ(outcome.err, "");
    else
        EXPECT_NE(outcome.err, "") << "a refusal says why";
    for (const std::string &part : call.errParts)
        EXPECT_NE(outcome.err.find(part), std::string::npos) << part << " not in: " << outcome.err;
}

INSTANTIATE_TEST_SUITE_P(Table, CliCall, ::testing::ValuesIn(kCalls),
                         [](const auto &info) { return std::string(info.param.name); });

// A shorthand for running the staged program on word literals, optionally feeding it standard
// input.
test::CliOutcome Staged(std::initializer_list<const char *> words, const QByteArray &input = {}) {
    return test::RunMetrivo(test::StagedMetrivo(), Args(words), input);
}

} // namespace

// Both spellings must print the usage on standard output with status 0. Only two words are
// checked, so the help text can change freely.
TEST(CliHelp, ShortChineseUsageOnStandardOutput) {
    for (const char *option : {"--help", "-h"}) {
        const auto outcome = Staged({option});
        EXPECT_EQ(outcome.status, 0);
        EXPECT_NE(outcome.out.find("用法"), std::string::npos);
        EXPECT_NE(outcome.out.find("money"), std::string::npos);
        EXPECT_EQ(outcome.err, "");
    }
}

// "-l" alone lists categories, one per line, starting with 长度. "-l 长度" lists "name\tfactor" lines
// with the base unit 米 first at factor 1, then for example 千米 at 1000 and 厘米 at 0.01. Units of
// other categories must not appear. "-c 长度 -l" must print exactly what "-l 长度" prints.
TEST(CliList, CategoriesThenUnitsWithBaseFactors) {
    const auto categories = Staged({"-l"});
    EXPECT_EQ(categories.status, 0);
    // rfind with a start position of 0 can only match at the start, so comparing the result with 0
    // is a starts-with test.
    EXPECT_EQ(categories.out.rfind("长度\n", 0), 0u) << "categories in the order they were made";
    EXPECT_NE(categories.out.find("\n质量\n"), std::string::npos);

    const auto units = Staged({"-l", "长度"});
    EXPECT_EQ(units.status, 0);
    EXPECT_EQ(units.out.rfind("米\t1\n", 0), 0u) << "the base unit first";
    EXPECT_NE(units.out.find("\n千米\t1000\n"), std::string::npos);
    EXPECT_NE(units.out.find("\n厘米\t0.01\n"), std::string::npos);
    EXPECT_EQ(units.out.find("千克"), std::string::npos);
    EXPECT_EQ(Staged({"-c", "长度", "-l"}).out, units.out);

    // An unknown category name exits 1, and the message offers the closest real name.
    const auto unknown = Staged({"-l", "长短"});
    EXPECT_EQ(unknown.status, 1);
    EXPECT_NE(unknown.err.find("长度"), std::string::npos);
}

// "-s" matches any part of a unit name and prints "name\tcategory" lines. When nothing matches,
// standard output stays empty, the status is 1, and the searched text is echoed on standard error.
TEST(CliSearch, AnyPartOfTheNameWithItsCategory) {
    const auto found = Staged({"-s", "斤"});
    EXPECT_EQ(found.status, 0);
    EXPECT_NE(found.out.find("市斤\t质量\n"), std::string::npos);
    EXPECT_NE(found.out.find("台斤\t质量\n"), std::string::npos);

    const auto none = Staged({"-s", "没有这种单位"});
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.out, "");
    EXPECT_NE(none.err.find("没有这种单位"), std::string::npos);
}

TEST(CliBatch, AnswersEveryLineAndReportsTheBadOne) {
    const QByteArray input = QByteArrayLiteral("5 市斤 千克\n"
                                               "1 不存在的单位 米\n"
                                               "money 5\n"
                                               "temp 37 c\n"
                                               "\n"
                                               "-3　米　千米\n" // ideographic blanks
                                               "1,5 米 千米\n"
                                               "2\t英里\t千米\r\n"
                                               "3 米 千米"); // no final line end
    const auto outcome = Staged({}, input);
    EXPECT_EQ(outcome.out, "2.5\n\n伍元整\n98.6\n\n-0.003\n\n3.218688\n0.003\n")
        << "one line per input line, an empty one where a line failed";
    EXPECT_EQ(outcome.status, 1) << "the status of the first line that failed";
    EXPECT_NE(outcome.err.find("第 2 行"), std::string::npos) << outcome.err;
    EXPECT_NE(outcome.err.find("不存在的单位"), std::string::npos);
    EXPECT_NE(outcome.err.find("第 7 行"), std::string::npos);
    EXPECT_NE(outcome.err.find("含有非法字符!"), std::string::npos);
    EXPECT_EQ(outcome.err.find("第 1 行"), std::string::npos);
}

// One "-c" on the command line applies to every batch line. Here 1 分 is 10 厘, and 1 丈 is 10 尺.
TEST(CliBatch, CategoryOptionHoldsForEveryLine) {
    const auto outcome = Staged({"-c", "长度"}, "1 分 厘\n1 丈 尺\n");
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.out, "10\n10\n") << "分, 厘 and 尺 as aliases of the market units of length";
}

// A line with too few words, or a bare "money", prints an empty line. The batch goes on with the
// next line but ends with status 1.
TEST(CliBatch, LineOfAnotherShapeIsAUsageError) {
    const auto outcome = Staged({}, "5 米\nmoney\n1 米 千米\n");
    EXPECT_EQ(outcome.out, "\n\n0.001\n");
    EXPECT_EQ(outcome.status, 1);
}

TEST(CliBatch, ValueRefusedFirstGivesItsStatus) {
    const auto outcome = Staged({}, "x 米 千米\n1 米 千克\n");
    EXPECT_EQ(outcome.out, "\n\n");
    EXPECT_EQ(outcome.status, 3);
}

// The first line's bytes are not valid UTF-8. It alone is refused with a message naming UTF-8, the
// second line still answers, and the status is 1.
TEST(CliBatch, LineThatIsNotUtf8IsRefused) {
    const auto outcome = Staged({}, QByteArray("1 \xC3\xD7 \xC7\xA7\xC3\xD7\n1 米 千米\n")); // GBK
    EXPECT_EQ(outcome.out, "\n0.001\n");
    EXPECT_EQ(outcome.status, 1);
    EXPECT_NE(outcome.err.find("UTF-8"), std::string::npos);
}

// A batch reads a pair's two units alone until a line needs the whole category (a value that
// names units, a mixed target); whichever came first, each line answers as its own call.
TEST(CliBatch, EachLineAnswersAsItsOwnCall) {
    struct Line {
        const char *name;
        const char *text;
    };
    const Line lines[] = {
        {"plain number", "1.75 米 英尺"},
        {"same pair, a value naming units", "1米75 米 英尺"},
        {"mixed target after the plain pair", "1.75 米 米;厘米"},
        {"plain number after the category was loaded", "1.75 米 英尺"},
        {"new pair of the loaded category", "3 英尺 米"},
        {"expression without names", "1/3 市斤 千克"},
        {"plain number of that pair again", "2 市斤 千克"},
        {"value names units, no source", "5尺3寸 米"},
        {"offset scale", "-40 摄氏度 华氏度"},
        {"below absolute zero", "-300 摄氏度 开尔文"},
        {"exact factors", "0.1 英里 英尺"},
        {"number too large", "1e308 光年 毫米"},
        {"not a number", "x 米 英尺"},
        {"mixed target first in its category", "90061 秒 天;小时;分钟;秒"},
        {"plain pair after that mixed target", "1 小时 秒"},
    };
    // Each text is sent both as a batch line and as a separate call, and the separate calls'
    // outputs joined together are the expected batch output.
    QByteArray input;
    std::string expected;
    for (const Line &line : lines) {
        input += QByteArray(line.text) + '\n';
        // The words are split on ASCII spaces only; none of the texts uses any other separator.
        QStringList words = QString::fromUtf8(line.text).split(QLatin1Char(' '));
        const auto alone = test::RunMetrivo(test::StagedMetrivo(), words);
        // A refused call prints nothing on standard output, while the batch prints an empty line
        // for it. Adding "\n" keeps the two in step.
        expected += alone.out.empty() ? "\n" : alone.out;
    }
    const auto batch = Staged({}, input);
    // Comparing line by line first lets SCOPED_TRACE name the failing line. The whole-output
    // comparison afterwards also catches extra or missing lines the loop would not see.
    std::istringstream got(batch.out);
    std::istringstream want(expected);
    for (const Line &line : lines) {
        SCOPED_TRACE(line.name);
        std::string gotLine;
        std::string wantLine;
        std::getline(got, gotLine);
        std::getline(want, wantLine);
        EXPECT_EQ(gotLine, wantLine) << line.text;
    }
    EXPECT_EQ(batch.out, expected);
}

// A mixed target whose units come after a batch has read many units of the category one by
// one: all its units answer from one engine, as in a call of its own.
TEST(CliBatch, MixedTargetAfterManyUnitsOfItsCategory) {
    // The unit names come from the program's own listing of 长度, each taken from before the tab.
    const auto listed = Staged({"-l", "长度"});
    ASSERT_EQ(listed.status, 0) << listed.err;
    QByteArray input;
    std::string expected;
    std::istringstream units(listed.out);
    int before = 29; // with 米, one short of what the target's first unit still joins
    for (std::string line; before > 0 && std::getline(units, line);) {
        const std::string name = line.substr(0, line.find('\t'));
        // The three target units are skipped so that they are first read on the mixed line. 米 is
        // skipped because it is the source of every line.
        if (name == "米" || name == "英里" || name == "码" || name == "英尺")
            continue;
        --before;
        input += QByteArray::fromStdString("1 " + name + " 米\n");
        // Each expected line is the output of a separate call with the same category.
        expected += Staged({"-c", "长度", "1", name.c_str(), "米"}).out;
    }
    // The mixed target comes last, and its expected output is one call converting 1000 米 into all
    // three units at once.
    input += "1000 米 英里;码;英尺\n";
    const auto alone = Staged({"-c", "长度", "1000", "米", "英里;码;英尺"});
    ASSERT_EQ(alone.status, 0) << alone.err;
    expected += alone.out;
    // The batch runs under "-c 长度", like the separate calls it is compared with.
    const auto batch = Staged({"-c", "长度"}, input);
    EXPECT_EQ(batch.status, 0) << batch.err;
    EXPECT_EQ(batch.out, expected);
}
