#pragma once
// Every name a user may type for a unit or a category: the names themselves, their pinyin,
// the units' other customary names (aliases) and Traditional spellings. Built once from the
// rows of the unit database and then asked on every keystroke, so asking it reads only
// memory. Qt-free; used by the search dialogs and by the command-line program.

#include "LikePattern.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

namespace metrivo::names {

struct UnitEntry {
    int Id = 0;
    std::string Name;
    int CategoryId = 0;
    std::string CategoryName;
};

struct CategoryEntry {
    int Id = 0;
    std::string Name;
};

struct AliasEntry {
    int UnitId = 0;
    std::string Alias;
};

// Why a unit or category was found, in the order the searches list them.
enum class MatchKind {
    Name,       // the name matches the LIKE pattern of the text
    Pinyin,     // the text spells the pinyin of the name
    Alias,      // an alias matches the pattern, or the text spells its pinyin
    Traditional // the text read as Simplified Chinese matches the name or an alias
};

// Whether a search lists the names matching the LIKE pattern itself, or leaves them out
// because the caller has listed them already (from the database's own LIKE).
enum class LikeNames { Include, AlreadyListed };

struct Hit {
    std::size_t Index = 0; // into Units() or Categories()
    MatchKind Kind = MatchKind::Name;
    std::string Alias; // the alias that matched; empty when the name did
};

// How well a text matched, best first: what a search lists first.
enum class Rank {
    ExactName,      // the text is the name, letter case and all
    ExactAlias,     // the text is an alias or symbol, or the word an alias qualifies
    Folded,         // either of those once ASCII letters are compared without case
    NamePrefix,     // the name begins with the text
    AliasPrefix,    // an alias begins with the text
    FullPinyin,     // the text spells the start of the pinyin of the name or an alias
    PinyinInitials, // the text spells its syllables by their first letters (or more)
    Substring       // the text, or its pinyin, anywhere in the name or an alias
};

struct RankedHit {
    std::size_t Index = 0; // into Units() or Categories()
    Rank Level = Rank::Substring;
    int Alias = -1; // into AliasesOf(Index) when an alias matched best; -1 for the name
};

class UnitRanking;

class NameIndex {
public:
    // Aliases of units not among `units` are left out, as are duplicate and empty ones.
    NameIndex(std::vector<UnitEntry> units, std::vector<CategoryEntry> categories,
              const std::vector<AliasEntry> &aliases);

    const std::vector<UnitEntry> &Units() const { return units_; }
    const std::vector<CategoryEntry> &Categories() const { return categories_; }
    // The aliases of Units()[unit], in the order given.
    const std::vector<std::string> &AliasesOf(std::size_t unit) const;

    // Everything the text finds, each unit once and in this order: the names matching the
    // LIKE pattern of the text (in the units' order), the names whose pinyin the text
    // spells while typing, the units with a matching alias, then the names and aliases
    // matching the text read as Simplified Chinese. Nothing for a blank text.
    std::vector<Hit> SearchUnits(std::string_view text, MatchMode mode,
                                 LikeNames like = LikeNames::Include) const;
    // The same for the categories' names (categories have no aliases).
    std::vector<Hit> SearchCategories(std::string_view text, MatchMode mode,
                                      LikeNames like = LikeNames::Include) const;

    // Every unit (category) the text finds, best match first: by Rank, and within a rank in
    // the order of Units() (Categories()). The text read as Simplified Chinese counts as
    // typed. Nothing for a blank text. One pass over the names.
    std::vector<RankedHit> RankUnits(std::string_view text) const;
    std::vector<RankedHit> RankCategories(std::string_view text) const;

    // The units a typed unit text names outright, leading and trailing blanks ignored: in
    // every category the unit of that name, else the unit of that alias, with the letter
    // case as typed (千瓦时 by its alias 度 beside the angle 度). Else the units of whose
    // qualified aliases ("加仑（美制）", "gal (US)") the text is the word; else the same
    // with ASCII letters compared without case (KG, Km; MPa and mPa never meet, as one of
    // them is found as typed); else the same for the text read as Simplified Chinese; else
    // the units whose whole name or alias the text spells in pinyin (initials or full
    // syllables). Several units when the name is ambiguous; empty when none.
    std::vector<Hit> ResolveUnit(std::string_view text) const;
    // The first steps of ResolveUnit alone: by name or alias (qualified ones included), as
    // typed, else with ASCII letters compared without case. Needs no pinyin and no ICU, so
    // an index of the few units whose names may match answers as the whole index would.
    std::vector<Hit> ResolveByName(std::string_view text) const;

