#pragma once
// A money amount in yuan written in Chinese capital numerals, as it must stand on cheques,
// invoices and receipts. Qt-free; texts are UTF-8.

#include "MoneyAmount.h"

#include <string>
#include <string_view>

namespace metrivo {

// Whether 人民币 stands before the capitals, as bills require where the form does not
// print it.
enum class RmbPrefix { Without, With };

inline constexpr const char *kRmb = "人民币";

// The closing mark of an amount without 分: 整, or 正, the other spelling the bank rules
// allow.
enum class WholeMark { Zheng, ZhengUpright };

// How the capitals are written. The defaults are the bank rules for bills: 整 after an
// amount that ends at 元 and none after 角. The accounting rules for vouchers want 整 after
// 角 too (wholeAfterJiao). Never 整 after 分.
struct CapitalsStyle {
    RmbPrefix prefix = RmbPrefix::Without;
    bool wholeAfterJiao = false;
    WholeMark whole = WholeMark::Zheng;
};

// The text of a closing mark: "整" or "正".
const char *WholeMarkText(WholeMark mark);

// The 16-character fixed-point text of an amount's magnitude: 13 integer places padded on
// the left with spaces (at least the digit 0), ".", two decimals.
std::string FixedPointText(const CentAmount &amount);

// The capitals of an amount rounded to cents: 负 before a negative non-zero amount; groups
// of 亿, 万 and 元 with one 零 for each run of skipped places; 万 left out when its group is
// all zero under a non-zero 亿 group; 角 and 分; 整 whenever the rounded cents are 00;
// 零元整 for an amount that rounds to zero. Amounts below 1 start at 角 or 分. Never empty.
std::string AmountToCapitals(const CentAmount &amount, RmbPrefix prefix = RmbPrefix::Without);

// The same in a chosen style: the closing mark as the style spells it, and after an
// amount ending at 角 (5.5 -> 伍元伍角整) where the style asks for it.
std::string AmountToCapitals(const CentAmount &amount, const CapitalsStyle &style);

// The conversion of the money tool: the typed text read by ReadAmount (rounded half up at
// the cents as the decimal it is), then its capitals. Throws EConvertError for a text
// that is not an amount, EAmountTooLarge from 10^13 on (see ReadAmount).
std::string TypedAmountToCapitals(std::string_view typed, RmbPrefix prefix = RmbPrefix::Without);
std::string TypedAmountToCapitals(std::string_view typed, const CapitalsStyle &style);

// The same for a double, taken as its shortest decimal form (see AmountOfDouble).
std::string FixedPointText(double amount);
std::string AmountToCapitals(double amount);

} // namespace metrivo
