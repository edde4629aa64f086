// metrivo against a database of its own: missing or damaged, with the user's own units,
// and never written.
#include "CliProcess.h"
#include "SqlCipher.h"
#include "Statements.h"
#include "UntDM.h"

#include <QStandardPaths>

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace metrivo;
namespace fs = std::filesystem;

namespace {

// Reads the whole file in binary mode, so the bytes compared before and after a run are exactly
// the bytes on disk.
std::string FileBytes(const fs::path &file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

QStringList Args(std::initializer_list<const char *> words) {
    QStringList list;
    for (const char *word : words)
        list << QString::fromUtf8(word);
    return list;
}

// Returns -1 when no category is called 长度. Callers either assert a positive id or rely on the
// shipped tables having one.
int LengthCategory(db::TDMMain &dm) {
    for (const auto &category : db::ReadCategoryTable(dm))
        if (category.Name == "长度")
            return category.Id;
    return -1;
}

} // namespace

// With the database removed, conversions, lists and batches all exit 2 with a message about the
// unit database. Money and temperatures still answer, because they open no database.
TEST(CliDatabase, MissingOrDamagedDatabaseIsStatusTwo) {
    test::CopiedProgram tree;
    const fs::path file = db::TDMMain::DatabaseFile(tree.DataDir());
    fs::remove(file);
    auto missing = tree.Run(Args({"5", "市斤", "千克"}));
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("单位数据库"), std::string::npos) << missing.err;
    EXPECT_EQ(tree.Run(Args({"-l"})).status, 2);
    EXPECT_EQ(tree.Run({}, "1 米 千米\n").status, 2);
    EXPECT_FALSE(fs::exists(file)) << "a read-only open never creates the file";

    // Money and temperatures need no database.
    EXPECT_EQ(tree.Run(Args({"money", "5"})).out, "伍元整\n");
    EXPECT_EQ(tree.Run(Args({"temp", "0", "c"})).out, "32\n");

    // The temporary stream writes the 4096 bytes and closes at the end of this statement, before
    // the next run opens the file.
    std::ofstream(file, std::ios::binary) << std::string(4096, 'x');
    const auto damaged = tree.Run(Args({"5", "市斤", "千克"}));
    EXPECT_EQ(damaged.status, 2);
    EXPECT_NE(damaged.err.find("单位数据库"), std::string::npos) << damaged.err;
}

// Takes the file's bytes before a mix of successful runs, refusals and a batch with failing lines,
// then requires the same bytes afterwards.
TEST(CliDatabase, NeverWritesTheDatabase) {
    test::CopiedProgram tree;
    const fs::path file = db::TDMMain::DatabaseFile(tree.DataDir());
    const std::string before = FileBytes(file);
    EXPECT_EQ(tree.Run(Args({"5", "市斤", "千克"})).status, 0);
    EXPECT_EQ(tree.Run(Args({"-l", "长度"})).status, 0);
    EXPECT_EQ(tree.Run(Args({"-s", "米"})).status, 0);
    EXPECT_EQ(tree.Run(Args({"5", "米", "不存在"})).status, 1);
    EXPECT_EQ(tree.Run({}, "1 米 千米\n2 米 千克\nx 米 千米\n").status, 1);
    EXPECT_EQ(FileBytes(file), before);
}

// A read-only data module can still select units, but updates and inserts throw EDBEngineError.
// The module is closed before the bytes are compared.
TEST(CliDatabase, ReadOnlyDataModuleRefusesWrites) {
    test::TempDataDir data;
    const fs::path file = db::TDMMain::DatabaseFile(data.DataDir());
    const std::string before = FileBytes(file);
    {
        db::TDMMain dm(data.DataDir(), db::TDMMain::Access::ReadOnly);
        const int length = LengthCategory(dm);
        ASSERT_GT(length, 0);
        EXPECT_FALSE(db::SelectUnits(dm, length).empty()) << "reads work";
        EXPECT_THROW(db::UpdateUnitPair(dm, length, "米", "千米"), EDBEngineError);
        EXPECT_THROW(db::InsertCategory(dm, "新类别"), EDBEngineError);
    }
    EXPECT_EQ(FileBytes(file), before);
}