    // Reads the pinyin and sorts the names now, as the first ranking would, so that a
    // worker can do it before the index is handed over. False when `stop` was requested
    // first: the index is then only fit to be dropped.
    bool PrepareForSearch(const std::stop_token &stop) const;
    // Whether the pinyin is read and the names are sorted: a search pays for neither.
    bool ReadyForSearch() const { return ready_.load(std::memory_order_acquire); }

private:
    friend class UnitRanking;
    struct Ranker;
    struct Named {
        std::string Text;
        std::string Folded; // ASCII letters in lower case
        std::string Word;   // "加仑" of "加仑（美制）"; empty when unqualified
        std::vector<std::string> Syllables; // filled by ReadPinyin
        std::string Spelling;               // the syllables run together, by ReadPinyin
        std::uint64_t Bytes = 0;            // ByteMask of Folded
        std::uint32_t Letters = 0;          // LetterMask of Spelling, by ReadPinyin
        std::uint32_t Initials = 0; // LetterMask of the syllables' first letters, by ReadPinyin
        explicit Named(std::string text);
    };
    struct Entry {
        Named Name;
        std::vector<Named> Aliases;
    };
    // The masks of an entry's name and aliases together, kept apart from the entries so
    // that a search streams through them: a text whose bytes, or whose letters and first
    // letter, they lack cannot match the entry, which is then passed over at once.
    struct Masks {
        std::uint64_t Bytes = 0;
        std::uint32_t Letters = 0;  // by ReadPinyin
        std::uint32_t Initials = 0; // by ReadPinyin
        void Add(const Named &named) {
            Bytes |= named.Bytes;
            Letters |= named.Letters;
            Initials |= named.Initials;
        }
    };

    std::vector<Hit> Search(const std::vector<Entry> &entries, std::string_view text,
                            MatchMode mode, LikeNames like) const;
    void ReadPinyin() const;
    // The work of ReadPinyin and SortNames; false when stopped part way.
    bool ReadPinyinNow(const std::stop_token &stop) const;
    bool SortNamesNow(const std::stop_token &stop) const;
    std::vector<RankedHit> RankEntries(const std::vector<Entry> &entries,
                                       const std::vector<Masks> &masks,
                                       std::string_view text) const;
    std::vector<Hit> ResolveExactly(std::string_view text, bool folded, MatchKind kind) const;

    // A unit's name (Slot 0) or alias (Slot a + 1) in the sorted lists below.
    struct Key {
        std::uint32_t Unit = 0;
        std::uint32_t Slot = 0;
    };
    const Named &NamedOf(Key key) const;
    // The units' names and aliases sorted by their folded text, by the word of the
    // qualified ones (folded), and by their pinyin spelling: the exact, prefix and pinyin
    // ranks are ranges of these. Sorted at the first lazy ranking.
    void SortNames() const;
    mutable std::once_flag namesSorted_;
    mutable std::vector<Key> byFolded_;
    mutable std::vector<std::pair<std::string, Key>> byWord_;
    mutable std::vector<Key> bySpelling_;

    std::vector<UnitEntry> units_;
    std::vector<CategoryEntry> categories_;
    mutable std::vector<Entry> unitEntries_;
    mutable std::vector<Entry> categoryEntries_;
    mutable std::vector<Masks> unitMasks_;
    mutable std::vector<Masks> categoryMasks_;
    mutable std::once_flag pinyinRead_;
    mutable std::atomic<bool> ready_ = false;
    std::vector<std::vector<std::string>> aliases_;
};

// The hits RankUnits lists, in its order, found only as far as they are asked for: the
// ranks from the exact name to the full pinyin are ranges of the index's sorted names
// (binary searches, then the few units in them ranked and put in the units' order); the
// others, and a rank whose range holds too many units to sort at each keystroke, come
// from one walk over the units in their order that stops once enough hits are found.
class UnitRanking {
public:
    // Whether a hit is listed; hits it refuses are passed over. Everything when empty.
    using Keep = std::function<bool(const RankedHit &)>;

    UnitRanking(const NameIndex &index, std::string_view text, Keep keep = {});
    ~UnitRanking();
    UnitRanking(const UnitRanking &) = delete;
    UnitRanking &operator=(const UnitRanking &) = delete;

    // Appends up to `count` further hits to `out`; fewer only at the end of the hits.
    // Returns how many it appended.
    std::size_t Next(std::vector<RankedHit> &out, std::size_t count);
    // Whether every hit has been handed out (false may still have none left to give).
    bool Done() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace metrivo::names
