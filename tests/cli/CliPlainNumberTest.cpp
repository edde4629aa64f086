// A batch answers a plain number through the engine's short path (the two units only, no
// expression reading): that path says exactly what the whole conversion says, for values at
// the edges of the number syntax and of the ranges, between exact ratios, units with π,
// scales with an offset and reciprocal units; and a batch run says it line for line.
#include "ConversionEngine.h"
#include "Exceptions.h"
#include "NumberText.h"
#include "Program.h"
#include "ReadableNumber.h"
#include "Statements.h"
#include "TestSupport.h"
#include "UntDM.h"

#include <gtest/gtest.h>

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
        std::FILE *in = std::tmpfile();
        std::FILE *out = std::tmpfile();
        std::FILE *err = std::tmpfile();
        ASSERT_TRUE(in && out && err);
        std::fwrite(input.data(), 1, input.size(), in);
        std::rewind(in);
        std::vector<std::string> args{"-c", GetParam().category};
        if (grouping == DigitGrouping::ThinSpace)
            args.insert(args.end(), {"--group", "thin"});
        cli::Run(args, dir.DataDir(), in, out, err);
        std::rewind(out);
        std::string answers;
        for (int c; (c = std::fgetc(out)) != EOF;)
            answers += static_cast<char>(c);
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
        std::fclose(in);
        std::fclose(out);
        std::fclose(err);
    }
}

INSTANTIATE_TEST_SUITE_P(Pairs, PlainNumberTest, ::testing::ValuesIn(kPairs),
                         [](const auto &info) { return std::string(info.param.row); });

} // namespace
