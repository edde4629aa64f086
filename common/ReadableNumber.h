#pragma once
// Number text made easier to read: fewer significant digits, digits in groups of three, and
// a reading in 万 / 亿 for large values. Works on the general number text (NumberText.h), so
// that every front end shows the same digits; the general number text itself stays as it is.

#include <string>
#include <string_view>

namespace metrivo {

enum class DigitGrouping {
    None,      // 1234567.891
    ThinSpace, // 1 234 567.891 (U+2009 between groups, both sides of the point, as GB 3101)
    Comma,     // 1,234,567.891 (integer part only)
};

// The general number text `text` rounded to `digits` significant digits (1 to 15; ties away
// from zero, since the text has been rounded once already a value just below a tie at the
// 15th digit may round up), again in the general number form: no trailing zeros, plain
// between 0.0001 and 1E15, scientific otherwise. A text that is no number in that form (an
// empty text, a message) comes back unchanged.
std::string RoundToDigits(std::string_view text, int digits);

// The number text with its digits grouped in threes from the point. The sign, the point and
// an exponent ("E-5") stay as they are; a text that is no number comes back unchanged.
std::string GroupDigits(std::string_view text, DigitGrouping grouping);

// A reading of a large value in 万 (10^4), 亿 (10^8) or 万亿 (10^12), three significant
// digits: "约 1.23 亿" for 123456789, "2 万" for exactly 20000 (no 约 when nothing is left
// out). Empty below 10^4 in size, from 10^16 on, and for a text that is no number.
std::string ReadingAid(std::string_view text);

} // namespace metrivo
