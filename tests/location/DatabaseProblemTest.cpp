// What keeps a unit database from use, told apart by the engine's result codes, and the
// Chinese text of each: only a broken file is ever called damaged or advised to be deleted.

#include "DataLocation.h"
#include "Statements.h"
#include "TestSupport.h"
#include "UntDM.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sqlcipher/sqlite3.h>

#include <fstream>
#include <map>
#include <stdexcept>

#include <sys/mount.h>

using namespace metrivo;
using location::Problem;
namespace fs = std::filesystem;

namespace {

// Reads the whole file as bytes, so that a test can show that a failed start or write left the
// file's content exactly as it was.
std::string Bytes(const fs::path &file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// One row of the table below: a label for SCOPED_TRACE, an engine result code, and the Problem
// that code must give on an intact file.
struct CodeCase {
    const char *name;
    int code;
    Problem problem;
};

// On an intact file, only the code decides; the English text says "malformed" in every
// row, to show that it is never read.
TEST(ClassifyDatabaseFailure, ByTheEnginesResultCode) {
    // Extended codes such as SQLITE_IOERR_WRITE and SQLITE_READONLY_CANTLOCK must land in the same
    // class as their primary code. Both SQLITE_ERROR and a code of 0 fall through to OpenFailed.
    const CodeCase cases[] = {
        {"disk full", SQLITE_FULL, Problem::DiskFull},
        {"write error", SQLITE_IOERR_WRITE, Problem::IoError},
        {"read error", SQLITE_IOERR_READ, Problem::IoError},
        {"read-only", SQLITE_READONLY, Problem::ReadOnly},
        {"read-only -shm", SQLITE_READONLY_CANTLOCK, Problem::ReadOnly},
        {"hot journal, read-only", SQLITE_READONLY_ROLLBACK, Problem::ReadOnly},
        {"busy", SQLITE_BUSY, Problem::Locked},
        {"locked", SQLITE_LOCKED, Problem::Locked},
        {"corrupt", SQLITE_CORRUPT, Problem::Damaged},
        {"not a database", SQLITE_NOTADB, Problem::NotDecryptable},
        {"cannot open", SQLITE_CANTOPEN, Problem::Unreadable},
        {"no unit tables", db::kNoUnitTablesCode, Problem::NotUnitDatabase},
        {"other engine error", SQLITE_ERROR, Problem::OpenFailed},
        {"no code", 0, Problem::OpenFailed},
    };
    // The path comes from a temporary data folder, and every row uses it, so the result code is
    // the only input that changes.
    test::TempDataDir dir;
    const fs::path file = db::TDMMain::DatabaseFile(dir.DataDir());
    for (const CodeCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(location::ClassifyDatabaseFailure(
                      file, EDBEngineError("database disk image is malformed", c.code)),
                  c.problem);
    }
    // An exception that is not an EDBEngineError carries no code. Even the text "disk I/O error"
    // therefore gives OpenFailed, not IoError.
    EXPECT_EQ(location::ClassifyDatabaseFailure(file, std::runtime_error("disk I/O error")),
              Problem::OpenFailed);
    // What the file shows comes first: an empty file is empty, whatever the engine said.
    std::ofstream(file, std::ios::trunc);
    // The same SQLITE_CORRUPT gave Damaged on the intact file above.
    EXPECT_EQ(location::ClassifyDatabaseFailure(file, EDBEngineError("x", SQLITE_CORRUPT)),
              Problem::Empty);
}

// One row per Problem: the phrase its text must contain, and whether the file counts as broken.
struct TextCase {
    const char *name;
    Problem problem;
    const char *says; // the text names the class
    bool broken;      // a broken file: the user's own copy may be deleted
};

// Checks each class twice, once as the shipped file and once as the user's copy. The text must
// contain its own phrase and the quoted path, must advise deleting only a broken user's copy, must
// use "损坏" only for Damaged, and must have no Latin letters beyond the allowed words.
TEST(ProblemText, EachClassHasItsOwnChineseTextAndIntactFilesAreNeverToBeDeleted) {
    const TextCase cases[] = {
        {"disk full", Problem::DiskFull, "磁盘已满", false},
        {"I/O error", Problem::IoError, "读写错误", false},
        {"read-only", Problem::ReadOnly, "不能写入", false},
        {"locked", Problem::Locked, "锁定", false},
        {"no permission", Problem::Unreadable, "权限", false},
        {"other engine error", Problem::OpenFailed, "不能打开", false},
        {"not decryptable", Problem::NotDecryptable, "无法解密", false},
        {"not a unit database", Problem::NotUnitDatabase, "没有单位数据表", false},
        {"plaintext", Problem::Plaintext, "未加密", false},
        {"a folder", Problem::Folder, "文件夹", false},
        {"damaged", Problem::Damaged, "已损坏", true},
        {"truncated", Problem::Truncated, "截断", true},
        {"empty", Problem::Empty, "空文件", true},
    };
    // Maps each shipped text to the row that produced it, so a duplicate can name the earlier row.
    std::map<QString, const char *> seen;
    for (const TextCase &c : cases) {
        for (const bool userCopy : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (userCopy ? ", the user's copy" : ", shipped"));
            // Builds the Diagnosis from the problem, the path and the user-copy flag, leaving its
            // last member empty.
            const QString text = location::ProblemText(
                {c.problem, QStringLiteral("/home/u/.local/share/metrivo/Units.db"), userCopy, {}});
            EXPECT_TRUE(text.contains(QString::fromUtf8(c.says))) << text.toStdString();
            EXPECT_TRUE(text.contains(QStringLiteral("“/home/u/.local/share/metrivo/Units.db”")));
            // Deletion advice appears only when both conditions hold. A Damaged user's copy gets
            // it; a Damaged shipped file, or a Locked user's copy, does not.
            EXPECT_EQ(text.contains(QStringLiteral("删除")), c.broken && userCopy)
                << text.toStdString();
            // Truncated and Empty files are broken too, but they must use their own words ("截断",
            // "空文件"), never "损坏".
            EXPECT_EQ(text.contains(QStringLiteral("损坏")), c.problem == Problem::Damaged);
            QString words = text;
            // The whole path is removed before "Metrivo". The path's lowercase "metrivo" does not
            // match "Metrivo", so removing "Metrivo" first would leave letters behind and fail the
            // check.
            for (const char *allowed : {"/home/u/.local/share/metrivo/Units.db", "Error.log",
                                        "Metrivo", "-journal", "-wal", "-shm", "I/O"})
                words.remove(QString::fromUtf8(allowed));
            EXPECT_FALSE(words.contains(QRegularExpression(QStringLiteral("[A-Za-z]"))))
                << "English in " << text.toStdString();
            // Only shipped texts must be distinct. User-copy texts differ from them only by the
            // deletion advice, and they are not compared with each other.
            if (!userCopy) {
                EXPECT_TRUE(seen.emplace(text, c.name).second) << "same text as " << seen[text];
            }
        }
    }
}

// --- A real full disk --------------------------------------------------------------------

// A small tmpfs, mounted for the test's life and filled to the last byte on request.
class SmallDisk {
public:
    // Mounting needs privilege, so a failure is only recorded in mounted_; the fixture turns it
    // into a skip.
    explicit SmallDisk(qint64 bytes) {
        path_ = dir_.path() + QStringLiteral("/disk");
        QDir().mkpath(path_);
        const std::string options = "size=" + std::to_string(bytes);
        mounted_ =
            mount("tmpfs", path_.toLocal8Bit().constData(), "tmpfs", 0, options.c_str()) == 0;
    }
    // Runs before the members are destroyed, so the tmpfs is detached before QTemporaryDir removes
    // its folder. MNT_DETACH lets the unmount go through even while files on it are still open.
    ~SmallDisk() {
        if (mounted_)
            umount2(path_.toLocal8Bit().constData(), MNT_DETACH);
    }
    bool Mounted() const { return mounted_; }
    QString Path() const { return path_; }
    // Writes a file until the disk takes no more byte.
    void Fill() {
        // Whole 4096-byte blocks go in until one fails, then single bytes use the last partial
        // block. A flush after each write keeps buffering from hiding the failure.
        QFile fill(path_ + QStringLiteral("/fill"));
        ASSERT_TRUE(fill.open(QIODevice::WriteOnly));
        const QByteArray block(4096, 'f');
        while (fill.write(block) == block.size() && fill.flush()) {
        }
        while (fill.write("f", 1) == 1 && fill.flush()) {
        }
        fill.close();
        // A one-byte write to a fresh file must fail too; otherwise the disk still has room.
        std::ofstream probe((path_ + QStringLiteral("/probe")).toStdString());
        probe << "x" << std::flush;
        ASSERT_FALSE(probe.good()) << "the disk is not full";
    }

private:
    QTemporaryDir dir_;
    QString path_;
    bool mounted_ = false;
};

// An installed tree (bin/, share/metrivo/) whose user's data folder is on a small disk.
class FullDiskStart : public ::testing::Test {
protected:
    QTemporaryDir tree;
    std::unique_ptr<SmallDisk> disk;
    std::unique_ptr<test::ScopedEnv> env;
    QString shipped;

