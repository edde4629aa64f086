/*
 * Implements the test helpers declared in TestSupport.h. Temporary program folders are built on
 * the staged tree that StageDir finds, and the database helpers read the shipped or any unit
 * database. Modal windows are answered by a timer that polls on the application's event loop,
 * environment variables are saved and put back, and child programs are started through QProcess.
 * TempDataDir and EmptyDataDir fill the data/ folder that the TempProgramDir constructor has
 * already created. CloseNextMessageBox is built on AnswerNextModal, and RunProgram on
 * OffscreenProgram, which it stops before reading the exit status and output.
 */
#include "TestSupport.h"

#include "SearchStatements.h"
#include "Statements.h"
#include "UntDM.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDesktopServices>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace metrivo::test {

std::filesystem::path StageDir() {
    const QByteArray dir = qgetenv("METRIVO_STAGE_DIR");
    // An unset or empty METRIVO_STAGE_DIR falls back to the path compiled in as the
    // METRIVO_STAGE_DIR macro.
    return dir.isEmpty() ? std::filesystem::path(METRIVO_STAGE_DIR)
                         : std::filesystem::path(dir.toStdString());
}

// root_ is declared after dir_, so the temporary folder already exists when its path is read;
// data/ is made at once so that a subclass constructor can put a database file into it.
TempProgramDir::TempProgramDir() : root_(dir_.path().toStdString()) {
    std::filesystem::create_directories(DataDir());
}

TempDataDir::TempDataDir() {
    // std::filesystem::copy_file throws when the staged database is missing or the target already
    // exists, so a test fails at set-up instead of running on no data.
    std::filesystem::copy_file(db::TDMMain::DatabaseFile(StageDir() / "data"),
                               db::TDMMain::DatabaseFile(DataDir()));
}

EmptyDataDir::EmptyDataDir() {
    db::CreateUnitDatabase(db::TDMMain::DatabaseFile(DataDir()), db::TablePassword());
}

std::vector<std::string> EveryShippedName() {
    // Reads a fresh temporary copy, so the staged database itself is never opened.
    TempDataDir dir;
    db::TDMMain dm(dir.DataDir());
    std::vector<std::string> names;
    // Names go in three runs, units then categories then aliases, each in the order its select
    // returns; a name found in two runs appears twice.
    for (const auto &unit : db::SelectAllUnitsWithCategory(dm))
        names.push_back(unit.UnitName);
    for (const auto &category : db::ReadCategoryTable(dm))
        names.push_back(category.Name);
    for (const auto &alias : db::SelectAllAliases(dm))
        names.push_back(alias.Alias);
    return names;
}

std::string DumpUnitDatabase(const std::filesystem::path &file) {
    // Opened read-only, so taking the "before" dump cannot change what is later compared.
    db::Connection c(file, db::TablePassword(), db::Connection::Mode::OpenReadOnly);
    std::string dump;
    for (const char *select :
         {"select 'LB', LBID, LBMC, DW1, DW2 from LB order by LBID",
          "select 'DW', DWID, DWMC, SSLBID, JBBZ, Jbdw, DYJLDWID from DW order by DWID",
          "select 'GXJL', LBMC, DWMC from GXJL order by LBMC, DWMC",
          "select 'DWBM', DWID, BM from DWBM order by DWID, BM",
          "select 'DWJQ', DWID, LX, JQBZ, PY from DWJQ order by DWID"}) {
        try {
            db::Statement s(c, select);
            while (s.Step()) {
                for (int i = 0; i < s.ColumnCount(); ++i)
                    dump += (i ? "|" : "") + s.ColumnText(i);
                dump += "\n";
            }
        } catch (const EDBEngineError &) {
            // a table this database does not have
        }
    }
    return dump;
}

void AnswerNextModal(std::function<void(QWidget *)> answer) {
    // Parented to qApp, the timer outlives this call and fires while the code under test runs its
    // own modal loop; each path that ends it also schedules its deletion.
    auto *timer = new QTimer(qApp);
    // Shared by every copy of the lambda; at a 10 ms interval, 3000 tries make the thirty seconds
    // after which the timer gives up without calling answer.
    auto tries = std::make_shared<int>(0);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, tries, answer] {
        if (QWidget *modal = QApplication::activeModalWidget(); modal && modal->isVisible()) {
            // Stopped before answer runs, so the timer cannot fire again while answer works inside
            // a nested event loop.
            timer->stop();
            timer->deleteLater();
            answer(modal);
        } else if (++*tries > 3000) {
            timer->stop();
            timer->deleteLater();
        }
    });
    timer->start();
}

