/*
 * Checks the data module TDMMain, which opens the encrypted unit database in a data folder,
 * together with the statement helpers that read and write categories, units, unit pairs and the
 * data version through it. Opening must fail with EDBEngineError on a wrong password, a missing
 * file or a damaged one, without creating or changing anything. Further tests cover bound names,
 * lock retries between two TDMMain objects on the same file, and how a file or folder that may not
 * be written is detected and opened read-only. The journal mode tests compare folder contents
 * before and after an open to prove that nothing is written beside the file.
 */
#include "Statements.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>

using namespace metrivo;
using namespace metrivo::db;

namespace {

// dir is declared before dm, so the folder exists when dm opens it and outlives dm when the
// fixture is torn down; swapping the two members would open a folder not yet made.
class DataModuleTest : public ::testing::Test {
protected:
    test::EmptyDataDir dir;
    TDMMain dm{dir.DataDir()};
};

} // namespace

TEST(UnitDatabaseFile, ShippedDatabaseIsEncrypted) {
    // Linking plain SQLite by mistake builds fine and writes a readable file.
    std::ifstream file(TDMMain::DatabaseFile(test::StageDir() / "data"), std::ios::binary);
    // The plain header is the 15 characters compared below plus a NUL, so 16 bytes are read and
    // the NUL is left out of the comparison.
    char header[16] = {};
    ASSERT_TRUE(file.read(header, sizeof header));
    EXPECT_NE(std::string(header, 15), "SQLite format 3");
}

TEST(UnitDatabaseFile, WrongPasswordFailsWithTheEnginesError) {
    test::TempDataDir dir;
    try {
        // Opening with a password other than TablePassword must throw, and the message must be the
        // engine's own text, not a rewording.
        TDMMain dm(dir.DataDir(), "not the password");
        FAIL() << "opened with a wrong password";
    } catch (const EDBEngineError &e) {
        EXPECT_EQ(e.ClassName(), "EDBEngineError");
        EXPECT_NE(e.Message().find("file is encrypted or is not a database"), std::string::npos)
            << e.Message();
    }
}

TEST(UnitDatabaseFile, MissingFileFailsAndIsNotCreated) {
    // A fresh temporary folder holds no database file: the open must throw, and the check after it
    // shows the open does not create one.
    QTemporaryDir empty;
    const std::filesystem::path dataDir = empty.path().toStdString();
    EXPECT_THROW(TDMMain dm(dataDir), EDBEngineError);
    EXPECT_FALSE(std::filesystem::exists(TDMMain::DatabaseFile(dataDir)));
}

TEST(UnitDatabaseFile, DamagedFileFailsWithoutBeingChanged) {
    QTemporaryDir tmp;
    const std::filesystem::path dataDir = tmp.path().toStdString();
    // 4096 bytes of x make a file that is no database; after the failed open its bytes must still
    // be exactly these.
    const std::string junk(4096, 'x');
    std::ofstream(TDMMain::DatabaseFile(dataDir), std::ios::binary) << junk;
    EXPECT_THROW(TDMMain dm(dataDir), EDBEngineError);
    std::ifstream in(TDMMain::DatabaseFile(dataDir), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), junk);
}

TEST_F(DataModuleTest, FactorsReadAsGeneralNumberText) {
    const int lb = InsertCategory(dm, "长度");
    InsertUnit(dm, "米", lb, 1, true, {});
    InsertUnit(dm, "千米", lb, 1000, false, {});
    InsertUnit(dm, "三分之一", lb, 1.0 / 3, false, {});
    InsertUnit(dm, "微小", lb, 0.00005, false, {});
    InsertUnit(dm, "巨大", lb, 2.5e20, false, {});
    // This row gets only a name and category, so its factor is unset and FactorText must read it
    // as empty text rather than 0.
    Statement(dm, "insert into DW (DWMC, SSLBID) values ('空', ?)").Bind(lb).Run();

    std::vector<std::pair<std::string, std::string>> read;
    for (const auto &row : SelectUnits(dm, lb))
        read.emplace_back(row.Name, row.FactorText());
    // FactorText writes factors in general number text: 1/3 keeps 15 significant digits, 0.00005
    // lies below 0.0001 and so turns scientific as 5E-5, and 2.5e20 is beyond the plain range.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"米", "1"},      {"千米", "1000"},   {"三分之一", "0.333333333333333"},
        {"微小", "5E-5"}, {"巨大", "2.5E20"}, {"空", ""}};
    EXPECT_EQ(read, expected);
}

