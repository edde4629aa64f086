/*
 * Indexes the names of a category's units by position: each name goes into an exact map and an
 * ASCII-case-folded map, and its code points go into a set. Find tries the exact map first, then
 * the folded one.
 */
#include "UnitNames.h"

namespace metrivo {

namespace {

// Only A to Z are lowered; every other byte, including UTF-8 multibyte sequences, passes through
// unchanged.
std::string FoldAscii(std::string_view text) {
    std::string folded(text);
    for (char &c : folded)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return folded;
}

} // namespace

void UnitNames::Add(std::string_view name, int position) {
    if (name.empty())
        return;
    // emplace keeps the first position given for a text and ignores later ones.
    exact_.emplace(std::string(name), position);
    folded_.emplace(FoldAscii(name), position);
    for (std::size_t i = 0; i < name.size();) {
        const auto b0 = static_cast<unsigned char>(name[i]);
        // The lead byte gives the sequence length, for example 0xE5 gives 3 bytes.
        const std::size_t length = b0 < 0x80 ? 1 : b0 >= 0xF0 ? 4 : b0 >= 0xE0 ? 3 : 2;
        // For 3 bytes the mask is 0x3F >> 2 = 0x0F, which keeps the lead byte's four payload bits.
        char32_t ch = length == 1 ? b0 : b0 & (0x3F >> (length - 1));
        for (std::size_t k = 1; k < length && i + k < name.size(); ++k)
            ch = (ch << 6) | (static_cast<unsigned char>(name[i + k]) & 0x3F);
        characters_.insert(ch);
        i += length;
    }
}

int UnitNames::Find(std::string_view typed) const {
    if (const auto hit = exact_.find(std::string(typed)); hit != exact_.end())
        return hit->second;
    if (const auto hit = folded_.find(FoldAscii(typed)); hit != folded_.end())
        return hit->second;
    return -1;
}

} // namespace metrivo
