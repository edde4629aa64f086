/*
 * Turns a typed date into the capitals a cheque carries. ReadDate folds full-width forms, trims
 * blanks and walks the text with TakeNumber, TakeSeparators and TakeText, which share one index,
 * each advance it past what they match and fail on the first mismatch. Only after the whole text
 * is taken does it check the numbers against the calendar, with a Chinese message for each fault.
 * DateToCapitals writes the year digit by digit and hands month and day to AppendMonthOrDay,
 * relying on a calendar date, which TypedDateToCapitals gets from ReadDate.
 */
#include "ChequeDate.h"

#include "TypedText.h"

#include <cassert>

namespace metrivo {

namespace {

// Index 0 is 零 here, because the year writes every digit and month and day put 零 in front.
constexpr const char *kDigitText[10] = {"零", "壹", "贰", "叁", "肆", "伍", "陆", "柒", "捌", "玖"};
constexpr std::string_view kYear = "年";
constexpr std::string_view kMonth = "月";
constexpr std::string_view kDay = "日";

bool IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// Precondition: month is 1 to 12, since it indexes kDays; IsCalendarDate checks the month first by
// short-circuit, and ReadDate does so before its day checks.
int DaysInMonth(int year, int month) {
    constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// Starts with a Chinese character: the windows' error handler shows only such messages as
// they are.
[[noreturn]] void NotADate(std::string_view typed) {
    throw EBadDate("输入的“" + std::string(typed) +
                   "”不是日期。日期应写成 2026-12-14 或 2026年12月14日");
}

// Reads 1 to maxDigits digits at i into value.
bool TakeNumber(std::string_view s, std::size_t &i, std::size_t maxDigits, int &value) {
    const std::size_t start = i;
    value = 0;
    while (i < s.size() && i - start < maxDigits && s[i] >= '0' && s[i] <= '9')
        value = value * 10 + (s[i++] - '0');
    // Fails when no digit was read and also when another digit follows the maxDigits taken, so a
    // three-digit month is rejected rather than split.
    return i > start && (i == s.size() || s[i] < '0' || s[i] > '9');
}

bool TakeText(std::string_view s, std::size_t &i, std::string_view text) {
    if (s.substr(i, text.size()) != text)
        return false;
    i += text.size();
    return true;
}

// The separator after the year: "-", "/", "." or 年; the same one must follow the month,
// where 年 asks for 月.
bool TakeSeparators(std::string_view s, std::size_t &i, std::string_view &second) {
    for (const char c : {'-', '/', '.'}) {
        if (i < s.size() && s[i] == c) {
            ++i;
            // second views the separator just taken, so month and day must be split by the same
            // sign: 2026-12/14 fails.
            second = s.substr(i - 1, 1);
            return true;
        }
    }
    second = kMonth;
    return TakeText(s, i, kYear);
}

// Appends the capitals of a month or day: 零 before 1 to 10 and before the multiples
// of ten, 壹拾 for 10 to 19.
void AppendMonthOrDay(std::string &r, int value) {
    // Worked: 1 gives 零壹, 10 gives 零壹拾, 15 gives 壹拾伍, 20 gives 零贰拾, 31 gives 叁拾壹.
    if (value <= 10 || value % 10 == 0)
        r += kDigitText[0];
    if (value >= 10) {
        r += kDigitText[value / 10];
        r += "拾";
    }
    if (value % 10 != 0)
        r += kDigitText[value % 10];
}

} // namespace

bool IsCalendarDate(const CalendarDate &date) {
    return date.year >= 1 && date.year <= 9999 && date.month >= 1 && date.month <= 12 &&
           date.day >= 1 && date.day <= DaysInMonth(date.year, date.month);
}

CalendarDate ReadDate(std::string_view typed) {
    const std::string folded = FoldFullWidth(typed);
    std::string_view s = folded;
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    CalendarDate date;
    std::size_t i = 0;
    std::string_view second;
    // i != 4 demands exactly four year digits, since TakeNumber alone accepts one to four; the
    // steps must run in this order because each advances i.
    if (!TakeNumber(s, i, 4, date.year) || i != 4 || !TakeSeparators(s, i, second) ||
        !TakeNumber(s, i, 2, date.month) || !TakeText(s, i, second) ||
        !TakeNumber(s, i, 2, date.day))
        NotADate(typed);
    // 日 is optional and only in the 年 form; after "-", "/" or "." a trailing 日 stays unread and
    // fails the check below.
    if (second == kMonth)
        TakeText(s, i, kDay);
    if (i != s.size())
        NotADate(typed);
    // Messages quote the text as typed, not its folded form.
    const std::string shown = "“" + std::string(typed) + "”";
    // Four digits are required, so 0000 is the only year outside 1 to 9999.
    if (date.year == 0)
        throw EBadDate("日期" + shown + "不存在：没有公元 0 年");
    if (date.month < 1 || date.month > 12)
        throw EBadDate("日期" + shown + "不存在：月份应为 1 到 12");
    // A day 0 reports the month's real length as the allowed range.
    if (date.day < 1)
        throw EBadDate("日期" + shown + "不存在：日应为 1 到 " +
                       std::to_string(DaysInMonth(date.year, date.month)));
    if (date.day > DaysInMonth(date.year, date.month))
        throw EBadDate("日期" + shown + "不存在：" + std::to_string(date.year) + "年" +
                       std::to_string(date.month) + "月只有 " +
                       std::to_string(DaysInMonth(date.year, date.month)) + " 天");
    return date;
}

std::string DateToCapitals(const CalendarDate &date) {
    // Checked only in debug builds; ReadDate's result always meets it.
    assert(IsCalendarDate(date));
    std::string r;
    // 2026 gives 贰零贰陆; year 1 gives 零零零壹, leading zeros included.
    for (int place = 1000; place >= 1; place /= 10)
        r += kDigitText[date.year / place % 10];
    r += kYear;
    AppendMonthOrDay(r, date.month);
    r += kMonth;
    AppendMonthOrDay(r, date.day);
    r += kDay;
    return r;
}

std::string TypedDateToCapitals(std::string_view typed) {
    return DateToCapitals(ReadDate(typed));
}

} // namespace metrivo
