// Backup and restore through SQLite's online backup on real encrypted files: a copy taken
// while another connection writes holds only what was committed; a restore keeps what it
// replaced beside the database; a file that is no unit database of ours is refused and
// nothing changes.
#include "TransferFixture.h"

#include "DatabaseBackup.h"

using namespace metrivo;
using namespace metrivo::transfer;
namespace fs = std::filesystem;

namespace {

// Opens the file read-only as a unit database and counts the DW rows with that DWMC. It returns -1
// only if the count query yields no row.
long long Units(const fs::path &file, const std::string &name) {
    const auto c = db::OpenUnitDatabaseReadOnly(file);
    db::Statement s(*c, "select count(*) from DW where DWMC = ?");
    s.BindText(1, name);
    return s.Step() ? s.ColumnInt(0) : -1;
}

// Returns the first row of integrity_check, which is "ok" for a sound file, or an empty string if
// no row comes back.
std::string IntegrityOf(const fs::path &file) {
    const auto c = db::OpenUnitDatabaseReadOnly(file);
    db::Statement s(*c, "PRAGMA integrity_check");
    return s.Step() ? s.ColumnText(0) : std::string();
}

// The database lives in a temporary data directory, and backup targets go into a separate
// temporary directory.
class BackupTest : public ::testing::Test {
protected:
    test::TempDataDir dir;
    fs::path file = db::TDMMain::DatabaseFile(dir.DataDir());
    db::TDMMain dm{dir.DataDir()};
    QTemporaryDir elsewhere;
    fs::path target = fs::path(elsewhere.path().toStdString()) / "备份.db";
};

TEST_F(BackupTest, CopyWhileAnotherConnectionWritesHoldsWhatWasCommitted) {
    db::Connection other(file, db::TablePassword(), db::Connection::Mode::OpenExisting);
    // BEGIN IMMEDIATE keeps the write transaction open, so the inserted row stays uncommitted
    // while the backup below runs.
    other.Execute("BEGIN IMMEDIATE");
    other.Execute("insert into DW (DWMC, SSLBID, JBBZ, Jbdw) select '半途', SSLBID, 2, 0 "
                  "from DW where DWMC = '米'");
    BackupDatabase(dm.Database(), target);
    EXPECT_EQ(Units(target, "米"), 1);
    EXPECT_EQ(Units(target, "半途"), 0) << "an uncommitted row reached the copy";
    EXPECT_EQ(IntegrityOf(target), "ok");
    other.Execute("COMMIT");
    // The second target appends "2" to the first path, so both copies can be checked.
    const fs::path second = target.string() + "2";
    BackupDatabase(dm.Database(), second);
    EXPECT_EQ(Units(second, "半途"), 1);
    // Encrypted like the database: no plaintext SQLite header.
    EXPECT_NE(test::ReadText(second).substr(0, 15), "SQLite format 3");
}

TEST_F(BackupTest, BackupOntoTheOpenDatabaseItselfIsRefused) {
    const std::string before = test::DumpUnitDatabase(file);
    // The target is the file that dm has open. The call must throw, and the dump and the 米 factor
    // must stay as they were.
    EXPECT_THROW(BackupDatabase(dm.Database(), file), TransferError);
    EXPECT_EQ(test::DumpUnitDatabase(file), before);
    EXPECT_EQ(test::Find(test::Stored(dm), "长度", "米")->Scale->Factor.Text(), "1");
}

TEST_F(BackupTest, RestoreKeepsTheReplacedDatabaseBesideIt) {
    test::AddUserUnits(dm);
    BackupDatabase(dm.Database(), target);
    db::AddUnit(dm, {"后加", test::CategoryId(dm, "长度"), 3, *test::BaseOf(dm, "长度"),
                     ExactFactor::FromRatioText("3")});
    // The replaced content is kept in a file named after the database plus ".bak-" and the date
    // argument without its dashes.
    const fs::path kept = RestoreDatabase(dm.Database(), file, target, "2026-12-14");
    EXPECT_EQ(kept, fs::path(file.string() + ".bak-20261214"));
    EXPECT_EQ(Units(kept, "后加"), 1) << "the replaced content is kept";
    EXPECT_EQ(Units(file, "后加"), 0);
    EXPECT_EQ(Units(file, "步"), 1);
    // The open connection goes on with the restored content.
    EXPECT_EQ(test::Find(test::Stored(dm), "长度", "后加"), nullptr);
    // A second restore with the same date adds "-2", so the first kept file is not overwritten.
    const fs::path again = RestoreDatabase(dm.Database(), file, target, "2026-12-14");
    EXPECT_EQ(again, fs::path(file.string() + ".bak-20261214-2")) << "the first one is kept";
    EXPECT_TRUE(fs::exists(kept));
}

// make creates the file to restore from, and says is text that the TransferError message must
// contain.
struct ForeignCase {
    const char *name;
    std::function<void(const fs::path &)> make;
    const char *says;
};

TEST_F(BackupTest, ForeignOrDamagedFileIsRefusedAndNothingChanges) {
    const ForeignCase cases[] = {
        {"random bytes", [](const fs::path &f) { std::ofstream(f) << std::string(4096, 'x'); },
         "不是本程序的单位数据库"},
        {"empty", [](const fs::path &f) { std::ofstream{f}; }, "没有恢复"},
        {"another key", [](const fs::path &f) { db::CreateUnitDatabase(f, "另一个密码"); },
         "不是本程序的单位数据库"},
        {"no unit tables",
         [](const fs::path &f) {
             // This database has the right key but only an unrelated table.
             db::Connection c(f, db::TablePassword(), db::Connection::Mode::CreateNew);
             c.Execute("create table T (x)");
         },
         "不是单位数据库"},
        {"missing", [](const fs::path &) {}, "找不到文件"},
    };
    const std::string before = test::DumpUnitDatabase(file);
    for (const auto &row : cases) {
        const fs::path chosen = fs::path(elsewhere.path().toStdString()) / row.name;
        row.make(chosen);
        try {
            RestoreDatabase(dm.Database(), file, chosen, "2026-12-14");
            ADD_FAILURE() << row.name << ": restored";
        } catch (const TransferError &e) {
            EXPECT_NE(std::string(e.what()).find(row.says), std::string::npos)
                << row.name << ": " << e.what();
        }
        // A refused restore must not leave a kept copy behind.
        EXPECT_FALSE(fs::exists(file.string() + ".bak-20261214")) << row.name;
    }
    EXPECT_EQ(test::DumpUnitDatabase(file), before);
    // Restoring from the open database file itself is refused as well.
    EXPECT_THROW(RestoreDatabase(dm.Database(), file, file, "2026-12-14"), TransferError)
        << "the open database itself";
}

} // namespace
