// A cheque's date in capitals by the bank rules, the typed forms of a date, and every day
// of two centuries.
#include "ChequeDate.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

using namespace metrivo;

namespace {

struct DateCase {
    const char *name;
    const char *typed;
    const char *capitals;
};

// 零 stands before months and days 1 to 10 and before 20 and 30. The tens are written 壹拾, so day 10
// is 零壹拾, while 19 is 壹拾玖 and 31 is 叁拾壹 with no 零. Each year digit is written on its own, so 2000
// is 贰零零零.
const DateCase kDates[] = {
    {"DecemberFourteenth", "2026-12-14", "贰零贰陆年壹拾贰月壹拾肆日"},
    {"ChineseForm", "2026年12月14日", "贰零贰陆年壹拾贰月壹拾肆日"},
    {"ChineseFormWithoutDay", "2026年1月5", "贰零贰陆年零壹月零伍日"},
    {"SlashesAndOneDigit", "2026/1/10", "贰零贰陆年零壹月零壹拾日"},
    {"Points", "2026.02.12", "贰零贰陆年零贰月壹拾贰日"},
    {"FullWidthAndBlanks", " ２０２６－０１－１０ ", "贰零贰陆年零壹月零壹拾日"},
    {"ZeroBeforeMonthOne", "2026-01-15", "贰零贰陆年零壹月壹拾伍日"},
    {"ZeroBeforeDayNine", "2026-03-09", "贰零贰陆年零叁月零玖日"},
    {"ZeroBeforeMonthTen", "2026-10-20", "贰零贰陆年零壹拾月零贰拾日"},
    {"ZeroBeforeDayTen", "2026-01-10", "贰零贰陆年零壹月零壹拾日"},
    {"ZeroBeforeDayThirty", "2026-11-30", "贰零贰陆年壹拾壹月零叁拾日"},
    {"NoZeroBeforeDayThirtyOne", "2026-12-31", "贰零贰陆年壹拾贰月叁拾壹日"},
    {"NoZeroBeforeDayTwentyOne", "2026-12-21", "贰零贰陆年壹拾贰月贰拾壹日"},
    {"OneTenBeforeDayNineteen", "2026-05-19", "贰零贰陆年零伍月壹拾玖日"},
    {"ZerosInTheYear", "2000-02-29", "贰零零零年零贰月贰拾玖日"},
    {"YearOfTheLastCentury", "1999-09-09", "壹玖玖玖年零玖月零玖日"},
};

class CapitalDate : public ::testing::TestWithParam<DateCase> {};

TEST_P(CapitalDate, BankRules) {
    EXPECT_EQ(TypedDateToCapitals(GetParam().typed), GetParam().capitals);
}

INSTANTIATE_TEST_SUITE_P(Table, CapitalDate, ::testing::ValuesIn(kDates),
                         [](const auto &info) { return std::string(info.param.name); });

struct BadDate {
    const char *name;
    const char *typed;
    const char *messagePart;
};

// A day the month lacks names the month's real length, and 1900 has no 29 February because it is a
// century not divisible by 400. Each message must also repeat the typed text (checked below).
const BadDate kBadDates[] = {
    {"FebruaryThirtieth", "2026-02-30", "2026年2月只有 28 天"},
    {"NoLeapDayIn1900", "1900-02-29", "1900年2月只有 28 天"},
    {"AprilThirtyFirst", "2026年4月31日", "2026年4月只有 30 天"},
    {"MonthThirteen", "2026-13-01", "月份应为 1 到 12"},
    {"MonthZero", "2026-00-10", "月份应为 1 到 12"},
    {"DayZero", "2026-01-00", "日应为 1 到 31"},
    {"YearZero", "0000-01-01", "没有公元 0 年"},
    {"TwoDigitYear", "26-01-10", "不是日期"},
    {"MixedSeparators", "2026-01/10", "不是日期"},
    {"ThreeDigitDay", "2026-01-100", "不是日期"},
    {"Words", "明天", "不是日期"},
    {"MonthWithoutDay", "2026年1月", "不是日期"},
    {"TrailingText", "2026-01-10x", "不是日期"},
};

class CapitalDateRefused : public ::testing::TestWithParam<BadDate> {};

TEST_P(CapitalDateRefused, ChineseMessage) {
    try {
        TypedDateToCapitals(GetParam().typed);
        ADD_FAILURE() << "accepted";
    } catch (const EBadDate &e) {
        EXPECT_NE(e.Message().find(GetParam().messagePart), std::string::npos) << e.Message();
        EXPECT_NE(e.Message().find(GetParam().typed), std::string::npos) << e.Message();
    }
}

INSTANTIATE_TEST_SUITE_P(Table, CapitalDateRefused, ::testing::ValuesIn(kBadDates),
                         [](const auto &info) { return std::string(info.param.name); });

// The month or day read back from its capitals, by the rule it was written with: 零 before
// 1 to 10 and the multiples of ten, else none; 壹拾 for the tens, never a bare 拾.
int ReadMonthOrDay(const std::u32string &s) {
    const std::u32string digits = U"零壹贰叁肆伍陆柒捌玖";
    std::u32string rest = s;
    const bool zero = !rest.empty() && rest.front() == U'零';
    if (zero)
        rest.erase(0, 1);
    int value = 0;
    // A 拾 is accepted only as the second remaining character, right after exactly one digit, which
    // is how a bare 拾 gets refused.
    if (const auto ten = rest.find(U'拾'); ten != std::u32string::npos) {
        if (ten != 1)
            return -1;
        value = 10 * static_cast<int>(digits.find(rest[0]));
        rest.erase(0, 2);
    }
    // After the tens, at most one units digit may remain.
    if (rest.size() > 1)
        return -1;
    if (!rest.empty())
        value += static_cast<int>(digits.find(rest[0]));
    const bool needsZero = value <= 10 || value % 10 == 0;
    return zero == needsZero && value > 0 ? value : -1;
}

// Decodes UTF-8 by the length of each lead byte, without checking continuation bytes, so it
// expects the well-formed text that TypedDateToCapitals writes.
std::u32string Decode(const std::string &utf8) {
    std::u32string s;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        const int n = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        // The mask keeps the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three,
        // 0x07 for four.
        char32_t cp = n == 1 ? lead : lead & (0x3F >> (n - 1));
        for (int k = 1; k < n; ++k)
            cp = cp << 6 | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        s += cp;
        i += n;
    }
    return s;
}

} // namespace

