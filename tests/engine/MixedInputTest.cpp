// The engine over expressions and amounts in named units: the sum is taken in the largest
// unit named and converted exactly, rounded once at the digits asked for.
#include "ConversionEngine.h"
#include "Exceptions.h"

#include <gtest/gtest.h>

using namespace metrivo;

namespace {

// The aggregate order is id, name, double factor, exact factor; the double is derived from the
// exact one.
db::UnitRow ExactUnit(int id, const char *name, const char *exact) {
    const auto factor = ExactFactor::Parse(exact);
    return {id, name, factor->NearestDouble(), factor};
}

// These are positions in engine.Units as SetUp fills it, not ids. Convert takes positions, so the
// enumerators must follow the order of that list.
enum { M, CM, CHI, CUN, FT, IN, KM, JIN, LIANG, QIAN };

class MixedInputTest : public ::testing::Test {
protected:
    ConversionEngine engine;

    void SetUp() override {
        engine.Units = {ExactUnit(1, "米", "1"),          ExactUnit(2, "厘米", "1/100"),
                        ExactUnit(3, "市尺", "1/3"),      ExactUnit(4, "市寸", "1/30"),
                        ExactUnit(5, "英尺", "381/1250"), ExactUnit(6, "英寸", "127/5000"),
                        ExactUnit(7, "千米", "1000"),     ExactUnit(8, "市斤", "1/2"),
                        ExactUnit(9, "市两", "1/20"),     ExactUnit(10, "市钱", "1/200")};
        // Each name, and each alias below, maps to a position in engine.Units.
        auto names = std::make_shared<UnitNames>();
        for (std::size_t i = 0; i < engine.Units.size(); ++i)
            names->Add(engine.Units[i].Name, static_cast<int>(i));
        const std::pair<const char *, int> aliases[] = {{"尺", CHI}, {"寸", CUN}, {"ft", FT},
                                                        {"in", IN},  {"斤", JIN}, {"两", LIANG},
                                                        {"钱", QIAN}};
        for (const auto &[alias, position] : aliases)
            names->Add(alias, position);
        engine.Names = names;
        // MixedLists hold unit ids, not positions: {8, 9, 10} is 市斤, 市两, 市钱, which sit at
        // positions 7 to 9. A bare number written after a unit takes the next unit of the list
        // that holds it.
        engine.MixedLists = {{{1, 2}}, {{3, 4}}, {{5, 6}}, {{8, 9, 10}}};
    }
};

struct Row {
    const char *name;
    const char *input;
    int from, to;
    const char *text;
    int named; // the unit the input named largest, -1 for none
};

} // namespace

// Worked example: 5 尺 3 寸 is 5/3 + 3/30 = 53/30 m, shown as 1.76666666666667. In 3斤2两5 the
// trailing 5 is read as 钱, giving 3.25 斤, which is 325 钱. When the input names its own units, the
// source unit is ignored, as for "1米75" converted from KM. When the input names no unit, it is
// taken in the source unit and named is -1.
TEST_F(MixedInputTest, SumsInTheLargestNamedUnit) {
    const Row rows[] = {
        {"ChiAndCunInMetres", "5尺3寸", M, M, "1.76666666666667", CHI},
        {"TrailingCunInMetres", "5尺3", M, M, "1.76666666666667", CHI},
        {"MetreAndCentimetres", "1米75", KM, CM, "175", M},
        {"FeetAndInches", "5 ft 8 in", M, CM, "172.72", FT},
        {"SmallestNamedFirst", "8 英寸 + 5 英尺", M, CM, "172.72", FT},
        {"JinAndLiang", "3斤2两", M, LIANG, "32", JIN},
        {"ThreeParts", "3斤2两5", M, QIAN, "325", JIN},
        {"SumOfAMetreAndCentimetres", "1.5 米 + 20 厘米", KM, CM, "170", M},
        {"OneUnitNamed", "2千米", M, M, "2000", KM},
        {"AThirdOfAChi", "1/3", CHI, M, "0.111111111111111", -1},
        {"WanOfMetres", "1.5万", M, KM, "15", -1},
        {"ExpressionInTheSourceUnit", "(1+2)*3", KM, M, "9000", -1},
        {"PlainNumberUntouched", "2.5", KM, CM, "250000", -1},
    };
    for (const Row &row : rows) {
        const Conversion c = engine.Convert(row.input, row.from, row.to);
        EXPECT_EQ(c.Result, Conversion::Kind::Number) << row.name;
        EXPECT_EQ(c.Text, row.text) << row.name;
        EXPECT_EQ(c.NamedUnit, row.named) << row.name;
    }
}

// A source of -1 works when the input names its own units; a bare expression with no source throws
// EListError.
TEST_F(MixedInputTest, NamedUnitsNeedNoSource) {
    const Conversion c = engine.Convert("5尺3寸", -1, M);
    EXPECT_EQ(c.Text, "1.76666666666667");
    EXPECT_THROW(engine.Convert("1+1", -1, M), EListError);
}

TEST_F(MixedInputTest, TheTrailingNumberRuleFollowsTheFirstListHoldingTheUnit) {
    // Without a list a number after 米 has no unit; with two lists the first one counts.
    engine.MixedLists.clear();
    EXPECT_EQ(engine.Convert("1米75", M, M).Reason,
              "“75”没有单位：“米”不在任何组合单位中，请写出单位");
    engine.MixedLists = {{{1, 7}}, {{1, 2}}}; // 米;千米 first, oddly, then 米;厘米
    // The 75 takes 千米, the unit after 米 in the first list, so the sum is 1 + 75000 = 75001 m.
    EXPECT_EQ(engine.Convert("1米75", M, M).Text, "75001"); // 1 米 75 千米
    engine.MixedLists = {{{8, 9, 10}}};
    // 市钱 is the last unit of its list, so a number written after it has no next unit to take.
    EXPECT_EQ(engine.Convert("1钱5", M, M).Reason, "“5”没有单位：“市钱”已是组合单位中最小的单位");
}

