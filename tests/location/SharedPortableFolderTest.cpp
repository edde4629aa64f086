// A portable folder shared by two users: its owner, who may write it, and another user who
// may only read it and so works on an own copy. That user's first start happens while the
// shipped file is locked by the owner, so its first upgrade check fails; what the user then
// deletes or renames must stay so at the first upgrade that succeeds.

#include "SqlCipher.h"
#include "TestSupport.h"
#include "UntDM.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <pwd.h>
#include <unistd.h>

using namespace metrivo;

namespace {

long long Count(db::Connection &c, const std::string &sql, const std::string &name = {}) {
    db::Statement s(c, sql);
    if (!name.empty())
        s.BindText(1, name);
    return s.Step() ? s.ColumnInt(0) : -1;
}

class SharedPortableFolder : public ::testing::Test {
protected:
    QTemporaryDir tmp;
    QString folder; // the portable folder, the owner's (root's)
    QString home;   // the other user's home
    uid_t uid = 0;
    gid_t gid = 0;

    void SetUp() override {
        if (geteuid() != 0)
            GTEST_SKIP() << "needs root: the folder must belong to one user and the program "
                            "run as another";
        const passwd *user = getpwnam("nobody");
        if (!user)
            GTEST_SKIP() << "no second user: the user 'nobody' does not exist here";
        if (QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
            GTEST_SKIP() << "setpriv (util-linux) is not installed";
        uid = user->pw_uid;
        gid = user->pw_gid;
        const auto readOnly = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                              QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                              QFile::ExeOther;
        QFile::setPermissions(tmp.path(), readOnly);
        folder = tmp.path() + QStringLiteral("/portable");
        ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/data")));
        ASSERT_TRUE(
            QFile::copy(QString::fromStdString((test::StageDir() / "data" / "Units.db").string()),
                        folder + QStringLiteral("/data/Units.db")));
        ASSERT_TRUE(QFile::copy(QStringLiteral(METRIVO_STARTUP_PROBE),
                                folder + QStringLiteral("/ConvDeskProbe")));
        // The other user may read and run what is in the folder, and write nothing there.
        QFile::setPermissions(folder + QStringLiteral("/data/Units.db"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                  QFile::ReadOther);
        home = tmp.path() + QStringLiteral("/home");
        // Today's splash already seen: each start goes straight to the main window.
        ASSERT_TRUE(QDir().mkpath(home + QStringLiteral("/.config/metrivo")));
        QFile ini(home + QStringLiteral("/.config/metrivo/syscfg.ini"));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Last]\nLoadDate=" +
                  QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")).toUtf8() + "\n");
        ini.close();
        for (const QString &path : {home, home + QStringLiteral("/.config"),
                                    home + QStringLiteral("/.config/metrivo"), ini.fileName()})
            ASSERT_EQ(chown(path.toLocal8Bit().constData(), uid, gid), 0);
    }

    std::string Shipped() const {
        return (folder + QStringLiteral("/data/Units.db")).toStdString();
    }
    std::string Copy() const {
        return (home + QStringLiteral("/.local/share/metrivo/Units.db")).toStdString();
    }

    // ConvDesk's start as the other user, up to its main window.
    test::ProgramRun StartAsOtherUser() const {
        QProcessEnvironment env;
        env.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
        env.insert(QStringLiteral("HOME"), home);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        return test::RunProgram(
            QStringLiteral("setpriv"),
            {.arguments = {QStringLiteral("--reuid=%1").arg(uid),
                           QStringLiteral("--regid=%1").arg(gid), QStringLiteral("--clear-groups"),
                           QStringLiteral("--"), folder + QStringLiteral("/ConvDeskProbe")},
             .environment = env,
             .inheritEnvironment = false,
             .channels = QProcess::MergedChannels});
    }
};

TEST_F(SharedPortableFolder, AFailedFirstUpgradeCheckNeverUndoesTheUsersChanges) {
    {
        db::Connection shipped(Shipped(), db::TablePassword(), db::Connection::Mode::OpenReadOnly);
        ASSERT_EQ(Count(shipped, "select count(*) from DW where DWMC = ?", "市尺"), 1);
        ASSERT_EQ(Count(shipped, "select count(*) from LB where LBMC = ?", "质量"), 1);
    }
    {
        // The owner holds the shipped file locked while the other user starts for the first
        // time: the copy is made, the check for a newer catalogue fails.
        db::Connection owner(Shipped(), db::TablePassword(), db::Connection::Mode::OpenExisting);
        owner.Execute("PRAGMA locking_mode = EXCLUSIVE");
        owner.Execute("BEGIN EXCLUSIVE");
        const test::ProgramRun first = StartAsOtherUser();
        ASSERT_TRUE(first.finished);
        EXPECT_EQ(first.exitCode, 0) << first.Output().toStdString();
        EXPECT_TRUE(first.Output().contains(QStringLiteral("MAIN")))
            << first.Output().toStdString();
        owner.Execute("ROLLBACK");
    }
    ASSERT_TRUE(QFile::exists(QString::fromStdString(Copy())));
    EXPECT_TRUE(QFile::exists(home + QStringLiteral("/.local/share/metrivo/Error.log")))
        << "the first start's upgrade check failed, and was logged";
    {
        // The user deletes 市尺 and renames 质量.
        db::Connection copy(Copy(), db::TablePassword(), db::Connection::Mode::OpenExisting);
        db::Statement unit(copy, "delete from DW where DWMC = ?");
        unit.BindText(1, "市尺");
        unit.Step();
        db::Statement category(copy, "update LB set LBMC = ? where LBMC = ?");
        category.BindText(1, "重量");
        category.BindText(2, "质量");
        category.Step();
    }
    {
        // A newer version of the folder: a later data version and one new unit.
        db::Connection shipped(Shipped(), db::TablePassword(), db::Connection::Mode::OpenExisting);
        shipped.Execute("update DW set DWMC = '2099-01-01' where DWID = -100 and SSLBID = -100");
        shipped.Execute("insert into DW (DWMC, SSLBID, JBBZ, Jbdw, DYJLDWID) "
                        "select '新尺', SSLBID, JBBZ * 2, 0, DWID from DW where DWMC = '米'");
    }
    const test::ProgramRun upgraded = StartAsOtherUser();
    ASSERT_TRUE(upgraded.finished);
    EXPECT_EQ(upgraded.exitCode, 0) << upgraded.Output().toStdString();

    db::Connection copy(Copy(), db::TablePassword(), db::Connection::Mode::OpenReadOnly);
    EXPECT_EQ(Count(copy, "select count(*) from DW where DWID = -100 and DWMC = ?", "2099-01-01"),
              1)
        << "the upgrade itself ran";
    EXPECT_EQ(Count(copy, "select count(*) from DW where DWMC = ?", "新尺"), 1);
    EXPECT_EQ(Count(copy, "select count(*) from DW where DWMC = ?", "市尺"), 0);
    EXPECT_EQ(Count(copy, "select count(*) from LB where LBMC = ?", "质量"), 0);
    EXPECT_EQ(Count(copy, "select count(*) from LB where LBMC = ?", "重量"), 1);
}

} // namespace
