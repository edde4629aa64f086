/*
 * Writes a cent amount in Chinese capitals. FixedPointText lays the amount out as a 16-character
 * right-aligned text, one position per place from the 万亿 digit down to 分 with the point at
 * position 14, so AmountToCapitals can walk the positions and pair each non-zero digit with its
 * unit from kUnitText while runs of zeros collapse into one 零 or a group unit. The other overloads
 * build a style from the prefix or go through ReadAmount or AmountOfDouble first.
 */
#include "MoneyCapitals.h"

#include <algorithm>
#include <cassert>
#include <string_view>

namespace metrivo {

namespace {

constexpr int kPositions = 16;
constexpr int kIntegerPlaces = 13;

// Index 0 is empty: a zero is never written as a digit, only as 零 or a unit in the zero branch.
constexpr const char *kDigitText[10] = {"", "壹", "贰", "叁", "肆", "伍", "陆", "柒", "捌", "玖"};
// Unit of each position 1..16 (index 0 unused); position 14 is the point.
constexpr const char *kUnitText[kPositions + 1] = {"",   "万", "仟", "佰", "拾", "亿",
                                                   "仟", "佰", "拾", "万", "仟", "佰",
                                                   "拾", "元", "",   "角", "分"};
constexpr std::string_view kZero = "零";
constexpr std::string_view kMinus = "负";
constexpr std::string_view kZeroAmount = "零元";

bool EndsWith(const std::string &s, std::string_view tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

} // namespace

std::string FixedPointText(const CentAmount &amount) {
    assert(!amount.cents.empty() && amount.cents.size() <= kMaxCentDigits);
    // At least one integer digit: 5 cents is 0.05.
    std::string digits(amount.cents.size() < 3 ? 3 - amount.cents.size() : 0, '0');
    digits += amount.cents;
    // The point goes before the last two digits: cents 123456 give 1234.56, cents 5 give 005 and
    // then 0.05.
    digits.insert(digits.size() - 2, 1, '.');
    // Right-aligned to 16 so each position always means the same place; blanks fill the places
    // above the highest digit and are skipped.
    return std::string(kPositions - digits.size(), ' ') + digits;
}

const char *WholeMarkText(WholeMark mark) {
    return mark == WholeMark::ZhengUpright ? "正" : "整";
}

std::string AmountToCapitals(const CentAmount &amount, RmbPrefix prefix) {
    CapitalsStyle style;
    style.prefix = prefix;
    return AmountToCapitals(amount, style);
}

std::string AmountToCapitals(const CentAmount &amount, const CapitalsStyle &style) {
    const std::string t = FixedPointText(amount);
    const auto isNonZero = [](char c) { return c >= '1' && c <= '9'; };
    std::string r = style.prefix == RmbPrefix::With ? kRmb : "";
    // Checked before 负 is added, so an amount that rounds to zero gives 零元整 without 负 even when
    // negative is set.
    if (std::none_of(t.begin(), t.end(), isNonZero))
        return r.append(kZeroAmount).append(WholeMarkText(style.whole));
    // A >= 1: 元 and the tenths' 零 are written only then.
    const bool atLeastOne = std::any_of(t.begin(), t.begin() + kIntegerPlaces, isNonZero);
    // The 万 group (positions 6 to 9) all zero: only possible under a non-zero 亿 group.
    const bool emptyWanGroup = t.compare(5, 4, "0000") == 0;

    if (amount.negative)
        r += kMinus;
    // True while the previous place was zero, so the next zero or unit replaces the 零 just
    // written.
    bool zeroMark = false;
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
        // Cases 5, 13, 9, 15 and 16 are 亿, 元, 万, 角 and 分. Worked, 100.50: 壹佰, 零 at the tens, then
        // 元 drops that 零; 伍角; the zero 分 writes nothing.
        switch (p) {
        case 5:
        case 13:
            if (atLeastOne)
                r += kUnitText[p];
            break;
        case 9:
            // An all-zero 万 group leaves 零 in place of 万: 100000005 gives 壹亿零伍元, while for
            // 100000000 the 元 drops that 零, giving 壹亿元整.
            if (emptyWanGroup)
                r += kZero;
            else
                r += kUnitText[p];
            break;
        case 15:
            // The tenths' 零 joins 元 to 分 (10.05 gives 壹拾元零伍分) but is left out below one yuan (0.05
            // gives 伍分).
            if (atLeastOne)
                r += kZero;
            break;
        case 16:
            // A zero 分 writes nothing but has already dropped the 角 place's 零: 10.00 gives 壹拾元整.
            break;
        default:
            r += kZero;
        }
        zeroMark = true;
    }
    // An amount ending at 元 always gets the whole mark; one ending at 角 only with wholeAfterJiao,
    // one ending in 分 never.
    const bool endsAtYuan = t.compare(kPositions - 3, 3, ".00") == 0;
    const bool endsAtJiao = !endsAtYuan && t[kPositions - 1] == '0';
    if (endsAtYuan || (endsAtJiao && style.wholeAfterJiao))
        r += WholeMarkText(style.whole);
    return r;
}

std::string TypedAmountToCapitals(std::string_view typed, RmbPrefix prefix) {
    return AmountToCapitals(ReadAmount(typed), prefix);
}

std::string TypedAmountToCapitals(std::string_view typed, const CapitalsStyle &style) {
    return AmountToCapitals(ReadAmount(typed), style);
}

std::string FixedPointText(double amount) {
    return FixedPointText(AmountOfDouble(amount));
}

std::string AmountToCapitals(double amount) {
    return AmountToCapitals(AmountOfDouble(amount));
}

} // namespace metrivo
