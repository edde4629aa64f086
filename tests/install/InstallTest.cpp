// The installed tree as Linux installs it: root's files under a prefix, ConvDesk started by
// an ordinary user who may write none of them; and the Debian package made from the build.

#include "SqlCipher.h"
#include "Statements.h"
#include "TestSupport.h"
#include "UntDM.h"

#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <iostream>
#include <map>

#include <pwd.h>
#include <unistd.h>

using namespace metrivo;

namespace {

const QString kBuildDir = QStringLiteral(METRIVO_BUILD_DIR);

// Runs a program to its end, both its channels in one output; a given environment is the
// program's whole environment, else it gets this process's.
test::ProgramRun RunProcess(const QString &program, const QStringList &args, int timeoutMs,
                            const QProcessEnvironment &env = {}) {
    return test::RunProgram(program, {.arguments = args,
                                      .environment = env,
                                      .inheritEnvironment = env.isEmpty(),
                                      .channels = QProcess::MergedChannels,
                                      .timeoutMs = timeoutMs});
}

// Every file below dir with its bytes, to show that nothing was written there.
std::map<QString, QByteArray> Snapshot(const QString &dir) {
    std::map<QString, QByteArray> files;
    QDirIterator it(dir, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        f.open(QIODevice::ReadOnly);
        files[it.filePath()] = f.readAll();
    }
    return files;
}

// An ordinary user with a home of its own in a temporary folder, and a way to run a program
// as that user. Skips the test when the tests do not run as root or there is no such user.
class OrdinaryUser : public ::testing::Test {
protected:
    QTemporaryDir tmp;
    QString home;
    uid_t uid = 0;
    gid_t gid = 0;

    void SetUp() override {
        if (geteuid() != 0)
            GTEST_SKIP() << "needs root: the installed tree must belong to root and ConvDesk "
                            "must run as another user";
        const passwd *user = getpwnam("nobody");
        if (!user)
            GTEST_SKIP() << "no second user: the user 'nobody' does not exist here";
        if (QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty())
            GTEST_SKIP() << "setpriv (util-linux) is not installed";
        uid = user->pw_uid;
        gid = user->pw_gid;
        // The user may pass through the temporary folder but write only its home.
        QFile::setPermissions(tmp.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                              QFile::ReadOther | QFile::ExeOther |
                                              QFile::ReadGroup | QFile::ExeGroup);
        home = tmp.path() + QStringLiteral("/home");
        ASSERT_TRUE(QDir().mkpath(home));
        ASSERT_EQ(chown(home.toLocal8Bit().constData(), uid, gid), 0);
    }

    QString DataFolder() const { return home + QStringLiteral("/.local/share/metrivo"); }
    QString ConfigFolder() const { return home + QStringLiteral("/.config/metrivo"); }

    QStringList AsUser(const QString &program, const QStringList &args) const {
        return QStringList{QStringLiteral("--reuid=%1").arg(uid),
                           QStringLiteral("--regid=%1").arg(gid), QStringLiteral("--clear-groups"),
                           QStringLiteral("--"), program} +
               args;
    }

    QProcessEnvironment UserEnvironment() const {
        QProcessEnvironment env;
        env.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
        env.insert(QStringLiteral("HOME"), home);
        env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/.local/share"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        return env;
    }

    // The start-up probe (ConvDesk's start-up with its boxes answered) placed into
    // programDir as root, run as the user: it picks the second category and closes.
    static QString PlaceProbeIn(const QString &programDir) {
        const QString probe = programDir + QStringLiteral("/ConvDeskProbe");
        QFile::remove(probe);
        EXPECT_TRUE(QFile::copy(QStringLiteral(METRIVO_STARTUP_PROBE), probe));
        return probe;
    }
    test::ProgramRun StartProbe(const QString &probe) const {
        return RunProcess(QStringLiteral("setpriv"), AsUser(probe, {QStringLiteral("switch")}),
                          30000, UserEnvironment());
    }

    // The installed command-line program, run as the user, prints expected for args.
    void ExpectConversion(const QString &bin, const QStringList &args,
                          const QString &expected) const {
        const test::ProgramRun run =
            RunProcess(QStringLiteral("setpriv"), AsUser(bin + QStringLiteral("/metrivo"), args),
                       30000, UserEnvironment());
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, 0) << run.Output().toStdString();
        EXPECT_EQ(run.Output().trimmed(), expected) << args.join(QLatin1Char(' ')).toStdString();
    }

