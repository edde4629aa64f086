#pragma once
// Every category and unit of the database, read once, and the ways a typed name finds
// them. Loaded with two selects; a batch then looks names up without the database.

#include "CommandLineStatements.h"
#include "Statements.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace metrivo::cli {

class UnitDirectory {
public:
    using Unit = db::UnitListing;
    using Category = db::CategoryRow;

    explicit UnitDirectory(db::TDMMain &dm);

    // The units a typed name denotes, in database order; empty when it denotes none.
    std::vector<const Unit *> Find(std::string_view name) const;

    // The category of that name (letters compared without regard to case, as ConvDesk
    // looks names up in its lists); nullptr when there is none.
    const Category *FindCategory(std::string_view name) const;

    // Names to offer for a name that was not found, nearest first.
    std::vector<std::string> ClosestUnitNames(std::string_view name) const;
    std::vector<std::string> ClosestCategoryNames(std::string_view name) const;

    const std::vector<Category> &Categories() const { return categories_; }
    const std::vector<Unit> &Units() const { return units_; }

private:
    std::vector<Category> categories_;
    std::vector<Unit> units_;
    std::unordered_multimap<std::string_view, const Unit *> byName_;
};

} // namespace metrivo::cli
