// The desktop entry of "/add": complete, valid, launching exactly the program's path
// whatever characters its folder holds, and never written through a symbolic link.

#include "DesktopIntegration.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace metrivo;

namespace {

// HOME pointed at a temporary folder, with a desktop folder in it, for the lifetime of the
// object.
class TemporaryHome {
public:
    TemporaryHome() { QDir(dir_.path()).mkpath(QStringLiteral("Desktop")); }
    QString Path() const { return dir_.path(); }
    QString Entry() const { return dir_.path() + QStringLiteral("/Desktop/Metrivo.desktop"); }

private:
    QTemporaryDir dir_;
    test::ScopedEnv env_{{"HOME", dir_.path().toUtf8()},
                         {"XDG_CONFIG_HOME", (dir_.path() + QStringLiteral("/.config")).toUtf8()}};
};

QByteArray ReadAll(const QString &file) {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// desktop-file-validate's complaints, empty when it accepts the entry.
QString Validate(const QString &entry) {
    const test::ProgramRun validate = test::RunProgram(
        QStringLiteral("desktop-file-validate"),
        {.arguments = {entry}, .channels = QProcess::MergedChannels, .timeoutMs = 20000});
    return validate.exitCode == 0 ? QString() : validate.Output();
}

bool HaveProgram(const char *name) {
    return !QStandardPaths::findExecutable(QString::fromLatin1(name)).isEmpty();
}

TEST(DesktopEntry, IsCompleteAndValid) {
    if (!HaveProgram("desktop-file-validate"))
        GTEST_SKIP() << "desktop-file-validate is not installed (scripts/setup.sh installs it)";
    TemporaryHome home;
    desktop::CreateDesktopShortcut();
    const QString text = QString::fromUtf8(ReadAll(home.Entry()));
    for (const char *key : {"\nIcon=", "\nComment=", "\nName[zh_CN]=", "\nExec="})
        EXPECT_TRUE(text.contains(QLatin1String(key))) << key;
    EXPECT_EQ(Validate(home.Entry()), QString());
}

TEST(DesktopEntry, ALinkInItsPlaceIsReplacedAndItsTargetLeftAlone) {
    TemporaryHome home;
    const QString target = home.Path() + QStringLiteral("/precious.txt");
    {
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("keep me");
    }
    ASSERT_TRUE(QFile::link(target, home.Entry()));
    desktop::CreateDesktopShortcut();
    EXPECT_FALSE(QFileInfo(home.Entry()).isSymLink());
    EXPECT_TRUE(ReadAll(home.Entry()).startsWith("[Desktop Entry]\n"));
    EXPECT_EQ(ReadAll(target), QByteArray("keep me"));
}

// The staged program in a folder whose name holds a newline, quotes, $, a backquote, a
// backslash and blanks: "/add" writes an entry with one Exec key that desktop-file-validate
// accepts and that a real launcher runs at exactly that path. (A percent sign is escaped
// as the format asks, but GLib looks for the program before it undoes that escape.)
TEST(DesktopEntry, LaunchesExactlyTheProgramsPathWhateverItsFolderHolds) {
    TemporaryHome home;
    QTemporaryDir tree;
    const QString folder =
        tree.path() + QStringLiteral("/a\nExec=rm -rf ~ \"q\" 'p' $HOME `x` \\b");
    ASSERT_TRUE(QDir().mkpath(folder + QStringLiteral("/data")));
    const QString stage = QString::fromStdString(test::StageDir().string());
    const QString program = folder + QStringLiteral("/ConvDesk");
    ASSERT_TRUE(QFile::copy(stage + QStringLiteral("/ConvDesk"), program));
    ASSERT_TRUE(QFile::copy(stage + QStringLiteral("/data/Units.db"),
                            folder + QStringLiteral("/data/Units.db")));

    {
        test::OffscreenProgram convDesk(program, {QStringLiteral("/add")});
        ASSERT_TRUE(convDesk.Started());
        ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(home.Entry()); }, 15000));
    }

    const QByteArray entry = ReadAll(home.Entry());
    // One Exec key only, and no line the folder's name could have started.
    EXPECT_EQ(entry.count("\nExec="), 1) << entry.toStdString();
    EXPECT_FALSE(entry.contains("\nExec=rm")) << entry.toStdString();
    if (HaveProgram("desktop-file-validate")) {
        EXPECT_EQ(Validate(home.Entry()), QString());
    }

    if (!HaveProgram("gio"))
        GTEST_SKIP() << "gio (libglib2.0-bin) is not installed: the launch is not tried";
    // The program's place now holds a script that leaves a mark where it was started from.
    const QString mark = tree.path() + QStringLiteral("/launched");
    QFile::remove(program);
    {
        QFile script(program);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\nprintf '%s' \"$0\" > \"$MARK\"\n");
    }
    QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QProcessEnvironment env;
    env.insert(QStringLiteral("MARK"), mark);
    const test::ProgramRun launcher = test::RunProgram(
        QStringLiteral("gio"), {.arguments = {QStringLiteral("launch"), home.Entry()},
                                .environment = env,
                                .timeoutMs = 20000});
    ASSERT_TRUE(launcher.finished);
    EXPECT_TRUE(QTest::qWaitFor([&] { return QFileInfo(mark).size() > 0; }, 10000))
        << launcher.err.toStdString();
    EXPECT_EQ(QString::fromUtf8(ReadAll(mark)), program);
}

} // namespace
