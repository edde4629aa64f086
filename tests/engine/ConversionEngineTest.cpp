/*
 * Exercises ConversionEngine::Calculate, which turns typed text and two positions in Units into
 * result text, or throws Exception subclasses whose class names and messages are checked. Units
 * are either assigned directly or loaded with SetUnits from db::SelectUnits. One fixture holds
 * factors as doubles only. The other adds ExactFactor terms, where the result is the exact value
 * rounded once, and the doubles are used when either side lacks an exact factor. A seeded random
 * test checks Calculate against exact::Convert, and IsAcceptedKey is checked as a per-keystroke
 * filter.
 */
#include "ConversionEngine.h"
#include "Exceptions.h"
#include "Statements.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

using namespace metrivo;

namespace {

// 米 1, 千米 1000, 厘米 0.01, 三 3, 零 0, 无 (NULL factor), 大 1E300, 小 1E-300.
// No database: the engine only holds units.
class CalculateTest : public ::testing::Test {
protected:
    // Default-constructed with Units assigned per test, so no database is needed.
    ConversionEngine engine;

    void SetUp() override {
        engine.Units = {{1, "米", 1},     {2, "千米", 1000}, {3, "厘米", 0.01},
                        {4, "三", 3},     {5, "零", 0},      {6, "无", std::nullopt},
                        {7, "大", 1E300}, {8, "小", 1E-300}};
    }
    // Positions in Units in SetUp order (M = 0 to SMALL = 7). Calculate takes these positions, not
    // the 1-based Id values.
    enum { M, KM, CM, THREE, ZERO, NUL, BIG, SMALL };
};

// Typed text, source and target positions, and the exact expected result text.
struct Case {
    const char *input;
    int from, to;
    const char *result;
};

} // namespace

