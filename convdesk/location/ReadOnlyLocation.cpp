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

// The same file or folder, whether or not it exists yet.
bool SamePlace(const fs::path &a, const fs::path &b) {
    std::error_code error;
    if (fs::equivalent(a, b, error))
        return true;
    std::error_code errorA, errorB;
    const fs::path canonicalA = fs::weakly_canonical(a, errorA);
    const fs::path canonicalB = fs::weakly_canonical(b, errorB);
    return !errorA && !errorB && canonicalA == canonicalB;
}

std::string Environment(const char *name) {
    const char *value = std::getenv(name);
    return value ? value : "";
}

} // namespace

// As QFileInfo::isWritable: the access check for the running user.
bool Writable(const fs::path &path) {
    return Exists(path) && access(path.c_str(), W_OK) == 0;
}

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

bool CopyKeptInSubfolder(const ProgramFolder &folder) {
    return SamePlace(UserDataFolderPath() / db::TDMMain::kDatabaseFileName, folder.shippedDatabase);
}

fs::path UserCopyPath(const ProgramFolder &folder) {
    const fs::path dataFolder = UserDataFolderPath();
    return (CopyKeptInSubfolder(folder) ? dataFolder / kUserCopySubfolder : dataFolder) /
           db::TDMMain::kDatabaseFileName;
}

fs::path DatabaseToRead(const fs::path &programDir) {
    const ProgramFolder folder = InspectProgramFolder(programDir);
    if (folder.perUser)
        if (const fs::path copy = UserCopyPath(folder); Exists(copy))
            return copy;
    return folder.shippedDatabase;
}

} // namespace metrivo::location
