#pragma once
// A money amount in yuan written in Chinese capital numerals, as it must stand on cheques,
// invoices and receipts. Qt-free; texts are UTF-8.

#include "Exceptions.h"

#include <string>

namespace metrivo {

// An amount whose rounded absolute value needs more than 13 integer digits.
class EAmountTooLarge : public Exception {
public:
    using Exception::Exception;
    std::string_view ClassName() const noexcept override { return "EAmountTooLarge"; }
};

inline constexpr const char *kMsgAmountTooLarge =
    "金额太大，无法转换。能转换的最大金额是 9999999999999.99。";

// The 16-character fixed-point text of |amount| rounded to cents: 13 integer places
// padded on the left with spaces (at least the digit 0), ".", two decimals. Rounding: the
// exact value is first written to 18 significant digits and at most 17 decimals (nearest,
// ties to even); a third decimal of 5 or more then rounds the cents up. So 0.125 gives
// 0.13 and 1.005 (held as 1.00499999999999989...) gives 1.00.
// Throws EAmountTooLarge when the rounded value is 10^13 or more, infinite or NaN.
std::string FixedPointText(double amount);

// The capitals of amount rounded to cents: 负 before a negative non-zero amount; groups of
// 亿, 万 and 元 with one 零 for each run of skipped places; 万 left out when its group is
// all zero under a non-zero 亿 group; 角 and 分; 整 whenever the rounded cents are 00;
// 零元整 for an amount that rounds to zero. Amounts below 1 start at 角 or 分.
// Throws EAmountTooLarge as FixedPointText does; never returns an empty text.
std::string AmountToCapitals(double amount);

} // namespace metrivo
