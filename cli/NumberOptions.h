#pragma once
// How metrivo writes a converted number: --digits N (significant digits, 1 to 15) and
// --group none|thin|comma, the same choices as the handbook's display menu. Without them the
// general number text is written unchanged.

#include "ReadableNumber.h"

#include <cstddef>
#include <string>
#include <vector>

namespace metrivo::cli {

struct NumberDisplay {
    int digits = 15;
    DigitGrouping grouping = DigitGrouping::None;
};

// Takes args[i] (and its value, "--digits 6" or "--digits=6") when it is one of the options
// above, advancing i past a separate value: false for a word that is none of them. Throws
// Failure(kExitUsage) with a Chinese message for a missing or wrong value.
bool TakeNumberOption(const std::vector<std::string> &args, std::size_t &i, NumberDisplay &display);

} // namespace metrivo::cli
