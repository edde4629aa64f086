// metrivo in-process (cli::Run over temporary files) against input made to stall or
// mislead it: huge lines, a million bad lines, NUL bytes, lines of tabs, and the nearest
// names it offers.
#include "CliProcess.h"
#include "ClosestNames.h"
#include "Program.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <memory>

using namespace metrivo;
using namespace std::string_literals;
namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

// Generous for a loaded machine: each of these calls takes well under a second, and took
// minutes (or never ended) when a lookup grew with the name times every name.
constexpr auto kGenerous = std::chrono::seconds(20);

using Ran = test::CliOutcome;

using test::File;
using test::ReadAll;

std::size_t Count(const std::string &text, std::string_view part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos;
         at = text.find(part, at + part.size()))
        ++count;
    return count;
}

class CliRobust : public ::testing::Test {
protected:
    Ran Batch(const std::string &input, const std::vector<std::string> &args = {}) const {
        return test::RunInProcess(data_.DataDir(), args, input);
    }

    test::TempDataDir data_;
};

std::string Repeated(std::string_view part, std::size_t bytes) {
    std::string text;
    text.reserve(bytes + part.size());
    while (text.size() < bytes)
        text += part;
    return text;
}

constexpr std::size_t kTenMegabytes = 10 << 20;

struct HugeLine {
    const char *what;
    std::string line;
    int status;
    const char *errPart; // must appear in the message
};

} // namespace

// One line of ten megabytes, of each kind a name or a number can take, is answered (and
// refused) in about the time it takes to read it.
TEST_F(CliRobust, TenMegabyteLineAnswersInSeconds) {
    const HugeLine rows[] = {
        {"Latin name", "1 " + Repeated("x", kTenMegabytes) + " 米", 1, "没有单位"},
        {"Chinese name", "1 " + Repeated("米", kTenMegabytes) + " 千米", 1, "没有单位"},
        {"letters read as pinyin", "1 米 " + Repeated("a", kTenMegabytes), 1, "没有单位"},
        {"Traditional characters", "1 " + Repeated("時", kTenMegabytes) + " 米", 1, "没有单位"},
        {"value of digits", Repeated("1", kTenMegabytes) + " 米 千米", 3, ""},
        {"money of digits", "money " + Repeated("9", kTenMegabytes), 3, "9999999999999.99"},
    };
    for (const HugeLine &row : rows) {
        const auto started = Clock::now();
        const Ran ran = Batch(row.line + "\n1 米 千米\n");
        EXPECT_LT(Clock::now() - started, kGenerous) << row.what;
        EXPECT_EQ(ran.status, row.status) << row.what;
        EXPECT_EQ(ran.out, "\n0.001\n") << row.what << ": the next line is still answered";
        EXPECT_NE(ran.err.find("第 1 行"), std::string::npos) << row.what;
        EXPECT_NE(ran.err.find(row.errPart), std::string::npos) << row.what;
        EXPECT_EQ(ran.err.find("相近的名称"), std::string::npos)
            << row.what << ": no name is near a name of millions of characters";
    }
}

// A million lines naming no unit: each pair is looked up once, not on every line.
TEST_F(CliRobust, MillionBadLinesFinishInSeconds) {
    constexpr std::size_t kLines = 1000000;
    const std::string bad = "1 市斤斤 千克\n"; // offers 市斤: the dearest kind of failure
    std::string input;
    input.reserve(kLines * bad.size());
    for (std::size_t i = 0; i < kLines; ++i)
        input += bad;
    const auto started = Clock::now();
    const Ran ran = Batch(input);
    EXPECT_LT(Clock::now() - started, kGenerous);
    EXPECT_EQ(ran.status, 1);
    EXPECT_EQ(ran.out, std::string(kLines, '\n'));
    EXPECT_EQ(Count(ran.err, "相近的名称：市斤"), kLines) << "every line says the same";
    EXPECT_NE(ran.err.find("第 1000000 行"), std::string::npos);
}

// A remembered failure is told again in full, and a good pair after it is still answered;
// so is a failure that lies in the pair, not in either name.
TEST_F(CliRobust, RememberedFailuresAreToldAgain) {
    const Ran ran = Batch("1 市斤斤 千克\n1 米 千克\n2 市斤 千克\n1 市斤斤 千克\n1 米 千克\n");
    EXPECT_EQ(ran.out, "\n\n1\n\n\n");
    EXPECT_EQ(Count(ran.err, "没有单位“市斤斤”。相近的名称：市斤"), 2u) << ran.err;
    EXPECT_EQ(Count(ran.err, "不属于同一类别"), 2u) << ran.err;
    EXPECT_NE(ran.err.find("第 4 行"), std::string::npos);
    EXPECT_NE(ran.err.find("第 5 行"), std::string::npos);
}

