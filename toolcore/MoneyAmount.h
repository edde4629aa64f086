#pragma once
// A money amount read from the text the user typed and rounded to cents as a decimal:
// 四舍五入 on the written digits, never through a binary double. Qt-free; texts are UTF-8.

#include "Exceptions.h"

#include <string>
#include <string_view>

namespace metrivo {

// An amount whose rounded absolute value needs more than 13 integer digits.
class EAmountTooLarge : public Exception {
public:
    using Exception::Exception;
    std::string_view ClassName() const noexcept override { return "EAmountTooLarge"; }
};

inline constexpr const char *kMsgAmountTooLarge =
    "金额太大，无法转换。能转换的最大金额是 9999999999999.99。";

// The largest amount has 13 integer digits and two decimals.
inline constexpr int kMaxCentDigits = 15;

struct CentAmount {
    bool negative = false; // a minus was typed (also when the amount rounds to zero)
    std::string cents;     // |amount| in cents: 1 to 15 digits, no leading zeros ("0" for 0)
};

// Reads a typed amount. Accepted, after full-width forms are folded to ASCII (digits,
// point, minus, plus, comma, Ｅ/ｅ, ideographic space): blanks around the text; one ¥ or ￥
// before the number, before or after its sign, blanks allowed after it; an optional sign;
// digits with at most one "." and at least one digit, the integer digits optionally
// grouped by commas in threes (1,234,567.89); an optional exponent "E"/"e" with optional
// sign and at least one digit. Any number of decimals is allowed.
// Rounding: half up on the magnitude at the cents, on the exact decimal (2.675 -> 2.68,
// 1.005 -> 1.01, 0.145 -> 0.15, -2.675 -> -2.68).
// Throws EConvertError "'<typed>' is not a valid floating point value" for any other text,
// and EAmountTooLarge when the rounded amount is 10^13 or more.
CentAmount ReadAmount(std::string_view typed);

// The amount of a double: its shortest decimal form (the shortest text that reads back as
// the same double), rounded as ReadAmount rounds it. So 2.675 gives 2.68 although the
// double lies below 2.675. Throws EAmountTooLarge for a rounded amount of 10^13 or more,
// an infinity or NaN.
CentAmount AmountOfDouble(double amount);

} // namespace metrivo
