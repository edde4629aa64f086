#pragma once
// The statements of the unit and category searches, and the reading of the names the
// searches match against. On any connection, patterns bound, reading only (Statements.h).
// Engine failures propagate as EDBEngineError.

#include "Statements.h"

#include <string>
#include <vector>

namespace metrivo::db {

struct UnitSearchRow {
    int UnitId = 0;
    std::string UnitName;     // DWMC
    int CategoryId = 0;       // SSLBID
    std::string CategoryName; // LBMC
};

struct AliasRow {
    int UnitId = 0;
    std::string Alias;
};

// The units whose name matches the LIKE pattern (bound), joined with their category; a
// unit without a category row (the data-version row) is never found. Rows in the order
// the engine returns them.
std::vector<UnitSearchRow> SelectUnitsLike(Connection &connection, const std::string &pattern);

// The categories whose name matches the LIKE pattern (bound), in the engine's order.
std::vector<CategoryRow> SelectCategoriesLike(Connection &connection, const std::string &pattern);

// Every unit that belongs to a category, with its category, in unit id order.
std::vector<UnitSearchRow> SelectAllUnitsWithCategory(Connection &connection);

// Every alias of table DWBM in row order. A database without the table (made before
// aliases existed) has no aliases: empty.
std::vector<AliasRow> SelectAllAliases(Connection &connection);
// The aliases of one category's units, in the same order.
std::vector<AliasRow> SelectCategoryAliases(Connection &connection, int categoryId);

} // namespace metrivo::db
