/*
 * Builds the texts of the answer line and the definition line. ConvertedText leaves the rounding
 * to the engine's Convert. DefinitionRatio divides the two units' exact factors and picks the
 * shortest readable form, and otherwise falls back to the engine's Calculate of "1".
 * AnswerLineText works from the engine's full-digit text and the line style, and
 * DefinitionLineText adds the unit names to the ratio.
 */
#include "AnswerLine.h"

#include "NumberText.h"

#include <cstddef>

namespace metrivo {

namespace {

constexpr std::size_t kShortTerm = 6; // digits of a numerator or denominator shown as such

// Checked before any use of Units or Scaled with the index.
bool ValidIndex(const ConversionEngine &engine, int index) {
    return index >= 0 && static_cast<std::size_t>(index) < engine.Units.size();
}

// The decimal text of p/q when q has no prime factors but 2 and 5; nothing otherwise.
std::optional<std::string> TerminatingDecimal(const mpq_class &ratio) {
    // Every factor of 2 and 5 is stripped and counted; anything left over means the decimal never
    // ends.
    mpz_class q = ratio.get_den();
    int twos = 0, fives = 0;
    while (mpz_divisible_ui_p(q.get_mpz_t(), 2) != 0) {
        q /= 2;
        ++twos;
    }
    while (mpz_divisible_ui_p(q.get_mpz_t(), 5) != 0) {
        q /= 5;
        ++fives;
    }
    if (q != 1)
        return std::nullopt;
    // For 3/8 the denominator is 2^3, so places is 3, the scale is 1000 and 3 × 1000 / 8 = 375,
    // giving "0.375".
    const int places = std::max(twos, fives);
    mpz_class scale;
    mpz_ui_pow_ui(scale.get_mpz_t(), 10, static_cast<unsigned long>(places));
    // The division is exact, because the denominator divides 10^places.
    const mpz_class scaled = ratio.get_num() * scale / ratio.get_den();
    std::string digits = scaled.get_str();
    if (places == 0)
        return digits;
    const auto width = static_cast<std::size_t>(places);
    // For 1/20 the result "5" is padded to "005", then the point goes before the last two digits:
    // "0.05".
    if (digits.size() <= width)
        digits.insert(0, width + 1 - digits.size(), '0');
    digits.insert(digits.size() - width, ".");
    return digits;
}

} // namespace

std::string ConvertedText(const ConversionEngine &engine, std::string_view input, int fromIndex,
                          int toIndex, int digits) {
    // Rounded once from the exact value: never the 15-digit text rounded again.
    return engine.Convert(input, fromIndex, toIndex, digits).Text;
}

std::string DefinitionRatio(const ConversionEngine &engine, int fromIndex, int toIndex) {
    if (!ValidIndex(engine, fromIndex) || !ValidIndex(engine, toIndex))
        return {};
    const auto &from = engine.Scaled(fromIndex);
    const auto &to = engine.Scaled(toIndex);
    if (!from.Exact || !to.Exact || from.Kind != exact::ScaleKind::Plain ||
        to.Kind != exact::ScaleKind::Plain)
        return {};
    const ExactFactor ratio = *from.Exact / *to.Exact;
    // A ratio with a power of pi skips the rational forms and goes straight to the engine's text.
    if (ratio.PiPower() == 0) {
        const std::string num = ratio.Ratio().get_num().get_str();
        const std::string den = ratio.Ratio().get_den().get_str();
        if (den == "1")
            return num;
        const std::string fraction = num + "/" + den;
        const auto decimal = TerminatingDecimal(ratio.Ratio());
        // The decimal must be strictly shorter: 381/1250 becomes "0.3048" (6 characters against
        // 8), while 1/3 has no decimal and stays "1/3".
        if (decimal && decimal->size() < fraction.size())
            return *decimal;
        if (num.size() <= kShortTerm && den.size() <= kShortTerm)
            return fraction;
    }
    // Reached for pi ratios and for fractions with a term of more than kShortTerm digits.
    return engine.Calculate("1", fromIndex, toIndex);
}

std::string AnswerLineText(std::string_view input, const std::string &fromName,
                           const std::string &result, const std::string &toName,
                           const LineStyle &style) {
    const std::string_view typed = TrimControl(input);
    if (typed.empty() || result.empty() || result == kInvalidInputText)
        return {};
    // At 15 digits the engine's text is used as it is, with no second rounding.
    const std::string shown = style.Digits < 15 ? RoundToDigits(result, style.Digits) : result;
    // The same grouping applies to the typed input and to the result.
    std::string line = GroupDigits(typed, style.Grouping) + " " + fromName + " = " +
                       GroupDigits(shown, style.Grouping);
    if (!toName.empty())
        line += " " + toName;
    if (style.ReadingAid) {
        if (const std::string aid = ReadingAid(shown); !aid.empty())
            line += "（" + aid + "）";
    }
    return line;
}

std::string DefinitionLineText(const ConversionEngine &engine, int fromIndex, int toIndex) {
    const std::string ratio = DefinitionRatio(engine, fromIndex, toIndex);
    if (ratio.empty())
        return {};
    // DefinitionRatio returned text, so both indexes are already known to be valid.
    return "1 " + engine.Units[static_cast<std::size_t>(fromIndex)].Name + " = " + ratio + " " +
           engine.Units[static_cast<std::size_t>(toIndex)].Name;
}

} // namespace metrivo
