#pragma once
// Mixed targets on the command line: `metrivo 1.75 米 "英尺;英寸"` answers
// "5 英尺 8.89763779527559 英寸", and -l shows each category's stored mixed lists.

#include "Session.h"
#include "UntDM.h"

#include <string>
#include <string_view>

namespace metrivo::cli {

// Whether a target names a mixed list: unit names separated by ";" (or "；").
bool IsMixedTarget(std::string_view target);

// value of from written in the target's units. Any units of from's category may make the list,
// stored as a list or not, largest first, at least two, each named as a target is. Throws
// Failure as Session::Convert does for a bad value or an unknown name, and Failure(kExitUsage)
// for a list of fewer than two units, units of several categories or not in decreasing size.
std::string AnswerMixedTarget(Session &session, std::string_view value, std::string_view from,
                              std::string_view target);

// The category lines of -l, each followed by its stored mixed lists, one a line after a tab.
std::string WithMixedLists(db::TDMMain &dm, const std::string &categoryLines);

} // namespace metrivo::cli
