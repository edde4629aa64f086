#pragma once
// The conversion engine: the current category's units with their base factors, and the
// conversion of a typed number from one of them to another. Knows nothing of windows and
// nothing of the database: the data module reads a category's units and hands them over,
// e.g. engine.SetUnits(db::SelectUnits(dm, categoryId)).

#include "MixedList.h"
#include "UnitList.h"
#include "UnitNames.h"
#include "UnitRow.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace metrivo {

// The answer to one input: nothing yet, input that cannot be read, or a number.
struct Conversion {
    enum class Kind { Empty, Invalid, Number };
    Kind Result = Kind::Empty;
    // Empty: ""; Invalid: kInvalidInputText; Number: the number text at the digits asked for.
    std::string Text;
    // Invalid: what could not be read, in Chinese (无法识别“寸寸”, 除数为零，没有结果).
    std::string Reason;
    // Invalid for arithmetic without a result: the platform's English message, for logs.
    std::string Detail;
    // Empty because an expression is still being typed ("3+", "(2").
    bool Unfinished = false;
    // The largest unit the input named (its position in Units); -1 when it named none.
    int NamedUnit = -1;
    // The exact value in the target unit, when asked for and where it is a rational.
    std::optional<mpq_class> Exact;
};

// Whether Convert also hands back the exact value (which costs the fast path).
enum class ExactValue { Skip, Keep };

class ConversionEngine {
public:
    using Unit = db::UnitRow;

    // Fills a unit's exact definition (Exact, Kind, Offset) from wherever it is kept.
    using ScaleReader = std::function<void(Unit &)>;

    // Replaces Units, keeping their order (the lists' order). Selects nothing. The names
    // belonged to the old units: they are dropped. A unit whose ScaleRead is false gets its
    // exact definition from reader when something first needs it (Scaled); without a reader
    // it converts through its factor alone.
    void SetUnits(UnitList units, ScaleReader reader = {}) {
        Units = std::move(units);
        Names.reset();
        reader_ = std::move(reader);
    }

    // Units[index] with its exact definition read; throws EListError outside Units, and
    // whatever the reader throws.
    const Unit &Scaled(int index) const;
    // The exact definition of a copy of one of Units filled as Scaled fills it.
    void ReadScale(Unit &unit) const {
        if (!unit.ScaleRead && reader_)
            reader_(unit);
    }

    // The input converted from Units[fromIndex] to Units[toIndex], the result rounded once
    // to `digits` significant digits (1 to 15; 15 is the general number text).
    // The input is a valid number (the fast path, exactly as Calculate always read it) or
    // an expression with magnitudes and units of this category (InputExpression.h): it is
    // evaluated exactly; where it names units, their sum is taken in the largest of them
    // (NamedUnit), which replaces fromIndex, and fromIndex may then be -1. An expression
    // still being typed is Empty with Unfinished; one that cannot be read is Invalid with a
    // Reason; division by zero and a power too large are Invalid with Reason and Detail.
    // Throws as Calculate for the units' own failures.
    Conversion Convert(std::string_view inputText, int fromIndex, int toIndex, int digits = 15,
                       ExactValue exact = ExactValue::Skip) const;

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
    // The same as Convert's Text; throws, leaving nothing changed: EListError for a position
    // outside Units, EConvertError for a NULL factor (or a unit of another kind without its exact
    // definition), EZeroDivide / EInvalidOp for a target factor of 0, EOverflow for a result
    // beyond the double range (exact or not), EBelowAbsoluteZero for a temperature below
    // absolute zero, EZeroReciprocal for 0 where a reciprocal unit takes part.
    // Convert's text for a valid number (ParseValidNumber, blanks around it allowed), without
    // building the rest of the answer: a batch of plain numbers pays nothing for the
    // expressions. Nothing for any other text. Throws as Calculate.
    std::optional<std::string> PlainNumberText(std::string_view inputText, int fromIndex,
                                               int toIndex) const;

    // An expression reads as Convert reads it; Invalid gives the text above.
    std::string Calculate(std::string_view inputText, int fromIndex, int toIndex) const {
        return Convert(inputText, fromIndex, toIndex).Text;
    }

    // The number characters of the handbook's number boxes: backspace, "-", ".", digits,
    // "E", "e".
    static bool IsAcceptedKey(char32_t key);

    // Whether the input box takes a typed character: a number character, an operator,
    // a parenthesis, a magnitude, a blank, or a character of some name in Names.
    bool AcceptsTypedKey(char32_t key) const;

    // A row's exact definition is filled in where it stands when first needed (Scaled): a
    // category's list needs only names and factors, a conversion the definitions of the
    // units it uses.
    UnitList Units;
    // The names and aliases of Units that an input may name; without them only the units'
    // own names are known. Set by whoever loads the category.
    std::shared_ptr<const UnitNames> Names;
    // The mixed lists of this category: a number written after a unit without one of its
    // own is in the next unit of the first list holding that unit.
    std::vector<MixedList> MixedLists;

private:
    ScaleReader reader_;
    // text is a valid number of that value.
    std::string PlainNumber(std::string_view text, long double value, int fromIndex,
                            int toIndex) const;
    Conversion Expression(std::string_view text, int fromIndex, int toIndex, int digits,
                          ExactValue exact) const;
    // v in Units[fromIndex] converted to Units[toIndex], exact, rounded once.
    Conversion Rational(const mpq_class &v, int fromIndex, int toIndex, int digits,
                        ExactValue exact) const;
    int FindUnit(std::string_view name) const;
    int NextSmaller(int position) const;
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
