// The reading of typed expressions and amounts in named units, against hand-worked values.
#include "InputExpression.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

using namespace metrivo;

namespace {

// 米 厘米 | 市尺 市寸 | 英尺 英寸 as mixed lists; 千米 in none.
enum { M, CM, CHI, CUN, FT, IN, KM };
// Indexed by the enum positions; Described uses it to print unit names.
const char *const kNames[] = {"米", "厘米", "市尺", "市寸", "英尺", "英寸", "千米"};

// The three callbacks ReadInput consults: Find maps a name or alias to a position or -1,
// NextSmaller gives the next unit down a mixed list or a marker, and Name gives the display name.
// The map is static, so the lambdas capture nothing.
InputUnits Fixture() {
    static const std::map<std::string, int> names = {
        {"米", M},     {"厘米", CM}, {"市尺", CHI}, {"尺", CHI},
        {"市寸", CUN}, {"寸", CUN},  {"英尺", FT},  {"ft", FT},
        {"英寸", IN},  {"in", IN},   {"千米", KM},  {"km/h", KM}, // a name with an operator in it
    };
    InputUnits units;
    units.Find = [](std::string_view name) {
        const auto hit = names.find(std::string(name));
        return hit == names.end() ? -1 : hit->second;
    };
    // CM, CUN and IN answer kLastOfList while KM answers kNoMixedList. The two markers give the
    // two different refusals for a trailing bare number.
    units.NextSmaller = [](int position) {
        switch (position) {
        case M:
            return int(CM);
        case CHI:
            return int(CUN);
        case FT:
            return int(IN);
        case KM:
            return InputUnits::kNoMixedList;
        default:
            return InputUnits::kLastOfList;
        }
    };
    units.Name = [](int position) { return std::string(kNames[position]); };
    return units;
}

// "7/2", "市尺=5 市寸=3", or the kind and reason of a refusal.
std::string Described(const InputReading &r) {
    using K = InputReading::Kind;
    switch (r.Result) {
    case K::Empty:
        return "<empty>";
    case K::Unfinished:
        return "<unfinished>";
    case K::Invalid:
        return "<invalid> " + r.Reason;
    case K::NoNumber:
        return "<no number> " + r.Reason;
    case K::Value:
        break;
    }
    // Plain values print through GMP's rational get_str ("5/2"). Unit amounts print in InUnits
    // order, joined by spaces.
    if (!r.Amount.HasUnits())
        return r.Amount.Plain.get_str();
    std::string text;
    for (const auto &[unit, amount] : r.Amount.InUnits)
        text += (text.empty() ? "" : " ") + std::string(kNames[unit]) + "=" + amount.get_str();
    return text;
}

struct Row {
    const char *name;
    const char *input;
    const char *expected;
};

class ReadInputTable : public ::testing::TestWithParam<Row> {};

TEST_P(ReadInputTable, ReadsAsWorkedByHand) {
    const Row &row = GetParam();
    EXPECT_EQ(Described(ReadInput(row.input, Fixture())), row.expected) << row.input;
}

// Values stay exact rationals. Power is right-associative (2^3^2 = 2^9 = 512) and binds tighter
// than a leading minus (-2^2 = -4). 15% is 3/20, 3亿2千万 is 300000000 + 20000000, and a bare number
// after 万 counts in thousands (1万5 = 15000).
const Row kArithmetic[] = {
    {"Integer", "42", "42"},
    {"Decimal", "2.5", "5/2"},
    {"Exponent", "1.5e3", "1500"},
    {"ExponentWithoutDigits", "2e+1", "20"},
    {"Sum", "1+2", "3"},
    {"Difference", "1-2", "-1"},
    {"ProductBeforeSum", "2+3*4", "14"},
    {"Parentheses", "(2+3)*4", "20"},
    {"FractionStaysExact", "1/3", "1/3"},
    {"TimesAndDivideSigns", "2×3÷4", "3/2"},
    {"Power", "2^10", "1024"},
    {"NegativePower", "2^-2", "1/4"},
    {"PowerIsRightAssociative", "2^3^2", "512"},
    {"PowerBeforeUnaryMinusOfBase", "-2^2", "-4"},
    {"UnaryMinusOfParentheses", "-(1+2)", "-3"},
    {"Percent", "15%", "3/20"},
    {"PercentInAProduct", "200*15%", "30"},
    {"FullWidthForms", "（１＋２）×３", "9"},
    {"FullWidthSlashAndPercent", "１／４＋５０％", "3/4"},
    {"BlanksBetweenTerms", " 1 + 2 * 3 ", "7"},
    {"Wan", "1.5万", "15000"},
    {"Yi", "2亿", "200000000"},
    {"YiThenQianWan", "3亿2千万", "320000000"},
    {"NumberAfterWanCountsInThousands", "1万5", "15000"},
    {"Bai", "3百", "300"},
    {"QianWanTogether", "5千万", "50000000"},
    {"MagnitudeInAnExpression", "1万/4", "2500"},
    {"PowerOfAnIntegerOne", "1^99999999999999999999", "1"},
    {"ZeroToThePowerZero", "0^0", "1"},
};
INSTANTIATE_TEST_SUITE_P(Arithmetic, ReadInputTable, ::testing::ValuesIn(kArithmetic),
                         [](const auto &info) { return std::string(info.param.name); });

// A trailing bare number takes NextSmaller's unit (1米75 gives 厘米=75). Scaling and negation reach
// every unit of a mixed amount. Find sees "km/h" whole and matches case-sensitively, so "FT" is
// unknown.
const Row kUnits[] = {
    {"ChiAndCun", "5尺3寸", "市尺=5 市寸=3"},
    {"FeetAndInchesWithBlanks", "5 英尺 8 英寸", "英尺=5 英寸=8"},
    {"FeetAndInchesBySymbol", "5ft8in", "英尺=5 英寸=8"},
    {"TrailingNumberInCentimetres", "1米75", "米=1 厘米=75"},
    {"TrailingNumberInCun", "5尺3", "市尺=5 市寸=3"},
    {"SumOfTwoUnits", "1.5 米 + 20 厘米", "米=3/2 厘米=20"},
    {"DifferenceOfOneUnit", "2米-50厘米", "米=2 厘米=-50"},
    {"UnitBeforeMagnitude", "5千米", "千米=5"},
    {"MagnitudesBeforeUnit", "5千万米", "米=50000000"},
    {"UnitAfterParentheses", "(1+1)米", "米=2"},
    {"ScaledAmount", "2*(1米75)", "米=2 厘米=150"},
    {"HalfAMetre", "1/2米", "米=1/2"},
    {"NegativeMixedAmount", "-5尺3寸", "市尺=-5 市寸=-3"},
    {"NameWithAnOperatorInIt", "30km/h", "千米=30"},
    {"CaseIsTheCallersMatter", "5FT", "<invalid> 无法识别“FT”"},
};
INSTANTIATE_TEST_SUITE_P(Units, ReadInputTable, ::testing::ValuesIn(kUnits),
                         [](const auto &info) { return std::string(info.param.name); });

// Three refusal kinds: unfinished input, invalid input with a reason, and an expression with no
// numeric value. 0^-1 counts as a division by zero even though 0^0 is 1.
const Row kRefusals[] = {
    {"Blank", "  ", "<empty>"},
    {"OperatorAtTheEnd", "3+", "<unfinished>"},
    {"OpenParenthesis", "(2", "<unfinished>"},
    {"LoneMinus", "-", "<unfinished>"},
    {"PowerWithoutExponent", "2^", "<unfinished>"},
    {"UnitNamedTwice", "5尺3寸寸", "<invalid> 无法识别“寸寸”"},
    {"UnknownWord", "5 abc", "<invalid> 无法识别“abc”"},
    {"Comma", "1,000", "<invalid> 无法识别“,”"},
    {"TwoBareNumbers", "1 2", "<invalid> 无法识别“2”"},
    {"StrayParenthesis", "3)", "<invalid> 无法识别“)”"},
    {"UnitWithoutNumber", "米5", "<invalid> “米”前面缺少数值"},
    {"TrailingNumberWithoutList", "1千米5",
     "<invalid> “5”没有单位：“千米”不在任何组合单位中，请写出单位"},
    {"TrailingNumberAfterTheSmallest", "1米75 5",
     "<invalid> “5”没有单位：“厘米”已是组合单位中最小的单位"},
    {"UnitAndBareNumberAdded", "1米 + 2", "<invalid> 带单位的数不能与不带单位的数相加减"},
    {"UnitTimesUnit", "1米*2米", "<invalid> 两个带单位的数不能相乘"},
    {"FractionalExponent", "2^0.5", "<invalid> 乘方的指数必须是整数"},
    {"NumberBeyondRange", "1e99999", "<invalid> “1e99999”超出了数值的范围"},
    {"DivisionByZero", "1/0", "<no number> 除数为零，没有结果"},
    {"ZeroByZero", "0/(1-1)", "<no number> 0 除以 0，没有确定的结果"},
    {"ZeroToANegativePower", "0^-1", "<no number> 除数为零，没有结果"},
    {"PowerTooLarge", "2^100000", "<no number> 数值太大，无法计算"},
    {"TowerOfPowers", "10^10^10", "<no number> 数值太大，无法计算"},
    {"ProductsTooLarge", "1e4000*1e4000*1e4000*1e4000*1e4000*1e4000",
     "<no number> 数值太大，无法计算"},
};
INSTANTIATE_TEST_SUITE_P(Refusals, ReadInputTable, ::testing::ValuesIn(kRefusals),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(ReadInput, DeepNestingIsRefusedNotOverflowingTheStack) {
    // 20000 nested parentheses, and below it 60000 unary minus signs, each end in a refusal with a
    // message rather than a crash.
    const std::string deep = std::string(20000, '(') + "1" + std::string(20000, ')');
    EXPECT_EQ(Described(ReadInput(deep, Fixture())), "<invalid> 括号或符号嵌套太深");
    EXPECT_EQ(Described(ReadInput(std::string(60000, '-') + "1", Fixture())),
              "<invalid> 括号或符号嵌套太深");
}

TEST(ReadInput, ANumberOfThousandsOfDigitsIsRefusedBeforeItIsRead) {
    EXPECT_EQ(Described(ReadInput(std::string(5000, '1') + "+1", Fixture())),
              "<invalid> 数值的位数太多");
}

TEST(ReadInput, ATextLongerThanAnyoneTypesIsRefusedWhole) {
    // One character past kMaxInputLength is refused as a whole.
    EXPECT_EQ(Described(ReadInput(std::string(kMaxInputLength + 1, '1'), Fixture())),
              "<invalid> 输入太长，无法识别");
}

TEST(ReadInput, LongSumsStayExact) {
    // 15000 added thirds must come to exactly 15000/3 = 5000.
    std::string sum = "0";
    for (int i = 0; i < 15000; ++i)
        sum += "+1/3";
    EXPECT_EQ(Described(ReadInput(sum, Fixture())), "5000");
}

TEST(ReadInput, WithoutUnitsEveryNameIsUnknown) {
    // Empty InputUnits makes every unit name unknown, yet 万 is still read, so magnitude words are
    // not looked up through Find.
    EXPECT_EQ(Described(ReadInput("5尺", InputUnits{})), "<invalid> 无法识别“尺”");
    EXPECT_EQ(Described(ReadInput("5万", InputUnits{})), "50000");
}

} // namespace
