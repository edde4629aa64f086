#pragma once
// The names offered when a typed name matches nothing: the nearest by edit distance over
// code points, so a slip of one Chinese character counts as one edit, not three bytes.

#include <string>
#include <string_view>
#include <vector>

namespace metrivo::cli {

// Edit distance (insert, delete, replace one code point) between two UTF-8 texts.
std::size_t EditDistance(std::string_view a, std::string_view b);

// Up to `count` distinct names nearest to `typed`, nearest first and in the given order
// among equals; a name further than half the longer text's length is never offered. So a
// text more than twice as long as the longest name is offered nothing, and its cost does
// not grow with its length.
std::vector<std::string>
ClosestNames(std::string_view typed, const std::vector<std::string_view> &names, std::size_t count);

} // namespace metrivo::cli
