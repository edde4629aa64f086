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

std::string Folded(std::string_view text) {
    std::string folded(text);
    for (char &c : folded)
        c = FoldAscii(c);
    return folded;
}

// The word a qualified alias stands for: "加仑" of "加仑（美制）", "gal" of "gal (US)".
std::string QualifiedWord(std::string_view alias) {
    constexpr std::string_view kOpen = "（";
    constexpr std::string_view kClose = "）";
    std::size_t open = std::string_view::npos;
    if (alias.size() > kClose.size() && alias.substr(alias.size() - kClose.size()) == kClose)
        open = alias.rfind(kOpen);
    else if (!alias.empty() && alias.back() == ')')
        open = alias.rfind(" (");
    if (open == std::string_view::npos || open == 0)
        return {};
    return std::string(Trim(alias.substr(0, open)));
}

// One bit per byte value (a hash of it, so some bytes share a bit): a text holds at most
// the bits of the texts it is found in. Bytes that LIKE reads as wildcards need nothing.
std::uint64_t ByteMask(std::string_view folded) {
    std::uint64_t mask = 0;
    for (const char c : folded)
        if (c != '%' && c != '_')
            mask |= std::uint64_t{1} << ((static_cast<unsigned char>(c) * 0x9E3779B1u) >> 26);
    return mask;
}

// One bit per letter a to z. A typed u also spells the v that stands for ü.
std::uint32_t LetterMask(std::string_view letters) {
    std::uint32_t mask = 0;
    for (const char c : letters)
        if (c >= 'a' && c <= 'z') {
            mask |= std::uint32_t{1} << (c - 'a');
            if (c == 'v')
                mask |= std::uint32_t{1} << ('u' - 'a');
        }
    return mask;
}

bool HasAll(std::uint64_t mask, std::uint64_t need) {
    return (mask & need) == need;
}

bool StartsWith(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           EqualsIgnoringAsciiCase(text.substr(0, prefix.size()), prefix);
}

} // namespace

NameIndex::Named::Named(std::string text)
    : Text(std::move(text)), Folded(names::Folded(Text)), Word(QualifiedWord(Text)),
      Bytes(ByteMask(Folded)) {}

NameIndex::NameIndex(std::vector<UnitEntry> units, std::vector<CategoryEntry> categories,
                     const std::vector<AliasEntry> &aliases)
    : units_(std::move(units)), categories_(std::move(categories)), aliases_(units_.size()) {
    std::unordered_map<int, std::vector<std::size_t>> unitsById;
    unitEntries_.reserve(units_.size());
    for (std::size_t i = 0; i < units_.size(); ++i) {
        unitEntries_.push_back({Named(units_[i].Name), {}});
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
            unitEntries_[i].Aliases.push_back(Named(alias.Alias));
        }
    }
    categoryEntries_.reserve(categories_.size());
    for (const CategoryEntry &category : categories_) {
        categoryEntries_.push_back({Named(category.Name), {}});
    }
}

