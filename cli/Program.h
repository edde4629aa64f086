#pragma once
// The command-line converter from its arguments to its exit status.

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace metrivo::cli {

// Runs one call of `metrivo`: answers on `out`, Chinese messages on `err`, lines of a batch
// from `in`. The unit database is opened read-only in dataDir, once, and only for the
// calls that need it. Returns the exit status (ExitStatus).
int Run(const std::vector<std::string> &args, const std::filesystem::path &dataDir, std::FILE *in,
        std::FILE *out, std::FILE *err);

} // namespace metrivo::cli
