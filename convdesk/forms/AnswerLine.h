#pragma once
// What the window's answer line, unit table and copy commands say about a conversion: the
// result at the chosen digits, the whole line "5 市斤 = 2.5 千克" and the pair's definition
// "1 市斤 = 1/2 千克". Built on the engine alone, so that every part of the window converts
// the same way.

#include "ConversionEngine.h"
#include "ReadableNumber.h"

#include <string>
#include <string_view>

namespace metrivo {

// The one conversion of the window's new parts: the engine's result text rounded once to
// `digits` significant digits (15: exactly the engine's text). Blank input gives "", an
// invalid one the engine's message. Throws as ConversionEngine::Calculate.
std::string ConvertedText(const ConversionEngine &engine, std::string_view input, int fromIndex,
                          int toIndex, int digits);

// The ratio 1 from = N to, as the definition line writes N: an integer; a decimal when the
// ratio ends in decimals and that is shorter than the fraction ("0.3048", not 381/1250); the
// fraction when numerator and denominator have at most six digits ("1/2", "1250/381");
// else the 15-digit general number text of the ratio. "" where a unit has no exact factor
// or the pair is no plain ratio (a temperature scale, a fuel economy).
std::string DefinitionRatio(const ConversionEngine &engine, int fromIndex, int toIndex);

// How the line shows its numbers.
struct LineStyle {
    int Digits = 15;
    DigitGrouping Grouping = DigitGrouping::None;
    bool ReadingAid = true; // "（约 1.23 亿）" after a large result
};

// "5 市斤 = 2.5 千克" for the typed input (blanks and control characters around it trimmed),
// "" when there is no result (blank or invalid input, no unit selected). result: the
// engine's text at full digits. Qt-free, so that the line reads the same everywhere.
std::string AnswerLineText(std::string_view input, const std::string &fromName,
                           const std::string &result, const std::string &toName,
                           const LineStyle &style);

// "1 市斤 = 1/2 千克", or "" when DefinitionRatio is.
std::string DefinitionLineText(const ConversionEngine &engine, int fromIndex, int toIndex);

} // namespace metrivo