// Adds two units to 长度 through a writable data module, then closes it before the program runs. 我的尺
// has factor 0.5, so 2 我的尺 gives 2 × 0.5 = 1 米. 空单位 has factor 0: as a source it gives 1 × 0 = 0,
// while as a target it means dividing by zero.
TEST(CliDatabase, SeesTheUsersOwnUnits) {
    test::CopiedProgram tree;
    {
        db::TDMMain dm(tree.DataDir());
        const int length = LengthCategory(dm);
        db::InsertUnit(dm, "我的尺", length, 0.5, /*isBase=*/false, std::nullopt);
        db::InsertUnit(dm, "空单位", length, 0, /*isBase=*/false, std::nullopt);
    }
    const auto mine = tree.Run(Args({"2", "我的尺", "米"}));
    EXPECT_EQ(mine.status, 0) << mine.err;
    EXPECT_EQ(mine.out, "1\n");
    EXPECT_EQ(tree.Run(Args({"1", "空单位", "米"})).out, "0\n") << "a zero source factor gives 0";

    const auto zero = tree.Run(Args({"1", "米", "空单位"}));
    EXPECT_EQ(zero.status, 3) << "the engine refuses a target factor of zero";
    EXPECT_NE(zero.err.find("Floating point division by zero"), std::string::npos) << zero.err;
    // Even a value of 0 is refused, so the division by the target factor happens whatever the
    // value is.
    EXPECT_EQ(tree.Run(Args({"0", "米", "空单位"})).status, 3);
}

namespace {

// The names and bytes of every file in a folder.
std::map<std::string, std::string> Folder(const fs::path &dir) {
    std::map<std::string, std::string> files;
    for (const auto &entry : fs::directory_iterator(dir))
        files[entry.path().filename().string()] = FileBytes(entry.path());
    return files;
}

// Mode 0444: everyone may read, and nobody may write or execute.
constexpr auto kReadOnly = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;

// WAL journal mode is kept in the database file itself, so it still holds after this connection
// closes at the end of the function.
void LeaveInWalMode(const fs::path &file) {
    db::Connection c(file, db::TablePassword(), db::Connection::Mode::OpenExisting);
    c.Execute("PRAGMA journal_mode = WAL");
}

// The temporary stream has written and closed the file before its permissions change.
void WriteFile(const fs::path &file, const std::string &bytes, fs::perms perms) {
    std::ofstream(file, std::ios::binary) << bytes;
    fs::permissions(file, perms);
}

} // namespace

// A copy of mode 444, also one an older version left in WAL mode: read, and nothing left
// beside it (SQLite 3.15 would make a read-only -shm and -wal there).
TEST(CliDatabase, ReadsAReadOnlyCopyWithoutLeavingAFile) {
    // Runs once per journal mode. The file is made 0444 and a snapshot of the folder is taken.
    // After a single call and a batch, the folder must hold exactly the same files, so neither run
    // may leave a -wal, -shm or journal behind.
    for (const bool wal : {false, true}) {
        SCOPED_TRACE(wal ? "WAL mode" : "rollback journal");
        test::CopiedProgram tree;
        const fs::path file = db::TDMMain::DatabaseFile(tree.DataDir());
        if (wal)
            LeaveInWalMode(file);
        fs::permissions(file, kReadOnly);
        const auto before = Folder(tree.DataDir());
        const auto run = tree.Run(Args({"5", "市斤", "千克"}));
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, "2.5\n");
        EXPECT_EQ(tree.Run({}, "1 千米 米\n").out, "1000\n");
        EXPECT_EQ(Folder(tree.DataDir()), before);
    }
}

