#pragma once
// Small helpers for the tests: temporary folders, the staged program tree, and answering
// the modal boxes a window shows.

#include <QMessageBox>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace metrivo::test {

// The staged, installed-looking tree the build lays out (ConvDesk, data/, Tools/, ...);
// METRIVO_STAGE_DIR in the environment points the tests at another one.
std::filesystem::path StageDir();

// A temporary program folder holding data/; removed with the object.
class TempProgramDir {
public:
    std::filesystem::path Root() const { return root_; }
    std::filesystem::path DataDir() const { return root_ / "data"; }

protected:
    TempProgramDir();

private:
    QTemporaryDir dir_;
    std::filesystem::path root_;
};

// A temporary program folder whose data/ holds a copy of the shipped unit database.
class TempDataDir : public TempProgramDir {
public:
    TempDataDir();
};

// A temporary program folder whose data/ holds an empty unit database (tables only).
class EmptyDataDir : public TempProgramDir {
public:
    EmptyDataDir();
};

// Every unit, category and alias name of the shipped database, in its order.
std::vector<std::string> EveryShippedName();

// Every row of a unit database's tables (LB, DW, and GXJL, DWBM and DWJQ where present), one line
// each in a fixed order, for comparing a database before and after.
std::string DumpUnitDatabase(const std::filesystem::path &file);

// What a message box showed.
struct SeenBox {
    bool shown = false;
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

// Runs `answer` on the next modal widget once it is shown (polling the event loop for up
// to thirty seconds, for a loaded machine), e.g. to click one of its buttons.
void AnswerNextModal(std::function<void(QWidget *)> answer);

// Closes the next modal message box with its OK (or first) button and records what it
// showed. Check `shown` after the code under test returned.
std::shared_ptr<SeenBox> CloseNextMessageBox();

// Records the addresses handed to the desktop for one scheme ("file", "https") instead of
// opening them, for as long as it lives.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    explicit UrlRecorder(const QString &scheme);
    ~UrlRecorder() override;
    QList<QUrl> opened;
public slots:
    void Open(const QUrl &url) { opened.append(url); }

private:
    QString scheme_;
};

// Types text into the focused widget as key presses, one per code point (works for
// Chinese too, unlike QTest::keyClicks on Qt 6.4).
void TypeText(QWidget *widget, const QString &text);

// Sets environment variables (a nullopt value removes one) for the life of the object and
// puts back what was there, however the scope is left: an assertion that returns early
// cannot leave HOME or PATH pointing into a removed folder.
class ScopedEnv {
public:
    using Setting = std::pair<const char *, std::optional<QByteArray>>;
    explicit ScopedEnv(std::initializer_list<Setting> settings);
    ~ScopedEnv();
    ScopedEnv(const ScopedEnv &) = delete;
    ScopedEnv &operator=(const ScopedEnv &) = delete;

private:
    std::vector<Setting> saved_;
};

// How a test starts a program.
struct ProgramOptions {
    QStringList arguments{};
    // Added to this process's environment, or the whole environment without `inherit`.
    QProcessEnvironment environment{};
    bool inheritEnvironment = true;
    // QT_QPA_PLATFORM=offscreen on top, so that no window reaches a screen.
    bool offscreen = true;
    QProcess::ProcessChannelMode channels = QProcess::SeparateChannels;
    // RunProgram: written to standard input, which is then closed.
    QByteArray input{};
    // RunProgram: how long it may run before it is killed (generous for a loaded machine).
    int timeoutMs = 60000;
};

// A program started as `options` say; killed when the object goes, if it still runs.
class OffscreenProgram {
public:
    OffscreenProgram(const QString &program, const ProgramOptions &options);
    // With `env` added to this process's environment.
    OffscreenProgram(const QString &program, const QStringList &arguments = {},
                     const QProcessEnvironment &env = {});
    ~OffscreenProgram();
    OffscreenProgram(const OffscreenProgram &) = delete;
    OffscreenProgram &operator=(const OffscreenProgram &) = delete;

    QProcess &Process() { return process_; }
    bool Started() { return process_.waitForStarted(5000); }
    // Kills the program if it still runs and waits for its end.
    void Stop();

private:
    QProcess process_;
};

// One run of a program to its end.
struct ProgramRun {
    bool started = false;
    bool finished = false; // ended by itself within the time allowed
    bool normalExit = false;
    int exitCode = -1;
    QByteArray out; // standard output (with standard error when the channels are merged)
    QByteArray err;

    QString Output() const { return QString::fromUtf8(out); }
    // The non-empty lines of the standard output.
    QStringList Lines() const;
};

// Runs a program to its end as `options` say, feeding it `options.input`; killed once it
// runs longer than `options.timeoutMs`.
ProgramRun RunProgram(const QString &program, const ProgramOptions &options = {});

// Starts the staged tool Tools/<name> offscreen, as ConvDesk's Tools menu starts it, and
// expects it to come up and keep running for a moment; stops it afterwards.
void ExpectStagedToolKeepsRunning(const char *name);

} // namespace metrivo::test
