#include "NameIndex.h"

#include "Pinyin.h"

#include <algorithm>
#include <unordered_map>

namespace metrivo::names {

namespace {

std::string_view Trim(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Hits of one kind, each entry once: the first reason an entry was found is the one shown.
class HitList {
public:
    explicit HitList(std::size_t entries) : seen_(entries, false) {}
    void Add(std::size_t index, MatchKind kind, const std::string &alias = {}) {
        if (seen_[index])
            return;
        seen_[index] = true;
        hits_.push_back({index, kind, alias});
    }
    bool Empty() const { return hits_.empty(); }
    std::vector<Hit> Take() { return std::move(hits_); }

private:
    std::vector<bool> seen_;
    std::vector<Hit> hits_;
};

} // namespace

NameIndex::NameIndex(std::vector<UnitEntry> units, std::vector<CategoryEntry> categories,
                     const std::vector<AliasEntry> &aliases)
    : units_(std::move(units)), categories_(std::move(categories)), aliases_(units_.size()) {
    std::unordered_map<int, std::vector<std::size_t>> unitsById;
    unitEntries_.reserve(units_.size());
    for (std::size_t i = 0; i < units_.size(); ++i) {
        unitEntries_.push_back({Named{units_[i].Name, {}}, {}});
        unitsById[units_[i].Id].push_back(i);
    }
    for (const AliasEntry &alias : aliases) {
        const auto found = unitsById.find(alias.UnitId);
        if (alias.Alias.empty() || found == unitsById.end())
            continue;
        for (const std::size_t i : found->second) {
            auto &known = aliases_[i];
            if (std::find(known.begin(), known.end(), alias.Alias) != known.end())
                continue;
            known.push_back(alias.Alias);
            unitEntries_[i].Aliases.push_back(Named{alias.Alias, {}});
        }
    }
    categoryEntries_.reserve(categories_.size());
    for (const CategoryEntry &category : categories_)
        categoryEntries_.push_back({Named{category.Name, {}}, {}});
}

// Most lookups end at a name or an alias: the readings are worked out at the first that
// needs them, not for every index built.
void NameIndex::ReadPinyin() const {
    std::call_once(pinyinRead_, [this] {
        for (auto *entries : {&unitEntries_, &categoryEntries_})
            for (Entry &entry : *entries) {
                entry.Name.Syllables = PinyinSyllables(entry.Name.Text);
                for (Named &alias : entry.Aliases)
                    alias.Syllables = PinyinSyllables(alias.Text);
            }
    });
}

const std::vector<std::string> &NameIndex::AliasesOf(std::size_t unit) const {
    return aliases_.at(unit);
}

std::vector<Hit> NameIndex::SearchUnits(std::string_view text, MatchMode mode,
                                        LikeNames like) const {
    return Search(unitEntries_, text, mode, like);
}

std::vector<Hit> NameIndex::SearchCategories(std::string_view text, MatchMode mode,
                                             LikeNames like) const {
    return Search(categoryEntries_, text, mode, like);
}

std::vector<Hit> NameIndex::Search(const std::vector<Entry> &entries, std::string_view text,
                                   MatchMode mode, LikeNames like) const {
    HitList hits(entries.size());
    if (Trim(text).empty())
        return {};
    ReadPinyin();
    const std::string pattern = LikePattern(text, mode);
    if (like == LikeNames::Include) {
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (LikeMatches(pattern, entries[i].Name.Text))
                hits.Add(i, MatchKind::Name);
    }
    const PinyinQuery pinyin(text);
    if (pinyin.IsValid()) {
        for (std::size_t i = 0; i < entries.size(); ++i)
            if (pinyin.MatchesTyping(entries[i].Name.Syllables, mode))
                hits.Add(i, MatchKind::Pinyin);
    }
    for (std::size_t i = 0; i < entries.size(); ++i)
        for (const Named &alias : entries[i].Aliases)
            if (LikeMatches(pattern, alias.Text) || pinyin.MatchesTyping(alias.Syllables, mode))
                hits.Add(i, MatchKind::Alias, alias.Text);
    const std::string simplified = ToSimplified(text);
    if (simplified != text) {
        const std::string converted = LikePattern(simplified, mode);
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (LikeMatches(converted, entries[i].Name.Text))
                hits.Add(i, MatchKind::Traditional);
            for (const Named &alias : entries[i].Aliases)
                if (LikeMatches(converted, alias.Text))
                    hits.Add(i, MatchKind::Traditional, alias.Text);
        }
    }
    return hits.Take();
}

std::vector<Hit> NameIndex::ResolveUnit(std::string_view typed) const {
    const std::string_view text = Trim(typed);
    if (text.empty())
        return {};
    const auto exact = [this](std::string_view name, MatchKind kind) {
        HitList hits(units_.size());
        for (std::size_t i = 0; i < units_.size(); ++i)
            if (EqualsIgnoringAsciiCase(units_[i].Name, name))
                hits.Add(i, kind);
        if (!hits.Empty())
            return hits.Take();
        for (std::size_t i = 0; i < units_.size(); ++i)
            for (const Named &alias : unitEntries_[i].Aliases)
                if (EqualsIgnoringAsciiCase(alias.Text, name))
                    hits.Add(i, kind == MatchKind::Name ? MatchKind::Alias : kind, alias.Text);
        return hits.Take();
    };
    if (auto hits = exact(text, MatchKind::Name); !hits.empty())
        return hits;
    if (const std::string simplified = ToSimplified(text); simplified != text)
        if (auto hits = exact(simplified, MatchKind::Traditional); !hits.empty())
            return hits;
    const PinyinQuery pinyin(text);
    HitList hits(units_.size());
    if (!pinyin.IsValid())
        return {};
    ReadPinyin();
    for (std::size_t i = 0; i < units_.size(); ++i)
        if (pinyin.MatchesWhole(unitEntries_[i].Name.Syllables))
            hits.Add(i, MatchKind::Pinyin);
    for (std::size_t i = 0; i < units_.size(); ++i)
        for (const Named &alias : unitEntries_[i].Aliases)
            if (pinyin.MatchesWhole(alias.Syllables))
                hits.Add(i, MatchKind::Alias, alias.Text);
    return hits.Take();
}

} // namespace metrivo::names
