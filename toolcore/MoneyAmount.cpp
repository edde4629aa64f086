#include "MoneyAmount.h"

#include "TypedText.h"

#include <charconv>
#include <cmath>
#include <string>

namespace metrivo {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// An exponent further from zero than the text is long, by this margin, outweighs every
// digit the text can hold: any non-zero amount is then too large or rounds to zero, so
// the exponent is read up to that far and no further (nor can it overflow).
constexpr long long kExponentMargin = 20;

constexpr std::string_view kYen = "¥";      // U+00A5
constexpr std::string_view kWideYen = "￥"; // U+FFE5

class AmountScanner {
public:
    explicit AmountScanner(std::string_view text) : s_(text) {}

    // The digits and decimal exponent of the amount (value = digits * 10^exponent), or
    // false when the text is not an amount.
    bool Scan(bool &negative, std::string &digits, long long &exponent) {
        SkipBlanks();
        bool yen = TakeYen();
        SkipBlanks();
        negative = TakeSign();
        if (!yen && TakeYen())
            SkipBlanks();
        if (!TakeMantissa(digits, exponent) || !TakeExponent(exponent))
            return false;
        SkipBlanks();
        return i_ == s_.size();
    }

private:
    void SkipBlanks() {
        while (i_ < s_.size() && s_[i_] == ' ')
            ++i_;
    }

    bool TakeYen() {
        for (std::string_view yen : {kYen, kWideYen}) {
            if (s_.substr(i_, yen.size()) == yen) {
                i_ += yen.size();
                return true;
            }
        }
        return false;
    }

    bool TakeSign() {
        if (i_ < s_.size() && (s_[i_] == '+' || s_[i_] == '-'))
            return s_[i_++] == '-';
        return false;
    }

    // Integer digits, grouped in threes by commas or not at all, then "." and decimals.
    bool TakeMantissa(std::string &digits, long long &exponent) {
        int group = 0;
        bool grouped = false;
        for (; i_ < s_.size(); ++i_) {
            if (IsDigit(s_[i_])) {
                digits += s_[i_];
                ++group;
            } else if (s_[i_] == ',') {
                if (group == 0 || (grouped ? group != 3 : group > 3))
                    return false;
                grouped = true;
                group = 0;
            } else {
                break;
            }
        }
        if (grouped && group != 3)
            return false;
        exponent = 0;
        if (i_ < s_.size() && s_[i_] == '.') {
            for (++i_; i_ < s_.size() && IsDigit(s_[i_]); ++i_) {
                digits += s_[i_];
                --exponent;
            }
        }
        return !digits.empty();
    }

    bool TakeExponent(long long &exponent) {
        if (i_ == s_.size() || (s_[i_] != 'e' && s_[i_] != 'E'))
            return true;
        ++i_;
        const bool negative = TakeSign();
        const long long cap = static_cast<long long>(s_.size()) + kExponentMargin;
        long long value = 0;
        const std::size_t start = i_;
        for (; i_ < s_.size() && IsDigit(s_[i_]); ++i_)
            value = std::min(cap, value * 10 + (s_[i_] - '0'));
        if (i_ == start)
            return false;
        exponent += negative ? -value : value;
        return true;
    }

    std::string_view s_;
    std::size_t i_ = 0;
};

// digits * 10^exponent rounded half up to cents.
std::string RoundToCents(std::string digits, long long exponent) {
    const std::size_t lead = digits.find_first_not_of('0');
    if (lead == std::string::npos)
        return "0";
    digits.erase(0, lead);
    const long long shift = exponent + 2; // digits * 10^shift cents
    if (shift >= 0) {
        if (static_cast<long long>(digits.size()) + shift > kMaxCentDigits)
            throw EAmountTooLarge(kMsgAmountTooLarge);
        return digits.append(static_cast<std::size_t>(shift), '0');
    }
    const long long kept = static_cast<long long>(digits.size()) + shift; // may be negative
    if (kept < 0)
        return "0"; // below a tenth of a cent
    const bool up = digits[static_cast<std::size_t>(kept)] >= '5';
    std::string cents = digits.substr(0, static_cast<std::size_t>(kept));
    if (up) {
        auto it = cents.rbegin();
        for (; it != cents.rend() && *it == '9'; ++it)
            *it = '0';
        if (it == cents.rend())
            cents.insert(cents.begin(), '1');
        else
            ++*it;
    }
    if (cents.empty())
        return "0";
    if (cents.size() > static_cast<std::size_t>(kMaxCentDigits))
        throw EAmountTooLarge(kMsgAmountTooLarge);
    return cents;
}

} // namespace

CentAmount ReadAmount(std::string_view typed) {
    const std::string folded = FoldFullWidth(typed);
    CentAmount amount;
    std::string digits;
    long long exponent = 0;
    if (!AmountScanner(folded).Scan(amount.negative, digits, exponent))
        throw EConvertError(InvalidFloatMessage(typed));
    amount.cents = RoundToCents(std::move(digits), exponent);
    return amount;
}

CentAmount AmountOfDouble(double amount) {
    if (!std::isfinite(amount))
        throw EAmountTooLarge(kMsgAmountTooLarge);
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, amount);
    return ReadAmount(std::string_view(buf, res.ptr - buf));
}

} // namespace metrivo