// Every day from 1900 to 2100 in both typed forms: accepted exactly when the calendar has
// it, and its capitals read back to the same year, month and day.
TEST(CapitalDateRoundTrip, EveryDayOfTwoCenturies) {
    const std::u32string digits = U"零壹贰叁肆伍陆柒捌玖";
    int days = 0;
    for (int y = 1900; y <= 2100; ++y)
        for (int m = 1; m <= 12; ++m)
            for (int d = 1; d <= 31; ++d) {
                // Months and days are not zero-padded, so the readers must take one-digit fields
                // such as "1900-1-5".
                const std::string iso =
                    std::to_string(y) + "-" + std::to_string(m) + "-" + std::to_string(d);
                const std::string chinese =
                    std::to_string(y) + "年" + std::to_string(m) + "月" + std::to_string(d) + "日";
                // std::chrono decides whether the date exists, so it serves as the reference
                // calendar that ReadDate must agree with.
                const bool exists = std::chrono::year_month_day(std::chrono::year(y),
                                                                std::chrono::month(unsigned(m)),
                                                                std::chrono::day(unsigned(d)))
                                        .ok();
                if (!exists) {
                    ASSERT_THROW(ReadDate(iso), EBadDate) << iso;
                    ASSERT_THROW(ReadDate(chinese), EBadDate) << chinese;
                    continue;
                }
                ++days;
                const std::string capitals = TypedDateToCapitals(iso);
                ASSERT_EQ(TypedDateToCapitals(chinese), capitals) << chinese;
                const std::u32string s = Decode(capitals);
                const auto year = s.find(U'年');
                const auto month = s.find(U'月');
                // Every year from 1900 to 2100 has four digits, so 年 must be the fifth character.
                ASSERT_EQ(year, 4u) << capitals;
                ASSERT_EQ(s.back(), U'日') << capitals;
                int readYear = 0;
                for (std::size_t k = 0; k < 4; ++k)
                    readYear = readYear * 10 + static_cast<int>(digits.find(s[k]));
                EXPECT_EQ(readYear, y) << capitals;
                // The month lies between 年 and 月, and the day between 月 and the closing 日.
                EXPECT_EQ(ReadMonthOrDay(s.substr(5, month - 5)), m) << capitals;
                EXPECT_EQ(ReadMonthOrDay(s.substr(month + 1, s.size() - month - 2)), d) << capitals;
                // The test stops at the first failing date so that one broken rule does not report
                // tens of thousands of failures.
                if (HasFailure())
                    return;
            }
    // 49 leap years fall every fourth year from 1904 to 2096, a span that takes in 2000.
    EXPECT_EQ(days, 201 * 365 + 49); // 1900 and 2100 are no leap years, 2000 is
}
