#include "LoadNameIndex.h"

#include "SearchStatements.h"

namespace metrivo::names {

std::unique_ptr<NameIndex> LoadNameIndex(db::TDMMain &dm) {
    std::vector<UnitEntry> units;
    for (auto &row : db::SelectAllUnitsWithCategory(dm))
        units.push_back(
            {row.UnitId, std::move(row.UnitName), row.CategoryId, std::move(row.CategoryName)});
    std::vector<CategoryEntry> categories;
    for (auto &row : db::ReadCategoryTable(dm))
        categories.push_back({row.Id, std::move(row.Name)});
    std::vector<AliasEntry> aliases;
    for (auto &row : db::SelectAllAliases(dm))
        aliases.push_back({row.UnitId, std::move(row.Alias)});
    return std::make_unique<NameIndex>(std::move(units), std::move(categories), aliases);
}

} // namespace metrivo::names
