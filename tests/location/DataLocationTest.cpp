// Which layout a program folder is, and where its files then live.

#include "DataLocation.h"
#include "ReadOnlyLocation.h"
#include "SqlCipher.h"
#include "TestSupport.h"
#include "UntDM.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace metrivo::location;

namespace {

// The user's folders pointed into a temporary home for the lifetime of the object.
class TemporaryHome {
public:
    QString Path() const { return home_.path(); }

private:
    QTemporaryDir home_;
    metrivo::test::ScopedEnv env_{
        {"XDG_DATA_HOME", (home_.path() + QStringLiteral("/data")).toUtf8()},
        {"XDG_CONFIG_HOME", (home_.path() + QStringLiteral("/config")).toUtf8()}};
};

TEST(Locate, TellsTheLayoutsApartByWhatLiesBesideTheProgram) {
    TemporaryHome home;
    QTemporaryDir tree;
    QDir root(tree.path());
    ASSERT_TRUE(root.mkpath(QStringLiteral("bin")));
    ASSERT_TRUE(root.mkpath(QStringLiteral("share/metrivo")));
    ASSERT_TRUE(root.mkpath(QStringLiteral("portable/data")));

    const DataFiles installed = Locate(root.filePath(QStringLiteral("bin")));
    EXPECT_EQ(installed.layout, Layout::Installed);
    EXPECT_TRUE(installed.perUser);
    EXPECT_EQ(installed.shippedDatabase, root.filePath(QStringLiteral("share/metrivo/Units.db")));
    EXPECT_EQ(installed.database, home.Path() + QStringLiteral("/data/metrivo/Units.db"));
    EXPECT_EQ(installed.settingsFile, home.Path() + QStringLiteral("/config/metrivo/syscfg.ini"));
    EXPECT_EQ(installed.errorLog, home.Path() + QStringLiteral("/data/metrivo/Error.log"));
    EXPECT_EQ(installed.helpFile, root.filePath(QStringLiteral("share/metrivo/HELP.TXT")));
    EXPECT_EQ(installed.toolsDir, root.filePath(QStringLiteral("bin")));

    const QString folder = root.filePath(QStringLiteral("portable"));
    const DataFiles portable = Locate(folder);
    EXPECT_EQ(portable.layout, Layout::Portable);
    EXPECT_FALSE(portable.perUser); // root may write anywhere; other users: see the install test
    EXPECT_EQ(portable.database, folder + QStringLiteral("/data/Units.db"));
    EXPECT_EQ(portable.shippedDatabase, portable.database);
    EXPECT_EQ(portable.settingsFile, folder + QStringLiteral("/syscfg.ini"));
    EXPECT_EQ(portable.errorLog, folder + QStringLiteral("/Error.log"));
    EXPECT_EQ(portable.helpFile, folder + QStringLiteral("/HELP.TXT"));
    EXPECT_EQ(portable.toolsDir, folder + QStringLiteral("/Tools"));

    // A portable folder unpacked into bin/ of an installation stays portable.
    ASSERT_TRUE(root.mkpath(QStringLiteral("bin/data")));
    EXPECT_EQ(Locate(root.filePath(QStringLiteral("bin"))).layout, Layout::Portable);

    // The running program's own names are left as they were.
    EXPECT_NE(QCoreApplication::applicationName(), QStringLiteral("metrivo"));
}

QByteArray FileHash(const QString &file) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

long long Count(const QString &file, const char *sql) {
    metrivo::db::Connection c(file.toStdString(), metrivo::db::TablePassword(),
                              metrivo::db::Connection::Mode::OpenReadOnly);
    metrivo::db::Statement s(c, sql);
    return s.Step() ? s.ColumnInt(0) : -1;
}

// `cmake --install --prefix ~/.local`: share/metrivo of the installation is the user's data
// folder. The user's copy must not be the installed file, which the next install replaces.
TEST(Locate, AnInstallIntoTheUsersDataFolderKeepsTheCopyApart) {
    QTemporaryDir prefix;
    QDir root(prefix.path());
    metrivo::test::ScopedEnv env{
        {"XDG_DATA_HOME", root.filePath(QStringLiteral("share")).toUtf8()},
        {"XDG_CONFIG_HOME", root.filePath(QStringLiteral("config")).toUtf8()}};
    ASSERT_TRUE(root.mkpath(QStringLiteral("bin")));
    ASSERT_TRUE(root.mkpath(QStringLiteral("share/metrivo")));
    const QString shipped = root.filePath(QStringLiteral("share/metrivo/Units.db"));
    ASSERT_TRUE(QFile::copy(
        QString::fromStdString((metrivo::test::StageDir() / "data" / "Units.db").string()),
        shipped));
    const QByteArray installed = FileHash(shipped);
    const QString bin = root.filePath(QStringLiteral("bin"));

    const DataFiles files = Locate(bin);
    EXPECT_EQ(files.layout, Layout::Installed);
    ASSERT_TRUE(files.perUser);
    EXPECT_EQ(files.shippedDatabase, shipped);
    EXPECT_EQ(files.database, root.filePath(QStringLiteral("share/metrivo/user/Units.db")));
    EXPECT_EQ(files.errorLog, root.filePath(QStringLiteral("share/metrivo/user/Error.log")));
    // The command line reads the shipped file until the copy exists, then the copy.
    EXPECT_EQ(QString::fromStdString(DatabaseToRead(bin.toStdString()).string()), shipped);

    ASSERT_EQ(PrepareDatabase(files).problem, Problem::None);
    EXPECT_EQ(QString::fromStdString(DatabaseToRead(bin.toStdString()).string()), files.database);
    {
        metrivo::db::TDMMain copy(QFileInfo(files.database).filesystemAbsolutePath());
        copy.Database().Execute("update LB set LBMC = '我的类别' where LBID = "
                                "(select min(LBID) from LB)");
    }
    EXPECT_EQ(FileHash(shipped), installed);
    EXPECT_EQ(Count(files.database, "select count(*) from LB where LBMC = '我的类别'"), 1);
}

// The record of what the copy was offered is made with the copy, holding every name in it,
// and the copy is otherwise the shipped file's rows.
TEST(PrepareDatabase, ANewCopyRecordsEveryNameItWasOffered) {
    TemporaryHome home;
    QTemporaryDir tree;
    QDir root(tree.path());
    ASSERT_TRUE(root.mkpath(QStringLiteral("bin")));
    ASSERT_TRUE(root.mkpath(QStringLiteral("share/metrivo")));
    const QString shipped = root.filePath(QStringLiteral("share/metrivo/Units.db"));
    ASSERT_TRUE(QFile::copy(
        QString::fromStdString((metrivo::test::StageDir() / "data" / "Units.db").string()),
        shipped));
    const DataFiles files = Locate(root.filePath(QStringLiteral("bin")));
    ASSERT_EQ(PrepareDatabase(files).problem, Problem::None);
    EXPECT_FALSE(QFile::exists(files.database + QStringLiteral(".part")));
    EXPECT_EQ(Count(files.database, "select count(*) from GXJL where DWMC = ''"),
              Count(shipped, "select count(*) from LB"));
    EXPECT_EQ(Count(files.database, "select count(*) from GXJL where DWMC <> ''"),
              Count(shipped, "select count(*) from DW join LB on LBID = SSLBID"));
    // Nothing else differs from the shipped rows.
    QStringList copyRows =
        QString::fromStdString(metrivo::test::DumpUnitDatabase(files.database.toStdString()))
            .split(QLatin1Char('\n'));
    copyRows.removeIf([](const QString &row) { return row.startsWith(QStringLiteral("GXJL|")); });
    EXPECT_EQ(copyRows.join(QLatin1Char('\n')).toStdString(),
              metrivo::test::DumpUnitDatabase(shipped.toStdString()));
}

} // namespace
