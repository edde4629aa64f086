// ConvDesk's start-up: the presence test of the unit database, the daily splash driven by
// LoadDate in syscfg.ini, and the order of the windows, run as real processes on a
// temporary copy of the staged tree.

#include "Startup.h"
#include "DataLocation.h"
#include "GlobalScopes.h"
#include "ProgramDir.h"
#include "Statements.h"
#include "TApplication.h"
#include "TestSupport.h"
#include "UntDM.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include <sys/mount.h>

using namespace metrivo;
namespace fs = std::filesystem;

namespace {

// The refusal text expected whenever the unit database is not there, shown under the title 错误.
const QString kDataMissing = QStringLiteral("数据文件丢失,系统不能被正常启动,请重新安装本软件!");

QString Path(const fs::path &path) {
    return QString::fromStdString(path.string());
}

// The form in which the probe reports LoadDate when it writes today's date.
QString Today() {
    return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
}

// The refusal as the user sees it: the real box, in process.
TEST(Startup, MissingDatabaseShowsTheBoxAndStartsNothing) {
    // Three trees with no usable database file: no data folder, an empty data folder, and a folder
    // at the database's path.
    const struct {
        const char *name;
        std::function<void(const fs::path &root)> prepare;
    } cases[] = {
        {"no data folder", [](const fs::path &) {}},
        {"data folder without the database",
         [](const fs::path &root) { fs::create_directories(root / "data"); }},
        {"a folder in the database's place",
         [](const fs::path &root) {
             fs::create_directories(db::TDMMain::DatabaseFile(root / "data"));
         }},
    };
    // Should the start-up wrongly go on, its windows and loop must not block the test.
    QTimer guard;
    guard.setInterval(3000);
    QObject::connect(&guard, &QTimer::timeout, qApp, [] {
        if (QWidget *modal = QApplication::activeModalWidget())
            modal->close();
        QCoreApplication::quit();
    });
    guard.start();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh folder per case, so no case sees another's files.
        QTemporaryDir dir;
        const fs::path root = dir.path().toStdString();
        c.prepare(root);
        auto seen = test::CloseNextMessageBox();
        {
            // The program folder points at this case's tree only during RunStartup; 1 is the
            // refusal's exit code.
            const test::ProgramDirScope programDir(dir.path());
            EXPECT_EQ(app::RunStartup(*TApplication::Instance()), 1);
        }
        ASSERT_TRUE(seen->shown);
        EXPECT_EQ(seen->title, QStringLiteral("错误"));
        EXPECT_EQ(seen->text, kDataMissing);
        EXPECT_EQ(seen->icon, QMessageBox::Critical);
        // The refusal comes before any data module is made.
        EXPECT_EQ(db::DMMain, nullptr);
        // No top-level window is left visible, so neither splash nor main window was shown.
        for (const QWidget *window : QApplication::topLevelWidgets())
            EXPECT_FALSE(window->isVisible()) << window->metaObject()->className();
        // The refusal also comes before LoadDate would be written.
        EXPECT_FALSE(fs::exists(root / "syscfg.ini"));
    }
}

// The probe's run, its lines on standard output; its standard error goes to the test's.
test::ProgramRun RunProbe(const QString &program, const QProcessEnvironment &env = {}) {
    // The probe's standard error is forwarded to the test's, and the run is given up to twenty
    // seconds.
    return test::RunProgram(
        program,
        {.environment = env, .channels = QProcess::ForwardedErrorChannel, .timeoutMs = 20000});
}

// A temporary tree with the staged database and the start-up probe as its program.
class ProbeTree {
public:
    // Copies the probe into the tree's root, so the probe's own folder is the tree with its staged
    // data.
    ProbeTree() {
        program_ = QDir(Path(data_.Root())).filePath(QStringLiteral("ConvDeskProbe"));
        QFile::copy(QStringLiteral(METRIVO_STARTUP_PROBE), program_);
    }
    QString Root() const { return Path(data_.Root()); }
    QString File(const QString &name) const { return QDir(Root()).filePath(name); }
    fs::path DatabaseFile() const { return db::TDMMain::DatabaseFile(data_.DataDir()); }
    test::ProgramRun Start() const { return RunProbe(program_); }

private:
    test::TempDataDir data_;
    QString program_;
};