// Results are input*from/to, for example 2.5*1000/0.01 = 250000 and 0.05*0.01/1000 = 5E-7. They
// are printed with at most 15 significant digits, so 1/3 gives 0.333333333333333. Trailing zeros
// are dropped, and exponent form is used from 1E15 upward while 999999999999999 stays plain. "-0"
// prints as "0", "." reads as 0, "1e" as 1, and "1-2" is evaluated.
TEST_F(CalculateTest, ResultTexts) {
    const Case cases[] = {
        {"2.5", KM, CM, "250000"},
        {"1e3", KM, M, "1000000"},
        {"  12  ", M, M, "12"},
        {"\t12\r\n", M, M, "12"},
        {"-1", M, KM, "-0.001"},
        {"1.50", M, M, "1.5"},
        {"0.05", CM, KM, "5E-7"},
        {"1e15", M, M, "1E15"},
        {"999999999999999", M, M, "999999999999999"},
        {"1", M, THREE, "0.333333333333333"},
        {"0", KM, CM, "0"},
        {"-0", KM, CM, "0"},
        {".", KM, CM, "0"},
        {"1e", KM, M, "1000"},
        {"5", ZERO, M, "0"},
        {"1,000", M, M, "含有非法字符!"},
        {"1-2", M, M, "-1"}, // an expression
        {"12a", M, M, "含有非法字符!"},
        {"1 2", M, M, "含有非法字符!"},
        {"", M, M, ""},
        {"   ", M, M, ""},
        // empty and invalid input are answered before the units are looked at
        {"", -1, -1, ""},
        {"abc", -1, 99, "含有非法字符!"},
        {"1e5000", M, M, "含有非法字符!"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(engine.Calculate(c.input, c.from, c.to), c.result)
            << '"' << c.input << "\" " << c.from << " -> " << c.to;
}

// Each call must throw an Exception with exactly this class name and message. Position 8 is one
// past the last of the eight units. A NULL factor reports an empty value. 1*1/0 gives EZeroDivide
// and 0*1/0 gives EInvalidOp. 1e10*1E300/1E-300 = 1e610 overflows a double.
TEST_F(CalculateTest, FailuresRaiseThePlatformErrors) {
    const auto raises = [&](const char *input, int from, int to, std::string_view cls,
                            const std::string &message) {
        try {
            engine.Calculate(input, from, to);
            ADD_FAILURE() << input << ": no error";
        } catch (const Exception &e) {
            EXPECT_EQ(e.ClassName(), cls) << input;
            EXPECT_EQ(e.Message(), message) << input;
        }
    };
    raises("1", -1, M, "EListError", "List index out of bounds (-1)");
    raises("1", M, 8, "EListError", "List index out of bounds (8)");
    raises("1", NUL, M, "EConvertError", "'' is not a valid floating point value");
    raises("1", M, NUL, "EConvertError", "'' is not a valid floating point value");
    raises("1", M, ZERO, "EZeroDivide", "Floating point division by zero");
    raises("0", M, ZERO, "EInvalidOp", "Invalid floating point operation");
    raises("1e10", BIG, SMALL, "EOverflow", "Floating point overflow");
    raises("1e4000", BIG, M, "EOverflow", "Floating point overflow");
}

// Position 8 is the unit pushed here. 3*0.333333333333333/1 is 0.999999999999999, which is not
// rounded up to 1.
TEST_F(CalculateTest, AFactorStoredAsFifteenDigitsIsUsedAsStored) {
    // A factor that really is 0.333333333333333 gives what it says.
    engine.Units.push_back({9, "三分之一", 0.333333333333333});
    EXPECT_EQ(engine.Calculate("3", 8, M), "0.999999999999999");
}

// Factors are the doubles nearest 1/3, 400/121 and 10000/15. For example 坪 to 平方米 is 400/121 =
// 3.3057851239669…, shown to 15 digits, and 亩 to 坪 is (10000/15)/(400/121) = 1210000/6000 =
// 201.666….
TEST_F(CalculateTest, FactorsEnterAtFullPrecision) {
    // The doubles nearest the legal definitions, as the catalogue stores them.
    engine.Units = {{1, "米", 1},           {2, "市尺", 1.0 / 3}, {3, "克", 0.001},
                    {4, "市斤", 0.5},       {5, "平方米", 1},     {6, "坪", 400.0 / 121},
                    {7, "亩", 10000.0 / 15}};
    const Case cases[] = {
        {"3", 1, 0, "1"},
        {"1", 0, 1, "3"},
        {"1", 3, 2, "500"},
        {"1", 5, 4, "3.30578512396694"},
        {"1", 6, 4, "666.666666666667"},
        {"1", 6, 5, "201.666666666667"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(engine.Calculate(c.input, c.from, c.to), c.result)
            << c.input << ' ' << engine.Units[c.from].Name << " -> " << engine.Units[c.to].Name;
}

namespace {

// A unit as a database with exact factors gives it: JBBZ the nearest double of the text.
db::UnitRow ExactUnit(int id, const char *name, const char *exact) {
    // Assumes the text parses. The double field is the factor's nearest double and the exact field
    // is the parsed factor.
    const auto factor = ExactFactor::Parse(exact);
    return {id, name, factor->NearestDouble(), factor};
}

// Units with exact factors; 无 has none and a NULL JBBZ, 近 only its double.
class ExactCalculateTest : public ::testing::Test {
protected:
    ConversionEngine engine;

    void SetUp() override {
        // 度 is π/180, 大 is 10^300 and 小 is 10^-300. 无 carries an exact factor but no double, and 近
        // a double but no exact factor.
        engine.Units = {ExactUnit(1, "米", "1"),
                        ExactUnit(2, "千米", "1000"),
                        ExactUnit(3, "海里", "1852"),
                        ExactUnit(4, "市尺", "1/3"),
                        ExactUnit(5, "升", "1/1000"),
                        ExactUnit(6, "英制及耳", "454609/3200000000"),
                        ExactUnit(7, "度", "1/180*π^1"),
                        ExactUnit(8, "弧度", "1"),
                        ExactUnit(9, "大", ("1" + std::string(300, '0')).c_str()),
                        ExactUnit(10, "小", ("1/1" + std::string(300, '0')).c_str()),
                        {11, "无", std::nullopt, ExactFactor::Parse("7")},
                        {12, "近", 1852.0, std::nullopt}};
    }
    enum { M, KM, NMI, CHI, L, GILL, DEG, RAD, BIG, SMALL, NUL, NEAR };

    // The same units with their doubles alone: today's path.
    ConversionEngine DoublesOnly() const {
        // Copies the units and clears every Exact, so Calculate on the copy takes the double-only
        // path for comparison.
        ConversionEngine doubles;
        doubles.Units = engine.Units;
        for (auto &unit : doubles.Units)
            unit.Exact.reset();
        return doubles;
    }
};

} // namespace

// For example 1 km to nmi is 1000/1852 = 0.53995680345572354…, rounded once to …724. 180 度 to 弧度
// is 180*(π/180) = π. A negative input rounds its tie away from zero symmetrically.
TEST_F(ExactCalculateTest, ResultIsTheExactValueRoundedOnce) {
    const Case cases[] = {
        {"1", KM, NMI, "0.539956803455724"},
        {"12345.678", GILL, L, "1753.89260309438"}, // exactly ...094375: a tie, away from zero
        {"-12345.678", GILL, L, "-1753.89260309438"},
        {"3", CHI, M, "1"},
        {"1", M, CHI, "3"},
        {"123456789.123456789", M, CHI, "370370367.37037"},
        {"-2.5e-3", NMI, KM, "-0.00463"},
        {"1234567890123456789012345", NMI, M, "2.28641973250864E27"},
        {"180", DEG, RAD, "3.14159265358979"},
        {"1", RAD, DEG, "57.2957795130823"},
        {"90", DEG, DEG, "90"},
        {"0", KM, NMI, "0"},
        {"-0", KM, NMI, "0"},
        {".", KM, NMI, "0"},
        {"1e", KM, M, "1000"},
        {"  1  ", KM, NMI, "0.539956803455724"},
        {"1", KM, NEAR, "0.539956803455723"}, // one side without an exact factor: doubles
        {"1,5", KM, NMI, "含有非法字符!"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(engine.Calculate(c.input, c.from, c.to), c.result)
            << c.input << ' ' << engine.Units[c.from].Name << " -> " << engine.Units[c.to].Name;
    // Today's path gave the last digit wrong for the first two.
    EXPECT_EQ(DoublesOnly().Calculate("1", KM, NMI), "0.539956803455723");
    // The double-only engine gives …723 and …437, one unit lower in the 15th digit than the exact
    // results above.
    EXPECT_EQ(DoublesOnly().Calculate("12345.678", GILL, L), "1753.89260309437");
}

// Errors keep the double path's class names. Position 12 is one past the last of twelve units. 无
// raises EConvertError despite its exact factor, because it has no double.
TEST_F(ExactCalculateTest, FailuresAndTinyResultsStayAsTheyWere) {
    const auto raises = [&](const char *input, int from, int to, std::string_view cls) {
        try {
            engine.Calculate(input, from, to);
            ADD_FAILURE() << input << ": no error";
        } catch (const Exception &e) {
            EXPECT_EQ(e.ClassName(), cls) << input;
        }
    };
    raises("1", -1, M, "EListError");
    raises("1", M, 12, "EListError");
    raises("1", NUL, M, "EConvertError");
    raises("1", M, NUL, "EConvertError");
    raises("1e10", BIG, SMALL, "EOverflow");
    raises("-1e10", BIG, SMALL, "EOverflow");
    raises("1e4000", BIG, M, "EOverflow");
    // Too small for a normal double: the double path's subnormal or 0, as before.
    const auto doubles = DoublesOnly();
    for (const char *input : {"1e-10", "1e-20", "-3e-15", "1e-300", "1e-4000"}) {
        SCOPED_TRACE(input);
        EXPECT_EQ(engine.Calculate(input, SMALL, BIG), doubles.Calculate(input, SMALL, BIG));
    }
    // 1e-20*10^-300/1 = 1e-320 is below the normal double range, so the double path's subnormal is
    // printed.
    EXPECT_EQ(engine.Calculate("1e-20", SMALL, M), "9.99988867182683E-321"); // a subnormal
}

// The 128-bit path inside Calculate answers exactly as the GMP path over random typed
// decimals and random factors (short and long terms, with and without π).
TEST(ExactCalculate, FastPathEqualsTheGmpPath) {
    // A fixed seed makes every run draw the same inputs and factors.
    std::mt19937_64 random(42);
    // Returns between 1 and maxDigits random decimal digits; leading zeros can occur.
    const auto number = [&](int maxDigits) {
        std::string digits;
        const int n = 1 + static_cast<int>(random() % static_cast<unsigned>(maxDigits));
        for (int i = 0; i < n; ++i)
            digits += static_cast<char>('0' + random() % 10);
        return digits;
    };
    std::vector<db::UnitRow> units;
    for (const char *text : {"1", "1000", "1852", "1/3", "454609/3200000000", "381/1250",
                             "1200/3937", "8896443230521/1290320000", "1/180*π^1", "1*π^1",
                             "45359237/100000000", "16129/100000000000000*π^1"})
        units.push_back(ExactUnit(0, text, text));
    for (int i = 0; i < 40; ++i) {
        // The numerator ends in 1 and the denominator in 7, so the denominator is never zero. For
        // example, i = 0 can give "41/37".
        const std::string text = number(1 + i % 25) + "1/" + number(1 + i % 20) + "7";
        const auto factor = ExactFactor::Parse(text);
        // A factor that fails to parse, or whose nearest double tests false, is not added.
        if (factor && factor->NearestDouble())
            units.push_back({0, "random", factor->NearestDouble(), factor});
    }
    ConversionEngine engine;
    engine.SetUnits(units);
    const int n = static_cast<int>(engine.Units.size());
    for (int i = 0; i < 50000; ++i) {
        std::string text = random() % 4 == 0 ? "-" : "";
        text += number(i % 3 == 0 ? 25 : 19);
        // The insert position is between 1 and size characters from the start, so the dot never
        // comes first but may follow a minus sign.
        if (random() % 2 != 0)
            text.insert(text.size() - random() % text.size(), ".");
        if (random() % 2 != 0)
            text += "e" + std::to_string(static_cast<int>(random() % 61) - 30);
        const int from = static_cast<int>(random() % static_cast<unsigned>(n));
        const int to = static_cast<int>(random() % static_cast<unsigned>(n));
        // The GMP reference result, built from the same decimal reading and both exact factors.
        const exact::Rounded slow = exact::Convert(
            *exact::ReadDecimal(text), *engine.Units[from].Exact, *engine.Units[to].Exact);
        // Only results in the normal range are compared; out-of-range results are skipped.
        if (slow.Range != exact::Rounded::Kind::Normal)
            continue;
        // ASSERT stops at the first mismatch and prints its input and units.
        ASSERT_EQ(engine.Calculate(text, from, to), slow.Text())
            << text << ": " << engine.Units[from].Name << " -> " << engine.Units[to].Name;
    }
}

// Each SetUnits replaces the previous list rather than appending, in insertion order. An unknown
// category yields no units. Position 1 to 0 is 2.5*1000/1 = 2500.
TEST(ConversionEngine, LoadUnitsReplacesUnitsInDatabaseOrder) {
    test::EmptyDataDir dir;
    db::TDMMain dm(dir.DataDir());
    const int length = db::InsertCategory(dm, "长度");
    const int mass = db::InsertCategory(dm, "质量");
    const int m = db::InsertUnit(dm, "米", length, 1, true, {});
    const int km = db::InsertUnit(dm, "千米", length, 1000, false, {});
    db::InsertUnit(dm, "千克", mass, 1, true, {});

    ConversionEngine engine;
    engine.SetUnits(db::SelectUnits(dm, mass));
    engine.SetUnits(db::SelectUnits(dm, length));
    ASSERT_EQ(engine.Units.size(), 2u);
    EXPECT_EQ(engine.Units[0].Id, m);
    EXPECT_EQ(engine.Units[1].Id, km);
    EXPECT_EQ(engine.Units[1].Name, "千米");
    EXPECT_EQ(engine.Units[1].FactorText(), "1000");
    EXPECT_EQ(engine.Calculate("2.5", 1, 0), "2500");

    engine.SetUnits(db::SelectUnits(dm, 12345));
    EXPECT_TRUE(engine.Units.empty());
}

// Accepted: backspace, minus, dot, digits and E in either case. Plus, comma, space, other letters,
// control characters, a full-width digit, a CJK character and slash are all refused.
TEST(ConversionEngine, AcceptedKeys) {
    for (char32_t key : {U'\b', U'-', U'.', U'0', U'5', U'9', U'E', U'e'})
        EXPECT_TRUE(ConversionEngine::IsAcceptedKey(key)) << static_cast<int>(key);
    for (char32_t key : {U'+', U',', U' ', U'a', U'x', U'D', U'\x03', U'\x16', U'\x18', U'\r',
                         U'\t', U'０', U'千', U'/'})
        EXPECT_FALSE(ConversionEngine::IsAcceptedKey(key)) << static_cast<int>(key);
}

// The shipped units, as the main window loads them: the legal definitions give round results.
TEST(ConversionEngine, ShippedUnitsConvertAtFullPrecision) {
    test::TempDataDir dir;
    db::TDMMain dm(dir.DataDir());
    std::map<std::string, int> categories;
    for (const auto &row : db::ReadCategoryTable(dm))
        categories[row.Name] = row.Id;
    const struct {
        const char *category, *input, *from, *to, *result;
    } cases[] = {
        {"长度", "3", "市尺", "米", "1"},
        {"长度", "1", "米", "市尺", "3"},
        {"质量", "1", "市斤", "克", "500"},
        {"面积", "1", "坪", "平方米", "3.30578512396694"},
        {"面积", "1", "市亩", "平方米", "666.666666666667"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.input) + " " + c.from + " -> " + c.to);
        ConversionEngine engine;
        engine.SetUnits(db::SelectUnits(dm, categories.at(c.category)));
        // Gives a unit's index in Units by name, or -1 when it is missing, which Calculate reports
        // as EListError.
        const auto position = [&](const std::string &name) {
            for (std::size_t i = 0; i < engine.Units.size(); ++i)
                if (engine.Units[i].Name == name)
                    return static_cast<int>(i);
            return -1;
        };
        EXPECT_EQ(engine.Calculate(c.input, position(c.from), position(c.to)), c.result);
    }
}
