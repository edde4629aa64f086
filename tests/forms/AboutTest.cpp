// The About window and its picture window, offscreen on a real unit database.

#include "GlobalScopes.h"
#include "ProgramDir.h"
#include "Statements.h"
#include "TApplication.h"
#include "TestSupport.h"
#include "UntAbout.h"
#include "UntFont.h"
#include "UntMain.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <optional>

using namespace metrivo;

namespace {

// Each test runs on an empty data directory that also serves as the program directory, with a
// database opened on it and registered as the data module. A test that opens another database ends
// module before replacing dm.
class AboutTest : public ::testing::Test {
protected:
    test::EmptyDataDir dir;
    const test::ProgramDirScope programDir{dir.Root()};
    std::unique_ptr<db::TDMMain> dm = std::make_unique<db::TDMMain>(dir.DataDir());
    std::optional<test::DataModuleScope> module{std::in_place, *dm}; // ends before dm does
};

// The label's text colour as its palette holds it; the link tests read this after each mouse
// event.
QColor FontColour(const QLabel *label) {
    return label->palette().color(QPalette::WindowText);
}

// Sends a synthetic mouse event straight to the widget. A press holds the left button, a release
// reports the left button with none held, and a move has no button.
void SendMouse(QWidget *widget, QEvent::Type type, QPoint at) {
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons buttons =
        type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton;
    QMouseEvent event(type, at, widget->mapToGlobal(at), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

TEST_F(AboutTest, CaptionsAndTheDataVersionWithAndWithoutItsRow) {
    {
        TFrmAbout about;
        EXPECT_EQ(about.windowTitle(), QStringLiteral("关于 Metrivo V1.2"));
        EXPECT_TRUE(about.Label1->text().endsWith(QStringLiteral(" V1.2")));
        EXPECT_EQ(about.Label1->text().size(), 6); // the emblem character, a blank, V1.2
        EXPECT_EQ(about.LabelData->text(), QStringLiteral("数据版本: 2010-12-09"));
        EXPECT_TRUE(about.FlatMemo1->toPlainText().startsWith(QStringLiteral("-----V 1.2-----")));
    }
    db::WriteDataVersion(*dm, "2026-12-14");
    TFrmAbout about;
    EXPECT_EQ(about.LabelData->text(), QStringLiteral("数据版本: 2026-12-14"));
}

// Where changes go: the database the program works on, whose file it is, and whether it
// takes changes.
TEST_F(AboutTest, ShowsTheDatabaseFileAndWhetherChangesAreSavedThere) {
    // The expected path in native separators, the form EditFile shows.
    const QString file = QDir::toNativeSeparators(
        QString::fromStdString(db::TDMMain::DatabaseFile(dir.DataDir()).string()));
    {
        TFrmAbout about;
        EXPECT_EQ(about.EditFile->text(), file);
        EXPECT_EQ(about.EditFile->toolTip(), file);
        EXPECT_TRUE(about.EditFile->isReadOnly());
        EXPECT_EQ(about.LabelFileKind->text(),
                  QStringLiteral("程序文件夹里的文件，您的修改保存在这里。"));
    }
    // The scope is ended before the database is reopened read-only, so the module never refers to
    // a deleted TDMMain.
    module.reset();
    dm = std::make_unique<db::TDMMain>(dir.DataDir(), db::TDMMain::Access::ReadOnly);
    module.emplace(*dm);
    TFrmAbout about;
    EXPECT_EQ(about.EditFile->text(), file);
    EXPECT_EQ(about.LabelFileKind->text(), QStringLiteral("程序文件夹里的文件，只读，不能修改。"));
}

// An installed program works on the user's own copy, and says so.
TEST_F(AboutTest, NamesTheUsersOwnCopyOfAnInstalledProgram) {
    module.reset();
    dm.reset(); // the file whole, without a WAL beside it, before it is copied
    // Builds an installed layout in a temporary directory. bin is the program directory, the
    // shipped database goes under share, and the user's copy goes under the data home that
    // XDG_DATA_HOME names.
    QTemporaryDir tree;
    QDir root(tree.path());
    ASSERT_TRUE(root.mkpath(QStringLiteral("bin")));
    ASSERT_TRUE(root.mkpath(QStringLiteral("share/metrivo")));
    ASSERT_TRUE(root.mkpath(QStringLiteral("home/data/metrivo")));
    const QString shipped =
        QString::fromStdString(db::TDMMain::DatabaseFile(dir.DataDir()).string());
    const QString copy = root.filePath(QStringLiteral("home/data/metrivo/Units.db"));
    ASSERT_TRUE(QFile::copy(shipped, root.filePath(QStringLiteral("share/metrivo/Units.db"))));
    ASSERT_TRUE(QFile::copy(shipped, copy));
    const test::ScopedEnv env(
        {{"XDG_DATA_HOME", root.filePath(QStringLiteral("home/data")).toUtf8()}});
    const test::ProgramDirScope installed(root.filePath(QStringLiteral("bin")));
    // The database opened is the user's copy, so About must show that file and call it the user's
    // own.
    dm = std::make_unique<db::TDMMain>(QFileInfo(copy).absolutePath().toStdString());
    module.emplace(*dm);
    TFrmAbout about;
    EXPECT_EQ(about.EditFile->text(), QDir::toNativeSeparators(copy));
    EXPECT_EQ(about.LabelFileKind->text(), QStringLiteral("您自己的副本，您的修改保存在这里。"));
}

TEST_F(AboutTest, LinkColoursFollowThePointer) {
    // Links start navy. Pressing one turns it red, and releasing it opens its page and turns it
    // blue. A move over the other link turns that one blue too.
    TFrmAbout about;
    about.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&about));
    const QColor navy(0, 0, 0x80), red(0xFF, 0, 0), blue(0, 0, 0xFF);
    EXPECT_EQ(FontColour(about.Label3), navy);
    EXPECT_EQ(FontColour(about.Label4), navy);

    // Records opened https URLs instead of launching anything, so the end of the test can check
    // that the release opened exactly one.
    test::UrlRecorder web(QStringLiteral("https"));
    SendMouse(about.Label3, QEvent::MouseButtonPress, {2, 2});
    EXPECT_EQ(FontColour(about.Label3), red);
    EXPECT_EQ(FontColour(about.Label4), navy);
    SendMouse(about.Label3, QEvent::MouseButtonRelease, {2, 2});
    EXPECT_EQ(FontColour(about.Label3), blue);
    SendMouse(about.Label4, QEvent::MouseMove, {2, 2});
    EXPECT_EQ(FontColour(about.Label4), blue);

    // Over the picture: nothing changes; over the window's own background: both links.
    SendMouse(&about, QEvent::MouseMove,
              about.Image1->geometry().center() + about.Image1->parentWidget()->pos());
    EXPECT_EQ(FontColour(about.Label3), blue);
    const QPoint background(1, 1);
    // The point must be bare background, or the move would go to a child widget instead of the
    // window.
    ASSERT_EQ(about.childAt(background), nullptr);
    SendMouse(&about, QEvent::MouseMove, background);
    const QColor caption = about.palette().color(QPalette::Active, QPalette::Highlight);
    // Over the background both links take the palette's active highlight colour.
    EXPECT_EQ(FontColour(about.Label3), caption);
    EXPECT_EQ(FontColour(about.Label4), caption);
    EXPECT_EQ(web.opened, QList<QUrl>{QUrl(about.Label3->text())});
}

TEST_F(AboutTest, TheLinksOpenThePageAndANewMessage) {
    // Calling the click handlers directly must open one https and one mailto URL. The mail's path
    // must be the address that ends Label4, and its decoded subject must be EmailSubject.
    TFrmAbout about;
    test::UrlRecorder web(QStringLiteral("https"));
    test::UrlRecorder mail(QStringLiteral("mailto"));
    about.Label3Click();
    about.Label4Click();
    ASSERT_EQ(web.opened.size(), 1);
    EXPECT_EQ(web.opened[0], QUrl(QStringLiteral("https://metrivo.cn/")));
    ASSERT_EQ(mail.opened.size(), 1);
    EXPECT_EQ(mail.opened[0].path(), TFrmAbout::EmailAddress());
    EXPECT_TRUE(about.Label4->text().endsWith(TFrmAbout::EmailAddress()));
    EXPECT_EQ(
        QUrlQuery(mail.opened[0]).queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded),
        TFrmAbout::EmailSubject());
}