TEST_F(DataModuleTest, NamesRoundTripExactlyAsBoundParameters) {
    // Quotes, percent and underscore signs, statement text, names differing only in case and a
    // trailing blank must all come back byte for byte and in insertion order; Mm and mm both stay,
    // so names are not folded by case.
    const std::vector<std::string> names = {"O'Brien", "100%", "a_b",  "'; drop table DW; --",
                                            "Mm",      "mm",   "千米 "};
    const int lb = InsertCategory(dm, names[0]);
    for (const auto &name : names)
        InsertUnit(dm, name, lb, 2, false, {});
    std::vector<std::string> read;
    for (const auto &row : SelectUnits(dm, lb))
        read.push_back(row.Name);
    EXPECT_EQ(read, names);
    EXPECT_EQ(ReadCategoryTable(dm).at(0).Name, "O'Brien");

    // UpdateUnitPair stores the source and target names of category lb, and SelectUnitPair reads
    // them back in those fields.
    UpdateUnitPair(dm, lb, "100%", "a_b");
    const auto pair = SelectUnitPair(dm, lb);
    ASSERT_TRUE(pair);
    EXPECT_EQ(pair->Source, "100%");
    EXPECT_EQ(pair->Target, "a_b");
}

TEST_F(DataModuleTest, CategoryTableInCreationOrder) {
    EXPECT_TRUE(ReadCategoryTable(dm).empty());
    const int a = InsertCategory(dm, "长度");
    const int b = InsertCategory(dm, "质量");
    const int c = InsertCategory(dm, "面积");
    const auto rows = ReadCategoryTable(dm);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].Id, a);
    EXPECT_EQ(rows[1].Id, b);
    EXPECT_EQ(rows[2].Id, c);
    EXPECT_EQ(rows[1].Name, "质量");
    // Ids grow in creation order, and ReadCategoryTable lists the rows in that order.
    EXPECT_LT(a, b);
}

TEST_F(DataModuleTest, NewCategoryHasAnEmptyPairAndUnknownOneHasNone) {
    const int lb = InsertCategory(dm, "长度");
    const auto pair = SelectUnitPair(dm, lb);
    ASSERT_TRUE(pair);
    EXPECT_EQ(pair->Source, "");
    EXPECT_EQ(pair->Target, "");
    // A new category starts with a pair of empty names, while an id with no category gives an
    // empty optional rather than empty names.
    EXPECT_FALSE(SelectUnitPair(dm, lb + 100));
}

TEST_F(DataModuleTest, DataVersionRowIsNoUnitOfAnyCategory) {
    EXPECT_FALSE(SelectDataVersion(dm));
    // The second write replaces the first: the version stays a single row, kept as a unit under
    // category -100, which is no category in ReadCategoryTable.
    WriteDataVersion(dm, "2026-12-14");
    WriteDataVersion(dm, "2026-12-15");
    EXPECT_EQ(SelectDataVersion(dm), "2026-12-15");
    EXPECT_TRUE(SelectUnits(dm, -100).size() == 1); // only the version row itself
    EXPECT_TRUE(ReadCategoryTable(dm).empty());
}

TEST(DataModuleLocks, LockHeldByAnotherCopyFailsAfterTheRetries) {
    test::TempDataDir dir;
    TDMMain dm(dir.DataDir());
    const int lb = ReadCategoryTable(dm).at(0).Id;
    TDMMain other(dir.DataDir());
    // A second TDMMain on the same folder holds an exclusive transaction, so every write through
    // dm meets a lock until COMMIT.
    other.Database().Execute("BEGIN EXCLUSIVE");

    const auto start = std::chrono::steady_clock::now();
    try {
        UpdateUnitPair(dm, lb, "米", "米");
        FAIL() << "wrote through another copy's lock";
    } catch (const EDBEngineError &e) {
        EXPECT_NE(e.Message().find("locked"), std::string::npos) << e.Message();
    }
    // 15 retries, 100 ms apart, before giving up.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1400));

    // Once the lock is released the same dm writes again, so the failed attempt left nothing
    // behind that blocks later writes.
    other.Database().Execute("COMMIT");
    UpdateUnitPair(dm, lb, "米", "米");
    EXPECT_EQ(SelectUnitPair(dm, lb)->Source, "米");
}

TEST(DataModuleLocks, ReadersDoNotWaitForAWriter) {
    test::TempDataDir dir;
    TDMMain dm(dir.DataDir());
    TDMMain other(dir.DataDir());
    // BEGIN IMMEDIATE takes the write lock without yet writing to the file, so readers on another
    // connection are not blocked and the read must return at once.
    other.Database().Execute("BEGIN IMMEDIATE");
    EXPECT_FALSE(ReadCategoryTable(dm).empty());
    other.Database().Execute("COMMIT");
}

// --- Read-only files and the journal mode ----------------------------------------------------

