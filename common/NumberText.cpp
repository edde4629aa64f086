#include "NumberText.h"

#include "Exceptions.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <locale.h>

namespace metrivo {

namespace {

constexpr int kShownDigits = 15;
constexpr int kDecimalDigits = 18; // digits produced before the 15-digit rounding

locale_t CLocale() {
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return c;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Scans "[sign] digits [. digits] [e [sign] digits]" and rewrites it in a form strtold
// reads the same in every locale. minDigits: whether the mantissa and a present exponent
// need a digit (StrToFloat) or not (the valid-number rule).
std::optional<long double> ScanNumber(std::string_view s, bool strict) {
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
    errno = 0;
    char *end = nullptr;
    const long double v = strtold_l(norm.c_str(), &end, CLocale());
    if (end != norm.c_str() + norm.size())
        return std::nullopt;
    if (errno == ERANGE && std::isinf(v))
        return std::nullopt;
    return v;
}

} // namespace

std::string GeneralNumberText(double value) {
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value < 0 ? "-INF" : "INF";
    if (value == 0)
        return "0";

    // d.ddddddddddddddddde+X: 18 significant digits, correctly rounded.
    char buf[64];
    const auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value),
                                   std::chars_format::scientific, kDecimalDigits - 1);
    std::string_view sci(buf, res.ptr - buf);
    const std::size_t ePos = sci.find('e');
    char digits[kDecimalDigits + 1];
    int n = 0;
    for (std::size_t k = 0; k < ePos && n < kDecimalDigits; ++k)
        if (IsDigit(sci[k]))
            digits[n++] = sci[k];
    int exponent = 0;
    std::from_chars(sci.data() + ePos + 1 + (sci[ePos + 1] == '+'), sci.data() + sci.size(),
                    exponent);

    // Round to 15 digits, half away from zero on the decimal digits.
    n = kShownDigits;
    if (digits[kShownDigits] >= '5') {
        int k = kShownDigits - 1;
        while (k >= 0 && digits[k] == '9')
            digits[k--] = '0';
        if (k >= 0) {
            ++digits[k];
        } else {
            digits[0] = '1';
            for (int j = 1; j < kShownDigits; ++j)
                digits[j] = '0';
            ++exponent;
        }
    }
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
    return ScanNumber(text, false);
}

long double StrToFloat(std::string_view text) {
    std::size_t b = 0, e = text.size();
    while (b < e && text[b] == ' ')
        ++b;
    while (e > b && text[e - 1] == ' ')
        --e;
    if (auto v = ScanNumber(text.substr(b, e - b), true))
        return *v;
    throw EConvertError(InvalidFloatMessage(text));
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
