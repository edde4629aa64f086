// Which layout a program folder is, and where its files then live.

#include "DataLocation.h"
#include "TestSupport.h"

#include <QCoreApplication>
#include <QDir>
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

} // namespace
