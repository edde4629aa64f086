// metrivo: the handbook's conversions, money capitals and temperatures on the command line.
#include "Program.h"

#include <cstdio>
#include <filesystem>

namespace {

// The database beside the program, as ConvDesk finds it: data/ in the executable's folder.
std::filesystem::path DataDir(const char *argv0) {
    std::error_code error;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        exe = std::filesystem::absolute(argv0, error);
    return exe.parent_path() / "data";
}

} // namespace

int main(int argc, char *argv[]) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return metrivo::cli::Run(args, DataDir(argv[0]), stdin, stdout, stderr);
}
