/*
 * Takes a general number text apart into sign, significant digits and the power of ten of the
 * first digit, rounds those digits, and writes them back in the general form. Every public
 * function starts from Split. A text Split rejects comes back unchanged from RoundToDigits and
 * GroupDigits, and gives an empty reading from ReadingAid. Round changes Parts in place, and Join
 * renders them plain for exponents -4 to 14 and scientific otherwise. GroupDigits uses Split only
 * as a check; it then puts separators into the original characters instead of rebuilding the text.
 */
#include "ReadableNumber.h"

#include <algorithm>
#include <cstddef>
#include <optional>

namespace metrivo {

namespace {

// A general number text taken apart: Digits without leading or trailing zeros ("" for 0),
// Exponent the power of ten of the first digit.
struct Parts {
    bool Negative = false;
    std::string Digits;
    int Exponent = 0;
};

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Takes an optional sign and one to six digits, which keeps the value far inside int. Anything
// else, such as the empty exponent of "1E", makes the whole text no number.
std::optional<int> ReadExponent(std::string_view text) {
    if (text.empty())
        return std::nullopt;
    bool negative = false;
    if (text.front() == '-' || text.front() == '+') {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty() || text.size() > 6)
        return std::nullopt;
    int value = 0;
    for (const char c : text) {
        if (!IsDigit(c))
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return negative ? -value : value;
}

std::optional<Parts> Split(std::string_view text) {
    Parts parts;
    // Only a minus sign is taken here. A leading "+" reaches the digit loop below and rejects the
    // text.
    if (!text.empty() && text.front() == '-') {
        parts.Negative = true;
        text.remove_prefix(1);
    }
    int exponent = 0;
    // Only the first E splits the text, so a second E lands in the exponent digits and is rejected
    // there.
    if (const auto e = text.find_first_of("Ee"); e != std::string_view::npos) {
        const auto read = ReadExponent(text.substr(e + 1));
        if (!read)
            return std::nullopt;
        exponent = *read;
        text = text.substr(0, e);
    }
    std::string digits;
    int pointAt = -1;
    for (const char c : text) {
        // A second point fails the digit test below and rejects the text.
        if (c == '.' && pointAt < 0)
            pointAt = static_cast<int>(digits.size());
        else if (IsDigit(c))
            digits.push_back(c);
        else
            return std::nullopt;
    }
    if (digits.empty())
        return std::nullopt;
    if (pointAt < 0)
        pointAt = static_cast<int>(digits.size());
    const auto first = digits.find_first_not_of('0');
    if (first == std::string::npos)
        return Parts{}; // zero, whatever its sign
    // Worked: "0.0123E2" gives digits "00123", pointAt 1 and first 2, so Exponent = 1 - 1 - 2 + 2
    // = 0 and Digits "123", which reads as 1.23.
    parts.Exponent = pointAt - 1 - static_cast<int>(first) + exponent;
    digits.erase(0, first);
    digits.erase(digits.find_last_not_of('0') + 1);
    parts.Digits = std::move(digits);
    return parts;
}

// Rounds to at most `count` digits, ties away from zero.
void Round(Parts &parts, std::size_t count) {
    if (parts.Digits.size() <= count)
        return;
    // Worked: "1295" to 3 digits keeps "129" and rounds up. The loop skips the 9, keeps "12" and
    // makes it "13". With "9996", every kept digit is 9, so it becomes "1" with the exponent one
    // higher.
    const bool up = parts.Digits[count] >= '5';
    parts.Digits.resize(count);
    if (up) {
        std::size_t i = count;
        while (i > 0 && parts.Digits[i - 1] == '9')
            --i;
        if (i == 0) {
            parts.Digits = "1";
            ++parts.Exponent;
        } else {
            parts.Digits.resize(i);
            ++parts.Digits[i - 1];
        }
    }
    // Cutting without a carry can leave zeros, as with "1204" to 3 giving "120". Dropping them
    // keeps Digits free of trailing zeros.
    parts.Digits.erase(parts.Digits.find_last_not_of('0') + 1);
}

// The general number form: plain for exponents -4 to 14, else scientific.
std::string Join(const Parts &parts) {
    if (parts.Digits.empty())
        return "0";
    std::string out = parts.Negative ? "-" : "";
    const int count = static_cast<int>(parts.Digits.size());
    // Worked: Digits "123" gives "0.0123" for Exponent -2, "12.3" for 1, and "12300" for 4.
    if (parts.Exponent >= -4 && parts.Exponent < 15) {
        if (parts.Exponent < 0) {
            out += "0.";
            out.append(static_cast<std::size_t>(-parts.Exponent - 1), '0');
            out += parts.Digits;
        } else if (count <= parts.Exponent + 1) {
            out += parts.Digits;
            out.append(static_cast<std::size_t>(parts.Exponent + 1 - count), '0');
        } else {
            const auto whole = static_cast<std::size_t>(parts.Exponent + 1);
            out += parts.Digits.substr(0, whole);
            out += '.';
            out += parts.Digits.substr(whole);
        }
        return out;
    }
    out += parts.Digits.front();
    if (count > 1) {
        out += '.';
        out += parts.Digits.substr(1);
    }
    return out + "E" + std::to_string(parts.Exponent);
}

// Digits with `separator` before every group of three counted from the right end
// (fromRight) or from the left end.
std::string Grouped(std::string_view digits, std::string_view separator, bool fromRight) {
    std::string out;
    const std::size_t n = digits.size();
    for (std::size_t i = 0; i < n; ++i) {
        // From the right, counted is the number of digits left from i, so "1234567" gets
        // separators where 6 and 3 remain: "1,234,567". From the left, "891234" gets one before
        // index 3: "891 234".
        const std::size_t counted = fromRight ? n - i : i;
        if (i > 0 && counted % 3 == 0)
            out += separator;
        out += digits[i];
    }
    return out;
}

bool IsNumberText(std::string_view text) {
    return Split(text).has_value();
}

} // namespace

std::string RoundToDigits(std::string_view text, int digits) {
    auto parts = Split(text);
    if (!parts || digits < 1)
        return std::string(text);
    Round(*parts, static_cast<std::size_t>(digits));
    return Join(*parts);
}

std::string GroupDigits(std::string_view text, DigitGrouping grouping) {
    if (grouping == DigitGrouping::None || !IsNumberText(text))
        return std::string(text);
    const std::string_view separator =
        grouping == DigitGrouping::ThinSpace ? std::string_view("\u2009") : std::string_view(",");
    std::string_view rest = text;
    std::string out;
    if (!rest.empty() && rest.front() == '-') {
        out += '-';
        rest.remove_prefix(1);
    }
    std::string_view exponent;
    if (const auto e = rest.find_first_of("Ee"); e != std::string_view::npos) {
        exponent = rest.substr(e);
        rest = rest.substr(0, e);
    }
    // With no point, npos makes the substr below take the whole rest as the integer part.
    const auto point = rest.find('.');
    out += Grouped(rest.substr(0, point), separator, /*fromRight=*/true);
    if (point != std::string_view::npos) {
        out += '.';
        const std::string_view fraction = rest.substr(point + 1);
        out += grouping == DigitGrouping::ThinSpace
                   ? Grouped(fraction, separator, /*fromRight=*/false)
                   : std::string(fraction);
    }
    out += exponent;
    return out;
}

std::string ReadingAid(std::string_view text) {
    auto parts = Split(text);
    // Exponent 4 to 15 covers magnitudes from 10^4 up to just below 10^16.
    if (!parts || parts->Digits.empty() || parts->Exponent < 4 || parts->Exponent >= 16)
        return {};
    static constexpr const char *kNames[] = {"万", "亿", "万亿"};
    // Worked: 123456789 has Exponent 8, so step is 1 (亿). Scaled to Exponent 0, "123456789" rounds
    // to "123" and reads "约 1.23 亿".
    int step = std::min(parts->Exponent / 4, 3) - 1; // 万 for 10^4 to 10^7, ...
    Parts scaled = *parts;
    scaled.Exponent -= 4 * (step + 1);
    // Checked before rounding: at most three significant digits means rounding drops nothing, so
    // no 约.
    const bool exact = scaled.Digits.size() <= 3;
    Round(scaled, 3);
    // 9999.5 万 rounds to 10000 万: read as 1 亿.
    if (scaled.Exponent >= 4 && step < 2) {
        scaled.Exponent -= 4;
        ++step;
    }
    return std::string(exact ? "" : "约 ") + Join(scaled) + " " +
           kNames[static_cast<std::size_t>(step)];
}

} // namespace metrivo