    void SetUp() override {
        // 1 << 20 is 1,048,576 bytes. The test expects this to hold the shipped database's copy.
        disk = std::make_unique<SmallDisk>(1 << 20);
        if (!disk->Mounted())
            GTEST_SKIP() << "mounting a tmpfs is not permitted here";
        QDir root(tree.path());
        root.mkpath(QStringLiteral("bin"));
        root.mkpath(QStringLiteral("share/metrivo"));
        shipped = root.filePath(QStringLiteral("share/metrivo/Units.db"));
        ASSERT_TRUE(QFile::copy(
            QString::fromStdString(db::TDMMain::DatabaseFile(test::StageDir() / "data").string()),
            shipped));
        // XDG_DATA_HOME points at the small disk, so the user's data folder, and the user's copy
        // in it, lands there.
        env = std::make_unique<test::ScopedEnv>(std::initializer_list<test::ScopedEnv::Setting>{
            {"XDG_DATA_HOME", disk->Path().toUtf8()},
            {"XDG_CONFIG_HOME", (tree.path() + QStringLiteral("/config")).toUtf8()}});
    }
    // Locating from bin/ treats the tree as an installed program, which the tests expect to use a
    // per-user database.
    location::DataFiles Files() const {
        return location::Locate(tree.path() + QStringLiteral("/bin"));
    }
};

// The disk is full before the first start. Preparing must report DiskFull for the user's database
// path, leave the shipped file unchanged, and leave behind neither the copy nor a ".part" file.
TEST_F(FullDiskStart, NoRoomForTheCopyIsADiskFullAndLeavesNothing) {
    const std::string before = Bytes(shipped.toStdString());
    disk->Fill();
    const location::DataFiles files = Files();
    ASSERT_TRUE(files.perUser);
    const location::Diagnosis found = location::PrepareDatabase(files);
    EXPECT_EQ(found.problem, Problem::DiskFull);
    EXPECT_EQ(found.file, files.database);
    EXPECT_TRUE(location::ProblemText(found).contains(QStringLiteral("磁盘已满")));
    EXPECT_EQ(Bytes(shipped.toStdString()), before);
    EXPECT_FALSE(QFileInfo::exists(files.database));
    EXPECT_FALSE(QFileInfo::exists(files.database + QStringLiteral(".part")));
}

// Room for the copy and no byte more: the start opens it, writing nothing; the first write
// fails as a full disk, not as damage, and leaves the file as it was.
TEST_F(FullDiskStart, RoomForTheCopyOnlyStartsAndAWriteFailsAsDiskFull) {
    const location::DataFiles files = Files();
    // With room available, the copy is made first; the disk is filled only afterwards, so the copy
    // exists but nothing more fits.
    ASSERT_EQ(location::PrepareDatabase(files).problem, Problem::None);
    disk->Fill();
    const fs::path copy = files.database.toStdString();
    const std::string before = Bytes(copy);
    {
        // The scope closes the connection before the journal and WAL files are checked below.
        db::TDMMain dm(copy.parent_path());
        EXPECT_FALSE(dm.ReadOnly());
        const auto categories = db::ReadCategoryTable(dm);
        ASSERT_FALSE(categories.empty());
        try {
            // Reaching the end of 200 inserts without an exception means the full disk accepted
            // writes, which is itself a failure.
            for (int i = 0; i < 200; ++i)
                db::InsertUnit(dm, "满" + std::to_string(i), categories.front().Id, 2, false,
                               std::nullopt);
            ADD_FAILURE() << "wrote to a full disk";
        } catch (const EDBEngineError &e) {
            EXPECT_EQ(location::ClassifyOpenFailure(files.database, e), Problem::DiskFull)
                << e.what();
        }
    }
    // The failed write must leave no -journal or -wal file behind, and the database bytes must be
    // unchanged.
    EXPECT_FALSE(fs::exists(copy.string() + "-journal"));
    EXPECT_FALSE(fs::exists(copy.string() + "-wal"));
    EXPECT_EQ(Bytes(copy), before);
}

} // namespace