// A text as the probe writes it: line breaks as \\n.
QString OneLine(QString text) {
    return text.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
}

// Keeps the matching lines in their original order.
QStringList Starting(const QStringList &lines, const QString &prefix) {
    QStringList found;
    for (const QString &line : lines)
        if (line.startsWith(prefix))
            found << line;
    return found;
}

struct SplashCase {
    const char *name;
    std::function<void(const ProbeTree &)> prepare;
    // Whether the SPLASH and SPLASH-CLOSED lines are expected before MAIN.
    bool splash;
};

// Writes raw bytes, so each case controls line endings and date form exactly. The ASSERT only
// leaves this helper.
void WriteIni(const ProbeTree &tree, const QByteArray &content) {
    QFile ini(tree.File(QStringLiteral("syscfg.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(content);
}

// A [Last] section with CRLF endings. The format argument lets a case write today with or without
// leading zeros.
QByteArray LoadDateIni(const QDate &date, const char *format) {
    return "[Last]\r\nLbName=长度\r\nLoadDate=" + date.toString(QLatin1String(format)).toUtf8() +
           "\r\n";
}

// Lets gtest print a case by its name in failure messages.
void PrintTo(const SplashCase &c, std::ostream *os) {
    *os << c.name;
}

class StartupSplash : public ::testing::TestWithParam<SplashCase> {};

TEST_P(StartupSplash, ShowsOncePerDayBeforeTheDataModuleAndTheMainWindow) {
    const SplashCase &c = GetParam();
    ProbeTree tree;
    c.prepare(tree);
    const test::ProgramRun run = tree.Start();
    ASSERT_TRUE(run.finished) << run.Lines().join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(run.exitCode, 0);
    // No MODAL line means no message box appeared during a normal start.
    EXPECT_TRUE(Starting(run.Lines(), QStringLiteral("MODAL")).isEmpty())
        << run.Lines().join(QLatin1Char('|')).toStdString();

    QStringList expected;
    if (c.splash) {
        // When syscfg.ini is a folder, LoadDate cannot be written, and the probe reports it empty.
        const bool writable = QFileInfo(tree.File(QStringLiteral("syscfg.ini"))).isFile() ||
                              !QFileInfo::exists(tree.File(QStringLiteral("syscfg.ini")));
        // LoadDate is written before the splash shows; nothing else exists yet.
        expected << QStringLiteral("SPLASH\t") + (writable ? Today() : QString()) +
                        QStringLiteral("\tnone")
                 << QStringLiteral("SPLASH-CLOSED\t61");
    }
    // Every case ends the same way: the main window shows, then the probe exits with 0.
    expected << QStringLiteral("MAIN") << QStringLiteral("EXIT\t0");
    EXPECT_EQ(run.Lines(), expected);

    // Wherever syscfg.ini is a real file after the run, it holds today, whether it was written or
    // was already today.
    if (QFileInfo(tree.File(QStringLiteral("syscfg.ini"))).isFile()) {
        EXPECT_EQ(app::ReadLoadDate(tree.File(QStringLiteral("syscfg.ini"))), QDate::currentDate());
    }
}

// Across these cases, only a LoadDate equal to today suppresses the splash; an earlier date, a
// later date and text that is no date all show it.
INSTANTIATE_TEST_SUITE_P(
    LoadDate, StartupSplash,
    ::testing::Values(
        SplashCase{"NoSettingsFile", [](const ProbeTree &) {}, true},
        SplashCase{"Yesterday",
                   [](const ProbeTree &t) {
                       WriteIni(t, LoadDateIni(QDate::currentDate().addDays(-1), "yyyy-MM-dd"));
                   },
                   true},
        SplashCase{"ClockSetBack",
                   [](const ProbeTree &t) {
                       WriteIni(t, LoadDateIni(QDate::currentDate().addYears(1), "yyyy-MM-dd"));
                   },
                   true},
        SplashCase{"NotADate",
                   [](const ProbeTree &t) { WriteIni(t, "[Last]\nLoadDate=sometime soon\n"); },
                   true},
        SplashCase{"SettingsFileNotWritable",
                   [](const ProbeTree &t) {
                       // A folder at the settings file's path cannot be written as a file.
                       ASSERT_TRUE(QDir(t.Root()).mkdir(QStringLiteral("syscfg.ini")));
                   },
                   true},
        SplashCase{"Today",
                   [](const ProbeTree &t) {
                       WriteIni(t, LoadDateIni(QDate::currentDate(), "yyyy-MM-dd"));
                   },
                   false},
        SplashCase{
            "TodayWithoutLeadingZeros",
            [](const ProbeTree &t) { WriteIni(t, LoadDateIni(QDate::currentDate(), "yyyy-M-d")); },
            false}),
    [](const ::testing::TestParamInfo<SplashCase> &info) { return info.param.name; });

// With the database gone, the probe prints only the refusal box and exit 1.
TEST(StartupProcess, MissingDatabaseEndsWithoutTouchingTheSettingsFile) {
    ProbeTree tree;
    fs::remove(tree.DatabaseFile());
    const test::ProgramRun run = tree.Start();
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.Lines(), (QStringList{QStringLiteral("BOX\t错误\t") + kDataMissing,
                                        QStringLiteral("EXIT\t1")}));
    // No settings file is created, and no Error.log either: the refusal is not logged as an error.
    EXPECT_FALSE(QFileInfo::exists(tree.File(QStringLiteral("syscfg.ini"))));
    EXPECT_FALSE(QFileInfo::exists(tree.File(QStringLiteral("Error.log"))));
}

TEST(StartupProcess, DamagedDatabaseIsLoggedAndNamedInChinese) {
    ProbeTree tree;
    {
        QFile db(QString::fromStdString(tree.DatabaseFile().string()));
        ASSERT_TRUE(db.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // A file of the right name whose contents cannot be opened as a database.
        db.write(QByteArray(4096, 'x'));
    }
    // Today's LoadDate keeps the splash out of the expected lines.
    WriteIni(tree, LoadDateIni(QDate::currentDate(), "yyyy-MM-dd"));
    const test::ProgramRun run = tree.Start();
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(Starting(run.Lines(), QStringLiteral("MAIN")).isEmpty());
    // The expected text is the one for a file that cannot be decrypted, naming the database path.
    const QString text = location::ProblemText(
        {location::Problem::NotDecryptable, Path(tree.DatabaseFile()), false, {}});
    EXPECT_EQ(run.Lines(), (QStringList{QStringLiteral("BOX\t错误\t") + OneLine(text),
                                        QStringLiteral("EXIT\t1")}));
    QFile log(tree.File(QStringLiteral("Error.log")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray record = log.readAll();
    EXPECT_TRUE(record.contains("\r\nErrorClass=EDBEngineError\r\n"));
    // The log holds the engine's own English message, while the box shows the Chinese text.
    EXPECT_TRUE(record.contains("file is encrypted or is not a database")) << record.toStdString();
}

// The shipped program itself: a first start writes today's LoadDate before its splash,
// then keeps running until it is closed (here: killed).
TEST(StartupProcess, StagedConvDeskWritesLoadDateOnItsFirstStart) {
    // The real staged program rather than the probe; it does not quit by itself.
    test::TempDataDir tree;
    const QString root = Path(tree.Root());
    const QString program = QDir(root).filePath(QStringLiteral("ConvDesk"));
    ASSERT_TRUE(QFile::copy(Path(test::StageDir() / "ConvDesk"), program));
    test::OffscreenProgram process(program);
    ASSERT_TRUE(process.Started());
    const QString ini = QDir(root).filePath(QStringLiteral("syscfg.ini"));
    // Waits up to ten seconds for today's date to appear in syscfg.ini.
    const bool written =
        QTest::qWaitFor([&] { return app::ReadLoadDate(ini) == QDate::currentDate(); }, 10000);
    // Taken before Stop, so it says whether the program was still running after writing the date.
    const bool running = process.Process().state() == QProcess::Running;
    process.Stop();
    EXPECT_TRUE(written);
    EXPECT_TRUE(running);
}

// --- The installed layout and unusable databases ---------------------------------------------

QByteArray FileBytes(const QString &file) {
    QFile f(file);
    // An unreadable file yields a fixed marker, so it compares equal only to another unreadable
    // file.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// An installed tree as root made it (bin/ and share/metrivo/) and a user's home with its
// own data and configuration folders.
class InstalledTree {
public:
    // Builds the tree with the probe in bin and the staged database as share/metrivo/Units.db;
    // home starts empty.
    InstalledTree() {
        QDir root(dir_.path());
        root.mkpath(QStringLiteral("bin"));
        root.mkpath(QStringLiteral("share/metrivo"));
        root.mkpath(QStringLiteral("home"));
        QFile::copy(QStringLiteral(METRIVO_STARTUP_PROBE), Program());
        QFile::copy(Path(db::TDMMain::DatabaseFile(test::StageDir() / "data")), Shipped());
    }
    QString Root() const { return dir_.path(); }
    QString Program() const { return Root() + QStringLiteral("/bin/ConvDeskProbe"); }
    QString Shipped() const { return Root() + QStringLiteral("/share/metrivo/Units.db"); }
    QString UserCopy() const { return Root() + QStringLiteral("/home/data/metrivo/Units.db"); }
    QString UserSettings() const {
        return Root() + QStringLiteral("/home/config/metrivo/syscfg.ini");
    }
    QString UserLog() const { return Root() + QStringLiteral("/home/data/metrivo/Error.log"); }
    // HOME and the XDG data and config folders point into the tree, so the user's copy, settings
    // and log land there.
    QProcessEnvironment Environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), Root() + QStringLiteral("/home"));
        env.insert(QStringLiteral("XDG_DATA_HOME"), Root() + QStringLiteral("/home/data"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), Root() + QStringLiteral("/home/config"));
        return env;
    }
    test::ProgramRun Start() const { return RunProbe(Program(), Environment()); }

private:
    QTemporaryDir dir_;
};

TEST(InstalledLayout, FirstStartWorksOnTheUsersCopyAndOnlyReadsTheShippedFiles) {
    InstalledTree tree;
    const QByteArray shipped = FileBytes(tree.Shipped());
    // Two starts: the first makes the user's copy, the second opens the existing one; both must
    // reach MAIN with no box.
    for (int start = 0; start < 2; ++start) {
        const test::ProgramRun run = tree.Start();
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_TRUE(Starting(run.Lines(), QStringLiteral("MODAL")).isEmpty())
            << run.Lines().join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(run.Lines().contains(QStringLiteral("MAIN")));
    }
    EXPECT_TRUE(QFileInfo(tree.UserCopy()).isFile());
    EXPECT_EQ(app::ReadLoadDate(tree.UserSettings()), QDate::currentDate());
    // The shipped database is unchanged byte for byte after both starts.
    EXPECT_EQ(FileBytes(tree.Shipped()), shipped);
    // Nothing was written beside the shipped database or the program: no journal, no WAL.
    EXPECT_EQ(QDir(tree.Root() + QStringLiteral("/share/metrivo")).entryList(QDir::Files),
              QStringList{QStringLiteral("Units.db")});
    EXPECT_EQ(QDir(tree.Root() + QStringLiteral("/bin")).entryList(QDir::Files),
              QStringList{QStringLiteral("ConvDeskProbe")});
}

// The same damage applied beside the program and to the user's copy; the expected message can
// differ between the two places.
struct DamageCase {
    const char *name;
    std::function<void(const QString &file)> spoil;
    location::Problem portable; // the message for the database beside the program
    location::Problem userCopy; // for the user's copy; None: not a failure there
    bool engineSaysWhy;         // the engine was asked, and Error.log holds its message
};

// Shrinks or grows a closed file in place to the given size.
void Resize(const QString &file, qint64 size) {
    QFile f(file);
    ASSERT_TRUE(f.resize(size));
}

void Replace(const QString &file, const QByteArray &bytes) {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// The old file is removed first, so the new database is created from nothing with the given
// password.
void CreateDatabase(const QString &file, const std::string &password) {
    QFile::remove(file);
    db::CreateUnitDatabase(file.toStdString(), password);
}

// The shipped units, written out as a plain SQLite file in the engine's documented way.
void CreatePlaintextDatabase(const QString &file) {
    const QString encrypted = file + QStringLiteral(".encrypted");
    Resize(file, 0); // the connection may not create files, only fill an empty one
    // The staged database is copied, so the export reads a copy and the original is left alone.
    ASSERT_TRUE(QFile::copy(Path(db::TDMMain::DatabaseFile(test::StageDir() / "data")), encrypted));
    {
        // The block closes the connection before the encrypted copy is removed below.
        db::Connection shipped(encrypted.toStdString(), db::TablePassword(),
                               db::Connection::Mode::OpenExisting);
        // The empty file is attached, filled with the shipped schema and data by sqlcipher_export,
        // then detached.
        shipped.Execute("ATTACH DATABASE '" + file.toStdString() + "' AS plaintext KEY ''");
        shipped.Execute("SELECT sqlcipher_export('plaintext')");
        shipped.Execute("DETACH DATABASE plaintext");
    }
    QFile::remove(encrypted);
}

QByteArray RandomBytes(int size) {
    QByteArray bytes(size, '\0');
    // Reset on every call, so two calls of the same size give identical bytes; the shipped-file
    // test relies on that.
    quint32 x = 2463534242u; // xorshift: the same bytes on every run
    for (char &b : bytes) {
        // One xorshift step with shifts 13, 17 and 5; each byte is the low 8 bits of the new
        // state.
        x ^= x << 13, x ^= x >> 17, x ^= x << 5;
        b = static_cast<char>(x);
    }
    return bytes;
}

using location::Problem;
// A missing user copy is not a failure (None). A folder reads as Missing beside the program but as
// Folder for the user's copy. Only the page-boundary cut, random bytes and another key expect the
// engine's message in the log.
const DamageCase kDamageCases[] = {
    {"missing", [](const QString &f) { QFile::remove(f); }, Problem::Missing, Problem::None, false},
    {"zero bytes", [](const QString &f) { Resize(f, 0); }, Problem::Empty, Problem::Empty, false},
    {"cut inside a page", [](const QString &f) { Resize(f, QFileInfo(f).size() - 100); },
     Problem::Truncated, Problem::Truncated, false},
    {"cut at a page boundary", [](const QString &f) { Resize(f, 2048); }, Problem::Damaged,
     Problem::Damaged, true},
    {"random bytes", [](const QString &f) { Replace(f, RandomBytes(8192)); },
     Problem::NotDecryptable, Problem::NotDecryptable, true},
    {"another key", [](const QString &f) { CreateDatabase(f, "another key"); },
     Problem::NotDecryptable, Problem::NotDecryptable, true},
    {"plaintext SQLite", [](const QString &f) { CreatePlaintextDatabase(f); }, Problem::Plaintext,
     Problem::Plaintext, false},
    {"a folder", [](const QString &f) { QFile::remove(f), QDir().mkdir(f); }, Problem::Missing,
     Problem::Folder, false},
};

// Each unusable file gives its own message, the program ends cleanly, and the file is left
// exactly as it was: no byte changed, no journal or WAL created beside it.
void ExpectRefused(const test::ProgramRun &run, const QString &file, const QByteArray &before,
                   const DamageCase &c, Problem expected, bool userCopy, const QString &log) {
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 1);
    const QString text = location::ProblemText({expected, file, userCopy, {}});
    EXPECT_EQ(run.Lines(), (QStringList{QStringLiteral("BOX\t错误\t") + OneLine(text),
                                        QStringLiteral("EXIT\t1")}));
    // A folder must still be empty. Any other file must keep exactly its bytes from before the
    // start.
    if (QFileInfo(file).isDir())
        EXPECT_TRUE(QDir(file).isEmpty());
    else
        EXPECT_EQ(FileBytes(file), before);
    // No -wal, -shm or -journal file may appear beside the refused file.
    for (const char *suffix : {"-wal", "-shm", "-journal"})
        EXPECT_FALSE(QFileInfo::exists(file + QLatin1String(suffix))) << suffix;
    // Only cases where the engine was asked must leave an EDBEngineError record.
    if (c.engineSaysWhy) {
        const QByteArray record = FileBytes(log);
        EXPECT_TRUE(record.contains("\r\nErrorClass=EDBEngineError\r\nMsg="))
            << record.toStdString();
    }
}

TEST(UnusableDatabase, BesideTheProgram) {
    for (const DamageCase &c : kDamageCases) {
        SCOPED_TRACE(c.name);
        ProbeTree tree;
        // Today's LoadDate keeps the splash out, so the expected output is just BOX and EXIT.
        WriteIni(tree, LoadDateIni(QDate::currentDate(), "yyyy-MM-dd"));
        const QString file = Path(tree.DatabaseFile());
        c.spoil(file);
        const QByteArray before = FileBytes(file);
        const test::ProgramRun run = tree.Start();
        ExpectRefused(run, file, before, c, c.portable, false,
                      tree.File(QStringLiteral("Error.log")));
    }
}

TEST(UnusableDatabase, TheUsersCopy) {
    for (const DamageCase &c : kDamageCases) {
        // Cases with None do not fail for the user's copy, so there is nothing to check there.
        if (c.userCopy == Problem::None)
            continue;
        SCOPED_TRACE(c.name);
        InstalledTree tree;
        // Sets up the user's copy and settings as an earlier start would have left them, before
        // the damage.
        ASSERT_TRUE(QDir().mkpath(QFileInfo(tree.UserCopy()).path()));
        ASSERT_TRUE(QFile::copy(tree.Shipped(), tree.UserCopy()));
        ASSERT_TRUE(app::WriteLoadDate(tree.UserSettings(), QDate::currentDate()));
        c.spoil(tree.UserCopy());
        const QByteArray before = FileBytes(tree.UserCopy());
        const test::ProgramRun run = tree.Start();
        ExpectRefused(run, tree.UserCopy(), before, c, c.userCopy, true, tree.UserLog());
    }
}

TEST(UnusableDatabase, TheShippedOneAtTheFirstStartLeavesNoCopyBehind) {
    InstalledTree tree;
    ASSERT_TRUE(app::WriteLoadDate(tree.UserSettings(), QDate::currentDate()));
    // The shipped file is made unreadable before any user copy exists.
    Replace(tree.Shipped(), RandomBytes(8192));
    const test::ProgramRun run = tree.Start();
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 1);
    const QString text =
        location::ProblemText({Problem::NotDecryptable, tree.Shipped(), false, {}});
    EXPECT_EQ(run.Lines(), (QStringList{QStringLiteral("BOX\t错误\t") + OneLine(text),
                                        QStringLiteral("EXIT\t1")}));
    // The shipped file is left as the same deterministic bytes that were written.
    EXPECT_EQ(FileBytes(tree.Shipped()), RandomBytes(8192));
    EXPECT_FALSE(QFileInfo::exists(tree.UserCopy()));
    // Neither the copy nor a partial .part file is left behind.
    EXPECT_FALSE(QFileInfo::exists(tree.UserCopy() + QStringLiteral(".part")));
}

// Writes a file on the disk of folder until the disk takes no more byte.
void FillDisk(const QString &folder) {
    QFile fill(folder + QStringLiteral("/fill"));
    ASSERT_TRUE(fill.open(QIODevice::WriteOnly));
    const QByteArray block(4096, 'f');
    // Writes whole blocks until one write or flush comes up short, then single bytes to take the
    // last free space.
    while (fill.write(block) == block.size() && fill.flush()) {
    }
    while (fill.write("f", 1) == 1 && fill.flush()) {
    }
}

// The user's data folder on a small tmpfs filled to the last byte: the first start cannot
// make the user's copy and says the disk is full; with room for the copy alone, the start
// goes on, since opening it writes nothing.
TEST(InstalledLayout, AFullDiskAtTheFirstStartIsToldAsSuch) {
    InstalledTree tree;
    ASSERT_TRUE(app::WriteLoadDate(tree.UserSettings(), QDate::currentDate()));
    const QString data = tree.Root() + QStringLiteral("/home/data");
    ASSERT_TRUE(QDir().mkpath(data));
    // A one-megabyte tmpfs over the user's data folder; the mount needs privileges, and without
    // them the test is skipped.
    if (mount("tmpfs", data.toLocal8Bit().constData(), "tmpfs", 0, "size=1m") != 0)
        GTEST_SKIP() << "mounting a tmpfs is not permitted here";
    // A lazy unmount when the test leaves, even through a failed assertion.
    const auto unmount = qScopeGuard([&] { umount2(data.toLocal8Bit().constData(), MNT_DETACH); });
    const QByteArray shipped = FileBytes(tree.Shipped());
    FillDisk(data);

    test::ProgramRun run = tree.Start();
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 1);
    // The expected message is the disk-full one for the user's copy, and it must mention 磁盘已满.
    const QString text = location::ProblemText({Problem::DiskFull, tree.UserCopy(), true, {}});
    EXPECT_TRUE(text.contains(QStringLiteral("磁盘已满")));
    EXPECT_EQ(run.Lines(), (QStringList{QStringLiteral("BOX\t错误\t") + OneLine(text),
                                        QStringLiteral("EXIT\t1")}));
    EXPECT_EQ(FileBytes(tree.Shipped()), shipped);
    EXPECT_FALSE(QFileInfo::exists(tree.UserCopy()));
    EXPECT_FALSE(QFileInfo::exists(tree.UserCopy() + QStringLiteral(".part")));

    // With the filler removed, one start makes the user's copy; the disk is then filled again.
    ASSERT_TRUE(QFile::remove(data + QStringLiteral("/fill")));
    ASSERT_EQ(tree.Start().exitCode, 0);
    FillDisk(data);
    const QByteArray copy = FileBytes(tree.UserCopy());
    run = tree.Start();
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0);
    // With no free byte left, the start still shows the main window, and the copy keeps its bytes.
    EXPECT_EQ(run.Lines(), (QStringList{QStringLiteral("MAIN"), QStringLiteral("EXIT\t0")}));
    EXPECT_EQ(FileBytes(tree.UserCopy()), copy);
}

} // namespace

