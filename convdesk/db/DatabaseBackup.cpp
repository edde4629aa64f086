/*
 * Copies unit databases page by page with SQLite's online backup API, either out to a backup file
 * or from a chosen file into the working connection. A restore runs in a fixed order:
 * CheckRestorable vets the chosen file, BackupDatabase saves the working data under a fresh
 * KeptFileName name, and only then are the chosen pages copied in.
 */
#include "DatabaseBackup.h"

#include "ExportUnits.h"
#include "UntDM.h"

#include <sqlcipher/sqlite3.h>

namespace metrivo::transfer {

namespace fs = std::filesystem;

namespace {

// Every page of from's main database into to's, in one step: one read transaction on
// from, one write transaction on to, which SQLite rolls back when a step fails.
void CopyPages(db::Connection &from, db::Connection &to) {
    sqlite3_backup *backup = sqlite3_backup_init(to.Handle(), "main", from.Handle(), "main");
    if (!backup)
        to.Fail(sqlite3_extended_errcode(to.Handle()));
    // A page count of -1 copies every remaining page in this one step.
    const int stepped = sqlite3_backup_step(backup, -1);
    // Finished before the results are checked, so the backup object is released even when the step
    // failed.
    const int finished = sqlite3_backup_finish(backup);
    // A busy or locked result is raised through the destination connection, and any other failure
    // through the source.
    if (stepped != SQLITE_DONE)
        (stepped == SQLITE_BUSY || stepped == SQLITE_LOCKED ? to : from).Fail(stepped);
    if (finished != SQLITE_OK)
        to.Fail(finished);
}

std::string Detail(const std::exception &e) {
    return std::string("（") + e.what() + "）";
}

std::string Compact(const std::string &today) {
    std::string digits;
    for (const char c : today)
        if (c >= '0' && c <= '9')
            digits += c;
    return digits;
}

} // namespace

fs::path DatabaseFileOf(db::Connection &connection) {
    const char *name = sqlite3_db_filename(connection.Handle(), "main");
    return name ? fs::path(name) : fs::path();
}

void BackupDatabase(db::Connection &source, const fs::path &target) {
    const fs::path part = target.string() + ".part";
    std::error_code ignored;
    // Renamed over the open file, the copy would take the database from under its connection.
    if (fs::equivalent(target, DatabaseFileOf(source), ignored))
        throw TransferError("不能备份到正在使用的数据库文件 " + target.string() +
                            " 上，请另选一个文件");
    // A part file left by an earlier failed attempt is cleared before the copy is created.
    fs::remove(part, ignored);
    try {
        {
            db::Connection copy(part, db::TablePassword(), db::Connection::Mode::CreateNew);
            CopyPages(source, copy);
        }
        fs::rename(part, target);
    } catch (const std::exception &e) {
        fs::remove(part, ignored);
        throw TransferError("不能写入备份文件 " + target.string() + Detail(e));
    }
}

fs::path KeptFileName(const fs::path &databaseFile, const std::string &today) {
    const std::string base = databaseFile.string() + ".bak-" + Compact(today);
    std::error_code error;
    fs::path name = base;
    // Counts up from 2 past any name that is in use or has a part file, so a taken "…bak-1234"
    // gives "…bak-1234-2".
    for (int n = 2; fs::exists(name, error) || fs::exists(name.string() + ".part", error); ++n)
        name = base + "-" + std::to_string(n);
    return name;
}

void CheckRestorable(const fs::path &chosen, const fs::path &databaseFile) {
    std::error_code error;
    if (!fs::is_regular_file(chosen, error))
        throw TransferError("找不到文件 " + chosen.string());
    if (fs::equivalent(chosen, databaseFile, error))
        throw TransferError("所选的文件就是正在使用的数据库，不需要恢复");
    try {
        const auto connection = db::OpenUnitDatabaseReadOnly(chosen);
        // A sound file yields a single "ok" row; anything else becomes a corrupt-database error
        // for the classification below.
        db::Statement check(*connection, "PRAGMA quick_check");
        if (!check.Step() || check.ColumnText(0) != "ok")
            throw EDBEngineError("quick_check: " + check.ColumnText(0), SQLITE_CORRUPT);
    } catch (const std::exception &e) {
        const auto failure = db::ClassifyEngineError(e);
        const std::string what =
            failure == db::EngineFailure::NotADatabase ? "不是本程序的单位数据库（或密码不同）"
            : failure == db::EngineFailure::NotUnitDatabase ? "不是单位数据库，其中没有单位表"
            : failure == db::EngineFailure::Corrupt ? "已损坏"
                                                    : "不能打开";
        // Nothing has been written yet at this point, which is why every message can say the data
        // is unchanged.
        throw TransferError("文件 " + chosen.string() + " " + what +
                            "，没有恢复，现有数据未作改动" + Detail(e));
    }
}

fs::path RestoreDatabase(db::Connection &working, const fs::path &databaseFile,
                         const fs::path &chosen, const std::string &today) {
    CheckRestorable(chosen, databaseFile);
    const fs::path kept = KeptFileName(databaseFile, today);
    // The working data is saved first; if that fails, the exception stops the restore before
    // anything is overwritten.
    BackupDatabase(working, kept);
    try {
        const auto source = db::OpenUnitDatabaseReadOnly(chosen);
        CopyPages(*source, working);
    } catch (const std::exception &e) {
        throw TransferError("不能恢复 " + chosen.string() + "，现有数据未作改动" + Detail(e));
    }
    return kept;
}

} // namespace metrivo::transfer
