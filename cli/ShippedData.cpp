#include "ShippedData.h"

#include "ReadOnlyLocation.h"
#include "Schema.h"
#include "ShippedMerge.h"
#include "UntDM.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

#include <unistd.h>

namespace metrivo::cli {

namespace {

namespace fs = std::filesystem;

void Tell(std::FILE *err, const std::string &message) {
    std::string text = "metrivo: " + message;
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    text += '\n';
    std::fwrite(text.data(), 1, text.size(), err);
    std::fflush(err);
}

// A private folder for this run's merged copy: in memory where the system has a tmpfs for
// it, else in the temporary folder.
fs::path MakeTemporaryFolder() {
    std::string base = "/dev/shm";
    std::error_code error;
    if (!fs::is_directory(base, error) || access(base.c_str(), W_OK) != 0) {
        const char *tmp = std::getenv("TMPDIR");
        base = tmp && *tmp ? tmp : "/tmp";
    }
    std::string pattern = base + "/metrivo-XXXXXX";
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp " + base + ": " + std::strerror(errno));
    return pattern;
}

} // namespace

DataToRead::DataToRead(const fs::path &programDir, bool bringIn, std::FILE *err) {
    const location::ProgramFolder folder = location::InspectProgramFolder(programDir);
    std::error_code error;
    const fs::path copy = folder.perUser ? location::UserCopyPath(folder) : fs::path();
    if (copy.empty() || !fs::exists(copy, error)) {
        dir_ = folder.shippedDatabase.parent_path();
        return;
    }
    dir_ = copy.parent_path();
    if (!bringIn || !fs::is_regular_file(folder.shippedDatabase, error) ||
        fs::equivalent(copy, folder.shippedDatabase, error))
        return;
    std::unique_ptr<db::Connection> shipped;
    std::optional<std::string> shippedVersion;
    try {
        shipped = db::OpenUnitDatabaseReadOnly(folder.shippedDatabase);
        shippedVersion = db::SelectDataVersion(*shipped);
        if (!db::IsNewerDataVersion(shippedVersion,
                                    db::SelectDataVersion(*db::OpenUnitDatabaseReadOnly(copy))))
            return;
    } catch (const std::exception &) {
        // Nothing known to be newer: the copy is read as it is, and the call itself tells
        // what keeps it from being read.
        return;
    }
    try {
        db::MergeResult result;
        std::string said;
        if (location::Writable(copy) && location::Writable(copy.parent_path())) {
            db::TDMMain dm(copy.parent_path());
            result = db::MergeShipped(dm.Database(), *shipped);
            said =
                "已将新版本的单位数据（" + *shippedVersion + "）并入您的数据文件 " + copy.string();
        } else {
            temporary_ = MakeTemporaryFolder();
            const fs::path merged = db::TDMMain::DatabaseFile(temporary_);
            fs::copy_file(copy, merged);
            // Rows not yet written back into the file itself are part of the copy too.
            if (fs::path wal = copy.string() + "-wal"; fs::exists(wal, error))
                fs::copy_file(wal, merged.string() + "-wal");
            for (const fs::path &file : fs::directory_iterator(temporary_))
                fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
            {
                db::TDMMain dm(temporary_);
                result = db::MergeShipped(dm.Database(), *shipped);
            }
            dir_ = temporary_;
            said = "安装的单位数据（" + *shippedVersion + "）比您的数据文件 " + copy.string() +
                   " 新，本次使用了其中的新数据；您的数据文件不能写入，所以没有更新它";
        }
        // What arrived under another name or was left out, below the summary's own first
        // line (which names the version again).
        if (const auto lines = result.summary.find('\n'); lines != std::string::npos)
            said += result.summary.substr(lines);
        Tell(err, said);
    } catch (const std::exception &e) {
        if (!temporary_.empty())
            fs::remove_all(temporary_, error);
        temporary_.clear();
        dir_ = copy.parent_path();
        Tell(err, "不能读入新版本的单位数据，仍使用您的数据文件 " + copy.string() + "（" +
                      e.what() + "）");
    }
}

DataToRead::~DataToRead() {
    if (!temporary_.empty()) {
        std::error_code error;
        fs::remove_all(temporary_, error);
    }
}

} // namespace metrivo::cli
