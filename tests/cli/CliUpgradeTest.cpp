// metrivo after the installed catalogue was upgraded, before ConvDesk has run: it reads the
// new units at once, says so once, and brings them into the user's copy when it may.
#include "CliProcess.h"
#include "ShippedMerge.h"
#include "SqlCipher.h"
#include "UntDM.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include <pwd.h>
#include <unistd.h>

using namespace metrivo;
namespace fs = std::filesystem;

namespace {

std::string FileBytes(const fs::path &file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

std::size_t Occurrences(const std::string &text, const std::string &part) {
    std::size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

long long Count(const fs::path &file, const std::string &sql, const std::string &name) {
    db::Connection c(file, db::TablePassword(), db::Connection::Mode::OpenReadOnly);
    db::Statement s(c, sql);
    s.BindText(1, name);
    return s.Step() ? s.ColumnInt(0) : -1;
}

QStringList Args(std::initializer_list<const char *> words) {
    QStringList list;
    for (const char *word : words)
        list << QString::fromUtf8(word);
    return list;
}

// An installed tree (bin/metrivo, share/metrivo/Units.db) whose shipped catalogue is newer
// than the user's copy: a later data version and the new unit 新尺 (2 米).
class UpgradedInstall : public ::testing::Test {
protected:
    QTemporaryDir tmp;
    fs::path root = tmp.path().toStdString();
    fs::path bin = root / "prefix" / "bin";
    fs::path shipped = root / "prefix" / "share" / "metrivo" / "Units.db";
    fs::path userData = root / "home" / "share";
    fs::path copy = userData / "metrivo" / "Units.db";

    void SetUp() override {
        fs::create_directories(bin);
        fs::create_directories(shipped.parent_path());
        fs::create_directories(copy.parent_path());
        fs::copy_file(test::StagedMetrivo(), bin / "metrivo");
        const fs::path staged = db::TDMMain::DatabaseFile(test::StageDir() / "data");
        fs::copy_file(staged, shipped);
        fs::copy_file(staged, copy);
        db::Connection c(shipped, db::TablePassword(), db::Connection::Mode::OpenExisting);
        c.Execute("update DW set DWMC = '2099-01-01' where DWID = -100 and SSLBID = -100");
        c.Execute("insert into DW (DWMC, SSLBID, JBBZ, Jbdw, DYJLDWID) "
                  "select '新尺', SSLBID, JBBZ * 2, 0, DWID from DW where DWMC = '米'");
    }

    std::string Program() const { return (bin / "metrivo").string(); }
};

TEST_F(UpgradedInstall, TheNewUnitsAreReadAndMergedIntoAWritableCopy) {
    test::ScopedEnv env{{"XDG_DATA_HOME", QByteArray::fromStdString(userData.string())}};
    {
        // The copy as ConvDesk makes it, then changed by the user.
        db::Connection c(copy, db::TablePassword(), db::Connection::Mode::OpenExisting);
        db::RecordOfferedNames(c);
        c.Execute("update DW set DWMC = '我的尺' where DWMC = '市尺'");
    }
    // A call that needs no database leaves the copy alone.
    const std::string before = FileBytes(copy);
    const auto money = test::RunMetrivo(Program(), Args({"money", "5"}));
    EXPECT_EQ(money.out, "伍元整\n");
    EXPECT_EQ(money.err, "");
    EXPECT_EQ(FileBytes(copy), before);

    const auto first = test::RunMetrivo(Program(), Args({"2", "新尺", "米"}));
    EXPECT_EQ(first.status, 0) << first.err;
    EXPECT_EQ(first.out, "4\n");
    EXPECT_EQ(Occurrences(first.err, "metrivo: "), 1u) << first.err;
    EXPECT_NE(first.err.find("2099-01-01"), std::string::npos) << first.err;
    EXPECT_NE(first.err.find("并入"), std::string::npos) << first.err;

    const auto second = test::RunMetrivo(Program(), Args({"2", "新尺", "米"}));
    EXPECT_EQ(second.out, "4\n");
    EXPECT_EQ(second.err, "") << "said once only";

    EXPECT_EQ(Count(copy, "select count(*) from DW where DWMC = ?", "新尺"), 1);
    EXPECT_EQ(Count(copy, "select count(*) from DW where DWID = -100 and DWMC = ?", "2099-01-01"),
              1);
    // The user's own change stays: the renamed unit does not come back beside it.
    EXPECT_EQ(Count(copy, "select count(*) from DW where DWMC = ?", "我的尺"), 1);
    EXPECT_EQ(Count(copy, "select count(*) from DW where DWMC = ?", "市尺"), 0);
}

// The user may not write the copy (here: another user owns it): the new rows are read for
// the run only, every run says so, and nothing is written or left behind.
TEST_F(UpgradedInstall, AReadOnlyCopyGetsTheNewUnitsInMemory) {
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root: the copy must belong to another user than metrivo runs as";
    const passwd *user = getpwnam("nobody");
    if (!user)
        GTEST_SKIP() << "no second user: the user 'nobody' does not exist here";
    if (QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
        GTEST_SKIP() << "setpriv (util-linux) is not installed";
    QFile::setPermissions(tmp.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                          QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                          QFile::ExeOther);
    const std::string before = FileBytes(copy);
    const auto leftovers = [] {
        return QDir(QStringLiteral("/dev/shm"))
            .entryList({QStringLiteral("metrivo-*")}, QDir::Dirs | QDir::Hidden)
            .size();
    };
    const qsizetype leftBefore = leftovers();

    QProcessEnvironment env;
    env.insert(QStringLiteral("XDG_DATA_HOME"), QString::fromStdString(userData.string()));
    env.insert(QStringLiteral("HOME"), QString::fromStdString((root / "home").string()));
    for (int run = 0; run < 2; ++run) {
        test::OffscreenProgram metrivo(QStringLiteral("setpriv"),
                                       {QStringLiteral("--reuid=%1").arg(user->pw_uid),
                                        QStringLiteral("--regid=%1").arg(user->pw_gid),
                                        QStringLiteral("--clear-groups"), QStringLiteral("--"),
                                        QString::fromStdString(Program()), QStringLiteral("2"),
                                        QStringLiteral("新尺"), QStringLiteral("米")},
                                       env);
        ASSERT_TRUE(metrivo.Started());
        ASSERT_TRUE(metrivo.Process().waitForFinished(60000));
        const std::string err = metrivo.Process().readAllStandardError().toStdString();
        EXPECT_EQ(metrivo.Process().exitCode(), 0) << err;
        EXPECT_EQ(metrivo.Process().readAllStandardOutput().toStdString(), "4\n") << err;
        EXPECT_EQ(Occurrences(err, "metrivo: "), 1u) << err;
        EXPECT_NE(err.find("不能写入"), std::string::npos) << err;
    }
    EXPECT_EQ(FileBytes(copy), before);
    EXPECT_EQ(leftovers(), leftBefore);
}

} // namespace