TEST_F(AboutTest, TheEmblemOpensThePictureWindowAndAClickOnItsPictureClosesIt) {
    // The emblem button opens the picture window modally, so its checks run in this callback while
    // it is open. Any other modal is closed, so the test cannot wait forever.
    TFrmAbout about;
    about.show();
    QString shownTitle;
    bool closedByClick = false;
    test::AnswerNextModal([&](QWidget *modal) {
        auto *picture = qobject_cast<TFrmFont *>(modal);
        if (!picture) {
            modal->close();
            return;
        }
        shownTitle = picture->windowTitle();
        SendMouse(picture->Image1, QEvent::MouseButtonPress, {20, 20});
        SendMouse(picture->Image1, QEvent::MouseButtonRelease, {20, 20});
        // A press and release on the picture must have closed its window before the callback
        // returns.
        closedByClick = !picture->isVisible();
    });
    about.FlatSpeedButton1->click();
    EXPECT_EQ(shownTitle, QStringLiteral("壬午年庆"));
    EXPECT_TRUE(closedByClick);
    EXPECT_TRUE(about.isVisible()); // back to the About window
}

TEST_F(AboutTest, TheMainWindowsAboutCommandShowsItModally) {
    // Triggering the About action from the main window must show a modal titled as the About
    // window, which the callback then closes with its button.
    TFrmMain main;
    ASSERT_TRUE(main.findChild<QAction *>(QStringLiteral("About"))->isEnabled());
    QString seen;
    test::AnswerNextModal([&](QWidget *modal) {
        seen = modal->windowTitle();
        if (auto *about = qobject_cast<TFrmAbout *>(modal))
            about->FlatButton1->click();
        else
            modal->close();
    });
    main.findChild<QAction *>(QStringLiteral("About"))->trigger();
    EXPECT_EQ(seen, QStringLiteral("关于 Metrivo V1.2"));
}

} // namespace
