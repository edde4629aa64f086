#pragma once
// The conversion engine: the current category's units with their base factors, and the
// conversion of a typed number from one of them to another. Knows nothing of windows and
// nothing of the database: the data module reads a category's units and hands them over,
// e.g. engine.SetUnits(db::SelectUnits(dm, categoryId)).

#include "UnitRow.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace metrivo {

class ConversionEngine {
public:
    using Unit = db::UnitRow;

    // Replaces Units, keeping their order (the lists' order). Selects nothing.
    void SetUnits(std::vector<Unit> units) { Units = std::move(units); }

    // The result text for the input converted from Units[fromIndex] to Units[toIndex]:
    // "" for blank input, "含有非法字符!" for input that is not a valid number, otherwise the
    // general number text of input × F_from ÷ F_to. When both units have exact factors the
    // typed decimal is read exactly and the exact result is rounded once to 15 digits (ties
    // away from zero); otherwise the factors are the stored doubles (extended precision,
    // then a double), as is an exact result too small for a normal double (it shows as the
    // double path's subnormal or 0). Blank and invalid input are answered before the units
    // are looked at.
    // Where either unit has an offset or is reciprocal (a temperature scale, a fuel
    // economy), the conversion goes through the units' exact definitions only, exact and
    // rounded once (a result too small for a normal double shows as 0).
    // Throws, leaving nothing changed: EListError for a position outside Units,
    // EConvertError for a NULL factor (or a unit of another kind without its exact
    // definition), EZeroDivide / EInvalidOp for a target factor of 0, EOverflow for a result
    // beyond the double range (exact or not), EBelowAbsoluteZero for a temperature below
    // absolute zero, EZeroReciprocal for 0 where a reciprocal unit takes part.
    std::string Calculate(std::string_view inputText, int fromIndex, int toIndex) const;

    // Whether the input box takes a typed character: backspace, "-", ".", digits, "E", "e".
    static bool IsAcceptedKey(char32_t key);

    std::vector<Unit> Units;

private:
    long double Factor(int index) const;
    // The exact result text, valid indexes given; nothing when a unit has no exact factor
    // or the result is too small for a normal double. Throws EOverflow as Calculate.
    std::optional<std::string> ExactResult(std::string_view text, int fromIndex, int toIndex) const;
    // Whether Units[index] is of another kind than Plain; throws EListError outside Units.
    bool IsScale(int index) const;
    std::string ScaleResult(std::string_view text, int fromIndex, int toIndex) const;
};

inline constexpr const char *kInvalidInputText = "含有非法字符!";

} // namespace metrivo
