#pragma once
// `metrivo export` and `metrivo import`: the user's units as a file in the catalogue's
// format, and such a file taken into the user's database. Qt-free.
//
//   metrivo export [--all | -c 类别] [文件]     the user's own units (or all of them, or one
//                                               category); to standard output without 文件
//   metrivo import 文件 [--on-clash keep|replace|rename]
//                                               adds the file's units; a unit of the same name
//                                               with another definition is kept (default),
//                                               replaced or added as "名称 (导入)"
//
// Exit status as for the other calls: 0 done; 1 a usage error or an unknown category;
// 2 the database cannot be opened (or, for import, not written); 3 a file refused (not
// valid, not readable or not writable).

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace metrivo::cli {

// Whether the arguments call export or import.
bool IsTransferCommand(const std::vector<std::string> &args);

// Whether the call should read the database brought up to newer shipped data first: export
// yes (it reads), import no (it must write the user's own file, never a temporary merge).
bool TransferReadsUpgradedData(const std::vector<std::string> &args);

// Runs export or import on the database in dataDir; nothing when args call neither.
std::optional<int> RunTransferCommand(const std::vector<std::string> &args,
                                      const std::filesystem::path &dataDir, std::FILE *out,
                                      std::FILE *err);

} // namespace metrivo::cli
