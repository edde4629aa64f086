#pragma once
// The LIKE patterns of the searches, and the same comparison in memory, so that matches
// found outside the database follow exactly the rules of the database's own LIKE.

#include <string>
#include <string_view>

namespace metrivo::names {

enum class MatchMode {
    AnyPart,    // the text anywhere in the name
    StartOfName // the name begins with the text
};

// The pattern of a typed text: "%" + text + "%" or text + "%". The text goes in unchanged,
// so "%" and "_" in it act as wildcards.
std::string LikePattern(std::string_view text, MatchMode mode);

// SQLite's LIKE without ESCAPE on UTF-8 texts: "%" matches any run of characters (none
// included), "_" exactly one character (a Chinese character is one), ASCII letters match
// without regard to case, every other character only itself.
bool LikeMatches(std::string_view pattern, std::string_view text);

// The letter case rule of that LIKE: ASCII letters fold to lower case, nothing else folds.
inline char FoldAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Equal under that rule (a LIKE without wildcards).
bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b);

} // namespace metrivo::names