namespace {

// The shipped database of a later release: one more unit and a later data version.
void ShipNewerRelease(const QString &shipped) {
    QTemporaryDir build;
    const fs::path dataDir = build.path().toStdString();
    ASSERT_TRUE(QFile::copy(shipped, Path(db::TDMMain::DatabaseFile(dataDir))));
    {
        db::TDMMain dm(dataDir);
        // The first category's id; at(0) throws if the table is empty.
        const int length = db::ReadCategoryTable(dm).at(0).Id;
        db::InsertUnit(dm, "新单位", length, 42, false, std::nullopt);
        db::WriteDataVersion(dm, "2999-01-01");
        // Only the database file itself is copied back below; the journal mode is set to DELETE
        // before that.
        dm.Database().Execute("PRAGMA journal_mode = DELETE");
    }
    QFile::remove(shipped);
    ASSERT_TRUE(QFile::copy(Path(db::TDMMain::DatabaseFile(dataDir)), shipped));
}

int CountUnitsNamed(const QString &file, const std::string &name) {
    // The file is opened read-only, so counting changes nothing on disk.
    db::Connection c(file.toStdString(), db::TablePassword(), db::Connection::Mode::OpenReadOnly);
    db::Statement s(c, "select count(*) from DW where DWMC = ?");
    s.BindText(1, name);
    s.Step();
    return static_cast<int>(s.ColumnInt(0));
}

TEST(InstalledLayout, AStartAfterAnUpgradeAddsTheNewUnitsAndKeepsTheUsers) {
    InstalledTree tree;
    ASSERT_TRUE(app::WriteLoadDate(tree.UserSettings(), QDate::currentDate()));
    // The first start makes the user's copy, where the user then adds a unit of their own.
    ASSERT_EQ(tree.Start().exitCode, 0);
    {
        db::TDMMain dm(QFileInfo(tree.UserCopy()).filesystemAbsolutePath());
        db::InsertUnit(dm, "我的单位", db::ReadCategoryTable(dm).at(0).Id, 7, false, std::nullopt);
    }
    ShipNewerRelease(tree.Shipped());

    // The start after the upgrade adds the shipped unit and keeps the user's.
    ASSERT_EQ(tree.Start().exitCode, 0);
    EXPECT_EQ(CountUnitsNamed(tree.UserCopy(), "新单位"), 1);
    EXPECT_EQ(CountUnitsNamed(tree.UserCopy(), "我的单位"), 1);
    // A third start must leave the database exactly as the upgrade left it.
    const std::string after = test::DumpUnitDatabase(tree.UserCopy().toStdString());
    ASSERT_EQ(tree.Start().exitCode, 0);
    EXPECT_EQ(test::DumpUnitDatabase(tree.UserCopy().toStdString()), after);
}

// A shipped unit whose name the user took arrives under a clear name, and the start that
// brings it says so once, over the main window; the next start says nothing.
TEST(InstalledLayout, AStartAfterAnUpgradeTellsOnceWhatArrivedUnderAnotherName) {
    InstalledTree tree;
    ASSERT_TRUE(app::WriteLoadDate(tree.UserSettings(), QDate::currentDate()));
    ASSERT_EQ(tree.Start().exitCode, 0);
    {
        db::TDMMain dm(QFileInfo(tree.UserCopy()).filesystemAbsolutePath());
        // The user takes the name that the newer release will also ship.
        db::InsertUnit(dm, "新单位", db::ReadCategoryTable(dm).at(0).Id, 7, false, std::nullopt);
    }
    ShipNewerRelease(tree.Shipped());

    const test::ProgramRun upgraded = tree.Start();
    ASSERT_EQ(upgraded.exitCode, 0);
    const QStringList notices = upgraded.Lines().filter(QStringLiteral("MODAL\t"));
    // Exactly one message box, the notice, during the upgrading start.
    ASSERT_EQ(notices.size(), 1) << upgraded.Lines().join('|').toStdString();
    EXPECT_TRUE(notices.front().contains(QStringLiteral("新单位（新）")))
        << notices.front().toStdString();
    EXPECT_EQ(CountUnitsNamed(tree.UserCopy(), "新单位（新）"), 1);
    // The shipped unit arrives as 新单位（新） and the user's 新单位 stays.
    EXPECT_EQ(CountUnitsNamed(tree.UserCopy(), "新单位"), 1);

    const test::ProgramRun again = tree.Start();
    ASSERT_EQ(again.exitCode, 0);
    // The next start brings nothing new and shows no notice.
    EXPECT_TRUE(again.Lines().filter(QStringLiteral("MODAL\t")).isEmpty())
        << again.Lines().join('|').toStdString();
}

} // namespace
