#include "UnitDirectory.h"

#include "ClosestNames.h"
#include "LoadNameIndex.h"

#include <algorithm>
#include <cassert>

namespace metrivo::cli {

namespace {

constexpr std::size_t kOfferedNames = 5;

} // namespace

UnitDirectory::UnitDirectory(db::TDMMain &dm) : index_(names::LoadNameIndex(dm)) {}

void UnitDirectory::RestrictTo(int categoryId) {
    std::vector<names::UnitEntry> units;
    std::vector<names::AliasEntry> aliases;
    for (std::size_t i = 0; i < index_->Units().size(); ++i) {
        const Unit &unit = index_->Units()[i];
        if (unit.CategoryId != categoryId)
            continue;
        units.push_back(unit);
        for (const std::string &alias : index_->AliasesOf(i))
            aliases.push_back({unit.Id, alias});
    }
    std::vector<names::CategoryEntry> categories;
    for (const Category &category : index_->Categories())
        if (category.Id == categoryId)
            categories.push_back(category);
    assert(!categories.empty());
    restricted_ =
        std::make_unique<names::NameIndex>(std::move(units), std::move(categories), aliases);
}

// The directory's own units behind an index's hits (the narrowed index holds copies), each
// once, in the hits' order.
std::vector<const UnitDirectory::Unit *>
UnitDirectory::UnitsOf(const names::NameIndex &index, const std::vector<names::Hit> &hits) const {
    std::vector<const Unit *> units;
    for (const names::Hit &hit : hits) {
        const int id = index.Units()[hit.Index].Id;
        for (const Unit &unit : index_->Units())
            if (unit.Id == id && std::find(units.begin(), units.end(), &unit) == units.end())
                units.push_back(&unit);
    }
    return units;
}

std::vector<const UnitDirectory::Unit *> UnitDirectory::Find(std::string_view name) const {
    if (!restricted_)
        return FindAnywhere(name);
    auto units = UnitsOf(*restricted_, restricted_->ResolveUnit(name));
    std::sort(units.begin(), units.end()); // the directory's units are in database order
    return units;
}

std::vector<const UnitDirectory::Unit *> UnitDirectory::FindAnywhere(std::string_view name) const {
    auto units = UnitsOf(*index_, index_->ResolveUnit(name));
    std::sort(units.begin(), units.end());
    return units;
}

std::vector<const UnitDirectory::Unit *> UnitDirectory::Search(std::string_view text) const {
    if (!restricted_) {
        std::vector<const Unit *> units;
        for (const names::RankedHit &hit : index_->RankUnits(text))
            units.push_back(&index_->Units()[hit.Index]);
        return units;
    }
    std::vector<names::Hit> hits;
    for (const names::RankedHit &hit : restricted_->RankUnits(text))
        hits.push_back({hit.Index, names::MatchKind::Name, {}});
    return UnitsOf(*restricted_, hits);
}

const UnitDirectory::Category *UnitDirectory::FindCategory(std::string_view name) const {
    for (const Category &category : index_->Categories())
        if (names::EqualsIgnoringAsciiCase(category.Name, name))
            return &category;
    return nullptr;
}

std::vector<std::string> UnitDirectory::ClosestUnitNames(std::string_view name) const {
    std::vector<std::string_view> names;
    for (std::size_t i = 0; i < index_->Units().size(); ++i) {
        names.push_back(index_->Units()[i].Name);
        for (const std::string &alias : index_->AliasesOf(i))
            names.push_back(alias);
    }
    return ClosestNames(name, names, kOfferedNames);
}

std::vector<std::string> UnitDirectory::ClosestCategoryNames(std::string_view name) const {
    std::vector<std::string_view> names;
    for (const Category &category : index_->Categories())
        names.push_back(category.Name);
    return ClosestNames(name, names, kOfferedNames);
}

} // namespace metrivo::cli
