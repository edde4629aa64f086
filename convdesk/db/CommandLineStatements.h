#pragma once
// The statements of the command-line converter. It only reads: every statement here is a
// select, issued on the shared query like all others and leaving it closed.

#include "UntDM.h"

#include <string>
#include <vector>

namespace metrivo::db {

struct UnitListing {
    int Id = 0;
    std::string Name;
    int CategoryId = 0;
    std::string CategoryName;
};

// Every unit that belongs to an existing category (the data-version row never does),
// categories in LBID order and each category's units in DWID order.
std::vector<UnitListing> SelectAllUnits(TDMMain &dm);

// The unit search: units whose name matches the LIKE pattern (bound, so "%" and "_" in it
// are wildcards and a quote is itself), joined with their category, in the order above.
std::vector<UnitListing> SearchUnitsLike(TDMMain &dm, const std::string &pattern);

} // namespace metrivo::db
