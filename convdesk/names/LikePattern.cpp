#include "LikePattern.h"

#include <algorithm>

namespace metrivo::names {

namespace {

// Length in bytes of the UTF-8 character starting at text[i] (1 for a stray byte).
std::size_t CharLength(std::string_view text, std::size_t i) {
    std::size_t n = 1;
    while (i + n < text.size() && (static_cast<unsigned char>(text[i + n]) & 0xC0) == 0x80)
        ++n;
    return n;
}

} // namespace

std::string LikePattern(std::string_view text, MatchMode mode) {
    std::string pattern;
    if (mode == MatchMode::AnyPart)
        pattern += '%';
    pattern += text;
    pattern += '%';
    return pattern;
}

bool LikeMatches(std::string_view pattern, std::string_view text) {
    std::size_t p = 0, t = 0;
    // Where the last "%" was and where its run was tried to end: on a mismatch the run
    // takes one more character and the rest of the pattern is tried again.
    std::size_t starP = std::string_view::npos, starT = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == '%') {
            starP = ++p;
            starT = t;
        } else if (p < pattern.size() && pattern[p] == '_') {
            ++p;
            t += CharLength(text, t);
        } else if (p < pattern.size() && FoldAscii(pattern[p]) == FoldAscii(text[t])) {
            ++p;
            ++t;
        } else if (starP != std::string_view::npos) {
            starT += CharLength(text, starT);
            p = starP;
            t = starT;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '%')
        ++p;
    return p == pattern.size();
}

bool EqualsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return FoldAscii(x) == FoldAscii(y);
           });
}

} // namespace metrivo::names
