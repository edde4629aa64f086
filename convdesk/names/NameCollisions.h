#pragma once
// The rule that keeps every typed name of a category pointing at one unit: lookups try the
// letter case as typed first and compare ASCII letters without case only when nothing
// matched, so two units may share a name or alias after that fold (MPa, mPa) only where
// their exact forms differ. Qt-free, over plain lists, so the catalogue build and its tests
// both use it.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace metrivo::names {

struct UnitForms {
    std::string Name;
    std::vector<std::string> Aliases;
    int Line = 0; // where the unit is defined; 0 when unknown
};

struct NameCollision {
    int Line = 0; // the line of the later of the two units
    std::string Message;
};

// The first name or alias (in the order given) that collides in the category with one of
// an earlier unit, or an alias that repeats its own unit's name; nothing when none does.
// Linear in the number of forms.
std::optional<NameCollision> FindNameCollision(std::string_view category,
                                               const std::vector<UnitForms> &units);

// The same over every category of a catalogue: anything with .Name and .Units, whose units
// have .Name, .Aliases and .Line.
template <class Categories>
std::optional<NameCollision> CheckAliasCollisions(const Categories &categories) {
    for (const auto &category : categories) {
        std::vector<UnitForms> units;
        units.reserve(category.Units.size());
        for (const auto &unit : category.Units)
            units.push_back({unit.Name, {unit.Aliases.begin(), unit.Aliases.end()}, unit.Line});
        if (auto collision = FindNameCollision(category.Name, units))
            return collision;
    }
    return std::nullopt;
}

} // namespace metrivo::names