namespace {

namespace fs = std::filesystem;

std::string Bytes(const fs::path &file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The names and bytes of every file in a folder.
std::map<std::string, std::string> Folder(const fs::path &dir) {
    std::map<std::string, std::string> files;
    for (const auto &entry : fs::directory_iterator(dir))
        files[entry.path().filename().string()] = Bytes(entry.path());
    return files;
}

std::string JournalMode(Connection &c) {
    Statement mode(c, "PRAGMA journal_mode");
    return mode.Step() ? mode.ColumnText(0) : std::string();
}

// Switches a database into WAL mode as an older version left it after one read-write open.
void LeaveInWalMode(const fs::path &file) {
    Connection c(file, TablePassword(), Connection::Mode::OpenExisting);
    // WAL mode is kept in the file itself, so it stays after this connection closes.
    c.Execute("PRAGMA journal_mode = WAL");
}

constexpr auto kReadOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
// The folder keeps its execute bits so that files inside it can still be reached and opened; only
// creating, deleting and renaming in it is refused.
constexpr auto kReadOnlyFolder =
    kReadOnly | fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;

struct ReadOnlyCase {
    const char *name;
    bool fileReadOnly;
    bool folderReadOnly;
    bool walMode; // as an older version left it
    // Which cause WhyReadOnly must report; when both the file and its folder may not be written,
    // the file is the cause.
    ReadOnlyCause cause;
};

} // namespace

// A file or folder that may not be written opens for reading, even for root, and nothing
// is written at the open: no index, no journal mode, nothing beside the file. Writes then
// fail as read-only, never as damage.
TEST(ReadOnlyDatabase, OpensForReadingAndWritesNothing) {
    const ReadOnlyCase cases[] = {
        {"file of mode 444", true, false, false, ReadOnlyCause::File},
        {"folder that may not be written", false, true, false, ReadOnlyCause::Folder},
        {"both, file in WAL mode", true, true, true, ReadOnlyCause::File},
        {"folder read-only, file in WAL mode", false, true, true, ReadOnlyCause::Folder},
    };
    for (const ReadOnlyCase &c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDataDir dir;
        const fs::path file = TDMMain::DatabaseFile(dir.DataDir());
        {
            // An older database without the unit list index: it would be added by a writer.
            Connection older(file, TablePassword(), Connection::Mode::OpenExisting);
            // Dropping the index gives a writer something it would add at the open; the folder
            // comparison later shows that a read-only open does not add it.
            older.Execute("DROP INDEX IF EXISTS DW_SSLBID_UNITS");
        }
        if (c.walMode)
            LeaveInWalMode(file);
        if (c.fileReadOnly)
            fs::permissions(file, kReadOnly);
        if (c.folderReadOnly)
            fs::permissions(dir.DataDir(), kReadOnlyFolder);
        // Taken after the permissions are set and before the open, so any file created or byte
        // changed by the open or by the failed write shows up.
        const auto before = Folder(dir.DataDir());
        {
            TDMMain dm(dir.DataDir());
            EXPECT_TRUE(dm.ReadOnly());
            EXPECT_TRUE(dm.Database().ReadOnly());
            EXPECT_EQ(dm.WhyReadOnly(), c.cause);
            const auto categories = ReadCategoryTable(dm);
            ASSERT_FALSE(categories.empty());
            EXPECT_FALSE(SelectUnits(dm, categories.front().Id).empty());
            try {
                UpdateUnitPair(dm, categories.front().Id, "米", "米");
                ADD_FAILURE() << "wrote to a read-only database";
            } catch (const EDBEngineError &e) {
                // ClassifyEngineError must map the failed write to ReadOnly, never to a kind of
                // damage.
                EXPECT_EQ(ClassifyEngineError(e), EngineFailure::ReadOnly) << e.what();
            }
            EXPECT_EQ(Folder(dir.DataDir()), before) << "written while open";
        }
        EXPECT_EQ(Folder(dir.DataDir()), before);
        // The folder is made writable again so that the temporary folder and the read-only file in
        // it can be deleted when dir goes out of scope.
        fs::permissions(dir.DataDir(), fs::perms::owner_all);
    }
}

TEST(ReadOnlyDatabase, AWritableFileOpensForWriting) {
    test::TempDataDir dir;
    TDMMain dm(dir.DataDir());
    EXPECT_FALSE(dm.ReadOnly());
    EXPECT_EQ(dm.WhyReadOnly(), ReadOnlyCause::None);
    // Access::ReadOnly opens read-only even when the file could be written, and names Requested as
    // the cause.
    TDMMain reader(dir.DataDir(), TDMMain::Access::ReadOnly);
    EXPECT_TRUE(reader.ReadOnly());
    EXPECT_EQ(reader.WhyReadOnly(), ReadOnlyCause::Requested);
}

// Opening the shipped file for writing leaves it exactly as shipped: the rollback journal,
// no byte changed, nothing beside it once closed.
TEST(JournalMode, AReadWriteOpenLeavesTheShippedFileAsItIs) {
    test::TempDataDir dir;
    const fs::path file = TDMMain::DatabaseFile(dir.DataDir());
    const auto before = Folder(dir.DataDir());
    {
        TDMMain dm(dir.DataDir());
        // A read-write open keeps the rollback journal, delete, and reading alone creates no
        // journal file, so the folder stays as it was.
        EXPECT_EQ(JournalMode(dm.Database()), "delete");
        EXPECT_FALSE(ReadCategoryTable(dm).empty());
        EXPECT_EQ(Folder(dir.DataDir()), before) << "written while open";
    }
    EXPECT_EQ(Folder(dir.DataDir()), before);
}

// A file an older version left in WAL mode, with rows still in its -wal (the program was
// killed): a read-write open takes the rows in and leaves the file in the rollback journal.
TEST(JournalMode, AFileLeftInWalModeIsCheckpointedAndSwitchedBack) {
    test::TempDataDir dir;
    const fs::path file = TDMMain::DatabaseFile(dir.DataDir());
    QTemporaryDir killedTree; // the files a killed program left
    const fs::path killed = killedTree.path().toStdString();
    const fs::path copy = TDMMain::DatabaseFile(killed);
    {
        Connection older(file, TablePassword(), Connection::Mode::OpenExisting);
        older.Execute("PRAGMA journal_mode = WAL");
        older.Execute("PRAGMA wal_autocheckpoint = 0");
        older.Execute("UPDATE LB SET DW1 = 'from the log' WHERE LBID = (SELECT min(LBID) FROM LB)");
        // The files as a killed program leaves them, taken while the row is only in the -wal.
        for (const char *suffix : {"", "-wal", "-shm"})
            fs::copy_file(file.string() + suffix, copy.string() + suffix);
    }
    // A non-empty -wal shows the updated row is held only in the log.
    ASSERT_GT(fs::file_size(copy.string() + "-wal"), 0u);
    const auto row = [](TDMMain &dm) {
        Statement s(dm.Database(), "SELECT DW1 FROM LB ORDER BY LBID LIMIT 1");
        return s.Step() ? s.ColumnText(0) : std::string();
    };
    {
        // A reader sees the logged row and creates nothing.
        const auto files = Folder(killed);
        TDMMain reader(killed, TDMMain::Access::ReadOnly);
        EXPECT_EQ(row(reader), "from the log");
        // Only the number of files is compared, so the reader may touch the existing -shm but must
        // add no file.
        EXPECT_EQ(Folder(killed).size(), files.size());
    }
    {
        // The read-write open takes the logged row into the file and switches it back to delete;
        // after it closes, the -wal and -shm files are gone.
        TDMMain dm(killed);
        EXPECT_EQ(JournalMode(dm.Database()), "delete");
        EXPECT_EQ(row(dm), "from the log");
    }
    EXPECT_FALSE(fs::exists(copy.string() + "-wal"));
    EXPECT_FALSE(fs::exists(copy.string() + "-shm"));
    // A fresh read-only connection shows that delete was written into the file, not only set on
    // the closed connection.
    Connection after(copy, TablePassword(), Connection::Mode::OpenReadOnly);
    EXPECT_EQ(JournalMode(after), "delete");
}

// A reader that may not write the folder of a file in WAL mode reads it all the same, and
// a reader that may creates nothing there either.
TEST(JournalMode, AReaderCopesWithAFileInWalMode) {
    for (const bool folderReadOnly : {true, false}) {
        SCOPED_TRACE(folderReadOnly ? "read-only folder" : "writable folder");
        test::TempDataDir dir;
        const fs::path file = TDMMain::DatabaseFile(dir.DataDir());
        LeaveInWalMode(file);
        // The file may never be written here; only the folder's permissions change between the two
        // rounds.
        fs::permissions(file, kReadOnly);
        if (folderReadOnly)
            fs::permissions(dir.DataDir(), kReadOnlyFolder);
        const auto before = Folder(dir.DataDir());
        {
            TDMMain reader(dir.DataDir(), TDMMain::Access::ReadOnly);
            EXPECT_FALSE(ReadCategoryTable(reader).empty());
            EXPECT_EQ(Folder(dir.DataDir()), before);
        }
        EXPECT_EQ(Folder(dir.DataDir()), before);
        // The folder is made writable again so the temporary folder can be removed.
        fs::permissions(dir.DataDir(), fs::perms::owner_all);
    }
}
