#include "ConversionEngine.h"
#include "Exceptions.h"
#include "Statements.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <map>

using namespace metrivo;

namespace {

// 米 1, 千米 1000, 厘米 0.01, 三 3, 零 0, 无 (NULL factor), 大 1E300, 小 1E-300.
// No database: the engine only holds units.
class CalculateTest : public ::testing::Test {
protected:
    ConversionEngine engine;

    void SetUp() override {
        engine.Units = {{1, "米", 1},     {2, "千米", 1000}, {3, "厘米", 0.01},
                        {4, "三", 3},     {5, "零", 0},      {6, "无", std::nullopt},
                        {7, "大", 1E300}, {8, "小", 1E-300}};
    }
    enum { M, KM, CM, THREE, ZERO, NUL, BIG, SMALL };
};

struct Case {
    const char *input;
    int from, to;
    const char *result;
};

} // namespace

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
        {"1-2", M, M, "含有非法字符!"},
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

TEST_F(CalculateTest, AFactorStoredAsFifteenDigitsIsUsedAsStored) {
    // A factor that really is 0.333333333333333 gives what it says.
    engine.Units.push_back({9, "三分之一", 0.333333333333333});
    EXPECT_EQ(engine.Calculate("3", 8, M), "0.999999999999999");
}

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
        const auto position = [&](const std::string &name) {
            for (std::size_t i = 0; i < engine.Units.size(); ++i)
                if (engine.Units[i].Name == name)
                    return static_cast<int>(i);
            return -1;
        };
        EXPECT_EQ(engine.Calculate(c.input, position(c.from), position(c.to)), c.result);
    }
}
