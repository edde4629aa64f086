#pragma once
// The symbol shown beside a unit's name: the first of its aliases (table DWBM) written in
// ASCII only, such as km for 千米. A unit without one has no symbol.

#include "UntDM.h"

#include <string>

namespace metrivo::db {

// The symbol of one unit, "" for none: what a list asks for the rows it shows, so that
// a category's size costs nothing until its rows come into view. A database without the
// alias table gives none; engine failures propagate as EDBEngineError.
std::string SelectUnitSymbol(TDMMain &dm, int unitId);

// Whether an alias serves as a symbol: printable ASCII only, not empty.
bool IsSymbolText(const std::string &alias);

} // namespace metrivo::db
