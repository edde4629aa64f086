// metrivo: the handbook's conversions, money capitals and temperatures on the command line.
#include "DataLocation.h"
#include "Program.h"

#include <QFileInfo>

#include <cstdio>
#include <filesystem>

namespace {

// The folder of the database ConvDesk works on, found as ConvDesk finds it: the user's own
// copy where ConvDesk keeps one, else the database of the layout. The command line only
// reads, so where ConvDesk has not made the user's copy yet it reads the shipped database
// rather than make one.
std::filesystem::path DataDir(const char *argv0) {
    std::error_code error;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        exe = std::filesystem::absolute(argv0, error);
    const auto files =
        metrivo::location::Locate(QString::fromStdString(exe.parent_path().string()));
    const QString database = files.perUser && !QFileInfo::exists(files.database)
                                 ? files.shippedDatabase
                                 : files.database;
    return std::filesystem::path(QFileInfo(database).absolutePath().toStdString());
}

} // namespace

int main(int argc, char *argv[]) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return metrivo::cli::Run(args, DataDir(argv[0]), stdin, stdout, stderr);
}
