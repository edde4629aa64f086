#pragma once
// The conversion engine: the current category's units with their base factors, and the
// conversion of a typed number from one of them to another. Knows nothing of windows.

#include "Statements.h"

#include <string>
#include <string_view>
#include <vector>

namespace metrivo {

class ConversionEngine {
public:
    struct Unit {
        int Id = 0;
        std::string Name;
        std::string FactorText; // JBBZ as the database hands it out; "" when NULL
    };

    explicit ConversionEngine(db::TDMMain &dm) : dm_(dm) {}

    // Replaces Units by the category's units, in the database's order. Selects nothing.
    void LoadUnits(int categoryId);

    // The result text for the input converted from Units[fromIndex] to Units[toIndex]:
    // "" for blank input, "含有非法字符!" for input that is not a valid number, otherwise the
    // general number text of input × F_from ÷ F_to (extended precision, then a double).
    // Throws, leaving nothing changed: EListError for a position outside Units,
    // EConvertError for a factor that does not parse, EZeroDivide / EInvalidOp for a
    // target factor of 0, EOverflow for a result beyond the double range.
    std::string Calculate(std::string_view inputText, int fromIndex, int toIndex) const;

    // Whether the input box takes a typed character: backspace, "-", ".", digits, "E", "e".
    static bool IsAcceptedKey(char32_t key);

    std::vector<Unit> Units;

private:
    long double Factor(int index) const;

    db::TDMMain &dm_;
};

inline constexpr const char *kInvalidInputText = "含有非法字符!";

} // namespace metrivo
