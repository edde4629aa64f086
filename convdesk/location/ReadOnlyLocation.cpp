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

fs::path DatabaseToRead(const fs::path &programDir) {
    const fs::path dataDir = programDir / "data";
    const fs::path shareDir = (programDir / "../share/metrivo").lexically_normal();
    const char *name = db::TDMMain::kDatabaseFileName;
    fs::path shipped;
    bool perUser = true;
    if (!IsDir(dataDir) && IsDir(shareDir)) {
        shipped = shareDir / name;
    } else {
        shipped = dataDir / name;
        perUser = !(Writable(programDir) && (!Exists(dataDir) || Writable(dataDir)) &&
                    (!Exists(shipped) || Writable(shipped)));
    }
    if (perUser)
        if (const fs::path copy = UserDataFolderPath() / name; Exists(copy))
            return copy;
    return shipped;
}

} // namespace metrivo::location
