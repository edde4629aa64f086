#include "NumberText.h"

#include "Exceptions.h"

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <locale.h>

namespace metrivo {

namespace {

constexpr int kShownDigits = 15;

locale_t CLocale() {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return c;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Scans "[sign] digits [. digits] [e [sign] digits]" and rewrites it in a form strtod and
// strtold read the same in every locale. strict: whether the mantissa and a present
// exponent need a digit (StrToFloat) or not (the valid-number rule).
std::optional<std::string> NormalizeNumber(std::string_view s, bool strict) {
    std::string norm;
    norm.reserve(s.size() + 2);
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        norm += s[i++];
    bool point = false;
    int digits = 0;
    for (; i < s.size(); ++i) {
        if (IsDigit(s[i])) {
            norm += s[i];
            ++digits;
        } else if (s[i] == '.' && !point) {
            point = true;
            norm += '.';
        } else {
            break;
        }
    }
    if (digits == 0) {
        if (strict || !point)
            return std::nullopt;
        norm += '0'; // a lone "." is 0
    }
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        std::string exp = "e";
        if (i < s.size() && (s[i] == '+' || s[i] == '-'))
            exp += s[i++];
        int expDigits = 0;
        for (; i < s.size() && IsDigit(s[i]); ++i, ++expDigits)
            exp += s[i];
        if (expDigits == 0 && strict)
            return std::nullopt;
        if (expDigits > 0)
            norm += exp;
    }
    if (i != s.size())
        return std::nullopt;
    return norm;
}

// The normalized text rounded once to the extended type; nothing beyond its range.
std::optional<long double> ToExtended(const std::string &norm) {
    errno = 0;
    char *end = nullptr;
    const long double v = strtold_l(norm.c_str(), &end, CLocale());
    if (end != norm.c_str() + norm.size() || (errno == ERANGE && std::isinf(v)))
        return std::nullopt;
    return v;
}

std::string_view TrimBlanks(std::string_view text) {
    std::size_t b = 0, e = text.size();
    while (b < e && text[b] == ' ')
        ++b;
    while (e > b && text[e - 1] == ' ')
        --e;
    return text.substr(b, e - b);
}

// Whether v (positive, finite) is exactly d * 10^q.
bool EqualsDecimal(double v, std::uint64_t d, int q) {
    if (q >= 0) {
        if (v != std::floor(v) || v >= 0x1p128)
            return false;
        unsigned __int128 product = d;
        for (int k = 0; k < q; ++k) {
            if (product > ~static_cast<unsigned __int128>(0) / 10)
                return false;
            product *= 10;
        }
        return static_cast<unsigned __int128>(v) == product;
    }
    // d * 10^q is a binary fraction only when 5^-q divides d.
    std::uint64_t n = d;
    for (int k = 0; k < -q; ++k) {
        if (n % 5 != 0)
            return false;
        n /= 5;
    }
    return static_cast<long double>(v) == std::ldexp(static_cast<long double>(n), q);
}

// The exact value of |value| (finite, non-zero) rounded once to 15 significant digits,
// ties away from zero: the digits and the decimal exponent of the first.
int ShownDigits(double value, char (&digits)[kShownDigits]) {
    assert(std::isfinite(value) && value != 0);
    const double v = std::fabs(value);
    // 16 digits, correctly rounded: only a 16th digit of 5 leaves the direction open.
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, kShownDigits);
    std::string_view sci(buf, res.ptr - buf);
    char sixteen[kShownDigits + 1];
    int n = 0;
    for (std::size_t k = 0; n <= kShownDigits; ++k)
        if (IsDigit(sci[k]))
            sixteen[n++] = sci[k];
    const auto exponentOf = [](std::string_view s) {
        const std::size_t e = s.find('e') + 1;
        int exponent = 0;
        std::from_chars(s.data() + e + (s[e] == '+'), s.data() + s.size(), exponent);
        return exponent;
    };
    int exponent = exponentOf(sci);
    std::copy(sixteen, sixteen + kShownDigits, digits);
    bool up = sixteen[kShownDigits] > '5';
    if (sixteen[kShownDigits] == '5') {
        std::uint64_t d = 0;
        for (char c : sixteen)
            d = d * 10 + static_cast<std::uint64_t>(c - '0');
        if (EqualsDecimal(v, d, exponent - kShownDigits)) {
            up = true; // an exact tie
        } else {
            // Not a tie: 15 digits rounded to nearest from the exact value are right.
            res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific,
                                kShownDigits - 1);
            sci = std::string_view(buf, res.ptr - buf);
            n = 0;
            for (std::size_t k = 0; n < kShownDigits; ++k)
                if (IsDigit(sci[k]))
                    digits[n++] = sci[k];
            exponent = exponentOf(sci);
        }
    }
    if (up) {
        int k = kShownDigits - 1;
        while (k >= 0 && digits[k] == '9')
            digits[k--] = '0';
        if (k >= 0) {
            ++digits[k];
        } else {
            digits[0] = '1';
            ++exponent;
        }
    }
    return exponent;
}

} // namespace