    // A category switch and the close reached the user's own files.
    void ExpectSwitchKept(const test::ProgramRun &run) const {
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, 0) << run.Output().toStdString();
        EXPECT_FALSE(run.Output().contains(QStringLiteral("MODAL"))) << run.Output().toStdString();
        EXPECT_FALSE(run.Output().contains(QStringLiteral("BOX"))) << run.Output().toStdString();
        const qsizetype at = run.Output().indexOf(QStringLiteral("SWITCHED\t"));
        ASSERT_GE(at, 0) << run.Output().toStdString();
        const QString category =
            run.Output().mid(at + 9).section(QLatin1Char('\n'), 0, 0).trimmed();
        const QSettings ini(ConfigFolder() + QStringLiteral("/syscfg.ini"), QSettings::IniFormat);
        EXPECT_EQ(ini.value(QStringLiteral("Last/LbName")).toString(), category);
        EXPECT_EQ(ini.value(QStringLiteral("Last/LoadDate")).toString(),
                  QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
        db::Connection copy(DataFolder().toStdString() + "/Units.db", db::TablePassword(),
                            db::Connection::Mode::OpenReadOnly);
        db::Statement pair(copy, "select DW1 from LB where LBMC = ?");
        pair.BindText(1, category.toStdString());
        ASSERT_TRUE(pair.Step());
        EXPECT_FALSE(pair.ColumnText(0).empty()); // saved when the window closed
    }
};

TEST_F(OrdinaryUser, WorksFromTheInstalledTreeAndWritesOnlyInTheUsersFolders) {
    const QString prefix = tmp.path() + QStringLiteral("/prefix");
    const test::ProgramRun install = RunProcess(
        QStringLiteral("cmake"),
        {QStringLiteral("--install"), kBuildDir, QStringLiteral("--prefix"), prefix}, 120000);
    ASSERT_EQ(install.exitCode, 0) << install.Output().toStdString();
    const QString bin = prefix + QStringLiteral("/bin");
    const QString probe = PlaceProbeIn(bin);
    const auto before = Snapshot(prefix);
    // Before ConvDesk has made the user's copy, the command line reads the shipped database
    // and makes no copy of its own.
    ExpectConversion(bin, {QStringLiteral("5"), QStringLiteral("市斤"), QStringLiteral("千克")},
                     QStringLiteral("2.5"));
    EXPECT_FALSE(QFileInfo::exists(DataFolder() + QStringLiteral("/Units.db")));
    ExpectSwitchKept(StartProbe(probe));
    EXPECT_TRUE(QFileInfo(DataFolder() + QStringLiteral("/Units.db")).isFile());

    // The installed ConvDesk itself, started on a new day: it gets past the splash and
    // stays up, with nothing to log.
    QFile::remove(ConfigFolder() + QStringLiteral("/syscfg.ini"));
    test::OffscreenProgram convDesk(QStringLiteral("setpriv"),
                                    {.arguments = AsUser(bin + QStringLiteral("/ConvDesk"), {}),
                                     .environment = UserEnvironment(),
                                     .inheritEnvironment = false});
    ASSERT_TRUE(convDesk.Started());
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return QFile::exists(ConfigFolder() + QStringLiteral("/syscfg.ini")); }, 15000));
    QTest::qWait(4000); // the splash
    EXPECT_EQ(convDesk.Process().state(), QProcess::Running)
        << convDesk.Process().readAll().toStdString();
    convDesk.Stop();
    EXPECT_FALSE(QFile::exists(DataFolder() + QStringLiteral("/Error.log")));

    // Then it reads the user's copy: a unit the user added there is known to it.
    {
        db::TDMMain copy(DataFolder().toStdString());
        const auto categories = db::ReadCategoryTable(copy);
        ASSERT_FALSE(categories.empty());
        db::InsertUnit(copy, "用户尺", categories.front().Id, 0.5, false, std::nullopt);
    }
    ExpectConversion(bin, {QStringLiteral("2"), QStringLiteral("用户尺"), QStringLiteral("米")},
                     QStringLiteral("1"));

    EXPECT_EQ(Snapshot(prefix), before); // root's files: not a byte written, nothing added
}

