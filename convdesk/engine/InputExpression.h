#pragma once
// What a user types into the input box beyond a plain number, read exactly: arithmetic
// (+ - * / × ÷, parentheses, ^ with an integer exponent, 15% = 0.15), the magnitudes 万 亿
// 千 百 after a number (1.5万, 3亿2千万, 1万5), and amounts in named units of the current
// category (5尺3寸, 5 ft 8 in, 1.5 米 + 20 厘米, 1米75). Full-width forms read as their
// ASCII ones. Qt-free and database-free: the caller says which names are units.
//
// Numbers keep the valid-number syntax (ParseValidNumber) with one difference: an "E"
// followed by a letter begins a name ("5 EB"), not an exponent. A unit name binds to the
// number (or parenthesis) just before it; a number written right after a unit, without an
// operator, is an amount of the next smaller unit (the caller's NextSmaller), and one
// right after a magnitude counts in the next lower magnitude (1万5 = 15000).
//
// Every value is a rational held by GMP. Cost is linear in the text's length: a name is
// looked up at most kMaxNameLength times per place, and a value whose numerator or
// denominator would pass kMaxBits is refused as too large rather than computed.

#include <gmpxx.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace metrivo {

// The units an input may name, by their positions in the caller's list.
struct InputUnits {
    // The position of the unit a name denotes; -1 when none.
    std::function<int(std::string_view)> Find;
    // The unit after `position` in the first mixed list that holds it: its position, or
    // kNoMixedList / kLastOfList.
    std::function<int(int position)> NextSmaller;
    // The unit's name as messages show it.
    std::function<std::string(int position)> Name;

    static constexpr int kNoMixedList = -1;
    static constexpr int kLastOfList = -2;
};

// An amount as typed: a number without a unit, or a sum of amounts of named units.
struct TypedAmount {
    mpq_class Plain{0};
    // Unit position -> amount in that unit, in the order first named.
    std::vector<std::pair<int, mpq_class>> InUnits;

    bool HasUnits() const { return !InUnits.empty(); }
};

struct InputReading {
    enum class Kind {
        Empty,      // blank
        Unfinished, // an expression still being typed: "3+", "(2", "-"
        Invalid,    // Reason says what could not be read
        NoNumber,   // arithmetic without a result: Error says which (division by zero ...)
        Value,
    };
    enum class MathError { None, ZeroDivide, ZeroByZero, TooLarge };

    Kind Result = Kind::Empty;
    TypedAmount Amount;
    std::string Reason; // Chinese, for Invalid and NoNumber
    MathError Error = MathError::None;
};

inline constexpr std::size_t kMaxNameLength = 24;       // code points tried for one name
inline constexpr std::size_t kMaxBits = 1 << 16;        // about 10^19728
inline constexpr std::size_t kMaxInputLength = 1 << 16; // bytes; a longer text is refused

// Reads text (UTF-8). units may be empty functions: then every name is unknown.
InputReading ReadInput(std::string_view text, const InputUnits &units);

// Whether ReadInput gives a typed character a meaning of its own (digits, point, operators,
// parentheses, magnitudes, blanks, E), full-width forms included.
bool IsExpressionCharacter(char32_t ch);

} // namespace metrivo
