// ConvDesk's start-up: the presence test of the unit database, the daily splash driven by
// LoadDate in syscfg.ini, and the order of the windows, run as real processes on a
// temporary copy of the staged tree.

#include "Startup.h"
#include "ProgramDir.h"
#include "TApplication.h"
#include "TestSupport.h"
#include "UntDM.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

using namespace metrivo;
namespace fs = std::filesystem;

namespace {

const QString kDataMissing = QStringLiteral("数据文件丢失,系统不能被正常启动,请重新安装本软件!");

QString Path(const fs::path &path) {
    return QString::fromStdString(path.string());
}

QString Today() {
    return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
}

// The refusal as the user sees it: the real box, in process.
TEST(Startup, MissingDatabaseShowsTheBoxAndStartsNothing) {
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
        QTemporaryDir dir;
        const fs::path root = dir.path().toStdString();
        c.prepare(root);
        SetProgramDir(dir.path());
        auto seen = test::CloseNextMessageBox();
        EXPECT_EQ(app::RunStartup(*TApplication::Instance()), 1);
        SetProgramDir(QString());
        ASSERT_TRUE(seen->shown);
        EXPECT_EQ(seen->title, QStringLiteral("错误"));
        EXPECT_EQ(seen->text, kDataMissing);
        EXPECT_EQ(seen->icon, QMessageBox::Critical);
        EXPECT_EQ(db::DMMain, nullptr);
        for (const QWidget *window : QApplication::topLevelWidgets())
            EXPECT_FALSE(window->isVisible()) << window->metaObject()->className();
        EXPECT_FALSE(fs::exists(root / "syscfg.ini"));
    }
}

// One run of a program on a tree; killed when it does not end in time.
struct ProcessRun {
    int exitCode = -1;
    bool finished = false;
    QStringList lines;
};

ProcessRun RunProgram(const QString &program, int timeoutMs) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, {});
    ProcessRun run;
    if (!process.waitForStarted(5000))
        return run;
    run.finished = process.waitForFinished(timeoutMs);
    if (!run.finished) {
        process.kill();
        process.waitForFinished(5000);
    }
    run.exitCode = process.exitCode();
    run.lines = QString::fromUtf8(process.readAllStandardOutput())
                    .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return run;
}

// A temporary tree with the staged database and the start-up probe as its program.
class ProbeTree {
public:
    ProbeTree() {
        program_ = QDir(Path(data_.Root())).filePath(QStringLiteral("ConvDeskProbe"));
        QFile::copy(QStringLiteral(METRIVO_STARTUP_PROBE), program_);
    }
    QString Root() const { return Path(data_.Root()); }
    QString File(const QString &name) const { return QDir(Root()).filePath(name); }
    fs::path DatabaseFile() const { return db::TDMMain::DatabaseFile(data_.DataDir()); }
    ProcessRun Start() const { return RunProgram(program_, 20000); }

private:
    test::TempDataDir data_;
    QString program_;
};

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
    bool splash;
};

void WriteIni(const ProbeTree &tree, const QByteArray &content) {
    QFile ini(tree.File(QStringLiteral("syscfg.ini")));
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.write(content);
}

QByteArray LoadDateIni(const QDate &date, const char *format) {
    return "[Last]\r\nLbName=长度\r\nLoadDate=" + date.toString(QLatin1String(format)).toUtf8() +
           "\r\n";
}

void PrintTo(const SplashCase &c, std::ostream *os) {
    *os << c.name;
}

class StartupSplash : public ::testing::TestWithParam<SplashCase> {};

TEST_P(StartupSplash, ShowsOncePerDayBeforeTheDataModuleAndTheMainWindow) {
    const SplashCase &c = GetParam();
    ProbeTree tree;
    c.prepare(tree);
    const ProcessRun run = tree.Start();
    ASSERT_TRUE(run.finished) << run.lines.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(Starting(run.lines, QStringLiteral("MODAL")).isEmpty())
        << run.lines.join(QLatin1Char('|')).toStdString();

    QStringList expected;
    if (c.splash) {
        const bool writable = QFileInfo(tree.File(QStringLiteral("syscfg.ini"))).isFile() ||
                              !QFileInfo::exists(tree.File(QStringLiteral("syscfg.ini")));
        // LoadDate is written before the splash shows; nothing else exists yet.
        expected << QStringLiteral("SPLASH\t") + (writable ? Today() : QString()) +
                        QStringLiteral("\tnone")
                 << QStringLiteral("SPLASH-CLOSED\t61");
    }
    expected << QStringLiteral("MAIN") << QStringLiteral("EXIT\t0");
    EXPECT_EQ(run.lines, expected);

    if (QFileInfo(tree.File(QStringLiteral("syscfg.ini"))).isFile()) {
        EXPECT_EQ(app::ReadLoadDate(tree.File(QStringLiteral("syscfg.ini"))), QDate::currentDate());
    }
}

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

TEST(StartupProcess, MissingDatabaseEndsWithoutTouchingTheSettingsFile) {
    ProbeTree tree;
    fs::remove(tree.DatabaseFile());
    const ProcessRun run = tree.Start();
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.lines, (QStringList{QStringLiteral("BOX\t错误\t") + kDataMissing,
                                      QStringLiteral("EXIT\t1")}));
    EXPECT_FALSE(QFileInfo::exists(tree.File(QStringLiteral("syscfg.ini"))));
    EXPECT_FALSE(QFileInfo::exists(tree.File(QStringLiteral("Error.log"))));
}

TEST(StartupProcess, DamagedDatabaseIsLoggedAndShownByTheErrorHandler) {
    ProbeTree tree;
    {
        QFile db(QString::fromStdString(tree.DatabaseFile().string()));
        ASSERT_TRUE(db.open(QIODevice::WriteOnly | QIODevice::Truncate));
        db.write(QByteArray(4096, 'x'));
    }
    WriteIni(tree, LoadDateIni(QDate::currentDate(), "yyyy-MM-dd"));
    const ProcessRun run = tree.Start();
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(Starting(run.lines, QStringLiteral("MAIN")).isEmpty());
    const QStringList boxes = Starting(run.lines, QStringLiteral("MODAL\tMetrivo\t"));
    EXPECT_FALSE(boxes.isEmpty()) << run.lines.join(QLatin1Char('|')).toStdString();
    QFile log(tree.File(QStringLiteral("Error.log")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(log.readAll().contains("\r\nErrorClass=EDBEngineError\r\n"));
}

// The shipped program itself: a first start writes today's LoadDate before its splash,
// then keeps running until it is closed (here: killed).
TEST(StartupProcess, StagedConvDeskWritesLoadDateOnItsFirstStart) {
    test::TempDataDir tree;
    const QString root = Path(tree.Root());
    const QString program = QDir(root).filePath(QStringLiteral("ConvDesk"));
    ASSERT_TRUE(QFile::copy(Path(test::StageDir() / "ConvDesk"), program));
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(env);
    process.start(program, {});
    ASSERT_TRUE(process.waitForStarted(5000));
    const QString ini = QDir(root).filePath(QStringLiteral("syscfg.ini"));
    const bool written =
        QTest::qWaitFor([&] { return app::ReadLoadDate(ini) == QDate::currentDate(); }, 10000);
    const bool running = process.state() == QProcess::Running;
    process.kill();
    process.waitForFinished(5000);
    EXPECT_TRUE(written);
    EXPECT_TRUE(running);
}

} // namespace
