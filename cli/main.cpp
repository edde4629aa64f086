// metrivo: the handbook's conversions, money capitals and temperatures on the command line.
#include "Program.h"
#include "ReadOnlyLocation.h"

#include <cstdio>
#include <filesystem>

namespace {

// The folder of the database ConvDesk works on, found as ConvDesk finds it. The command
// line only reads, so where ConvDesk has not made the user's copy yet it reads the shipped
// database rather than make one.
std::filesystem::path DataDir(const char *argv0) {
    std::error_code error;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        exe = std::filesystem::absolute(argv0, error);
    return metrivo::location::DatabaseToRead(exe.parent_path()).parent_path();
}

} // namespace

int main(int argc, char *argv[]) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return metrivo::cli::Run(args, DataDir(argv[0]), stdin, stdout, stderr);
}
