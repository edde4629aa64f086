/*
 * Carries out the export and import calls: RunTransferCommand picks Export or Import by the first
 * argument, and each reads its options from the second argument on, turning a bad call into a
 * Failure that carries an exit status. Export opens the database read-only and writes the
 * catalogue text to standard output or, through a .part file renamed into place, to a file. Import
 * parses its file before it opens the database for writing, then plans and applies the import and
 * reports units left out or renamed.
 */
#include "TransferCommands.h"

#include "DatabaseProblem.h"
#include "ImportUnits.h"
#include "Invocation.h"
#include "ReadOnlyLocation.h"
#include "UntDM.h"

#include <ctime>
#include <fstream>
#include <memory>
#include <sstream>

namespace metrivo::cli {

namespace fs = std::filesystem;

namespace {

constexpr const char *kExportUsage = "用法：metrivo export [--all | -c 类别] [文件]";
constexpr const char *kImportUsage = "用法：metrivo import 文件 [--on-clash keep|replace|rename]";

void Write(std::FILE *file, std::string_view text) {
    std::fwrite(text.data(), 1, text.size(), file);
    std::fflush(file);
}

void Tell(std::FILE *err, const std::string &message) {
    Write(err, "metrivo: " + message + "\n");
}

// The date handed to ExportCatalogue, in local time; the ten characters of year-month-day and the
// closing zero fit the 16-byte buffer.
std::string Today() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &local);
    return text;
}

fs::path ProgramDir() {
    std::error_code error;
    return fs::read_symlink("/proc/self/exe", error).parent_path();
}

// The shipped database beside the program when the user works on a copy of it (so that
// it is another file than dataDir's); nothing otherwise.
std::unique_ptr<db::Connection> OpenShippedApart(const fs::path &dataDir) {
    const location::ProgramFolder folder = location::InspectProgramFolder(ProgramDir());
    std::error_code error;
    // When the data folder's database is the shipped file itself, there is no separate shipped
    // database, so nullptr is returned rather than opening the same file twice.
    if (!folder.perUser || !fs::is_regular_file(folder.shippedDatabase, error) ||
        fs::equivalent(folder.shippedDatabase, db::TDMMain::DatabaseFile(dataDir), error))
        return nullptr;
    try {
        return db::OpenUnitDatabaseReadOnly(folder.shippedDatabase);
    } catch (const std::exception &) {
        return nullptr; // then the copy's own record of the shipped names decides
    }
}

std::unique_ptr<db::TDMMain> OpenDatabase(const fs::path &dataDir, db::TDMMain::Access access) {
    const fs::path file = db::TDMMain::DatabaseFile(dataDir);
    std::error_code error;
    // A missing file is told plainly as not found; only a file that exists yet fails to open goes
    // through ClassifyDatabaseFailure, with the library's own message added in brackets.
    if (!fs::is_regular_file(file, error))
        throw Failure(kExitNoDatabase, "找不到单位数据库 " + file.string());
    try {
        return std::make_unique<db::TDMMain>(dataDir, access);
    } catch (const std::exception &e) {
        throw Failure(kExitNoDatabase,
                      location::ProblemMessage(location::ClassifyDatabaseFailure(file, e),
                                               file.string(), false) +
                          "\n（" + e.what() + "）");
    }
}

int Export(const std::vector<std::string> &args, const fs::path &dataDir, std::FILE *out,
           std::FILE *err) {
    transfer::ExportScope scope;
    std::optional<std::string> file;
    // args[0] is the command word. Only one scope option is taken: once --all or -c has set a
    // scope, another no longer matches and ends as a usage error, as do a second file name and a
    // -c with no word after it. A lone "-" names standard output.
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--all" && scope.what == transfer::ExportScope::What::UserUnits)
            scope.what = transfer::ExportScope::What::All;
        else if (args[i] == "-c" && i + 1 < args.size() &&
                 scope.what == transfer::ExportScope::What::UserUnits)
            scope = {transfer::ExportScope::What::Category, args[++i]};
        else if (!file && !args[i].empty() && (args[i][0] != '-' || args[i] == "-"))
            file = args[i];
        else
            throw Failure(kExitUsage, kExportUsage);
    }
    const auto dm = OpenDatabase(dataDir, db::TDMMain::Access::ReadOnly);
    const auto shipped = OpenShippedApart(dataDir);
    const auto stored = db::ReadStoredCatalogue(dm->Database());
    transfer::ExportResult result;
    try {
        result = transfer::ExportCatalogue(
            stored, transfer::ShippedNamesFor(dm->Database(), shipped.get()), scope, Today());
    } catch (const transfer::TransferError &e) {
        throw Failure(kExitUsage, e.what()); // an unknown category, or nothing to export
    }
    // Each item the export leaves out is told on err, one line each, while the export itself still
    // succeeds.
    for (const auto &line : result.leftOut)
        Tell(err, "未导出 " + line);
    if (!file || *file == "-") {
        Write(out, result.text);
        return kExitOk;
    }
    // The text goes to a neighbouring file first and is renamed over the target only after the
    // whole stream has been written and closed without error, so a failed write never leaves a
    // half-written file under the chosen name; on either failure the .part file is removed.
    const fs::path part = *file + ".part";
    {
        std::ofstream stream(part, std::ios::binary | std::ios::trunc);
        stream << result.text;
        stream.close();
        if (!stream) {
            std::error_code ignored;
            fs::remove(part, ignored);
            throw Failure(kExitRefused, "不能写入文件 " + *file);
        }
    }
    std::error_code error;
    fs::rename(part, *file, error);
    if (error) {
        fs::remove(part, error);
        throw Failure(kExitRefused, "不能写入文件 " + *file);
    }
    // The mixed-list clause appears only when there are some: 2 categories, 15 units and 0 lists
    // give a line without it.
    const std::string lists = result.mixedLists > 0
                                  ? "和 " + std::to_string(result.mixedLists) + " 组混合单位"
                                  : std::string();
    Write(out, "已导出 " + std::to_string(result.categories) + " 个类别中的 " +
                   std::to_string(result.units) + " 个单位" + lists + "到 " + *file + "\n");
    return kExitOk;
}