// Answers and messages in one file (2>&1) keep the order of the lines they belong to.
TEST_F(CliRobust, MessagesStayBesideTheirLinesInOneFile) {
    const File both(std::tmpfile()), in(std::tmpfile());
    ASSERT_TRUE(both && in);
    const std::string input = "1 米 千米\n1 市斤斤 千克\n2 米 千米\n1 市斤斤 千克\n";
    std::fwrite(input.data(), 1, input.size(), in.get());
    std::rewind(in.get());
    EXPECT_EQ(cli::Run({}, data_.DataDir(), in.get(), both.get(), both.get()), 1);
    const std::string told = "没有单位“市斤斤”。相近的名称：市斤\n";
    EXPECT_EQ(ReadAll(both.get()),
              "0.001\nmetrivo: 第 2 行：" + told + "\n0.002\nmetrivo: 第 4 行：" + told + "\n");
}

// A NUL in a line is shown as \0 and the message goes on after it.
TEST_F(CliRobust, NulByteIsShownEscapedAndTheMessageGoesOn) {
    const struct {
        const char *what;
        std::string line;
        std::string errPart;
    } rows[] = {
        {"unit name", "1 市\0斤斤 千克"s, "“市\\0斤斤”。相近的名称"},
        {"second name", "1 米 千\0克"s, "“千\\0克”"},
        {"value", "1\0x 米 千米"s, "“1\\0x”"},
        {"money", "money 5\0x"s, "'5\\0x' is not a valid"},
        {"temperature", "temp 3\0x c"s, "'3\\0x' is not a valid"},
    };
    for (const auto &row : rows) {
        const Ran ran = Batch(row.line + "\n");
        EXPECT_NE(ran.status, 0) << row.what;
        EXPECT_EQ(ran.out, "\n") << row.what;
        EXPECT_NE(ran.err.find(row.errPart), std::string::npos) << row.what << ": " << ran.err;
        EXPECT_EQ(ran.err.find('\0'), std::string::npos) << row.what;
        EXPECT_EQ(ran.err.back(), '\n') << row.what << ": the message ends its line";
    }
}

// Lines of tabs are skipped as lines of blanks are, each still answered by an empty line.
TEST_F(CliRobust, LinesOfBlanksAndTabsAreSkippedAlike) {
    const Ran ran = Batch(" \n\t\n\t\t\t\n \t \n\u3000\t\n\t\r\n1 米 千米\n");
    EXPECT_EQ(ran.status, 0) << ran.err;
    EXPECT_EQ(ran.out, "\n\n\n\n\n\n0.001\n");
    EXPECT_EQ(ran.err, "");
    const Ran field = Batch("1\t\t米\n");
    EXPECT_EQ(field.status, 1) << "an empty field between tabs is still an error";
}

namespace {

struct Nearest {
    const char *what;
    std::string typed;
    std::vector<std::string_view> names;
    std::vector<std::string> offered;
};

} // namespace

// The distance is bounded by half the longer text, as the offer is; bounding it changes
// no offer.
TEST(ClosestNames, OffersOnlyNamesWithinHalfTheLength) {
    const std::vector<std::string_view> units = {"市斤", "市两", "千克", "克", "千米", "米"};
    const Nearest rows[] = {
        {"one character too many", "市斤斤", units, {"市斤"}},
        {"one character wrong", "千兆", units, {"千克", "千米"}},
        {"equals in the given order", "市克", units, {"市斤", "市两", "千克", "克"}},
        {"too far from all", "毫安时", units, {}},
        {"twice the longest name", "市斤市斤", units, {"市斤"}},
        {"beyond twice the longest", "市斤市斤斤", units, {}},
        {"nearest first",
         "metre",
         {"meter", "metres", "mitre", "m", "met"},
         {"metres", "mitre", "meter", "met"}},
        {"the same name offered once", "kgg", {"kg", "kg", "g"}, {"kg"}},
        {"a long text is offered nothing", std::string(1 << 20, 'x'), {"x", "xx"}, {}},
    };
    for (const Nearest &row : rows)
        EXPECT_EQ(cli::ClosestNames(row.typed, row.names, 5), row.offered) << row.what;
}

TEST(ClosestNames, EditDistanceCountsCodePoints) {
    EXPECT_EQ(cli::EditDistance("kitten", "sitting"), 3u);
    EXPECT_EQ(cli::EditDistance("", "abc"), 3u);
    EXPECT_EQ(cli::EditDistance("市斤", "市两"), 1u);
    EXPECT_EQ(cli::EditDistance("千米", "米千"), 2u);
    EXPECT_EQ(cli::EditDistance("平方米", "米"), 2u);
}
