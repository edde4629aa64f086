#pragma once
// Every category and unit of the database with all the names a user may type for them (the
// shared name index of the search dialogs). A name is first looked up through the
// database's name indexes, reading only the rows it may denote, so that one call costs the
// same however many units the file holds; the whole name index is read only for what needs
// it (pinyin, Traditional spellings, searching, offering names), once, and a batch then
// looks names up without the database.

#include "NameIndex.h"
#include "NameLookupIndex.h"
#include "UntDM.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace metrivo::cli {

class UnitDirectory {
public:
    using Unit = names::UnitEntry;
    using Category = names::CategoryEntry;

    // Reads the categories; the database must stay open while the directory is used.
    explicit UnitDirectory(db::TDMMain &dm);

    // Narrows Find to one category's units, so that a name of another category no longer
    // hides an alias there (-c 面积 finds 市分 by its alias 分, although 分 names a unit of
    // mass). Valid only for a categoryId of Categories().
    void RestrictTo(int categoryId);

    // The units a typed name denotes (the name index's ResolveUnit: in each category by
    // name, else by alias, the letter case as typed before any fold; else by the Traditional
    // spelling, else by pinyin); in database order, empty when it denotes none. A unit is
    // the same object however often and by whichever name it is found.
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

    const std::vector<Category> &Categories() const { return categories_; }

private:
    std::vector<const Unit *> Resolve(std::string_view name, std::optional<int> categoryId) const;
    std::vector<const Unit *> UnitsOf(const names::NameIndex &index,
                                      const std::vector<names::Hit> &hits) const;
    const Unit *Keep(const Unit &unit) const;
    const names::NameIndex &Whole() const;
    const names::NameIndex &Narrowed() const;

    db::TDMMain &dm_;
    std::vector<Category> categories_;
    std::optional<int> restrictedTo_;
    mutable std::unique_ptr<names::NameIndex> index_;      // every unit, read when needed
    mutable std::unique_ptr<names::NameIndex> restricted_; // one category's units
    mutable std::map<int, std::unique_ptr<Unit>> units_;   // every unit handed out, by id
    mutable std::unique_ptr<db::NameLookup> lookup_;       // kept prepared for the run
    // What names found through the database, by name and category ("\0" between).
    mutable std::unordered_map<std::string, std::vector<const Unit *>> found_;
    mutable std::string foundKey_;
};

} // namespace metrivo::cli
