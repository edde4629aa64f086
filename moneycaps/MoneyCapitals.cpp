/*
 * Turns an amount into Chinese financial capitals. FixedPointText rounds its magnitude to cents
 * and lays it out as 16 characters: 13 integer places padded with leading blanks, the point, then
 * 角 and 分. AmountToCapitals reads that text place by place, writing each non-zero digit with its
 * unit from kUnitText and letting one 零 stand for a run of zeros. Amounts too large for 13 integer
 * places throw EAmountTooLarge.
 */
#include "MoneyCapitals.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

namespace metrivo {

namespace {

constexpr int kPositions = 16;
constexpr int kIntegerPlaces = 13;
constexpr int kSignificantDigits = 18;
constexpr int kMaxDecimals = 17;

constexpr const char *kDigitText[10] = {"", "壹", "贰", "叁", "肆", "伍", "陆", "柒", "捌", "玖"};
// Unit of each position 1..16 (index 0 unused); position 14 is the point.
constexpr const char *kUnitText[kPositions + 1] = {"",   "万", "仟", "佰", "拾", "亿",
                                                   "仟", "佰", "拾", "万", "仟", "佰",
                                                   "拾", "元", "",   "角", "分"};
constexpr std::string_view kZero = "零";
constexpr std::string_view kMinus = "负";
constexpr std::string_view kWhole = "整";
constexpr std::string_view kZeroAmount = "零元整";

bool EndsWith(const std::string &s, std::string_view tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

} // namespace

std::string FixedPointText(double amount) {
    const long double v = std::fabs(static_cast<long double>(amount));
    // Written as a negated comparison so that NaN and infinity are rejected here as well.
    if (!(v < 1e13L))
        throw EAmountTooLarge(kMsgAmountTooLarge);

    // The decimal digits as the 18-digit step produces them.
    char buf[64];
    int decimals = kMaxDecimals;
    if (v != 0) {
        // With 17 digits after the point the scientific form holds 18 significant digits. The
        // exponent then fixes how many decimals keep that precision: 1234.5 has exponent 3, giving
        // 14 decimals, at most 17.
        const auto sci = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific,
                                       kSignificantDigits - 1);
        const std::string_view s(buf, sci.ptr - buf);
        int exponent = 0;
        const std::size_t e = s.find('e') + 1;
        // from_chars accepts no leading '+', so it is skipped.
        std::from_chars(s.data() + e + (s[e] == '+'), s.data() + s.size(), exponent);
        decimals = std::min(kMaxDecimals, kSignificantDigits - 1 - exponent);
    }
    const auto fixed = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
    const std::string_view digits(buf, fixed.ptr - buf);
    const std::size_t point = digits.find('.');

    // Cut after the cents; the next digit decides, carrying as far as needed.
    std::string cents(digits.substr(0, point));
    cents += digits.substr(point + 1, 2);
    // Below 1e13 there are at least 5 decimals, so the third decimal exists. It rounds half up:
    // 9.996 gives "999", the nines carry to "1000", which becomes 10.00.
    if (digits[point + 3] >= '5') {
        auto it = cents.rbegin();
        for (; it != cents.rend() && *it == '9'; ++it)
            *it = '0';
        if (it == cents.rend())
            cents.insert(cents.begin(), '1');
        else
            ++*it;
    }
    // The carry can add a digit, so 9999999999999.995 is refused only here.
    const std::size_t integerDigits = cents.size() - 2;
    if (integerDigits > static_cast<std::size_t>(kIntegerPlaces))
        throw EAmountTooLarge(kMsgAmountTooLarge);

    std::string text(kIntegerPlaces - integerDigits, ' ');
    text.append(cents, 0, integerDigits);
    text += '.';
    text.append(cents, integerDigits, 2);
    return text;
}

std::string AmountToCapitals(double amount) {
    const std::string t = FixedPointText(amount);
    const auto isNonZero = [](char c) { return c >= '1' && c <= '9'; };
    if (std::none_of(t.begin(), t.end(), isNonZero))
        return std::string(kZeroAmount);
    // A >= 1: 元 and the tenths' 零 are written only then.
    const bool atLeastOne = std::any_of(t.begin(), t.begin() + kIntegerPlaces, isNonZero);
    // The 万 group (positions 6 to 9) all zero: only possible under a non-zero 亿 group.
    const bool emptyWanGroup = t.compare(5, 4, "0000") == 0;

    std::string r;
    if (amount < 0)
        r = kMinus;
    bool zeroMark = false;
    // Position p is t[p - 1]. Blank leading places write nothing.
    for (int p = 1; p <= kPositions; ++p) {
        const char c = t[p - 1];
        if (c == ' ' || c == '.')
            continue;
        if (c != '0') {
            zeroMark = false;
            r += kDigitText[c - '0'];
            r += kUnitText[p];
            continue;
        }
        // A zero: one 零 stands for a whole run of skipped places.
        if (zeroMark && EndsWith(r, kZero))
            r.resize(r.size() - kZero.size());
        // Even when zero, 亿 and 元 keep their unit once the amount is at least 1. An all-zero 万
        // group writes 零 instead of its unit.
        switch (p) {
        case 5:
        case 13:
            if (atLeastOne)
                r += kUnitText[p];
            break;
        case 9:
            if (emptyWanGroup)
                r += kZero;
            else
                r += kUnitText[p];
            break;
        // 1.05 becomes 壹元零伍分. Below 1, a zero 角 writes nothing.
        case 15:
            if (atLeastOne)
                r += kZero;
            break;
        // A zero 分 still removes the 零 left by a zero 角, so 10.00 ends 壹拾元.
        case 16:
            break;
        default:
            r += kZero;
        }
        zeroMark = true;
    }
    // An amount with no 角 or 分 ends with 整.
    if (t.compare(kPositions - 3, 3, ".00") == 0)
        r += kWhole;
    return r;
}

} // namespace metrivo