// Detail carries the message of the failing arithmetic, and stays empty when the text itself could
// not be read.
TEST_F(MixedInputTest, RefusalsSayWhatCouldNotBeRead) {
    const struct {
        const char *name;
        const char *input;
        const char *reason;
        const char *detail;
    } rows[] = {
        {"UnknownName", "5尺3寸寸", "无法识别“寸寸”", ""},
        {"DivisionByZero", "1/0", "除数为零，没有结果", "Floating point division by zero"},
        {"PowerTooLarge", "9^99999", "数值太大，无法计算", "Floating point overflow"},
    };
    for (const auto &row : rows) {
        const Conversion c = engine.Convert(row.input, M, CM);
        EXPECT_EQ(c.Result, Conversion::Kind::Invalid) << row.name;
        EXPECT_EQ(c.Text, kInvalidInputText) << row.name;
        EXPECT_EQ(c.Reason, row.reason) << row.name;
        EXPECT_EQ(c.Detail, row.detail) << row.name;
    }
}

// Input that stops partway through an expression comes back Empty and flagged Unfinished, not
// Invalid; blank input is not flagged.
TEST_F(MixedInputTest, AnUnfinishedExpressionIsEmpty) {
    for (const char *input : {"3+", "(2", "5尺3寸 +", "-"}) {
        const Conversion c = engine.Convert(input, M, CM);
        EXPECT_EQ(c.Result, Conversion::Kind::Empty) << input;
        EXPECT_TRUE(c.Unfinished) << input;
        EXPECT_EQ(c.Text, "") << input;
    }
    EXPECT_FALSE(engine.Convert("  ", M, CM).Unfinished);
}

// The fourth Convert argument sets the digits, and the exact value is rounded straight to them.
// Ties go away from zero, so -0.1234565 becomes -0.123457. At six digits 999999.5 rounds up to
// 1000000, which gains a seventh digit.
TEST_F(MixedInputTest, FewerDigitsRoundTheExactValueOnce) {
    const struct {
        const char *name;
        const char *input;
        int from, to, digits;
        const char *text;
    } rows[] = {
        {"ThirdAtSix", "1", M, CHI, 6, "3"},
        {"ThirdOfAChiAtSix", "1/3", CHI, M, 6, "0.111111"},
        {"ThirdOfAChiAtTen", "1/3", CHI, M, 10, "0.1111111111"},
        // 15 digits give 0.1234565; rounding that again would give 0.123457.
        {"NoDoubleRounding", "0.12345649999999999", M, M, 6, "0.123456"},
        {"TieAwayFromZero", "-0.1234565", M, M, 6, "-0.123457"},
        {"CarryIntoANewDigit", "999999.5", M, M, 6, "1000000"},
        {"LargeInScientific", "1.23456789e20", M, M, 6, "1.23457E20"},
        {"MixedAtSix", "5 ft 8 in", M, CM, 6, "172.72"},
    };
    for (const auto &row : rows)
        EXPECT_EQ(engine.Convert(row.input, row.from, row.to, row.digits).Text, row.text)
            << row.name;
}

// The two units pushed here take positions 10 and 11. One 度 is π/180 rad, which is 0.0174533 at
// six digits. The unit 三 has only a double factor, so its two rows check that rounding works
// without any exact factor.
TEST_F(MixedInputTest, FewerDigitsWithPiAndWithDoublesOnly) {
    engine.Units.push_back(ExactUnit(11, "度", "1/180*π^1"));
    engine.Units.push_back(ExactUnit(12, "弧度", "1"));
    EXPECT_EQ(engine.Convert("1", 10, 11, 6).Text, "0.0174533");
    EXPECT_EQ(engine.Convert("1", 10, 11, 15).Text, "0.0174532925199433");
    engine.Units.push_back({13, "三", 3});
    EXPECT_EQ(engine.Convert("1", 12, M, 6).Text, "3");
    EXPECT_EQ(engine.Convert("1", M, 12, 6).Text, "0.333333");
}

// The exact rational comes back only with ExactValue::Keep; 1/3 尺 is exactly 1/9 m.
TEST_F(MixedInputTest, TheExactValueIsKeptOnRequest) {
    const Conversion c = engine.Convert("1/3", CHI, M, 15, ExactValue::Keep);
    ASSERT_TRUE(c.Exact);
    EXPECT_EQ(c.Exact->get_str(), "1/9");
    EXPECT_FALSE(engine.Convert("1/3", CHI, M).Exact);
}

// Full-width brackets, ×, 万 and unit-name characters are accepted along with digits and operators;
// 猫, ASCII x and the comma are refused.
TEST_F(MixedInputTest, TheInputBoxTakesWhatNamesAndExpressionsNeed) {
    for (const char32_t key : {U'5', U'+', U'×', U'（', U'%', U'万', U'尺', U'f', U' ', U'^'})
        EXPECT_TRUE(engine.AcceptsTypedKey(key)) << static_cast<unsigned>(key);
    for (const char32_t key : {U'！', U'x', U',', U'猫'})
        EXPECT_FALSE(engine.AcceptsTypedKey(key)) << static_cast<unsigned>(key);
}
