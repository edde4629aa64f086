// metrivo: the handbook's conversions, money capitals and temperatures on the command line.
#include "Invocation.h"
#include "Program.h"
#include "ShippedData.h"
#include "TransferCommands.h"

#include <cstdio>
#include <filesystem>

namespace {

std::filesystem::path ProgramDir(const char *argv0) {
    std::error_code error;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        exe = std::filesystem::absolute(argv0, error);
    return exe.parent_path();
}

// Calls that never open the database leave it alone, also after an upgrade; so do
// arguments that make no call (Run tells why).
bool ReadsDatabase(const std::vector<std::string> &args) {
    if (metrivo::cli::IsTransferCommand(args))
        return metrivo::cli::TransferReadsUpgradedData(args);
    try {
        const metrivo::cli::Action action = metrivo::cli::ReadArguments(args).action;
        using metrivo::cli::Action;
        return action != Action::Help && action != Action::Money && action != Action::Temp;
    } catch (const std::exception &) {
        return false;
    }
}

} // namespace

int main(int argc, char *argv[]) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    // The database ConvDesk works on, found as ConvDesk finds it. The command line makes no
    // user's copy of its own: before ConvDesk has made one it reads the shipped database.
    const metrivo::cli::DataToRead data(ProgramDir(argv[0]), ReadsDatabase(args), stderr);
    return metrivo::cli::Run(args, data.Dir(), stdin, stdout, stderr);
}
