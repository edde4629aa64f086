#include "NameIndex.h"

#include "Pinyin.h"
#include "TypedText.h"

#include <algorithm>
#include <optional>
#include <type_traits>
#include <unordered_map>

namespace metrivo::names {

using metrivo::FoldFullWidthName;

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

// Full-width letters and digits as their ASCII forms, then ASCII letters in lower case.
std::string Folded(std::string_view text) {
    std::string folded = FoldFullWidthName(text);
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

// How many entries a long loop goes through between looks at its stop.
constexpr std::size_t kStopCheck = 1024;

// Thrown out of a std::call_once or a sort to leave it part way at a stop.
struct Stopped {};

bool HasAll(std::uint64_t mask, std::uint64_t need) {
    return (mask & need) == need;
}

// A typed name as the rankings read it: full-width forms folded, blanks trimmed.
std::string TypedName(std::string_view typed) {
    return std::string(Trim(FoldFullWidthName(Trim(typed))));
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
    std::call_once(pinyinRead_, [this] { ReadPinyinNow({}); });
}

bool NameIndex::ReadPinyinNow(const std::stop_token &stop) const {
    for (auto [entries, masks] :
         {std::pair{&unitEntries_, &unitMasks_}, std::pair{&categoryEntries_, &categoryMasks_}}) {
        masks->assign(entries->size(), {});
        for (std::size_t i = 0; i < entries->size(); ++i) {
            if (i % kStopCheck == 0 && stop.stop_requested())
                return false;
            Entry &entry = (*entries)[i];
            const auto read = [mask = &(*masks)[i]](Named &named) {
                // Set afresh: a read stopped part way may have been here before.
                named.Syllables = PinyinSyllables(named.Text);
                named.Spelling.clear();
                named.Initials = 0;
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
    return true;
}

bool NameIndex::PrepareForSearch(const std::stop_token &stop) const {
    try {
        std::call_once(pinyinRead_, [&] {
            if (!ReadPinyinNow(stop))
                throw Stopped{}; // the flag stays unset: a later ask reads again
        });
        std::call_once(namesSorted_, [&] {
            if (!SortNamesNow(stop))
                throw Stopped{};
        });
    } catch (const Stopped &) {
        return false;
    }
    ready_.store(true, std::memory_order_release);
    return true;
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

// What a ranking asks of every name and alias: the text as typed and read as Simplified
// Chinese, exactly, folded and as a LIKE pattern, and its pinyin letters.
struct NameIndex::Ranker {
    static constexpr auto kRanks = static_cast<std::size_t>(Rank::Substring) + 1;
    static constexpr auto kNone = static_cast<Rank>(kRanks);

    struct Query {
        std::string exact;
        std::string folded;
        std::string pattern;
        std::uint64_t bytes;
    };
    std::vector<Query> queries;
    PinyinQuery pinyin;
    std::string letters;
    std::uint32_t letterMask = 0;
    std::uint32_t firstLetter = 0; // any pinyin match begins a syllable with it
    bool oneLetter = false;

    // `text` trimmed and not blank.
    explicit Ranker(std::string_view text) : pinyin(text) {
        const std::string simplified = ToSimplified(text);
        std::vector<std::string> texts{std::string(text)};
        if (simplified != text)
            texts.push_back(simplified);
        for (const std::string &t : texts) {
            std::string folded = names::Folded(t);
            const std::uint64_t bytes = ByteMask(folded);
            queries.push_back({t, std::move(folded), LikePattern(t, MatchMode::AnyPart), bytes});
        }
        if (pinyin.IsValid())
            for (const char c : text)
                if (c != ' ' && c != '\'')
                    letters += FoldAscii(c);
        letterMask = LetterMask(letters);
        firstLetter = pinyin.IsValid() ? LetterMask(letters.substr(0, 1)) : 0;
        oneLetter = pinyin.IsValid() && letters.size() == 1;
    }

    // Whether a text with these masks can match at all, by its letters or by its pinyin.
    bool MayMatch(std::uint64_t bytes, std::uint32_t spelt, std::uint32_t initials) const {
        if (pinyin.IsValid() && HasAll(spelt, letterMask) && HasAll(initials, firstLetter))
            return true;
        for (const Query &q : queries)
            if (HasAll(bytes, q.bytes))
                return true;
        return false;
    }
    bool MayMatch(const Masks &masks) const {
        return MayMatch(masks.Bytes, masks.Letters, masks.Initials);
    }

    bool StartsWithFirst(const Named &named) const {
        return !named.Syllables.empty() && !named.Syllables.front().empty() &&
               HasAll(LetterMask(named.Syllables.front().substr(0, 1)), firstLetter);
    }

    // The best rank of one name or alias, `bound` when none beats it. The cheap tests
    // first: a substring is looked for only when nothing better matched.
    Rank RankOf(const Named &named, bool isName, Rank bound) const {
        Rank best = bound;
        const auto take = [&best](Rank rank) {
            if (rank < best)
                best = rank;
        };
        if (!MayMatch(named.Bytes, named.Letters, named.Initials))
            return best;
        for (const Query &q : queries) {
            if (named.Text == q.exact || (!isName && named.Word == q.exact))
                take(isName ? Rank::ExactName : Rank::ExactAlias);
            else if (named.Folded == q.folded ||
                     (!named.Word.empty() && names::Folded(named.Word) == q.folded))
                take(Rank::Folded);
            else if (named.Folded.compare(0, q.folded.size(), q.folded) == 0)
                take(isName ? Rank::NamePrefix : Rank::AliasPrefix);
        }
        if (pinyin.IsValid() && best > Rank::FullPinyin) {
            if (named.Spelling.compare(0, letters.size(), letters) == 0)
                take(Rank::FullPinyin);
            else if (StartsWithFirst(named) &&
                     (oneLetter || pinyin.MatchesTyping(named.Syllables, MatchMode::StartOfName)))
                take(Rank::PinyinInitials);
        }
        if (best <= Rank::Substring)
            return best;
        for (const Query &q : queries)
            if (HasAll(named.Bytes, q.bytes) && LikeMatches(q.pattern, named.Folded))
                return Rank::Substring;
        // A syllable begins with the letter typed: for one letter that is the match itself.
        if (pinyin.IsValid() && HasAll(named.Initials, firstLetter) &&
            (oneLetter || pinyin.MatchesTyping(named.Syllables, MatchMode::AnyPart)))
            return Rank::Substring;
        return best;
    }

    // The best rank of an entry's name and aliases; Level kNone when nothing matches.
    RankedHit Best(const Entry &entry, std::size_t i) const {
        RankedHit hit{i, RankOf(entry.Name, true, kNone), -1};
        for (std::size_t a = 0; a < entry.Aliases.size(); ++a)
            if (const Rank rank = RankOf(entry.Aliases[a], false, hit.Level); rank < hit.Level)
                hit = {i, rank, static_cast<int>(a)};
        return hit;
    }
};

std::vector<RankedHit> NameIndex::RankEntries(const std::vector<Entry> &entries,
                                              const std::vector<Masks> &masks,
                                              std::string_view typed) const {
    const std::string text = TypedName(typed);
    if (text.empty())
        return {};
    ReadPinyin();
    const Ranker ranker(text);
    std::vector<RankedHit> byRank[Ranker::kRanks];
    for (std::size_t i = 0; i < entries.size(); ++i) {
        if (!ranker.MayMatch(masks[i]))
            continue;
        const RankedHit hit = ranker.Best(entries[i], i);
        if (hit.Level != Ranker::kNone)
            byRank[static_cast<std::size_t>(hit.Level)].push_back(hit);
    }
    std::vector<RankedHit> hits = std::move(byRank[0]);
    for (std::size_t r = 1; r < Ranker::kRanks; ++r)
        hits.insert(hits.end(), byRank[r].begin(), byRank[r].end());
    return hits;
}

const NameIndex::Named &NameIndex::NamedOf(Key key) const {
    const Entry &entry = unitEntries_[key.Unit];
    return key.Slot == 0 ? entry.Name : entry.Aliases[key.Slot - 1];
}

void NameIndex::SortNames() const {
    ReadPinyin();
    std::call_once(namesSorted_, [this] {
        SortNamesNow({});
        ready_.store(true, std::memory_order_release);
    });
}

bool NameIndex::SortNamesNow(const std::stop_token &stop) const {
    byFolded_.clear();
    byWord_.clear();
    bySpelling_.clear();
    for (std::uint32_t i = 0; i < unitEntries_.size(); ++i) {
        if (i % kStopCheck == 0 && stop.stop_requested())
            return false;
        const Entry &entry = unitEntries_[i];
        for (std::uint32_t slot = 0; slot <= entry.Aliases.size(); ++slot) {
            const Key key{i, slot};
            const Named &named = NamedOf(key);
            byFolded_.push_back(key);
            if (!named.Word.empty())
                byWord_.emplace_back(names::Folded(named.Word), key);
            if (!named.Spelling.empty())
                bySpelling_.push_back(key);
        }
    }
    // A sort cannot be left part way but by its comparison: a stop is looked at every so
    // many of them and leaves the lists unsorted (they are sorted again at the next ask).
    std::size_t compared = 0;
    const auto before = [&stop, &compared](const auto &a, const auto &b) {
        if (++compared % (kStopCheck * 16) == 0 && stop.stop_requested())
            throw Stopped{};
        return a.first < b.first;
    };
    try {
        const auto sortBy = [this, &before](std::vector<Key> &keys, std::string Named::*field) {
            std::vector<std::pair<std::string_view, Key>> sorted;
            sorted.reserve(keys.size());
            for (const Key key : keys)
                sorted.emplace_back(NamedOf(key).*field, key);
            std::sort(sorted.begin(), sorted.end(), before);
            for (std::size_t k = 0; k < keys.size(); ++k)
                keys[k] = sorted[k].second;
        };
        sortBy(byFolded_, &Named::Folded);
        sortBy(bySpelling_, &Named::Spelling);
        std::sort(byWord_.begin(), byWord_.end(), before);
    } catch (const Stopped &) {
        return false;
    }
    return true;
}

struct UnitRanking::State {
    using Ranker = NameIndex::Ranker;
    // A sorted range of more names than this is walked rather than ranked and sorted.
    static constexpr std::size_t kDense = 4096;

    const NameIndex &index;
    std::optional<Ranker> ranker;
    Keep keep;
    // The hits of each rank in the units' order, handed out from `given` on. A walked
    // rank's hits are those the walk has reached.
    std::vector<RankedHit> hits[Ranker::kRanks];
    std::size_t given[Ranker::kRanks] = {};
    bool walked[Ranker::kRanks] = {};
    std::size_t walk = 0; // the next unit the walk looks at
    std::size_t rank = Ranker::kRanks;

    State(const NameIndex &from, std::string_view typed, Keep keepHit)
        : index(from), keep(std::move(keepHit)) {
        const std::string text = TypedName(typed);
        if (text.empty())
            return;
        index.SortNames();
        ranker.emplace(text);
        rank = 0;
        walked[static_cast<std::size_t>(Rank::PinyinInitials)] = ranker->pinyin.IsValid();
        walked[static_cast<std::size_t>(Rank::Substring)] = true;

        // The units whose name or alias falls in the sorted ranges; a rank whose range is
        // too large is left to the walk.
        std::vector<std::uint32_t> candidates;
        const auto take = [&](auto first, auto last, std::initializer_list<Rank> ranks) {
            if (static_cast<std::size_t>(last - first) > kDense) {
                for (const Rank r : ranks)
                    walked[static_cast<std::size_t>(r)] = true;
                return;
            }
            for (auto at = first; at != last; ++at) {
                if constexpr (std::is_same_v<std::decay_t<decltype(*at)>, NameIndex::Key>)
                    candidates.push_back(at->Unit);
                else
                    candidates.push_back(at->second.Unit);
            }
        };
        const auto foldedOf = [&](NameIndex::Key key) -> const std::string & {
            return index.NamedOf(key).Folded;
        };
        const auto prefixRange = [](auto &keys, const std::string &prefix, auto textOf) {
            const auto first = std::partition_point(keys.begin(), keys.end(), [&](const auto &key) {
                return std::string_view(textOf(key)) < prefix;
            });
            const auto last = std::partition_point(first, keys.end(), [&](const auto &key) {
                return std::string_view(textOf(key)).substr(0, prefix.size()) == prefix;
            });
            return std::pair{first, last};
        };
        for (const Ranker::Query &q : ranker->queries) {
            const auto [first, last] = prefixRange(index.byFolded_, q.folded, foldedOf);
            const auto exactEnd = std::partition_point(
                first, last, [&](NameIndex::Key key) { return foldedOf(key) == q.folded; });
            take(first, exactEnd, {Rank::ExactName, Rank::ExactAlias, Rank::Folded});
            const auto [word, wordEnd] = std::equal_range(
                index.byWord_.begin(), index.byWord_.end(), std::pair{q.folded, NameIndex::Key{}},
                [](const auto &a, const auto &b) { return a.first < b.first; });
            take(word, wordEnd, {Rank::ExactAlias, Rank::Folded});
            take(first, last, {Rank::NamePrefix, Rank::AliasPrefix});
        }
        if (ranker->pinyin.IsValid()) {
            const auto [first, last] =
                prefixRange(index.bySpelling_, ranker->letters, [&](NameIndex::Key key) {
                    return std::string_view(index.NamedOf(key).Spelling);
                });
            take(first, last, {Rank::FullPinyin});
        }
        std::sort(candidates.begin(), candidates.end());
        candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
        for (const std::uint32_t unit : candidates) {
            const RankedHit hit = ranker->Best(index.unitEntries_[unit], unit);
            const auto r = static_cast<std::size_t>(hit.Level);
            if (hit.Level != Ranker::kNone && !walked[r])
                hits[r].push_back(hit);
        }
    }

    // Walks on until the rank handed out has a hit more, or the walk ends.
    void WalkOn() {
        const auto &entries = index.unitEntries_;
        const auto &masks = index.unitMasks_;
        std::vector<RankedHit> &wanted = hits[rank];
        const std::size_t had = wanted.size();
        while (walk < entries.size() && wanted.size() == had) {
            const std::size_t i = walk++;
            if (!ranker->MayMatch(masks[i]))
                continue;
            const RankedHit hit = ranker->Best(entries[i], i);
            const auto r = static_cast<std::size_t>(hit.Level);
            if (hit.Level != Ranker::kNone && walked[r])
                hits[r].push_back(hit);
        }
    }
};

UnitRanking::UnitRanking(const NameIndex &index, std::string_view text, Keep keep)
    : state_(std::make_unique<State>(index, text, std::move(keep))) {}

UnitRanking::~UnitRanking() = default;

std::size_t UnitRanking::Next(std::vector<RankedHit> &out, std::size_t count) {
    State &s = *state_;
    std::size_t appended = 0;
    while (appended < count && s.rank < NameIndex::Ranker::kRanks) {
        std::vector<RankedHit> &hits = s.hits[s.rank];
        std::size_t &given = s.given[s.rank];
        if (given < hits.size()) {
            const RankedHit &hit = hits[given++];
            if (!s.keep || s.keep(hit)) {
                out.push_back(hit);
                ++appended;
            }
        } else if (s.walked[s.rank] && s.walk < s.index.unitEntries_.size()) {
            s.WalkOn();
        } else {
            hits = {}; // handed out
            ++s.rank;
        }
    }
    // Past the ranks known to be empty now, so that Done tells the end where it can.
    while (s.rank < NameIndex::Ranker::kRanks && s.given[s.rank] == s.hits[s.rank].size() &&
           (!s.walked[s.rank] || s.walk >= s.index.unitEntries_.size()))
        ++s.rank;
    return appended;
}

bool UnitRanking::Done() const {
    return state_->rank >= NameIndex::Ranker::kRanks;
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
    const std::string text = TypedName(typed);
    if (text.empty())
        return {};
    for (const bool folded : {false, true})
        if (auto hits = ResolveExactly(text, folded, MatchKind::Name); !hits.empty())
            return hits;
    return {};
}

std::vector<Hit> NameIndex::ResolveUnit(std::string_view typed) const {
    const std::string text = TypedName(typed);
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