// A read-only -shm (and an empty -wal) left by an older command line beside a file that is
// writable again: neither program finds fault with the database.
TEST(CliDatabase, AStrayReadOnlyShmIsNoDamage) {
    // A read-only -shm of 32768 zero bytes sits beside the database; in the WAL case an empty
    // read-only -wal does too. The program, the default data module and a second program run must
    // all read the units.
    for (const bool wal : {false, true}) {
        SCOPED_TRACE(wal ? "file left in WAL mode, with an empty -wal" : "file in rollback mode");
        test::CopiedProgram tree;
        const fs::path file = db::TDMMain::DatabaseFile(tree.DataDir());
        if (wal) {
            LeaveInWalMode(file);
            WriteFile(file.string() + "-wal", "", kReadOnly);
        }
        WriteFile(file.string() + "-shm", std::string(32768, '\0'), kReadOnly);
        const auto run = tree.Run(Args({"5", "市斤", "千克"}));
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, "2.5\n");
        {
            db::TDMMain dm(tree.DataDir()); // ConvDesk's data module
            EXPECT_FALSE(db::ReadCategoryTable(dm).empty());
        }
        // Run again after the data module has closed, so nothing the module did to the folder may
        // stop the program from reading.
        EXPECT_EQ(tree.Run(Args({"5", "市斤", "千克"})).out, "2.5\n");
    }
}

// spoil replaces the database file with something unusable.
struct RefusalCase {
    const char *name;
    std::function<void(const fs::path &file)> spoil;
    const char *says;    // the Chinese classification
    const char *english; // the engine's text, after it; "" when the file tells alone
};

// The location's Chinese text with the file's name, and the engine's English after it.
TEST(CliDatabase, UnusableDatabaseIsNamedInChinese) {
    // Three spoilings: a file cut to zero bytes, a new database with only an unrelated table, and
    // 4096 bytes that are not a database. The first case is named by the Chinese text alone.
    const RefusalCase cases[] = {
        {"empty file", [](const fs::path &f) { std::ofstream(f, std::ios::trunc); }, "空文件", ""},
        {"no unit tables",
         [](const fs::path &f) {
             fs::remove(f);
             // The file is removed first so that CreateNew makes a fresh database with the table
             // password but no unit tables.
             db::Connection c(f, db::TablePassword(), db::Connection::Mode::CreateNew);
             c.Execute("CREATE TABLE other (x)");
         },
         "没有单位数据表", "no such table"},
        {"random bytes",
         [](const fs::path &f) { std::ofstream(f, std::ios::binary) << std::string(4096, 'x'); },
         "无法解密", "file is encrypted or is not a database"},
    };
    for (const RefusalCase &c : cases) {
        SCOPED_TRACE(c.name);
        test::CopiedProgram tree;
        const fs::path file = db::TDMMain::DatabaseFile(tree.DataDir());
        c.spoil(file);
        const auto run = tree.Run(Args({"5", "市斤", "千克"}));
        EXPECT_EQ(run.status, 2);
        const auto says = run.err.find(c.says);
        EXPECT_NE(says, std::string::npos) << run.err;
        // The message must quote the file's full path between Chinese quotation marks.
        EXPECT_NE(run.err.find("“" + file.string() + "”"), std::string::npos) << run.err;
        // The message must not contain 删除 (delete).
        EXPECT_EQ(run.err.find("删除"), std::string::npos) << run.err;
        // The English text is checked only for cases that give one, and it must come after the
        // Chinese classification.
        if (*c.english) {
            const auto english = run.err.find(c.english);
            EXPECT_NE(english, std::string::npos) << run.err;
            EXPECT_GT(english, says) << "English after the Chinese text";
        }
    }
}

// An ordinary user who may not write the folder of a file an older version left in WAL
// mode: SQLite 3.15 cannot make the -shm it wants there; the reader reads the file anyway.
TEST(CliDatabase, AUserWhoMayNotWriteTheFolderReadsAFileInWalMode) {
    // Dropping to the user nobody through setpriv needs root, so the test is skipped without root,
    // that user or setpriv.
    const passwd *user = getpwnam("nobody");
    if (geteuid() != 0 || !user ||
        QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
        GTEST_SKIP() << "needs root, the user 'nobody' and setpriv";
    test::CopiedProgram tree;
    const fs::path file = db::TDMMain::DatabaseFile(tree.DataDir());
    LeaveInWalMode(file);
    // The file becomes 0444 and the data folder 0555, so nobody cannot create a -shm beside the
    // file. The root folder becomes 0755 so nobody can reach the data folder at all.
    fs::permissions(file, kReadOnly);
    fs::permissions(tree.DataDir(), kReadOnly | fs::perms::owner_exec | fs::perms::group_exec |
                                        fs::perms::others_exec);
    fs::permissions(tree.Root(), fs::perms::owner_all | fs::perms::group_read |
                                     fs::perms::group_exec | fs::perms::others_read |
                                     fs::perms::others_exec);
    const auto before = Folder(tree.DataDir());
    // setpriv sets the real and effective user and group to nobody's and drops supplementary
    // groups. Everything after "--" is the program and its arguments.
    const QStringList asUser{QStringLiteral("--reuid=%1").arg(user->pw_uid),
                             QStringLiteral("--regid=%1").arg(user->pw_gid),
                             QStringLiteral("--clear-groups"), QStringLiteral("--"),
                             QString::fromStdString(tree.Program().string())};
    const auto run =
        test::RunMetrivo(QStandardPaths::findExecutable(QStringLiteral("setpriv")).toStdString(),
                         asUser + Args({"5", "市斤", "千克"}));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "2.5\n");
    // The folder must be unchanged after running as nobody.
    EXPECT_EQ(Folder(tree.DataDir()), before);
    fs::permissions(tree.DataDir(), fs::perms::owner_all);
}

