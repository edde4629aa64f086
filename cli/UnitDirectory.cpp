#include "UnitDirectory.h"

#include "ClosestNames.h"

#include <algorithm>

namespace metrivo::cli {

namespace {

constexpr std::size_t kOfferedNames = 5;

bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [&](char x, char y) { return lower(x) == lower(y); });
}

} // namespace

UnitDirectory::UnitDirectory(db::TDMMain &dm)
    : categories_(db::ReadCategoryTable(dm)), units_(db::SelectAllUnits(dm)) {
    byName_.reserve(units_.size());
    for (const Unit &unit : units_)
        byName_.emplace(unit.Name, &unit);
}

std::vector<const UnitDirectory::Unit *> UnitDirectory::Find(std::string_view name) const {
    std::vector<const Unit *> found;
    const auto [first, last] = byName_.equal_range(name);
    for (auto it = first; it != last; ++it)
        found.push_back(it->second);
    // The multimap keeps no order; units are offered in database order.
    std::sort(found.begin(), found.end());
    return found;
}

const UnitDirectory::Category *UnitDirectory::FindCategory(std::string_view name) const {
    for (const Category &category : categories_)
        if (EqualIgnoringAsciiCase(category.Name, name))
            return &category;
    return nullptr;
}

std::vector<std::string> UnitDirectory::ClosestUnitNames(std::string_view name) const {
    std::vector<std::string_view> names;
    for (const Unit &unit : units_)
        names.push_back(unit.Name);
    return ClosestNames(name, names, kOfferedNames);
}

std::vector<std::string> UnitDirectory::ClosestCategoryNames(std::string_view name) const {
    std::vector<std::string_view> names;
    for (const Category &category : categories_)
        names.push_back(category.Name);
    return ClosestNames(name, names, kOfferedNames);
}

} // namespace metrivo::cli
