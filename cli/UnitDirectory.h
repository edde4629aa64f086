#pragma once
// Every category and unit of the database with all the names a user may type for them (the
// shared name index of the search dialogs), read once; a batch then looks names up without
// the database.

#include "NameIndex.h"
#include "UntDM.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace metrivo::cli {

class UnitDirectory {
public:
    using Unit = names::UnitEntry;
    using Category = names::CategoryEntry;

    explicit UnitDirectory(db::TDMMain &dm);

    // Narrows Find to one category's units, so that a name of another category no longer
    // hides an alias there (-c 面积 finds 市分 by its alias 分, although 分 names a unit of
    // mass). Valid only for a categoryId of Categories().
    void RestrictTo(int categoryId);

    // The units a typed name denotes (the name index's ResolveUnit: in each category by
    // name, else by alias, the letter case as typed before any fold; else by the Traditional
    // spelling, else by pinyin); in database order, empty when it denotes none.
    std::vector<const Unit *> Find(std::string_view name) const;
    // The same in every category, whatever RestrictTo said.
    std::vector<const Unit *> FindAnywhere(std::string_view name) const;

    // The category of that name (letters compared without regard to case, as ConvDesk
    // looks names up in its lists); nullptr when there is none.
    const Category *FindCategory(std::string_view name) const;

    // The units the text finds, best match first (the ranking of the quick-find box).
    std::vector<const Unit *> Search(std::string_view text) const;

    // Names to offer for a name that was not found (names and aliases), nearest first.
    std::vector<std::string> ClosestUnitNames(std::string_view name) const;
    std::vector<std::string> ClosestCategoryNames(std::string_view name) const;

    const std::vector<Category> &Categories() const { return index_->Categories(); }

private:
    std::vector<const Unit *> UnitsOf(const names::NameIndex &index,
                                      const std::vector<names::Hit> &hits) const;

    std::unique_ptr<names::NameIndex> index_;
    std::unique_ptr<names::NameIndex> restricted_; // one category's units, when narrowed
};

} // namespace metrivo::cli
