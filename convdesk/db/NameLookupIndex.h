#pragma once
// The indexes a name is looked up by: unit names and aliases with ASCII letters compared
// without case (KG finds 千克, MPa finds 兆帕 among the candidates), so that one
// command-line call reads the few rows a name denotes instead of every unit of the file.

#include "SearchStatements.h"
#include "SqlCipher.h"

#include <optional>
#include <string_view>
#include <vector>

namespace metrivo::db {

// Unit names with ASCII letters compared without case.
inline constexpr const char *kUnitNameIndex = "DW_DWMC_NOCASE";

// Creates the indexes where their tables exist (DWBM may not yet). Throws EDBEngineError.
void CreateNameLookupIndexes(Connection &connection);

// Adds them to a database that lacks them. Only on a connection open for writing; a
// read-only one is left as it is. Never throws: a database that cannot take them now works
// without them (a lookup then reads the table) and gets them at a later open.
void AddNameLookupIndexesIfMissing(Connection &connection) noexcept;

// The units a typed name may denote by their name or an alias, whatever the letter case:
// those whose name is the text, and those with an alias that begins with it (so that
// "加仑（美制）" comes with 加仑), each with its category, in unit id order; and every alias
// of those units in row order. Through the indexes above, a few rows whatever the size of
// the file. Nothing for an empty text. Engine failures propagate as EDBEngineError.
struct NameCandidates {
    std::vector<UnitSearchRow> Units;
    std::vector<AliasRow> Aliases;
};
NameCandidates SelectNameCandidates(TDMMain &dm, std::string_view text);

// The same look-up for a run of many names: its statements are prepared at the first name
// and reset and bound again for every later one. The database must stay open while it is
// used; one thread at a time, as the connection's rule says.
class NameLookup {
public:
    explicit NameLookup(TDMMain &dm) : connection_(dm) {}

    NameCandidates Select(std::string_view text);

private:
    Connection &connection_;
    bool aliases_ = false; // whether the statements read DWBM
    std::optional<Statement> units_;
    std::optional<Statement> unitAliases_;
};

} // namespace metrivo::db