// Most lookups end at a name or an alias: the readings are worked out at the first that
// needs them, not for every index built.
void NameIndex::ReadPinyin() const {
    std::call_once(pinyinRead_, [this] {
        for (auto [entries, masks] : {std::pair{&unitEntries_, &unitMasks_},
                                      std::pair{&categoryEntries_, &categoryMasks_}}) {
            masks->assign(entries->size(), {});
            for (std::size_t i = 0; i < entries->size(); ++i) {
                Entry &entry = (*entries)[i];
                const auto read = [mask = &(*masks)[i]](Named &named) {
                    named.Syllables = PinyinSyllables(named.Text);
                    for (const std::string &syllable : named.Syllables) {
                        named.Spelling += syllable;
                        if (!syllable.empty())
                            named.Initials |= LetterMask(syllable.substr(0, 1));
                    }
                    named.Letters = LetterMask(named.Spelling);
                    mask->Add(named);
                };
                read(entry.Name);
                for (Named &alias : entry.Aliases)
                    read(alias);
            }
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

std::vector<RankedHit> NameIndex::RankUnits(std::string_view text) const {
    ReadPinyin();
    return RankEntries(unitEntries_, unitMasks_, text);
}

std::vector<RankedHit> NameIndex::RankCategories(std::string_view text) const {
    ReadPinyin();
    return RankEntries(categoryEntries_, categoryMasks_, text);
}

std::vector<RankedHit> NameIndex::RankEntries(const std::vector<Entry> &entries,
                                              const std::vector<Masks> &masks,
                                              std::string_view typed) const {
    const std::string_view text = Trim(typed);
    if (text.empty())
        return {};
    ReadPinyin();
    const std::string simplified = ToSimplified(text);
    std::vector<std::string> texts{std::string(text)};
    if (simplified != text)
        texts.push_back(simplified);
    struct Query {
        std::string exact;
        std::string folded;
        std::string pattern;
        std::uint64_t bytes;
    };
    std::vector<Query> queries;
    for (const std::string &t : texts) {
        std::string folded = Folded(t);
        const std::uint64_t bytes = ByteMask(folded);
        queries.push_back({t, std::move(folded), LikePattern(t, MatchMode::AnyPart), bytes});
    }
    const PinyinQuery pinyin(text);
    std::string letters;
    if (pinyin.IsValid())
        for (const char c : text)
            if (c != ' ' && c != '\'')
                letters += FoldAscii(c);
    const std::uint32_t letterMask = LetterMask(letters);
    // Any pinyin match begins a syllable with the first letter typed.
    const std::uint32_t firstLetter = pinyin.IsValid() ? LetterMask(letters.substr(0, 1)) : 0;
    const bool oneLetter = pinyin.IsValid() && letters.size() == 1;
    // Whether a text with these masks can match at all, by its letters or by its pinyin.
    const auto mayMatch = [&](std::uint64_t bytes, std::uint32_t spelt, std::uint32_t initials) {
        if (pinyin.IsValid() && HasAll(spelt, letterMask) && HasAll(initials, firstLetter))
            return true;
        for (const Query &q : queries)
            if (HasAll(bytes, q.bytes))
                return true;
        return false;
    };
    const auto startsWithFirst = [&](const Named &named) {
        return !named.Syllables.empty() && !named.Syllables.front().empty() &&
               HasAll(LetterMask(named.Syllables.front().substr(0, 1)), firstLetter);
    };

    // The best rank of one name or alias, worse than `bound` when none beats it. The
    // cheap tests first: a substring is looked for only when nothing better matched.
    const auto rankOf = [&](const Named &named, bool isName, Rank bound) {
        Rank best = bound;
        const auto take = [&best](Rank rank) {
            if (rank < best)
                best = rank;
        };
        if (!mayMatch(named.Bytes, named.Letters, named.Initials))
            return best;
        for (const Query &q : queries) {
            if (named.Text == q.exact || (!isName && named.Word == q.exact))
                take(isName ? Rank::ExactName : Rank::ExactAlias);
            else if (named.Folded == q.folded ||
                     (!named.Word.empty() && Folded(named.Word) == q.folded))
                take(Rank::Folded);
            else if (StartsWith(named.Text, q.exact))
                take(isName ? Rank::NamePrefix : Rank::AliasPrefix);
        }
        if (pinyin.IsValid() && best > Rank::FullPinyin) {
            if (named.Spelling.compare(0, letters.size(), letters) == 0)
                take(Rank::FullPinyin);
            else if (startsWithFirst(named) &&
                     (oneLetter || pinyin.MatchesTyping(named.Syllables, MatchMode::StartOfName)))
                take(Rank::PinyinInitials);
        }
        if (best <= Rank::Substring)
            return best;
        for (const Query &q : queries)
            if (HasAll(named.Bytes, q.bytes) && LikeMatches(q.pattern, named.Text))
                return Rank::Substring;
        // A syllable begins with the letter typed: for one letter that is the match itself.
        if (pinyin.IsValid() && HasAll(named.Initials, firstLetter) &&
            (oneLetter || pinyin.MatchesTyping(named.Syllables, MatchMode::AnyPart)))
            return Rank::Substring;
        return best;
    };

    constexpr auto kRanks = static_cast<std::size_t>(Rank::Substring) + 1;
    std::vector<RankedHit> byRank[kRanks];
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (!mayMatch(masks[i].Bytes, masks[i].Letters, masks[i].Initials))
            continue;
        const Entry &entry = entries[i];
        constexpr auto kNone = static_cast<Rank>(kRanks);
        RankedHit hit{i, rankOf(entry.Name, true, kNone), -1};
        for (std::size_t a = 0; a < entry.Aliases.size(); ++a)
            if (const Rank rank = rankOf(entry.Aliases[a], false, hit.Level); rank < hit.Level)
                hit = {i, rank, static_cast<int>(a)};
        if (hit.Level != kNone)
            byRank[static_cast<std::size_t>(hit.Level)].push_back(hit);
    }
    std::vector<RankedHit> hits = std::move(byRank[0]);
    for (std::size_t r = 1; r < kRanks; ++r)
        hits.insert(hits.end(), byRank[r].begin(), byRank[r].end());
    return hits;
}

// In every category the units of that name, else of that alias; else the units that
// qualified aliases give the word to.
std::vector<Hit> NameIndex::ResolveExactly(std::string_view text, bool folded,
                                           MatchKind kind) const {
    const std::string key = folded ? Folded(text) : std::string(text);
    const auto same = [&](const std::string &exact, const std::string &fold) {
        return (folded ? fold : exact) == key;
    };
    std::vector<Hit> hits;
    std::vector<int> named; // the categories where a name matched
    for (std::size_t i = 0; i < units_.size(); ++i)
        if (same(unitEntries_[i].Name.Text, unitEntries_[i].Name.Folded)) {
            hits.push_back({i, kind, {}});
            named.push_back(units_[i].CategoryId);
        }
    const auto aliasKind = kind == MatchKind::Name ? MatchKind::Alias : kind;
    for (std::size_t i = 0; i < units_.size(); ++i) {
        if (std::find(named.begin(), named.end(), units_[i].CategoryId) != named.end())
            continue;
        for (const Named &alias : unitEntries_[i].Aliases)
            if (same(alias.Text, alias.Folded)) {
                hits.push_back({i, aliasKind, alias.Text});
                break;
            }
    }
    if (!hits.empty()) {
        std::sort(hits.begin(), hits.end(),
                  [](const Hit &a, const Hit &b) { return a.Index < b.Index; });
        return hits;
    }
    for (std::size_t i = 0; i < units_.size(); ++i)
        for (const Named &alias : unitEntries_[i].Aliases)
            if (!alias.Word.empty() && same(alias.Word, Folded(alias.Word))) {
                hits.push_back({i, aliasKind, alias.Text});
                break;
            }
    return hits;
}

std::vector<Hit> NameIndex::ResolveByName(std::string_view typed) const {
    const std::string_view text = Trim(typed);
    if (text.empty())
        return {};
    for (const bool folded : {false, true})
        if (auto hits = ResolveExactly(text, folded, MatchKind::Name); !hits.empty())
            return hits;
    return {};
}

std::vector<Hit> NameIndex::ResolveUnit(std::string_view typed) const {
    const std::string_view text = Trim(typed);
    if (text.empty())
        return {};
    if (auto hits = ResolveByName(text); !hits.empty())
        return hits;
    if (const std::string simplified = ToSimplified(text); simplified != text)
        for (const bool folded : {false, true})
            if (auto hits = ResolveExactly(simplified, folded, MatchKind::Traditional);
                !hits.empty())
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
