// A batch answers a plain number through the engine's short path (the two units only, no
// expression reading): that path says exactly what the whole conversion says, for values at
// the edges of the number syntax and of the ranges, between exact ratios, units with π,
// scales with an offset and reciprocal units; and a batch run says it line for line.
#include "CliProcess.h"
#include "ConversionEngine.h"
#include "ExactNumber.h"
#include "Exceptions.h"
#include "NumberText.h"
#include "Program.h"
#include "ReadableNumber.h"
#include "Statements.h"
#include "TestSupport.h"
#include "UntDM.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

using namespace metrivo;

namespace {

struct Pair {
    const char *row;
    const char *category;
    const char *from;
    const char *to;
};

const Pair kPairs[] = {
    {"SmallRatios", "长度", "千米", "米"},
    {"RatioBelowOne", "长度", "英尺", "米"},
    {"LargeRatio", "长度", "光年", "纳米"},
    {"SmallToLarge", "长度", "纳米", "光年"},
    {"WithPi", "角度", "度", "弧度"},
    {"Offset", "温度", "摄氏度", "华氏度"},
    {"Reciprocal", "油耗", "千米每升", "升每百千米"},
    {"Time", "时间", "年", "秒"},
};

const char *const kValues[] = {
    "0",
    "-0",
    "0.0",
    ".",
    ".5",
    "5.",
    "-.5",
    "+5",
    "1e",
    "1E-3",
    "1e+3",
    "  7  ",
    "123.456",
    "-7.25",
    "9999999999999999999",
    "12345678901234567890",
    "1.00000000000000005",
    "1e300",
    "1e-300",
    "1e308",
    "1.7976931348623157e308",
    "1e-320",
    "5e-324",
    "1e400",
    "1e-400",
    "1e5000",
    "1e-5000",
    "1/3",
    "2*3",
    "abc",
    "",
    "-",
    "e5",
    "0x10",
};

struct Loaded {
    std::unique_ptr<ConversionEngine> engine;
    int from = -1;
    int to = -1;
};

Loaded Load(db::TDMMain &dm, const Pair &pair) {
    Loaded loaded;
    for (const auto &category : db::ReadCategoryTable(dm))
        if (category.Name == pair.category) {
            loaded.engine = std::make_unique<ConversionEngine>();
            loaded.engine->SetUnits(db::SelectUnits(dm, category.Id));
        }
    if (!loaded.engine)
        return loaded;
    for (std::size_t i = 0; i < loaded.engine->Units.size(); ++i) {
        if (loaded.engine->Units[i].Name == pair.from)
            loaded.from = static_cast<int>(i);
        if (loaded.engine->Units[i].Name == pair.to)
            loaded.to = static_cast<int>(i);
    }
    return loaded;
}

// The whole conversion's answer to a plain number: its text, or the exception's type.
std::string Whole(const ConversionEngine &engine, const std::string &value, int from, int to) {
    try {
        const Conversion answer = engine.Convert(value, from, to);
        return answer.Result == Conversion::Kind::Number ? answer.Text : "(not a number)";
    } catch (const Exception &e) {
        return typeid(e).name();
    }
}

std::string Plain(const ConversionEngine &engine, const std::string &value, int from, int to) {
    try {
        return engine.PlainNumberText(value, from, to).value_or("(none)");
    } catch (const Exception &e) {
        return typeid(e).name();
    }
}

class PlainNumberTest : public ::testing::TestWithParam<Pair> {
protected:
    test::TempDataDir dir;
    db::TDMMain dm{dir.DataDir(), db::TDMMain::Access::ReadOnly};
};

TEST_P(PlainNumberTest, ShortPathAnswersAsTheWholeConversion) {
    const Loaded loaded = Load(dm, GetParam());
    ASSERT_TRUE(loaded.engine && loaded.from >= 0 && loaded.to >= 0) << "the pair is shipped";
    for (const std::string value : kValues) {
        SCOPED_TRACE(value);
        const std::string plain = Plain(*loaded.engine, value, loaded.from, loaded.to);
        if (plain == "(none)")
            EXPECT_FALSE(ParseValidNumber(TrimControl(value))) << "a valid number has an answer";
        else
            EXPECT_EQ(plain, Whole(*loaded.engine, value, loaded.from, loaded.to));
    }
}

// A batch of every value: each answer line is the engine's text, grouped as asked; a value
// the short path does not take still answers as the whole conversion reads it.
TEST_P(PlainNumberTest, BatchAnswersLineForLine) {
    const Loaded loaded = Load(dm, GetParam());
    ASSERT_TRUE(loaded.engine && loaded.from >= 0 && loaded.to >= 0);
    std::string input;
    for (const std::string value : kValues)
        input += value + "\t" + GetParam().from + "\t" + GetParam().to + "\n";
    for (const auto grouping : {DigitGrouping::None, DigitGrouping::ThinSpace}) {
        std::vector<std::string> args{"-c", GetParam().category};
        if (grouping == DigitGrouping::ThinSpace)
            args.insert(args.end(), {"--group", "thin"});
        const std::string answers = test::RunInProcess(dir.DataDir(), args, input).out;
        std::string expected;
        for (const std::string value : kValues) {
            std::string line;
            try {
                const Conversion answer = loaded.engine->Convert(value, loaded.from, loaded.to);
                if (answer.Result == Conversion::Kind::Number)
                    line = GroupDigits(answer.Text, grouping);
            } catch (const Exception &) {
            }
            expected += line + "\n"; // a line that fails answers empty
        }
        EXPECT_EQ(answers, expected);
    }
}

// The batch rounds a plain number between two exact ratios with machine integers where they
// hold it; GMP's rounding of the same exact value is the oracle. Rows at the edges: the
// longest values that still fit (19 digits; 45 bits beside the 83 of light years in
// nanometres) and those just past them, values that round up across a power of ten, signs,
// zero, and exponents near the ends of the double range.
struct Edge {
    const char *row;
    const char *category;
    const char *from;
    const char *to;
    const char *value;
};

const Edge kEdges[] = {
    {"Zero", "长度", "千米", "米", "0"},
    {"NegativeZero", "长度", "千米", "米", "-0.000"},
    {"Whole", "长度", "千米", "米", "12"},
    {"Negative", "长度", "英尺", "米", "-7.25"},
    {"NineteenDigits", "长度", "英尺", "米", "9999999999999999999"},
    {"NineteenDigitsFraction", "长度", "英里", "千米", "1.234567890123456789"},
    {"TwentyDigits", "长度", "英里", "千米", "1.2345678901234567891"},
    {"UpAcrossTen", "长度", "千米", "米", "9.9999999999999995"},
    {"UpAcrossTenNegative", "长度", "千米", "米", "-9.9999999999999995"},
    {"JustBelowTie", "长度", "千米", "米", "9.9999999999999949"},
    {"TieUpAcrossTen", "长度", "千米", "米", "9.999999999999995"},
    {"TieAwayFromZero", "质量", "千克", "克", "0.1234567890123445"},
    {"UpAcrossOne", "长度", "米", "千米", "999.99999999999999"},
    {"TinyResult", "长度", "纳米", "光年", "0.00001"},
    {"FitsBesideLargeRatio", "长度", "光年", "纳米", "35184372088831"},
    {"JustPastLargeRatio", "长度", "光年", "纳米", "35184372088832"},
    {"ManyDigitsLargeRatio", "长度", "光年", "纳米", "-9999999999999999999"},
    {"SmallToLarge", "长度", "纳米", "光年", "123456789.123456789"},
    {"HighExponent", "长度", "千米", "米", "1.5e290"},
    {"NearTopOfRange", "长度", "千米", "米", "1.5e300"},
    {"LowExponent", "长度", "米", "千米", "1.5e-290"},
    {"NearBottomOfRange", "长度", "米", "千米", "1.5e-300"},
    {"LeadingZeros", "面积", "平方千米", "公顷", "000.000123"},
    {"TrailingPoint", "体积", "升", "毫升", "17."},
};

class ExactRoundingTest : public ::testing::TestWithParam<Edge> {
protected:
    test::TempDataDir dir;
};

TEST_P(ExactRoundingTest, BatchAnswerIsGmpRounding) {
    const Edge &edge = GetParam();
    std::string expected;
    {
        db::TDMMain dm{dir.DataDir(), db::TDMMain::Access::ReadOnly};
        const Loaded loaded = Load(dm, {edge.row, edge.category, edge.from, edge.to});
        ASSERT_TRUE(loaded.engine && loaded.from >= 0 && loaded.to >= 0) << "the pair is shipped";
        const auto &from = loaded.engine->Units[static_cast<std::size_t>(loaded.from)].Exact;
        const auto &to = loaded.engine->Units[static_cast<std::size_t>(loaded.to)].Exact;
        ASSERT_TRUE(from && to) << "both units have exact ratios";
        const auto value = exact::ReadDecimal(edge.value);
        ASSERT_TRUE(value);
        const exact::Rounded oracle = exact::Convert(*value, *from, *to);
        ASSERT_EQ(oracle.Range, exact::Rounded::Kind::Normal);
        expected = oracle.Text();
    }
    // Twice: the first line finds the pair, the second answers from what the first kept.
    const std::string line = std::string(edge.value) + " " + edge.from + " " + edge.to + "\n";
    const std::string input = line + line;
    const test::CliOutcome run = test::RunInProcess(dir.DataDir(), {}, input);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, expected + "\n" + expected + "\n");
}