// The stray files as an older command line left them for an ordinary user: its own file
// writable again, a read-only empty -wal and -shm beside it. The command line reads it, and
// ConvDesk's data module opens it read-only, telling why, instead of calling it damaged.
TEST(CliDatabase, AStrayReadOnlyShmIsNoDamageForAnOrdinaryUser) {
    const passwd *user = getpwnam("nobody");
    if (geteuid() != 0 || !user ||
        QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
        GTEST_SKIP() << "needs root, the user 'nobody' and setpriv";
    // Unlike the test above, nobody owns the database and its folder here, so the database is
    // writable again. The stray -wal and -shm stay at mode 0444.
    test::CopiedProgram tree;
    const fs::path file = db::TDMMain::DatabaseFile(tree.DataDir());
    LeaveInWalMode(file);
    WriteFile(file.string() + "-wal", "", kReadOnly);
    WriteFile(file.string() + "-shm", std::string(32768, '\0'), kReadOnly);
    fs::permissions(tree.Root(), fs::perms::owner_all | fs::perms::group_read |
                                     fs::perms::group_exec | fs::perms::others_read |
                                     fs::perms::others_exec);
    // Each entry, including the read-only -wal and -shm, is given to nobody; their modes stay as
    // they are.
    for (const auto &entry : fs::directory_iterator(tree.DataDir()))
        ASSERT_EQ(chown(entry.path().c_str(), user->pw_uid, user->pw_gid), 0);
    ASSERT_EQ(chown(tree.DataDir().c_str(), user->pw_uid, user->pw_gid), 0);

    const QStringList asUser{QStringLiteral("--reuid=%1").arg(user->pw_uid),
                             QStringLiteral("--regid=%1").arg(user->pw_gid),
                             QStringLiteral("--clear-groups"), QStringLiteral("--"),
                             QString::fromStdString(tree.Program().string())};
    const auto run =
        test::RunMetrivo(QStandardPaths::findExecutable(QStringLiteral("setpriv")).toStdString(),
                         asUser + Args({"5", "市斤", "千克"}));
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "2.5\n");

    // The data module as that user, in a child process: 0 when it opened read-only for the
    // files beside it and reads the units.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    // In the child the group is set before the user, because once the user is no longer root,
    // setgid is refused. The child's exit status then reports the outcome: 3 when dropping to
    // nobody failed, 2 when the module threw, 1 when it was not read-only because of the files
    // beside it, and 0 otherwise.
    if (child == 0) {
        int status = 3;
        if (setgid(user->pw_gid) == 0 && setuid(user->pw_uid) == 0) {
            try {
                db::TDMMain dm(tree.DataDir());
                status = dm.ReadOnly() && dm.WhyReadOnly() == db::ReadOnlyCause::Companion &&
                                 !db::ReadCategoryTable(dm).empty()
                             ? 0
                             : 1;
            } catch (const std::exception &) {
                status = 2;
            }
        }
        // _exit ends the child at once, without running the exit handlers and destructors it
        // shares with the parent's test run.
        _exit(status);
    }
    int status = -1;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The child must have ended through _exit rather than a signal, or WEXITSTATUS would mean
    // nothing.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: not read-only for the files beside it; 2: refused";
}
