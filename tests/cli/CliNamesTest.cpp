// Unit names as people type them, on the shipped units: through the command line's shared
// lookup (a Session over the database) and through metrivo as a real process, the same table.

#include "CliProcess.h"
#include "Session.h"

#include <gtest/gtest.h>

using namespace metrivo;

namespace {

// One typed conversion, checked in two ways: through a Session in this process and through the
// staged program.
struct Named {
    const char *what;
    const char *value;
    const char *from;
    const char *to;
    const char *answer;                // the number printed; nullptr: refused
    std::vector<std::string> errParts; // each must appear in the refusal
};

// GoogleTest finds this overload by argument-dependent lookup and uses it to print a parameter as
// its what text, instead of dumping the struct's bytes.
void PrintTo(const Named &row, std::ostream *out) {
    *out << row.what;
}

// A nullptr row is a name that fits more than one unit. Its refusal must name each unit with its
// category in full-width parentheses. Worked rows: 10 度 as energy is 10 kWh = 10 × 3.6e6 J =
// 36000000 J, and 180 degrees is π rad, printed as 3.14159265358979.
const Named kNamed[] = {
    {"mega, not milli", "1", "MPa", "kPa", "1000", {}},
    {"milli, not mega", "1", "mPa", "Pa", "0.001", {}},
    {"megawatt", "1", "MW", "kW", "1000", {}},
    {"milliwatt", "1", "mW", "W", "0.001", {}},
    {"megahertz", "1", "MHz", "kHz", "1000", {}},
    {"megavolt", "1", "MV", "kV", "1000", {}},
    {"megohm", "1", "MΩ", "kΩ", "1000", {}},
    {"millinewton", "1", "mN", "N", "0.001", {}},
    {"millisecond, not millisiemens", "1", "ms", "s", "0.001", {}},
    {"millisiemens, not millisecond", "1", "mS", "S", "0.001", {}},
    {"case folded where one unit is meant", "1", "KG", "g", "1000", {}},
    {"a folded name meeting two units",
     "1",
     "mpa",
     "Pa",
     nullptr,
     {"兆帕（压强）", "毫帕（压强）"}},
    {"degree with joule: energy", "10", "度", "焦", "36000000", {}},
    {"degree with radian: angle", "180", "度", "弧度", "3.14159265358979", {}},
    {"kilowatt hour on the bill", "1", "度电", "千瓦小时", "1", {}},
    {"square metres", "1", "平米", "㎡", "1", {}},
    {"cubic metres", "1", "m3", "L", "1000", {}},
    {"pounds", "1", "lbs", "kg", "0.45359237", {}},
    {"feet to inches", "1", "feet", "inch", "12", {}},
    {"Hong Kong spellings", "1", "哩", "浬", "0.868976241900648", {}},
    {"Taiwan spellings", "1000", "公克", "㎏", "1", {}},
    {"kilometres per hour", "36", "公里/小时", "米/秒", "10", {}},
    {"revolutions per minute", "60", "r/min", "转/分", "60", {}},
    {"atmosphere", "1", "大气压", "kgf/cm2", "1.03322745279989", {}},
    {"gallon: both named", "1", "gal", "L", nullptr, {"美制加仑（体积）", "英制加仑（体积）"}},
    {"seconds and minutes: time before angle", "120", "秒", "分", "2", {}},
    {"names of two categories, the same readings",
     "1",
     "市分",
     "市厘",
     nullptr,
     {"市分（长度）", "市分（面积）", "市分（质量）"}},
    {"full-width number", "３．５", "米", "厘米", "350", {}},
};

// Each row of kNamed yields two tests, one for each way of asking.
class CliNamesTest : public ::testing::TestWithParam<Named> {};

// The Session reads a fresh temporary copy of the database opened read-only. A row with an answer
// must not throw. A nullptr row must throw cli::Failure, and its message must contain every
// errParts entry. An exception of any other type is not caught here and fails the test.
TEST_P(CliNamesTest, SharedLookupAnswers) {
    const Named &row = GetParam();
    test::TempDataDir data;
    db::TDMMain dm(data.DataDir(), db::TDMMain::Access::ReadOnly);
    cli::Session session(dm, std::nullopt);
    try {
        const std::string answer = session.Convert(row.value, row.from, row.to);
        // This stops the test when a row expected a refusal but got an answer, so the answer is
        // never compared with a null pointer.
        ASSERT_NE(row.answer, nullptr) << "answered " << answer;
        EXPECT_EQ(answer, row.answer);
    } catch (const cli::Failure &failure) {
        ASSERT_EQ(row.answer, nullptr) << failure.Message();
        for (const std::string &part : row.errParts)
            EXPECT_NE(failure.Message().find(part), std::string::npos)
                << failure.Message() << " lacks " << part;
    }
}

// The program prints the answer followed by a newline and exits 0, or exits 1 on a refusal.
TEST_P(CliNamesTest, ProgramAnswers) {
    const Named &row = GetParam();
    const auto outcome = test::RunMetrivo(
        test::StagedMetrivo(),
        {QString::fromUtf8(row.value), QString::fromUtf8(row.from), QString::fromUtf8(row.to)});
    if (row.answer) {
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        EXPECT_EQ(outcome.out, std::string(row.answer) + "\n");
    } else {
        EXPECT_EQ(outcome.status, 1);
        for (const std::string &part : row.errParts)
            EXPECT_NE(outcome.err.find(part), std::string::npos) << outcome.err;
    }
}

INSTANTIATE_TEST_SUITE_P(Shipped, CliNamesTest, ::testing::ValuesIn(kNamed));

// A batch reads each line's names as one call does, full-width numbers included.
TEST(CliNamesBatch, LinesFollowTheSameRules) {
    // Fields may be separated by tabs, as on the third line. The fifth line names both gallons, so
    // its output line is empty, the status is 1, and the message gives its line number. 90 degrees
    // is π/2 = 1.5707963267948966, which prints as 1.5707963267949 because the trailing zero is
    // dropped.
    const auto outcome = test::RunMetrivo(test::StagedMetrivo(), {},
                                          QByteArray("10 度 焦\n90 度 弧度\n３．５\t米\t厘米\n"
                                                     "1 MPa kPa\n1 gal L\n"));
    EXPECT_EQ(outcome.out, "36000000\n1.5707963267949\n350\n1000\n\n");
    EXPECT_EQ(outcome.status, 1);
    EXPECT_NE(outcome.err.find("第 5 行"), std::string::npos) << outcome.err;
    EXPECT_NE(outcome.err.find("美制加仑（体积）"), std::string::npos) << outcome.err;
}

// The search lists the unit meant first, as the quick-find box does.
TEST(CliNamesSearch, BestMatchFirst) {
    // Each search result is printed as the name, a tab and the category. Only a prefix of the
    // length of first is compared, so only the top result is checked.
    for (const auto &[text, first] :
         {std::pair{"km", "千米\t长度\n"}, std::pair{"hp", "英制马力\t功率\n"},
          std::pair{"亩", "市亩\t面积\n"}, std::pair{"psi", "磅力每平方英寸\t压强\n"}}) {
        const auto outcome =
            test::RunMetrivo(test::StagedMetrivo(), {"-s", QString::fromUtf8(text)});
        EXPECT_EQ(outcome.status, 0) << text;
        EXPECT_EQ(outcome.out.substr(0, std::string(first).size()), first) << text;
    }
}

} // namespace
