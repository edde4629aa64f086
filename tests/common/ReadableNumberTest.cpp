/*
 * Table-driven checks for three helpers that take a number already written as general number text
 * and return text: rounding to fewer significant digits, inserting digit group separators, and a
 * Chinese reading aid in 万 and 亿. Each case carries a description that is streamed on failure, so
 * a failing row names itself. Text that is no number, and empty text, pass through RoundToDigits
 * and GroupDigits unchanged, while ReadingAid gives empty text for them.
 */
#include "ReadableNumber.h"

#include <gtest/gtest.h>

#include <string>

using namespace metrivo;

namespace {

// A U+2009 thin space, held as std::string so that expected values can be built with +.
const std::string kThin = "\u2009";

TEST(ReadableNumber, RoundToDigits) {
    const struct {
        const char *what;
        const char *text;
        int digits;
        const char *expected;
    } cases[] = {
        {"fewer digits than asked stay", "2.5", 6, "2.5"},
        {"rounds half away from zero", "3.28083989501312", 6, "3.28084"},
        {"rounds a negative away from zero", "-0.1234565", 6, "-0.123457"},
        {"trailing zeros after rounding go", "1.20000400001", 6, "1.2"},
        {"a carry through nines adds a digit", "9.9999996", 6, "10"},
        {"a carry into the integer part", "999999.7", 6, "1000000"},
        {"ten digits", "3.28083989501312", 10, "3.280839895"},
        {"fifteen digits change nothing", "3.28083989501312", 15, "3.28083989501312"},
        {"a large integer keeps its zeros", "123456789", 6, "123457000"},
        {"a carry that leaves the plain range", "999999999999999", 6, "1E15"},
        {"scientific stays scientific", "1.23456789E20", 6, "1.23457E20"},
        {"a small scientific one", "1.23456789E-7", 3, "1.23E-7"},
        {"rounding up into the plain range", "9.99999E-5", 3, "0.0001"},
        {"zero", "0", 6, "0"},
        {"an empty result stays empty", "", 6, ""},
        {"a message is no number", "含有非法字符!", 6, "含有非法字符!"},
    };
    // A worked carry: 9.9999996 to six digits keeps 9.99999, the dropped 96 rounds up, the nines
    // carry to 10.00000 and the zeros go, giving 10; 999999999999999 carries to 10^15, which
    // leaves the plain range and is written 1E15.
    for (const auto &c : cases)
        EXPECT_EQ(RoundToDigits(c.text, c.digits), c.expected) << c.what;
}

TEST(ReadableNumber, GroupDigits) {
    const struct {
        const char *what;
        const char *text;
        DigitGrouping grouping;
        std::string expected;
    } cases[] = {
        {"none leaves the text", "1234567.891", DigitGrouping::None, "1234567.891"},
        {"commas in the integer part only", "1234567.891234", DigitGrouping::Comma,
         "1,234,567.891234"},
        {"thin spaces on both sides of the point", "1234567.891234", DigitGrouping::ThinSpace,
         "1" + kThin + "234" + kThin + "567.891" + kThin + "234"},
        {"three digits need no separator", "123", DigitGrouping::Comma, "123"},
        {"four digits get one", "1234", DigitGrouping::Comma, "1,234"},
        {"the sign stays in front", "-1234567", DigitGrouping::Comma, "-1,234,567"},
        {"a short fraction stays whole", "0.125", DigitGrouping::ThinSpace, "0.125"},
        {"a long fraction is grouped from the point", "0.0001234", DigitGrouping::ThinSpace,
         "0.000" + kThin + "123" + kThin + "4"},
        {"the exponent is left alone", "1.23456789E-20", DigitGrouping::ThinSpace,
         "1.234" + kThin + "567" + kThin + "89E-20"},
        {"a message is left alone", "含有非法字符!", DigitGrouping::Comma, "含有非法字符!"},
        {"empty stays empty", "", DigitGrouping::ThinSpace, ""},
    };
    // Comma groups only the integer part; ThinSpace also groups the fraction in threes counted
    // from the point, so 0.0001234 ends in a lone 4, and in a scientific form only the mantissa is
    // grouped.
    for (const auto &c : cases)
        EXPECT_EQ(GroupDigits(c.text, c.grouping), c.expected) << c.what;
}

TEST(ReadableNumber, ReadingAid) {
    const struct {
        const char *what;
        const char *text;
        const char *expected;
    } cases[] = {
        {"below ten thousand there is none", "9999.9", ""},
        {"exactly ten thousand", "10000", "1 万"},
        {"wan, rounded", "123456", "约 12.3 万"},
        {"yi, rounded", "123456789", "约 1.23 亿"},
        {"exact yi without 约", "250000000", "2.5 亿"},
        {"a rounding carry moves on to yi", "99996000", "约 1 亿"},
        {"wan yi", "3.2E13", "32 万亿"},
        {"negative values too", "-123456789", "约 -1.23 亿"},
        {"from 1E16 on the number is read as it is", "1.5E16", ""},
        {"a small value has none", "0.00012", ""},
        {"a message has none", "含有非法字符!", ""},
    };
    // The cases keep three significant digits, add 约 only when rounding changed the value, and let
    // a carry move the unit: 99996000 is 9999.6 万, which rounds to 10000 万 and so reads 1 亿.
    for (const auto &c : cases)
        EXPECT_EQ(ReadingAid(c.text), c.expected) << c.what;
}

} // namespace