// A portable folder the user may not write (unpacked by root): the user works on a copy.
TEST_F(OrdinaryUser, APortableFolderTheUserMayNotWriteGivesTheUserACopy) {
    const QString folder = tmp.path() + QStringLiteral("/portable");
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/data")));
    ASSERT_TRUE(QFile::copy(
        QString::fromStdString(db::TDMMain::DatabaseFile(test::StageDir() / "data").string()),
        folder + QStringLiteral("/data/Units.db")));
    const QString probe = PlaceProbeIn(folder);
    const auto before = Snapshot(folder);
    ExpectSwitchKept(StartProbe(probe));
    EXPECT_EQ(Snapshot(folder), before);
}

// The checks of the package cpack makes from the build folder. Making it takes most of the
// time, so one test makes it once and runs them all.
QString Field(const QString &deb, const char *name) {
    return RunProcess(QStringLiteral("dpkg-deb"),
                      {QStringLiteral("-f"), deb, QString::fromLatin1(name)}, 30000)
        .Output();
}

void ExpectInstalledTree(const QString &deb) {
    const QString contents =
        RunProcess(QStringLiteral("dpkg-deb"), {QStringLiteral("--contents"), deb}, 30000).Output();
    for (const char *path :
         {"./usr/bin/ConvDesk", "./usr/bin/TempTool", "./usr/bin/MoneyCaps", "./usr/bin/metrivo",
          "./usr/share/metrivo/Units.db", "./usr/share/metrivo/HELP.TXT",
          "./usr/share/applications/cn.metrivo.ConvDesk.desktop",
          "./usr/share/applications/cn.metrivo.TempTool.desktop",
          "./usr/share/applications/cn.metrivo.MoneyCaps.desktop",
          "./usr/share/icons/hicolor/48x48/apps/cn.metrivo.ConvDesk.png",
          "./usr/share/icons/hicolor/scalable/apps/cn.metrivo.ConvDesk.svg",
          "./usr/share/metainfo/cn.metrivo.ConvDesk.metainfo.xml",
          "./usr/share/doc/metrivo/copyright", "./usr/share/doc/metrivo/changelog.gz",
          "./usr/share/man/man1/ConvDesk.1.gz", "./usr/share/man/man1/TempTool.1.gz",
          "./usr/share/man/man1/MoneyCaps.1.gz", "./usr/share/man/man1/metrivo.1.gz"})
        EXPECT_TRUE(contents.contains(QLatin1String(path) + QLatin1Char('\n'))) << path;
    EXPECT_FALSE(contents.contains(QStringLiteral("Tools/")));
    EXPECT_FALSE(contents.contains(QStringLiteral("/data/")));

    const QString depends = Field(deb, "Depends");
    // SQLCipher and libcrypto are linked into the programs; the rest comes from the system.
    for (const char *package : {"libqt6widgets6", "libmpfr6", "qt6-qpa-plugins"})
        EXPECT_TRUE(depends.contains(QLatin1String(package))) << depends.toStdString();
}

// Every later catalogue must upgrade the package: the version carries the catalogue's date
// after the program's version, in a form dpkg orders between program releases.
void ExpectDatedVersion(const QString &deb) {
    QFile catalogue(QStringLiteral(METRIVO_SOURCE_DIR "/convdesk/data/units.catalogue"));
    ASSERT_TRUE(catalogue.open(QIODevice::ReadOnly));
    QString date;
    while (!catalogue.atEnd() && date.isEmpty()) {
        const QString line = QString::fromUtf8(catalogue.readLine()).trimmed();
        if (line.startsWith(QStringLiteral("version:")))
            date = line.mid(8).trimmed().remove(QLatin1Char('-'));
    }
    ASSERT_EQ(date.size(), 8) << date.toStdString();
    const std::string version = Field(deb, "Version").trimmed().toStdString();
    EXPECT_EQ(version, METRIVO_PROGRAM_VERSION "+" + date.toStdString());

    struct Order {
        const char *name;
        std::string other;
        const char *relation; // of this package's version to other
    };
    const std::string program = METRIVO_PROGRAM_VERSION;
    for (const Order &row : {
             Order{"upgrades the undated package of the same program", program, "gt"},
             Order{"stays below the next point release", program + ".1", "lt"},
         }) {
        const test::ProgramRun compare =
            RunProcess(QStringLiteral("dpkg"),
                       {QStringLiteral("--compare-versions"), QString::fromStdString(version),
                        QString::fromLatin1(row.relation), QString::fromStdString(row.other)},
                       30000);
        EXPECT_EQ(compare.exitCode, 0)
            << row.name << ": " << version << ' ' << row.relation << ' ' << row.other;
    }
}

