/*
 * Answers unit and category names for the command line from two sources. While the whole name
 * index is not loaded, Resolve asks the database for the rows a name may denote, matches them in a
 * small index and caches the answers; otherwise it uses the whole index, loaded once, or a copy
 * narrowed to the category set by RestrictTo. Keep turns unit rows from any of these indexes into
 * one object per unit id, so the pointers handed out compare equal across calls.
 */
#include "UnitDirectory.h"

#include "ClosestNames.h"
#include "LoadNameIndex.h"
#include "NameLookupIndex.h"

#include <algorithm>
#include <cassert>

namespace metrivo::cli {

namespace {

constexpr std::size_t kOfferedNames = 5;
// Names a run remembers having found through the database.
constexpr std::size_t kRememberedNames = 4096;

// Only spaces are stripped, at both ends: "  米 " gives "米", and a name of spaces alone gives
// empty, which Resolve answers with no units.
std::string_view Trim(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Database order here means ascending unit Id.
void ByDatabaseOrder(std::vector<const UnitDirectory::Unit *> &units) {
    std::sort(units.begin(), units.end(),
              [](const auto *a, const auto *b) { return a->Id < b->Id; });
}

} // namespace

UnitDirectory::UnitDirectory(db::TDMMain &dm) : dm_(dm) {
    for (auto &row : db::ReadCategoryTable(dm))
        categories_.push_back({row.Id, std::move(row.Name)});
}

// Dropping the narrowed index makes Narrowed rebuild it for the new category on next use.
void UnitDirectory::RestrictTo(int categoryId) {
    assert(std::any_of(categories_.begin(), categories_.end(),
                       [categoryId](const Category &c) { return c.Id == categoryId; }));
    restrictedTo_ = categoryId;
    restricted_.reset();
}

const names::NameIndex &UnitDirectory::Whole() const {
    if (!index_)
        index_ = names::LoadNameIndex(dm_);
    return *index_;
}

// Built from the whole index by copying the restricted category's units with their aliases, plus
// that one category; kept until RestrictTo changes the category.
const names::NameIndex &UnitDirectory::Narrowed() const {
    assert(restrictedTo_);
    if (restricted_)
        return *restricted_;
    const names::NameIndex &whole = Whole();
    std::vector<names::UnitEntry> units;
    std::vector<names::AliasEntry> aliases;
    for (std::size_t i = 0; i < whole.Units().size(); ++i) {
        const Unit &unit = whole.Units()[i];
        if (unit.CategoryId != *restrictedTo_)
            continue;
        units.push_back(unit);
        for (const std::string &alias : whole.AliasesOf(i))
            aliases.push_back({unit.Id, alias});
    }
    std::vector<names::CategoryEntry> categories;
    for (const Category &category : categories_)
        if (category.Id == *restrictedTo_)
            categories.push_back(category);
    restricted_ =
        std::make_unique<names::NameIndex>(std::move(units), std::move(categories), aliases);
    return *restricted_;
}

const UnitDirectory::Unit *UnitDirectory::Keep(const Unit &unit) const {
    // units_ owns one copy per id, the first one seen; entries are never dropped, so the pointers
    // stay valid for the directory's lifetime.
    auto &kept = units_[unit.Id];
    if (!kept)
        kept = std::make_unique<Unit>(unit);
    return kept.get();
}

// The directory's own units behind an index's hits, each once, in the hits' order.
std::vector<const UnitDirectory::Unit *>
UnitDirectory::UnitsOf(const names::NameIndex &index, const std::vector<names::Hit> &hits) const {
    std::vector<const Unit *> units;
    for (const names::Hit &hit : hits) {
        const Unit *unit = Keep(index.Units()[hit.Index]);
        // A unit hit both by its name and by an alias appears once.
        if (std::find(units.begin(), units.end(), unit) == units.end())
            units.push_back(unit);
    }
    return units;
}

// By name or alias from the few rows the name may denote; the whole index (pinyin,
// Traditional spellings) only when those do not answer.
std::vector<const UnitDirectory::Unit *>
UnitDirectory::Resolve(std::string_view name, std::optional<int> categoryId) const {
    const std::string_view text = Trim(name);
    if (text.empty())
        return {};
    // This path runs only while the whole index is unloaded; once a call has loaded it (Search,
    // the closest names, or the fallback below), lookups go to the index and this cache is no
    // longer read.
    if (!index_) {
        // A batch names the same units in many pairs: each name is read once.
        std::string &key = foundKey_;
        // For "米" in category 3 the key is "米", a zero byte, then "3"; without a category it ends
        // at the zero byte, so the two never collide. foundKey_ is reused so that each call does
        // not build a new string.
        key.assign(text).append(1, '\0').append(categoryId ? std::to_string(*categoryId) : "");
        if (const auto known = found_.find(key); known != found_.end())
            return known->second;
        if (!lookup_)
            lookup_ = std::make_unique<db::NameLookup>(dm_);
        db::NameCandidates found = lookup_->Select(text);
        std::vector<names::UnitEntry> units;
        for (auto &row : found.Units)
            if (!categoryId || row.CategoryId == *categoryId)
                units.push_back({row.UnitId, std::move(row.UnitName), row.CategoryId,
                                 std::move(row.CategoryName)});
        std::vector<names::AliasEntry> aliases;
        for (auto &row : found.Aliases)
            aliases.push_back({row.UnitId, std::move(row.Alias)});
        const names::NameIndex few(std::move(units), {}, aliases);
        // Only answers that found something are cached; a miss falls through to the full index.
        if (auto hits = few.ResolveByName(text); !hits.empty()) {
            auto kept = UnitsOf(few, hits);
            ByDatabaseOrder(kept);
            if (found_.size() == kRememberedNames)
                found_.clear(); // a batch of ever new names keeps the latest ones
            found_.emplace(key, kept);
            return kept;
        }
    }
    // categoryId is set only when Find passes restrictedTo_, so Narrowed is built for that same
    // category.
    const names::NameIndex &index = categoryId ? Narrowed() : Whole();
    auto kept = UnitsOf(index, index.ResolveUnit(text));
    ByDatabaseOrder(kept);
    return kept;
}

std::vector<const UnitDirectory::Unit *> UnitDirectory::Find(std::string_view name) const {
    return Resolve(name, restrictedTo_);
}

std::vector<const UnitDirectory::Unit *> UnitDirectory::FindAnywhere(std::string_view name) const {
    return Resolve(name, std::nullopt);
}

std::vector<const UnitDirectory::Unit *> UnitDirectory::Search(std::string_view text) const {
    // The ranking order is kept as it is, with no sorting and no merging of duplicates, unlike
    // Resolve.
    const names::NameIndex &index = restrictedTo_ ? Narrowed() : Whole();
    std::vector<const Unit *> units;
    for (const names::RankedHit &hit : index.RankUnits(text))
        units.push_back(Keep(index.Units()[hit.Index]));
    return units;
}

const UnitDirectory::Category *UnitDirectory::FindCategory(std::string_view name) const {
    // The first category in table order that matches wins.
    for (const Category &category : categories_)
        if (names::EqualsIgnoringAsciiCase(category.Name, name))
            return &category;
    return nullptr;
}

std::vector<std::string> UnitDirectory::ClosestUnitNames(std::string_view name) const {
    // Uses the whole index even under RestrictTo, and offers aliases as well as names.
    const names::NameIndex &index = Whole();
    std::vector<std::string_view> names;
    for (std::size_t i = 0; i < index.Units().size(); ++i) {
        names.push_back(index.Units()[i].Name);
        for (const std::string &alias : index.AliasesOf(i))
            names.push_back(alias);
    }
    return ClosestNames(name, names, kOfferedNames);
}

std::vector<std::string> UnitDirectory::ClosestCategoryNames(std::string_view name) const {
    std::vector<std::string_view> names;
    for (const Category &category : categories_)
        names.push_back(category.Name);
    return ClosestNames(name, names, kOfferedNames);
}

} // namespace metrivo::cli
