#include "NumberText.h"

#include "Exceptions.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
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

// The largest q for which the extended type holds 10^q exactly (27 for the 64-bit mantissa).
constexpr int MaxExactPowerOfTen() {
    constexpr int bits = std::numeric_limits<long double>::digits;
    unsigned __int128 five = 1;
    int q = 0;
    while (five * 5 < (static_cast<unsigned __int128>(1) << bits))
        five *= 5, ++q;
    return q;
}

constexpr int kMaxExactPowerOfTen = MaxExactPowerOfTen();

constexpr std::array<long double, kMaxExactPowerOfTen + 1> PowersOfTen() {
    std::array<long double, kMaxExactPowerOfTen + 1> powers{};
    long double p = 1;
    for (long double &power : powers) {
        power = p;
        p *= 10;
    }
    return powers;
}

// A plain "[sign] digits [. digits] [e [sign] digits]" with a digit in the mantissa, whose
// significant digits and power of ten the extended type both holds exactly: then one
// multiplication or division rounds the value once, as strtold would. Nothing for any other
// text, which takes the full route.
std::optional<long double> FastExtended(std::string_view s) {
    static constexpr auto kPowers = PowersOfTen();
    constexpr int kMantissaDigits = std::numeric_limits<long double>::digits;
    std::size_t i = 0;
    const bool negative = i < s.size() && s[i] == '-';
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        ++i;
    std::uint64_t mantissa = 0;
    int digits = 0, significant = 0, scale = 0;
    bool point = false;
    for (; i < s.size(); ++i) {
        if (IsDigit(s[i])) {
            ++digits;
            if (mantissa != 0 || s[i] != '0') {
                if (++significant > std::numeric_limits<std::uint64_t>::digits10)
                    return std::nullopt;
                mantissa = mantissa * 10 + static_cast<std::uint64_t>(s[i] - '0');
            }
            if (point)
                --scale;
        } else if (s[i] == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (digits == 0)
        return std::nullopt;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        const bool down = i < s.size() && s[i] == '-';
        if (i < s.size() && (s[i] == '+' || s[i] == '-'))
            ++i;
        int exponent = 0, expDigits = 0;
        for (; i < s.size() && IsDigit(s[i]) && expDigits < 4; ++i, ++expDigits)
            exponent = exponent * 10 + (s[i] - '0');
        if (expDigits == 0)
            return std::nullopt;
        scale += down ? -exponent : exponent;
    }
    if (i != s.size() || std::abs(scale) > kMaxExactPowerOfTen)
        return std::nullopt;
    if constexpr (kMantissaDigits < 64)
        if (mantissa >> kMantissaDigits != 0)
            return std::nullopt;
    const long double m = static_cast<long double>(mantissa);
    const long double v = scale >= 0 ? m * kPowers[scale] : m / kPowers[-scale];
    return negative ? -v : v;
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

int ExponentOf(std::string_view scientific) {
    const std::size_t e = scientific.find('e') + 1;
    int exponent = 0;
    std::from_chars(scientific.data() + e + (scientific[e] == '+'),
                    scientific.data() + scientific.size(), exponent);
    return exponent;
}

// v in [1e-7, 1e15): v times a power of ten, held exactly as a 128-bit integer over a power
// of two, gives the 15 digits and an exact tie straight from the remainder. False for
// other magnitudes.
bool ExactDigits(double v, char (&digits)[kShownDigits], int &exponent) {
    if (!(v >= 1e-7 && v < 1e15))
        return false;
    using Wide = unsigned __int128;
    const auto bits = std::bit_cast<std::uint64_t>(v);
    const int biased = static_cast<int>(bits >> 52);
    const std::uint64_t mantissa = (bits & ((std::uint64_t(1) << 52) - 1)) | std::uint64_t(1) << 52;
    const int shift = 1075 - biased; // v = mantissa / 2^shift, shift in [3, 79]
    // 2^(biased - 1023) <= v < 2^(biased - 1022): the decimal exponent is this or one more.
    exponent = static_cast<int>(std::floor((biased - 1023) * 0.30102999566398120));
    constexpr std::uint64_t kLow = 100'000'000'000'000; // 10^14
    static constexpr auto kTenTo = [] {
        std::array<Wide, 23> powers{};
        Wide power = 1;
        for (Wide &p : powers) {
            p = power;
            power *= 10;
        }
        return powers;
    }();
    Wide scaled = Wide(mantissa) * kTenTo[kShownDigits - 1 - exponent]; // < 2^53 * 10^22
    if ((scaled >> shift) >= Wide(kLow) * 10) {
        ++exponent;
        scaled /= 10; // exact: the factor 10 was just put in
    }
    std::uint64_t n = static_cast<std::uint64_t>(scaled >> shift);
    if ((scaled & ((Wide(1) << shift) - 1)) >= Wide(1) << (shift - 1))
        ++n; // half or more: a tie goes away from zero
    if (n == kLow * 10) {
        n = kLow;
        ++exponent;
    }
    for (int k = kShownDigits - 1; k >= 0; --k, n /= 10)
        digits[k] = static_cast<char>('0' + n % 10);
    return true;
}

// The exact value of |value| (finite, non-zero) rounded once to 15 significant digits,
// ties away from zero: the digits and the decimal exponent of the first.
int ShownDigits(double value, char (&digits)[kShownDigits]) {
    assert(std::isfinite(value) && value != 0);
    const double v = std::fabs(value);
    int exponent = 0;
    if (ExactDigits(v, digits, exponent))
        return exponent;
    // 16 digits, correctly rounded: only a 16th digit of 5 leaves the direction open.
    char buf[64];
    auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, kShownDigits);
    std::string_view sci(buf, res.ptr - buf);
    char sixteen[kShownDigits + 1];
    int n = 0;
    for (std::size_t k = 0; n <= kShownDigits; ++k)
        if (IsDigit(sci[k]))
            sixteen[n++] = sci[k];
    exponent = ExponentOf(sci);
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
            exponent = ExponentOf(sci);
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

namespace {

// The text of 15 rounded digits (the first non-zero) with the decimal exponent of the first,
// written into out (at least kRoundedNumberTextMax bytes); returns its end.
char *WriteDigitsText(char *out, bool negative, const char (&digits)[kShownDigits], int exponent) {
    int n = kShownDigits;
    while (n > 1 && digits[n - 1] == '0')
        --n;

    char *at = out;
    if (negative)
        *at++ = '-';
    if (exponent >= -4 && exponent < kShownDigits) {
        if (exponent >= 0) {
            for (int k = 0; k <= exponent; ++k)
                *at++ = k < n ? digits[k] : '0';
            if (n > exponent + 1) {
                *at++ = '.';
                at = std::copy(digits + exponent + 1, digits + n, at);
            }
        } else {
            *at++ = '0';
            *at++ = '.';
            at = std::fill_n(at, -exponent - 1, '0');
            at = std::copy(digits, digits + n, at);
        }
    } else {
        *at++ = digits[0];
        if (n > 1) {
            *at++ = '.';
            at = std::copy(digits + 1, digits + n, at);
        }
        *at++ = 'E';
        at = std::to_chars(at, out + kRoundedNumberTextMax, exponent).ptr;
    }
    return at;
}

std::string DigitsText(bool negative, const char (&digits)[kShownDigits], int exponent) {
    // Written into a buffer first: most answers fit a string without a heap block.
    char out[kRoundedNumberTextMax];
    return std::string(out, WriteDigitsText(out, negative, digits, exponent));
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
    return DigitsText(value < 0, digits, exponent);
}

std::string RoundedNumberText(bool negative, std::uint64_t digits15, int exponent) {
    char out[kRoundedNumberTextMax];
    return std::string(out, WriteRoundedNumberText(out, negative, digits15, exponent));
}

char *WriteRoundedNumberText(char *out, bool negative, std::uint64_t digits15, int exponent) {
    if (digits15 == 0) {
        *out = '0';
        return out + 1;
    }
    assert(digits15 >= 100'000'000'000'000 && digits15 < 1'000'000'000'000'000);
    // Two digits at a time from two halves of 7 and 8 digits: 32-bit divisions.
    static constexpr auto kPairs = [] {
        std::array<char, 200> pairs{};
        for (int i = 0; i < 100; ++i) {
            pairs[static_cast<std::size_t>(2 * i)] = static_cast<char>('0' + i / 10);
            pairs[static_cast<std::size_t>(2 * i + 1)] = static_cast<char>('0' + i % 10);
        }
        return pairs;
    }();
    char digits[kShownDigits];
    auto high = static_cast<std::uint32_t>(digits15 / 100'000'000);
    auto low = static_cast<std::uint32_t>(digits15 % 100'000'000);
    for (int k = kShownDigits - 2; k >= kShownDigits - 8; k -= 2, low /= 100)
        std::memcpy(digits + k, &kPairs[2 * (low % 100)], 2);
    for (int k = kShownDigits - 10; k >= 1; k -= 2, high /= 100)
        std::memcpy(digits + k, &kPairs[2 * (high % 100)], 2);
    digits[0] = static_cast<char>('0' + high);
    return WriteDigitsText(out, negative, digits, exponent);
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
    if (const auto fast = FastExtended(text))
        return fast;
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
