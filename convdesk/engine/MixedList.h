#pragma once
// A mixed list: the units of one category an amount is written in together.

#include <vector>

namespace metrivo {

// Units of one category that an amount is written in together, largest first
// (米;厘米, 市斤;市两;市钱), by their unit ids (DW.DWID).
struct MixedList {
    std::vector<int> UnitIds;
};

} // namespace metrivo