// More pairs than a batch keeps at hand, in turn: every unit of three categories to and
// from the first one, three rounds. Each line answers as the whole conversion does, however
// often its pair was pushed out by others since.
TEST(ManyPairsTest, EveryLineAnswersAsTheWholeConversion) {
    test::TempDataDir dir;
    std::string input;
    std::string expected;
    {
        db::TDMMain dm{dir.DataDir(), db::TDMMain::Access::ReadOnly};
        std::vector<std::unique_ptr<ConversionEngine>> engines;
        for (const auto &category : db::ReadCategoryTable(dm))
            if (category.Name == "长度" || category.Name == "质量" || category.Name == "面积") {
                engines.push_back(std::make_unique<ConversionEngine>());
                engines.back()->SetUnits(db::SelectUnits(dm, category.Id));
            }
        ASSERT_EQ(engines.size(), 3u);
        const char *const values[] = {"1.5", "-20", "0.000123"};
        for (const char *value : values)
            for (std::size_t i = 1;; ++i) {
                bool any = false;
                for (const auto &engine : engines) {
                    if (i >= engine->Units.size())
                        continue;
                    any = true;
                    for (const auto &[from, to] :
                         {std::pair{i, std::size_t{0}}, std::pair{std::size_t{0}, i}}) {
                        input += std::string(value) + "\t" + engine->Units[from].Name + "\t" +
                                 engine->Units[to].Name + "\n";
                        std::string line;
                        try {
                            const Conversion answer = engine->Convert(value, static_cast<int>(from),
                                                                      static_cast<int>(to));
                            if (answer.Result == Conversion::Kind::Number)
                                line = answer.Text;
                        } catch (const Exception &) {
                        }
                        expected += line + "\n";
                    }
                }
                if (!any)
                    break;
            }
    }
    const std::string answers = test::RunInProcess(dir.DataDir(), {}, input).out;
    // The pairs of one round: more than the two ways of each set hold.
    EXPECT_GT(std::count(expected.begin(), expected.end(), '\n') / 3, 128);
    EXPECT_EQ(answers, expected);
}

INSTANTIATE_TEST_SUITE_P(Edges, ExactRoundingTest, ::testing::ValuesIn(kEdges),
                         [](const auto &info) { return std::string(info.param.row); });

INSTANTIATE_TEST_SUITE_P(Pairs, PlainNumberTest, ::testing::ValuesIn(kPairs),
                         [](const auto &info) { return std::string(info.param.row); });

} // namespace