std::shared_ptr<SeenBox> CloseNextMessageBox() {
    // Shared with the lambda, so the caller reads it after the box is gone; shown stays false if
    // no box came or the modal widget was not a QMessageBox.
    auto seen = std::make_shared<SeenBox>();
    AnswerNextModal([seen](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        // Any other modal widget is closed without being recorded, so it does not hold the test.
        if (!box) {
            modal->close();
            return;
        }
        seen->shown = true;
        seen->title = box->windowTitle();
        seen->text = box->text();
        seen->icon = box->icon();
        // OK is preferred; a box without it, such as one with only Yes and No, gets its first
        // button, and a box with no buttons is closed.
        QAbstractButton *button = box->button(QMessageBox::Ok);
        if (!button && !box->buttons().isEmpty())
            button = box->buttons().first();
        if (button)
            button->click();
        else
            box->close();
    });
    return seen;
}

UrlRecorder::UrlRecorder(const QString &scheme) : scheme_(scheme) {
    // Qt then calls the slot named Open on this object for each address of this scheme passed to
    // QDesktopServices::openUrl, until the destructor removes the handler.
    QDesktopServices::setUrlHandler(scheme_, this, "Open");
}

UrlRecorder::~UrlRecorder() {
    QDesktopServices::unsetUrlHandler(scheme_);
}

void TypeText(QWidget *widget, const QString &text) {
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

ScopedEnv::ScopedEnv(std::initializer_list<Setting> settings) {
    for (const auto &[name, value] : settings) {
        // The value from before is kept, with nullopt for a variable that was unset, so the
        // destructor can tell an unset variable from an empty one.
        saved_.emplace_back(name, qEnvironmentVariableIsSet(name)
                                      ? std::optional<QByteArray>(qgetenv(name))
                                      : std::nullopt);
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }
}

ScopedEnv::~ScopedEnv() {
    // In reverse, so that a name set twice ends as it was before the first.
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
        if (it->second)
            qputenv(it->first, *it->second);
        else
            qunsetenv(it->first);
    }
}

OffscreenProgram::OffscreenProgram(const QString &program, const ProgramOptions &options) {
    // Without inheritance the environment starts empty; offscreen is inserted before
    // options.environment, so a caller can still set QT_QPA_PLATFORM there.
    QProcessEnvironment env = options.inheritEnvironment ? QProcessEnvironment::systemEnvironment()
                                                         : QProcessEnvironment();
    if (options.offscreen)
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(options.environment);
    process_.setProcessEnvironment(env);
    process_.setProcessChannelMode(options.channels);
    process_.start(program, options.arguments);
}

OffscreenProgram::OffscreenProgram(const QString &program, const QStringList &arguments,
                                   const QProcessEnvironment &env)
    : OffscreenProgram(program, ProgramOptions{.arguments = arguments, .environment = env}) {}

OffscreenProgram::~OffscreenProgram() {
    Stop();
}

void OffscreenProgram::Stop() {
    // Waits after the kill, so the program has ended before the QProcess object goes away.
    if (process_.state() != QProcess::NotRunning) {
        process_.kill();
        process_.waitForFinished(5000);
    }
}

QStringList ProgramRun::Lines() const {
    return Output().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

ProgramRun RunProgram(const QString &program, const ProgramOptions &options) {
    OffscreenProgram running(program, options);
    QProcess &process = running.Process();
    ProgramRun run;
    // Started waits up to five seconds; a program that does not start comes back with finished
    // false and exitCode -1.
    run.started = running.Started();
    if (!run.started)
        return run;
    process.write(options.input);
    // Closing standard input lets a program that reads until end of input finish.
    process.closeWriteChannel();
    run.finished = process.waitForFinished(options.timeoutMs);
    // When the timeout passed, finished is false and this kill makes exitStatus report a crash;
    // the output read below is whatever the program wrote before it ended.
    running.Stop();
    run.normalExit = process.exitStatus() == QProcess::NormalExit;
    run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

void ExpectStagedToolKeepsRunning(const char *name) {
    OffscreenProgram program(QString::fromStdString((StageDir() / "Tools" / name).string()));
    ASSERT_TRUE(program.Started()) << name;
    // Still running after 1.5 seconds counts as a pass; a tool that ended puts its standard error
    // into the failure message, and the destructor kills it in either case.
    EXPECT_FALSE(program.Process().waitForFinished(1500))
        << name << ": " << program.Process().readAllStandardError().toStdString();
}

} // namespace metrivo::test
