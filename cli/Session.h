#pragma once
// The answers of the command-line converter. Conversions go through the handbook's own
// engine, money through MoneyCaps' code and temperatures through TempTool's, so each
// answers exactly as its window does. Every refusal is a Failure with a Chinese message.

#include "ConversionEngine.h"
#include "ExactNumber.h"
#include "Invocation.h"
#include "SearchStatements.h"
#include "UnitDirectory.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace metrivo::cli {

// Money and temperatures need no database. With options.date the date in capitals, with
// options.read the amount of the capitals and, a line "不合规定：..." each, what the rules
// write differently (both take no amount).
std::string AnswerMoney(std::string_view amountText, const MoneyOptions &options = {});
std::string AnswerTemp(std::string_view valueText, std::string_view scale);

// One run over an open database: the directory is read once. A conversion of a plain number
// reads only its two units; a category's units are loaded into an engine at once the first
// time a value names units, a list needs them, or a batch has asked for many of them.
class Session {
public:
    // Reads the directory; `category` (from -c) must name a category, else Failure.
    Session(db::TDMMain &dm, const std::optional<std::string> &category);

    // The general number text of value converted between the two named units, exactly as
    // ConvDesk shows it. A pair of names is resolved once per run, and so is a pair that
    // fails (up to a few thousand of them). The value may be an expression (1/3, 1.5万) and
    // may name units of the pair's category; with from empty it must name them (5尺3寸), and
    // the category is the first of to's categories in which it reads.
    std::string Convert(std::string_view value, std::string_view from, std::string_view to);
    // The same answer appended to out: a plain number between two units with exact ratios
    // is written there without a string of its own.
    void AppendConversion(std::string &out, std::string_view value, std::string_view from,
                          std::string_view to);
    // How Convert writes its results from now on (--digits, --group).
    void SetNumberDisplay(const NumberDisplay &display) { display_ = display; }

    // The failure Convert gave for this pair of names before, if it remembers one.
    const Failure *RememberedFailure(std::string_view from, std::string_view to);

    // Lines for standard output, each ended by "\n".
    std::string ListCategories() const;
    std::string ListUnits();                           // the -c category's units and factors
    std::string Search(const std::string &text) const; // name contains text, as the dialog

private:
    NumberDisplay display_;
    // Resolves each unit of a mixed target as a pair with the source.
    friend std::string AnswerMixedTarget(Session &, std::string_view, std::string_view,
                                         std::string_view);
    struct LoadedCategory {
        int categoryId = 0;
        ConversionEngine engine;
        std::unordered_map<int, int> position; // unit id -> index in engine.Units
        bool whole = false;                    // every unit of the category, else a few
        bool named = false;                    // engine.Names holds the aliases
    };
    using Unit = UnitDirectory::Unit;

    // A pair of names as the engine of its category knows them; with both units plain and
    // exact (π alike on both sides), the pair's ratio in lowest terms, else ratioDen = 0.
    struct ResolvedPair {
        LoadedCategory *loaded = nullptr;
        int fromIndex = -1;
        int toIndex = -1;
        unsigned __int128 ratioNum = 0;
        unsigned __int128 ratioDen = 0;
    };

    LoadedCategory &Load(int categoryId);
    // The category's whole engine if it is loaded, else its few units with these two added.
    LoadedCategory &LoadPair(const Unit &from, const Unit &to);
    // The category's names and aliases for values that name units, read at the first such
    // value of the run.
    void Name(LoadedCategory &loaded);
    std::string Answer(LoadedCategory &loaded, std::string_view value, int fromIndex, int toIndex);
    std::string Grouped(std::string text) const; // as --group asks
    // A plain number of at most 19 digits between a pair with a ratio (see ResolvedPair),
    // rounded with machine integers; nothing where those cannot hold it or near the ends of
    // the double range, and for any other display than the plain 15 digits.
    std::optional<exact::Rounded> PlainExact(std::string_view value, const ResolvedPair &pair);
    std::string ConvertNamed(std::string_view value, std::string_view to);
    std::vector<const Unit *> FindUnit(const std::string &name) const;
    std::pair<const Unit *, const Unit *> ResolvePair(const std::string &from,
                                                      const std::string &to) const;
    // whole: in the engine of the whole category (a mixed target's units).
    const ResolvedPair &Resolve(std::string_view from, std::string_view to, bool whole = false);
    void Remember(const Failure &failure); // the failure of the pair in key_

    db::TDMMain &dm_;
    UnitDirectory directory_;
    const UnitDirectory::Category *category_ = nullptr;
    std::unordered_map<int, std::unique_ptr<LoadedCategory>> loaded_; // whole categories
    std::unordered_map<int, std::unique_ptr<LoadedCategory>> few_;    // units read one by one
    std::unordered_map<std::string, ResolvedPair> resolved_;          // key: from "\t" to
    std::unordered_map<std::string, Failure> failed_;                 // the same key, a few pairs
    std::string key_; // reused, so a hit allocates nothing
    // Pairs of the latest lines, each slot one pair; emptied when a category is loaded whole.
    struct RecentPair {
        std::string from;
        std::string to;
        const ResolvedPair *pair = nullptr;
    };
    // Two pairs to a set, found by RecentSetOf; a pair that comes in takes the place of the
    // one used less lately.
    struct RecentSet {
        RecentPair ways[2];
        std::uint8_t latest = 0;
    };
    static constexpr int kRecentSetBits = 6;
    static std::size_t RecentSetOf(std::string_view from, std::string_view to);
    std::array<RecentSet, std::size_t{1} << kRecentSetBits> recent_;
};

} // namespace metrivo::cli