transfer::ClashChoice ReadChoice(const std::string &word) {
    if (word == "keep")
        return transfer::ClashChoice::Keep;
    if (word == "replace")
        return transfer::ClashChoice::Replace;
    if (word == "rename")
        return transfer::ClashChoice::Rename;
    throw Failure(kExitUsage, kImportUsage);
}

// A directory is refused like an unreadable file; otherwise the whole file is read into memory in
// binary.
std::string ReadFile(const std::string &name) {
    std::ifstream stream(name, std::ios::binary);
    std::error_code error;
    if (!stream || fs::is_directory(name, error))
        throw Failure(kExitRefused, "不能读取文件 " + name);
    std::stringstream text;
    text << stream.rdbuf();
    return text.str();
}

int Import(const std::vector<std::string> &args, const fs::path &dataDir, std::FILE *out) {
    std::optional<std::string> file;
    auto choice = transfer::ClashChoice::Keep;
    // The clash choice may come as two words or as --on-clash=word; 11 is the length of
    // "--on-clash=", so "--on-clash=rename" gives "rename". A later choice overrides an earlier
    // one. Unlike export, "-" is a usage error: the file must be named.
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--on-clash" && i + 1 < args.size())
            choice = ReadChoice(args[++i]);
        else if (args[i].rfind("--on-clash=", 0) == 0)
            choice = ReadChoice(args[i].substr(11));
        else if (!file && !args[i].empty() && args[i][0] != '-')
            file = args[i];
        else
            throw Failure(kExitUsage, kImportUsage);
    }
    if (!file)
        throw Failure(kExitUsage, kImportUsage);
    catalogue::Catalogue catalogue;
    try {
        // Parsing comes before the database is opened, so an invalid file is refused with
        // kExitRefused and the database is never touched.
        catalogue = transfer::ReadImportFile(ReadFile(*file));
    } catch (const transfer::TransferError &e) {
        throw Failure(kExitRefused, *file + "：" + e.what());
    }
    const fs::path databaseFile = db::TDMMain::DatabaseFile(dataDir);
    const location::ProgramFolder folder = location::InspectProgramFolder(ProgramDir());
    std::error_code error;
    // Here the data folder still holds the installed database, and importing would write into it,
    // so the call stops until the user has a copy of their own.
    if (folder.perUser && fs::equivalent(folder.shippedDatabase, databaseFile, error))
        throw Failure(kExitNoDatabase, "还没有您自己的单位数据文件，安装的数据只读：请先启动一次 "
                                       "ConvDesk，再导入");
    const auto dm = OpenDatabase(dataDir, db::TDMMain::Access::ReadWrite);
    // Asking for ReadWrite does not ensure it: the connection may still open read-only, and then
    // nothing is imported and WhyReadOnly supplies the reason told.
    if (dm->ReadOnly())
        throw Failure(kExitNoDatabase, "单位数据库 " + databaseFile.string() +
                                           " 不能写入，没有导入：" +
                                           location::ReadOnlyReason(dm->WhyReadOnly()));
    // The plan is taken against the stored catalogue before ApplyImport changes it; it only feeds
    // the report lines, and renames are told only when the rename choice was made.
    const auto plan = transfer::PlanImport(catalogue, db::ReadStoredCatalogue(dm->Database()));
    const auto summary = transfer::ApplyImport(dm->Database(), catalogue, {}, choice);
    std::string text;
    for (const auto &unit : plan.units) {
        if (unit.status == transfer::PlannedUnit::Status::LeftOut)
            text += "未导入 " + unit.category + " / " + unit.name + "：" + unit.reason + "\n";
        else if (unit.status == transfer::PlannedUnit::Status::Clash &&
                 choice == transfer::ClashChoice::Rename)
            text += "改名导入 " + unit.category + " / " + unit.name + " → " + unit.renameTo + "\n";
    }
    Write(out, text + summary.Text() + "\n");
    return kExitOk;
}

} // namespace

bool IsTransferCommand(const std::vector<std::string> &args) {
    return !args.empty() && (args[0] == "export" || args[0] == "import");
}

bool TransferReadsUpgradedData(const std::vector<std::string> &args) {
    return !args.empty() && args[0] == "export";
}

std::optional<int> RunTransferCommand(const std::vector<std::string> &args, const fs::path &dataDir,
                                      std::FILE *out, std::FILE *err) {
    if (!IsTransferCommand(args))
        return std::nullopt;
    // A Failure brings its own message and exit status; every other exception is classified
    // against dataDir's database file and exits with kExitNoDatabase.
    try {
        return args[0] == "export" ? Export(args, dataDir, out, err) : Import(args, dataDir, out);
    } catch (const Failure &failure) {
        Tell(err, failure.Message());
        return failure.Status();
    } catch (const std::exception &e) {
        // The database failing after it was opened (locked, full disk, damaged page).
        const fs::path file = db::TDMMain::DatabaseFile(dataDir);
        Tell(err, location::ProblemMessage(location::ClassifyDatabaseFailure(file, e),
                                           file.string(), false) +
                      "（" + e.what() + "）");
        return kExitNoDatabase;
    }
}

} // namespace metrivo::cli
