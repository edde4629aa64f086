// The command line's Qt-free search for the database agrees with ConvDesk's own.

#include "ReadOnlyLocation.h"
#include "DataLocation.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace metrivo::location;

namespace {

// What a reader of the database should open, by ConvDesk's rules.
QString ConvDeskDatabase(const QString &programDir) {
    // Uses the user's copy only when the layout is per-user and the copy already exists; otherwise
    // it uses the shipped file.
    const DataFiles files = Locate(programDir);
    return files.perUser && QFileInfo::exists(files.database) ? files.database
                                                              : files.shippedDatabase;
}

// Creates any missing parent folders and an empty file.
void Touch(const QString &file) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(file).absolutePath()));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

struct HomeCase {
    const char *name;
    bool xdgDataHome; // set, or left to ~/.local/share
    bool userCopy;    // ConvDesk has made the user's copy
};

class ReadOnlyLocationTest : public ::testing::TestWithParam<HomeCase> {};

TEST_P(ReadOnlyLocationTest, FindsTheDatabaseConvDeskWorksOn) {
    const HomeCase &c = GetParam();
    QTemporaryDir home, tree;
    const QString data = home.path() + QStringLiteral("/xdg-data");
    // When the optional is empty, XDG_DATA_HOME is left unset, so the user's data folder follows
    // HOME.
    metrivo::test::ScopedEnv env{
        {"HOME", home.path().toUtf8()},
        {"XDG_DATA_HOME", c.xdgDataHome ? std::optional(data.toUtf8()) : std::nullopt}};
    QDir root(tree.path());
    Touch(root.filePath(QStringLiteral("share/metrivo/Units.db")));
    ASSERT_TRUE(root.mkpath(QStringLiteral("bin")));
    Touch(root.filePath(QStringLiteral("portable/data/Units.db")));
    // Has to come after the environment is set, because UserDataFolder() reads it.
    if (c.userCopy)
        Touch(QDir(UserDataFolder()).filePath(QStringLiteral("Units.db")));

    // Both paths pass through cleanPath, so separators or "." segments in either one cannot cause
    // a mismatch.
    EXPECT_EQ(QDir::cleanPath(QString::fromStdString(UserDataFolderPath().string())),
              QDir::cleanPath(UserDataFolder()));
    // "bin" sits beside share/metrivo and "portable" holds data/Units.db, so both layouts are
    // checked against ConvDesk's choice.
    for (const char *folder : {"bin", "portable"}) {
        const QString programDir = root.filePath(QString::fromLatin1(folder));
        EXPECT_EQ(QString::fromStdString(DatabaseToRead(programDir.toStdString()).string()),
                  QDir::cleanPath(ConvDeskDatabase(programDir)))
            << folder;
    }
    if (c.userCopy) { // the installed program reads the user's copy, whichever way found
        EXPECT_TRUE(DatabaseToRead(root.filePath(QStringLiteral("bin")).toStdString())
                        .string()
                        .starts_with(home.path().toStdString()));
    }
}

// Covers XDG_DATA_HOME set or unset, each with and without the user's copy. Each test is named by
// its row's name.
INSTANTIATE_TEST_SUITE_P(Homes, ReadOnlyLocationTest,
                         ::testing::Values(HomeCase{"XdgDataHome", true, false},
                                           HomeCase{"XdgDataHomeWithCopy", true, true},
                                           HomeCase{"DotLocalShare", false, false},
                                           HomeCase{"DotLocalShareWithCopy", false, true}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
