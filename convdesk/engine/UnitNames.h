#pragma once
// The names a typed amount may give the units of one category (5尺3寸, 5 ft 8 in): each
// unit's name and aliases, resolved as the name index resolves them, the letter case as
// typed first, then with ASCII letters compared without case. Built once per category;
// a look-up reads only memory.

#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace metrivo {

class UnitNames {
public:
    // Adds a name of the unit at `position`. Give every unit's own name before any alias:
    // the first unit given a text keeps it, so a name hides an alias of another unit.
    void Add(std::string_view name, int position);

    // The position of the unit the text names; -1 when none.
    int Find(std::string_view typed) const;

    // Whether some name holds the character: what the input box lets through.
    bool UsesCharacter(char32_t ch) const { return characters_.count(ch) != 0; }

private:
    std::unordered_map<std::string, int> exact_;
    std::unordered_map<std::string, int> folded_;
    std::unordered_set<char32_t> characters_;
};

} // namespace metrivo
