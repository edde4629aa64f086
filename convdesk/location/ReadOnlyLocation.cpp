#include "ReadOnlyLocation.h"

#include "UntDM.h"

#include <cstdlib>
#include <unistd.h>

namespace metrivo::location {

namespace {

namespace fs = std::filesystem;

bool IsDir(const fs::path &path) {
    std::error_code error;
    return fs::is_directory(path, error);
}

bool Exists(const fs::path &path) {
    std::error_code error;
    return fs::exists(path, error);
}

// As QFileInfo::isWritable: the access check for the running user.
bool Writable(const fs::path &path) {
    return Exists(path) && access(path.c_str(), W_OK) == 0;
}

std::string Environment(const char *name) {
    const char *value = std::getenv(name);
    return value ? value : "";
}

} // namespace

fs::path UserDataFolderPath() {
    // QStandardPaths' AppDataLocation on Linux: $XDG_DATA_HOME, else ~/.local/share, with
    // the application's name appended.
    fs::path folder = Environment("XDG_DATA_HOME");
    if (folder.empty()) {
        const std::string home = Environment("HOME");
        folder = fs::path(home.empty() ? "/" : home).lexically_normal() / ".local/share";
    }
    return folder / "metrivo";
}

ProgramFolder InspectProgramFolder(const fs::path &programDir) {
    ProgramFolder folder;
    const fs::path dataDir = programDir / "data";
    folder.shareDir = (programDir / "../share/metrivo").lexically_normal();
    // data/ beside the program wins: a staged or copied folder stays portable wherever it
    // lies, also inside a bin/ folder.
    folder.installed = !IsDir(dataDir) && IsDir(folder.shareDir);
    if (folder.installed) {
        folder.perUser = true;
        folder.shippedDatabase = folder.shareDir / db::TDMMain::kDatabaseFileName;
    } else {
        // The program works on its own folder only when it may write the folder, its data
        // folder and the database itself, as the original always could.
        folder.shippedDatabase = dataDir / db::TDMMain::kDatabaseFileName;
        folder.perUser = !(Writable(programDir) && (!Exists(dataDir) || Writable(dataDir)) &&
                           (!Exists(folder.shippedDatabase) || Writable(folder.shippedDatabase)));
    }
    return folder;
}

fs::path DatabaseToRead(const fs::path &programDir) {
    const ProgramFolder folder = InspectProgramFolder(programDir);
    if (folder.perUser)
        if (const fs::path copy = UserDataFolderPath() / db::TDMMain::kDatabaseFileName;
            Exists(copy))
            return copy;
    return folder.shippedDatabase;
}

} // namespace metrivo::location