// A summary, then lines of text each opened by a blank, as lintian reads them.
void ExpectIndentedDescription(const QString &deb) {
    const QStringList lines =
        Field(deb, "Description").split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_GE(lines.size(), 2) << "no extended description";
    EXPECT_FALSE(lines.front().trimmed().isEmpty());
    for (const QString &line : lines.mid(1)) {
        EXPECT_TRUE(line.startsWith(QLatin1Char(' '))) << line.toStdString();
        EXPECT_FALSE(line.trimmed().startsWith(QLatin1Char(';'))) << line.toStdString();
        EXPECT_LE(line.size(), 80) << line.toStdString();
    }
}

// lintian finds no error (E:); its warnings are shown in the test's output.
void ExpectLintianFindsNoError(const QString &deb) {
    if (QStandardPaths::findExecutable(QStringLiteral("lintian")).isEmpty())
        GTEST_SKIP() << "lintian is not installed (scripts/setup.sh installs it)";
    const test::ProgramRun lint = RunProcess(QStringLiteral("lintian"), {deb}, 600000);
    ASSERT_TRUE(lint.finished) << lint.Output().toStdString();
    QStringList errors;
    QStringList tags;
    for (const QString &line : lint.Output().split(QLatin1Char('\n'))) {
        if (line.startsWith(QStringLiteral("E: ")))
            errors << line;
        if (line.size() > 2 && line.at(1) == QLatin1Char(':'))
            tags << line;
    }
    EXPECT_TRUE(errors.isEmpty()) << lint.Output().toStdString();
    if (!tags.isEmpty())
        std::cout << "lintian:\n" << tags.join(QLatin1Char('\n')).toStdString() << std::endl;
}

TEST(DebianPackage, HoldsTheInstalledTreeWithDatedVersionAndPassesLintian) {
    for (const char *tool : {"cpack", "dpkg-deb", "dpkg-shlibdeps"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            GTEST_SKIP() << tool << " is not installed (scripts/setup.sh installs it)";
    QTemporaryDir out;
    const test::ProgramRun pack =
        RunProcess(QStringLiteral("cpack"),
                   {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("-B"), out.path(),
                    QStringLiteral("--config"), kBuildDir + QStringLiteral("/CPackConfig.cmake")},
                   120000);
    ASSERT_EQ(pack.exitCode, 0) << pack.Output().toStdString();
    const QStringList debs = QDir(out.path()).entryList({QStringLiteral("*.deb")});
    ASSERT_EQ(debs.size(), 1);
    const QString deb = out.path() + QLatin1Char('/') + debs.front();

    {
        SCOPED_TRACE("installed tree");
        ExpectInstalledTree(deb);
    }
    {
        SCOPED_TRACE("version");
        ExpectDatedVersion(deb);
    }
    {
        SCOPED_TRACE("description");
        ExpectIndentedDescription(deb);
    }
    {
        SCOPED_TRACE("lintian");
        ExpectLintianFindsNoError(deb);
    }
}

TEST(InstalledMetadata, DesktopEntriesAndAppStreamAreValid) {
    const QString source = QStringLiteral(METRIVO_SOURCE_DIR "/packaging");
    const QStringList entries = QDir(source).entryList({QStringLiteral("*.desktop")});
    const QStringList metainfo = QDir(source).entryList({QStringLiteral("*.metainfo.xml")});
    EXPECT_EQ(entries.size(), 3);
    EXPECT_EQ(metainfo.size(), 3);
    if (!QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate")).isEmpty()) {
        for (const QString &entry : entries) {
            const test::ProgramRun run = RunProcess(QStringLiteral("desktop-file-validate"),
                                                    {source + QLatin1Char('/') + entry}, 30000);
            EXPECT_EQ(run.exitCode, 0) << run.Output().toStdString();
            EXPECT_TRUE(run.Output().isEmpty()) << run.Output().toStdString();
        }
    }
    if (!QStandardPaths::findExecutable(QStringLiteral("appstreamcli")).isEmpty()) {
        for (const QString &file : metainfo) {
            const test::ProgramRun run =
                RunProcess(QStringLiteral("appstreamcli"),
                           {QStringLiteral("validate"), QStringLiteral("--no-net"),
                            source + QLatin1Char('/') + file},
                           30000);
            EXPECT_EQ(run.exitCode, 0) << run.Output().toStdString();
        }
    }
}

} // namespace