std::string GeneralNumberText(double value) {
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value < 0 ? "-INF" : "INF";
    if (value == 0)
        return "0";

    char digits[kShownDigits];
    const int exponent = ShownDigits(value, digits);
    int n = kShownDigits;
    while (n > 1 && digits[n - 1] == '0')
        --n;

    std::string out;
    out.reserve(24);
    if (value < 0)
        out += '-';
    if (exponent >= -4 && exponent < kShownDigits) {
        if (exponent >= 0) {
            for (int k = 0; k <= exponent; ++k)
                out += k < n ? digits[k] : '0';
            if (n > exponent + 1) {
                out += '.';
                out.append(digits + exponent + 1, n - exponent - 1);
            }
        } else {
            out += "0.";
            out.append(-exponent - 1, '0');
            out.append(digits, n);
        }
    } else {
        out += digits[0];
        if (n > 1) {
            out += '.';
            out.append(digits + 1, n - 1);
        }
        out += 'E';
        out += std::to_string(exponent);
    }
    return out;
}

std::string_view TrimControl(std::string_view text) {
    std::size_t b = 0, e = text.size();
    while (b < e && static_cast<unsigned char>(text[b]) <= 32)
        ++b;
    while (e > b && static_cast<unsigned char>(text[e - 1]) <= 32)
        --e;
    return text.substr(b, e - b);
}

std::optional<long double> ParseValidNumber(std::string_view text) {
    const auto norm = NormalizeNumber(text, false);
    return norm ? ToExtended(*norm) : std::nullopt;
}

long double StrToFloat(std::string_view text) {
    if (const auto norm = NormalizeNumber(TrimBlanks(text), true))
        if (const auto v = ToExtended(*norm))
            return *v;
    throw EConvertError(InvalidFloatMessage(text));
}

double StrToDouble(std::string_view text) {
    const auto norm = NormalizeNumber(TrimBlanks(text), true);
    if (!norm)
        throw EConvertError(InvalidFloatMessage(text));
    errno = 0;
    const double v = strtod_l(norm->c_str(), nullptr, CLocale());
    if (errno == ERANGE && std::isinf(v)) {
        // Within the extended range it is a number the double cannot hold.
        if (ToExtended(*norm))
            throw EOverflow(kMsgOverflow);
        throw EConvertError(InvalidFloatMessage(text));
    }
    return v;
}

double RoundToDouble(long double value) {
    const double d = static_cast<double>(value);
    if (std::isinf(d) && std::isfinite(value))
        throw EOverflow(kMsgOverflow);
    return d;
}

std::string InvalidFloatMessage(std::string_view text) {
    return "'" + std::string(text) + "' is not a valid floating point value";
}

std::string ListIndexMessage(long long index) {
    return "List index out of bounds (" + std::to_string(index) + ")";
}

} // namespace metrivo
