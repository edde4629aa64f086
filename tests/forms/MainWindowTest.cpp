/*
 * Drives the main conversion window with real clicks, key presses, input-method events and the
 * clipboard, over a fresh data folder that each test fills through the db statements. The fixture
 * opens the window and finds its widgets by object name. It reads back what the window stored: the
 * unit pair per category in the database, and the last category name in syscfg.ini under the root.
 * Conversions are checked against the factors of AddStandardCategories, failures against the
 * messages gathered in errors, and writes against the connection's change count. A few tests work
 * outside the window: the notice text for each data-file state, the desktop shortcut writer, and
 * the built program started with its command line.
 */
#include "DataFileNotice.h"
#include "DataModuleFixture.h"
#include "DesktopIntegration.h"
#include "ProgramDir.h"
#include "Statements.h"
#include "TApplication.h"
#include "TestSupport.h"
#include "UnitListView.h"
#include "UntMain.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QSettings>
#include <QTest>
#include <QToolBar>
#include <QUrl>
#include <QWidgetAction>

#include <gtest/gtest.h>

using namespace metrivo;

namespace {

// Writes an owner-executable shell script, so a test can tell a program was started by the file
// the script leaves behind; a failed open stops the calling test here.
void WriteScript(const QString &path, const QString &body) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(("#!/bin/sh\n" + body + "\n").toUtf8());
    file.close();
    file.setPermissions(file.permissions() | QFile::ExeOwner);
}

// Polls in 20 ms steps while processing events, so a started process or the window's own work can
// run meanwhile; ms = 5000 allows at most 250 waits, and the result is whether the file exists at
// the end.
bool WaitForFile(const QString &path, int ms = 5000) {
    for (int waited = 0; waited < ms && !QFile::exists(path); waited += 20)
        QTest::qWait(20);
    return QFile::exists(path);
}

// Each test starts from an empty data folder, and the program folder is the same root, so
// syscfg.ini, HELP.TXT, Tools and bin are created and looked for under Root().
class MainWindowTest : public test::DataModuleFixture<test::EmptyDataDir> {
protected:
    // A member is built after the base class that owns dir, and destroyed before it, so the scope
    // covers the whole test.
    const test::ProgramDirScope programDir{dir.Root()};
    // Category ids returned by InsertCategory; only AddStandardCategories sets them, so they stay
    // 0 in tests that skip it.
    int length = 0, mass = 0;

    QString Root() const { return QString::fromStdString(dir.Root().string()); }

    // 长度: 米 千米 厘米 毫米 英寸 英尺 零 (a unit defined as 0 of another); 质量: 千克 克 市斤
    void AddStandardCategories() {
        // The window lists units in insertion order, and the tests click by row: 长度 has 0 米, 1 千米,
        // 2 厘米, 3 毫米, 4 英寸, 5 英尺, 6 零, and only 米 gets true in the fifth argument.
        length = db::InsertCategory(*dm, "长度");
        for (const auto &[name, factor] :
             std::vector<std::pair<std::string, double>>{{"米", 1},
                                                         {"千米", 1000},
                                                         {"厘米", 0.01},
                                                         {"毫米", 0.001},
                                                         {"英寸", 0.0254},
                                                         {"英尺", 0.3048},
                                                         {"零", 0}})
            db::InsertUnit(*dm, name, length, factor, name == "米", {});
        // 质量 rows are 0 千克, 1 克, 2 市斤; for example, 3 市斤 to 克 is 3 × 0.5 / 0.001 = 1500.
        mass = db::InsertCategory(*dm, "质量");
        db::InsertUnit(*dm, "千克", mass, 1, true, {});
        db::InsertUnit(*dm, "克", mass, 0.001, false, {});
        db::InsertUnit(*dm, "市斤", mass, 0.5, false, {});
    }

    // Shows, activates and waits for exposure, so mouse clicks land on laid-out widgets and key
    // clicks reach a live window; a window that never appears is recorded as a failure but still
    // returned.
    std::unique_ptr<TFrmMain> Open() {
        auto window = std::make_unique<TFrmMain>();
        window->show();
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return window;
    }

    // Lookup goes by object name, so every test depends on the names the form gives its widgets; a
    // missing child is reported under its name and nullptr comes back.
    template <class T> static T *Find(QWidget *w, const char *name) {
        T *child = w->findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    static QLineEdit *Input(QWidget *w) { return Find<QLineEdit>(w, "FlatEdit1"); }
    static QLineEdit *Result(QWidget *w) { return Find<QLineEdit>(w, "FlatEdit2"); }
    static UnitListView *Source(QWidget *w) { return Find<UnitListView>(w, "RzListBoxDw1"); }
    static UnitListView *Target(QWidget *w) { return Find<UnitListView>(w, "RzListBoxDw2"); }
    static QComboBox *Categories(QWidget *w) { return Find<QComboBox>(w, "FlatComboBoxLb"); }
    static QAction *Action(QWidget *w, const char *name) { return Find<QAction>(w, name); }

    // Clicks the centre of the row's rectangle in the viewport, as a user would, so the list's own
    // click handling runs; the row has to be in view.
    static void Click(UnitListView *list, int row) {
        const QRect rect = list->visualRect(list->model()->index(row, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    }
    // Keys go in at the cursor, so later calls extend earlier text: "2" then ".5" gives "2.5".
    static void Type(QWidget *w, const QString &text) {
        Input(w)->setFocus();
        QTest::keyClicks(Input(w), text);
    }
    // The user picks another category with the keyboard, as from the drop-down.
    static void PickCategory(QWidget *w, int index) {
        // Moves one row per arrow key, so each step goes through the box's keyboard path and makes
        // its own switch; going from 0 to 2 passes through 1.
        QComboBox *box = Categories(w);
        box->setFocus();
        while (box->currentIndex() != index) {
            const int before = box->currentIndex();
            QTest::keyClick(box, index > before ? Qt::Key_Down : Qt::Key_Up);
            // If a key leaves the index where it was, for example when the window refuses a
            // switch, the test stops here rather than looping for ever.
            ASSERT_NE(box->currentIndex(), before);
        }
    }
    // What a read-only file (or one the program may not write) gives: a connection that takes
    // no writes. Root may write any file, so the mode is asked for rather than set with chmod.
    void ReopenReadOnly() {
        // The module is built on *dm, so it is dropped before dm is replaced, then built again on
        // the new read-only connection.
        module.reset();
        dm = std::make_unique<db::TDMMain>(dir.DataDir(), db::TDMMain::Access::ReadOnly);
        module.emplace(*dm);
    }
    // Native separators are used because the notice is expected to contain the path in this form.
    QString DatabaseFile() const {
        return QDir::toNativeSeparators(
            QString::fromStdString(db::TDMMain::DatabaseFile(dir.DataDir()).string()));
    }
    // Yields nullopt when nothing is stored for the category; the tests dereference it only where
    // a pair must exist.
    std::optional<db::UnitPair> StoredPair(int category) {
        return db::SelectUnitPair(*dm, category);
    }
    QString StoredCategoryName() const {
        return QSettings(Root() + "/syscfg.ini", QSettings::IniFormat)
            .value("Last/LbName", "<none>")
            .toString();
    }
};

} // namespace

// With no stored category or pair, the window takes the first category and row 0 in both lists,
// and each row shows the name of the engine's unit at that index.
TEST_F(MainWindowTest, FirstStartShowsFirstCategoryAndFirstUnits) {
    AddStandardCategories();
    auto w = Open();
    EXPECT_EQ(w->windowTitle(), "MetrivoV1.2");
    EXPECT_EQ(Categories(w.get())->count(), 2);
    EXPECT_EQ(Categories(w.get())->currentText(), "长度");
    EXPECT_EQ(w->CurrentLbId, length);
    EXPECT_EQ(Source(w.get())->count(), 7);
    EXPECT_EQ(Source(w.get())->currentRow(), 0);
    EXPECT_EQ(Target(w.get())->currentRow(), 0);
    EXPECT_EQ(Source(w.get())->text(1).toStdString(), w->Engine->Units[1].Name);
    EXPECT_EQ(Target(w.get())->text(6).toStdString(), w->Engine->Units[6].Name);
    EXPECT_TRUE(Input(w.get())->text().isEmpty());
    EXPECT_TRUE(Result(w.get())->text().isEmpty());
    EXPECT_TRUE(Result(w.get())->isReadOnly());
    EXPECT_FALSE(Action(w.get(), "Configtools")->isVisible());
    EXPECT_FALSE(Action(w.get(), "N1")->isVisible());
    EXPECT_FALSE(Action(w.get(), "N2")->isVisible());
    EXPECT_EQ(Action(w.get(), "Nxhs")->shortcut(), QKeySequence(Qt::Key_F5));
    EXPECT_EQ(Action(w.get(), "Jsq")->shortcut(), QKeySequence(Qt::Key_F9));
    EXPECT_EQ(Action(w.get(), "HelpContents1")->shortcut(), QKeySequence(Qt::Key_F1));
    // A plain start reports no error.
    EXPECT_TRUE(errors.empty());
}

TEST_F(MainWindowTest, WritableDatabaseShowsNoNoticeAndKeepsTheMaintenanceCommands) {
    AddStandardCategories();
    auto w = Open();
    // A writable file needs no notice, and the two maintenance actions keep their plain tips.
    EXPECT_FALSE(Find<QLabel>(w.get(), "LabelNotice")->isVisible());
    EXPECT_TRUE(Action(w.get(), "Dw")->isEnabled());
    EXPECT_TRUE(Action(w.get(), "Lb")->isEnabled());
    EXPECT_EQ(Action(w.get(), "Dw")->toolTip(), "设置换算单位");
    EXPECT_EQ(Action(w.get(), "Lb")->statusTip(), "设置换算单位类别");
    EXPECT_FALSE(w->ReadOnlyData);
}

TEST_F(MainWindowTest, ReadOnlyDatabaseSaysSoAndTurnsOffTheCommandsThatWrite) {
    AddStandardCategories();
    ReopenReadOnly();
    auto w = Open();
    const auto *notice = Find<QLabel>(w.get(), "LabelNotice");
    EXPECT_TRUE(notice->isVisible());
    EXPECT_TRUE(notice->text().contains("数据文件“" + DatabaseFile() + "”是只读的"))
        << notice->text().toStdString();
    EXPECT_TRUE(notice->text().contains("不能增加、修改或删除单位和类别"));

    // Disabling is checked both on the actions and on the tool buttons the toolbar made for them,
    // and both tips must carry the read-only reason.
    QToolBar *toolBar = w->findChild<QToolBar *>();
    for (const char *name : {"Dw", "Lb"}) {
        QAction *command = Action(w.get(), name);
        EXPECT_FALSE(command->isEnabled()) << name;
        EXPECT_FALSE(toolBar->widgetForAction(command)->isEnabled()) << name;
        EXPECT_TRUE(command->toolTip().endsWith("数据文件是只读的，不能修改单位和类别。")) << name;
        EXPECT_TRUE(command->statusTip().endsWith("数据文件是只读的，不能修改单位和类别。"))
            << name;
    }
    // What only reads goes on as before.
    for (const char *name : {"Nxhs", "Dwjs", "Lbjs", "About"})
        EXPECT_TRUE(Action(w.get(), name)->isEnabled()) << name;
    // 2 km to cm is 2 × 1000 / 0.01 = 200000, the same as with a writable file.
    Click(Source(w.get()), 1); // 千米
    Click(Target(w.get()), 2); // 厘米
    Type(w.get(), "2");
    EXPECT_EQ(Result(w.get())->text(), "200000");
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// Switching category and closing write nothing and report nothing; the pairs are kept for
// the run, so coming back to a category still finds the units left there.
TEST_F(MainWindowTest, ReadOnlyDatabaseKeepsPairsForTheRunAndClosingWritesNothing) {
    AddStandardCategories();
    // The 质量 pair is stored while the file is still writable, and the dump taken before reopening
    // is what the whole run must leave unchanged.
    db::UpdateUnitPair(*dm, mass, "克", "市斤");
    const auto file = db::TDMMain::DatabaseFile(dir.DataDir());
    const std::string before = test::DumpUnitDatabase(file);
    ReopenReadOnly();
    {
        auto w = Open();
        Click(Source(w.get()), 1); // 千米
        Click(Target(w.get()), 2); // 厘米
        PickCategory(w.get(), 1);
        EXPECT_EQ(Source(w.get())->currentText(), "克"); // as stored
        EXPECT_EQ(Target(w.get())->currentText(), "市斤");
        Click(Source(w.get()), 0); // 千克
        // Leaving 质量 with 千克 chosen and going back to 长度 finds 千米/厘米, held in memory because
        // nothing could be written.
        PickCategory(w.get(), 0);
        EXPECT_EQ(Source(w.get())->currentText(), "千米");
        EXPECT_EQ(Target(w.get())->currentText(), "厘米");
        PickCategory(w.get(), 1);
        EXPECT_EQ(Source(w.get())->currentText(), "千克");
        EXPECT_TRUE(w->close());
    }
    EXPECT_TRUE(errors.empty()) << errors.front();
    // The read-only connection counts no changes, and the file's dump matches the one taken
    // before.
    EXPECT_EQ(dm->Database().TotalChanges(), 0);
    EXPECT_EQ(test::DumpUnitDatabase(file), before);
    EXPECT_EQ(StoredCategoryName(), "质量"); // the settings file is no part of the database
}

// Which state the main window tells the user about, and what it names.
TEST(DataFileNotice, TellsOfAReadOnlyFileAndOfChangesKeptElsewhere) {
    const QString program = QStringLiteral("/opt/Metrivo");
    const QString shipped = QStringLiteral("/opt/Metrivo/data/Units.db");
    const QString copy = QStringLiteral("/home/u/.local/share/metrivo/Units.db");
    struct Row {
        const char *name;
        DataFileState state;
        QStringList says; // empty: no notice
    };
    // Each row gives a state and the fragments its notice must contain; an empty list means
    // DataNoticeText must return an empty string.
    const Row rows[] = {
        {"portable folder the program may write", {shipped, program, true, false, false}, {}},
        {"installed: the user's copy as always", {copy, "/usr/bin", false, true, false}, {}},
        {"portable folder it may not write: changes go to the user's copy",
         {copy, program, true, true, false},
         {"程序文件夹“" + program + "”不能写入", "您的修改保存在您自己的数据文件“" + copy + "”里"}},
        {"read-only file in the program folder",
         {shipped, program, true, false, true},
         {"数据文件“" + shipped + "”是只读的", "可以查询和换算"}},
        {"read-only user's copy",
         {copy, "/usr/bin", false, true, true},
         {"“" + copy + "”是只读的"}},
    };
    for (const Row &row : rows) {
        const QString text = DataNoticeText(row.state);
        // Emptiness has to agree both ways, so an unexpected notice fails just as a missing one
        // does.
        EXPECT_EQ(text.isEmpty(), row.says.isEmpty()) << row.name << ": " << text.toStdString();
        for (const QString &part : row.says)
            EXPECT_TRUE(text.contains(part)) << row.name << ": " << text.toStdString();
    }
}

// The glyphs are compiled in by name: a name that matches no glyph would leave a blank button.
TEST_F(MainWindowTest, EveryToolBarCommandAndTheArrowShowTheirGlyph) {
    AddStandardCategories();
    auto w = Open();
    // Separators and widget actions are skipped, since a widget action shows a widget rather than
    // an icon of its own.
    for (QAction *action : w->findChild<QToolBar *>()->actions()) {
        if (!action->isSeparator() && !qobject_cast<QWidgetAction *>(action)) {
            EXPECT_EQ(action->icon().pixmap(16, 16).size(), QSize(16, 16))
                << action->objectName().toStdString();
            // Drawn at 32x32 too: a 2x screen never shows a 16-pixel glyph blown up.
            EXPECT_TRUE(action->icon().availableSizes().contains(QSize(32, 32)))
                << action->objectName().toStdString();
        }
    }
    // The arrow is a label, not a toolbar action, so its pixmap is checked by itself.
    const auto *arrow = w->findChild<QLabel *>(QStringLiteral("Image1"));
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow->pixmap().size(), QSize(16, 16));
}

TEST_F(MainWindowTest, ConvertsOnEveryKeystroke) {
    AddStandardCategories();
    auto w = Open();
    Click(Source(w.get()), 1); // 千米
    Click(Target(w.get()), 2); // 厘米
    Type(w.get(), "2");
    // 2 km to cm: 2 × 1000 / 0.01 = 200000; with ".5" appended, 2.5 km gives 250000.
    EXPECT_EQ(Result(w.get())->text(), "200000");
    Type(w.get(), ".5");
    EXPECT_EQ(Result(w.get())->text(), "250000");
    Click(Target(w.get()), 0); // a click in a list recomputes too
    // Target 米: 2.5 × 1000 = 2500.
    EXPECT_EQ(Result(w.get())->text(), "2500");
    QTest::keyClick(Target(w.get()), Qt::Key_Down); // and so does the keyboard
    // Down moves the target to row 1, 千米, so 2.5 km to km is 2.5.
    EXPECT_EQ(Result(w.get())->text(), "2.5");
    QTest::keyClick(Input(w.get()), Qt::Key_Backspace);
    QTest::keyClick(Input(w.get()), Qt::Key_Backspace);
    // Two backspaces remove ".5", and each one converts again: 2 km to km is 2.
    EXPECT_EQ(Input(w.get())->text(), "2");
    EXPECT_EQ(Result(w.get())->text(), "2");
    EXPECT_TRUE(errors.empty());
}

TEST_F(MainWindowTest, KeyFilterTakesExpressionsAndTheCategorysNames) {
    AddStandardCategories();
    auto w = Open();
    // a, x and the comma are in no expression and in no name of 长度.
    Type(w.get(), "a+, x1e3");
    test::TypeText(Input(w.get()), "千！");
    // Besides a, x and the comma, the full-width ！ is dropped, while 千, found in a 长度 unit name,
    // stays.
    EXPECT_EQ(Input(w.get())->text(), "+ 1e3千");

    // What an input method commits is filtered as typed text.
    Input(w.get())->clear();
    // 猫 is in no unit name of 长度, so only it is taken out of the committed string, and a later
    // commit of 5 is appended.
    QInputMethodEvent chinese;
    chinese.setCommitString("2千米猫");
    QApplication::sendEvent(Input(w.get()), &chinese);
    QInputMethodEvent digits;
    digits.setCommitString("5");
    QApplication::sendEvent(Input(w.get()), &digits);
    EXPECT_EQ(Input(w.get())->text(), "2千米5");

    // Pasted text is not filtered: the engine judges it.
    Input(w.get())->clear();
    QGuiApplication::clipboard()->setText("1,000");
    QTest::keyClick(Input(w.get()), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Input(w.get())->text(), "1,000");
    // The engine rejects the comma, and the result box shows its message instead of a number.
    EXPECT_EQ(Result(w.get())->text(), "无法识别“,”");
}

TEST_F(MainWindowTest, SwapExchangesPositionsAndRecomputesWithoutStoring) {
    AddStandardCategories();
    auto w = Open();
    Click(Source(w.get()), 2); // 厘米
    Click(Target(w.get()), 5); // 英尺
    Type(w.get(), "1");
    // 1 cm to ft: 0.01 / 0.3048 = 0.0328083989501312.
    EXPECT_EQ(Result(w.get())->text(), "0.0328083989501312");
    // F5 is sent to the window, not to a list, so the swap works as a window shortcut.
    QTest::keyClick(w.get(), Qt::Key_F5);
    EXPECT_EQ(Source(w.get())->currentRow(), 5);
    EXPECT_EQ(Target(w.get())->currentRow(), 2);
    // After the swap, 1 ft to cm is 0.3048 / 0.01 = 30.48.
    EXPECT_EQ(Result(w.get())->text(), "30.48");
    // The stored pair still has empty names, so swapping alone does not store the new order.
    EXPECT_EQ(StoredPair(length)->Source, "");
    EXPECT_EQ(StoredPair(length)->Target, "");
}

TEST_F(MainWindowTest, ClearCommands) {
    AddStandardCategories();
    auto w = Open();
    Type(w.get(), "12");
    // Jgqk empties only the result; the input keeps 12, so the next key makes 123, and 米 to 米
    // gives 123.
    Action(w.get(), "Jgqk")->trigger();
    EXPECT_EQ(Input(w.get())->text(), "12");
    EXPECT_EQ(Result(w.get())->text(), "");
    Type(w.get(), "3");
    EXPECT_EQ(Result(w.get())->text(), "123");
    // Srqk empties both boxes.
    Action(w.get(), "Srqk")->trigger();
    EXPECT_EQ(Input(w.get())->text(), "");
    EXPECT_EQ(Result(w.get())->text(), "");
}

TEST_F(MainWindowTest, SwitchingCategoryKeepsEachCategorysPair) {
    AddStandardCategories();
    auto w = Open();
    Click(Source(w.get()), 1);
    Click(Target(w.get()), 2);
    Type(w.get(), "3");
    // The switch stores 长度's pair 千米/厘米 and opens 质量 at row 0 in both lists; the typed 3 stays and
    // converts as 3 kg to kg.
    PickCategory(w.get(), 1);
    EXPECT_EQ(w->CurrentLbId, mass);
    EXPECT_EQ(StoredPair(length)->Source, "千米");
    EXPECT_EQ(StoredPair(length)->Target, "厘米");
    EXPECT_EQ(Source(w.get())->text(0), "千克");
    EXPECT_EQ(Source(w.get())->currentRow(), 0);
    EXPECT_EQ(Target(w.get())->currentRow(), 0);
    EXPECT_EQ(Result(w.get())->text(), "3");

    Click(Source(w.get()), 2); // 市斤
    Click(Target(w.get()), 1); // 克
    // 3 市斤 to 克: 3 × 0.5 / 0.001 = 1500.
    EXPECT_EQ(Result(w.get())->text(), "1500");
    PickCategory(w.get(), 0);
    EXPECT_EQ(StoredPair(mass)->Source, "市斤");
    EXPECT_EQ(Source(w.get())->currentText(), "千米");
    EXPECT_EQ(Target(w.get())->currentText(), "厘米");
    // Back on 长度 with its stored pair: 3 km to cm is 3 × 1000 / 0.01 = 300000.
    EXPECT_EQ(Result(w.get())->text(), "300000");
    EXPECT_TRUE(errors.empty());
}

TEST_F(MainWindowTest, PairIsWrittenOnlyWhenItDiffersFromTheStoredOne) {
    AddStandardCategories();
    auto w = Open();
    PickCategory(w.get(), 1); // both categories now have a stored pair
    PickCategory(w.get(), 0);
    // The first two switches gave each category a stored pair; going back and forth with the pairs
    // unchanged must add no change.
    const long long written = dm->Database().TotalChanges();
    PickCategory(w.get(), 1);
    PickCategory(w.get(), 0);
    EXPECT_EQ(dm->Database().TotalChanges(), written);

    // Row 2 makes 长度's source differ from its stored pair, so the next switch adds exactly one
    // change.
    Click(Source(w.get()), 2);
    PickCategory(w.get(), 1);
    EXPECT_EQ(dm->Database().TotalChanges(), written + 1);
    EXPECT_EQ(StoredPair(length)->Source, "厘米");
    EXPECT_TRUE(w->close()); // the pair of 质量 is as stored
    EXPECT_EQ(dm->Database().TotalChanges(), written + 1);
    EXPECT_TRUE(errors.empty());
}

TEST_F(MainWindowTest, ClosingRemembersCategoryAndPairForTheNextStart) {
    AddStandardCategories();
    {
        auto w = Open();
        PickCategory(w.get(), 1);
        Click(Source(w.get()), 1);
        Click(Target(w.get()), 2);
        EXPECT_TRUE(w->close());
        // Closing releases the engine.
        EXPECT_FALSE(w->Engine);
    }
    // Closing stored the shown category's name and its pair, and the next window opens on both.
    EXPECT_EQ(StoredCategoryName(), "质量");
    EXPECT_EQ(StoredPair(mass)->Source, "克");
    EXPECT_EQ(StoredPair(mass)->Target, "市斤");

    auto w = Open();
    EXPECT_EQ(Categories(w.get())->currentText(), "质量");
    EXPECT_EQ(w->CurrentLbId, mass);
    EXPECT_EQ(Source(w.get())->currentText(), "克");
    EXPECT_EQ(Target(w.get())->currentText(), "市斤");
}

TEST_F(MainWindowTest, RememberedNamesMatchIgnoringCaseAndFallBackToTheFirst) {
    const int a = db::InsertCategory(*dm, "abc");
    db::InsertUnit(*dm, "Base", a, 1, true, {});
    db::InsertUnit(*dm, "Mm", a, 2, false, {});
    db::InsertUnit(*dm, "mm", a, 3, false, {});
    const int b = db::InsertCategory(*dm, "ABC");
    db::InsertUnit(*dm, "X", b, 1, true, {});
    // MM differs in case from both Mm and mm, and the target names no unit at all.
    db::UpdateUnitPair(*dm, a, "MM", "已删除的单位");
    {
        QSettings settings(Root() + "/syscfg.ini", QSettings::IniFormat);
        settings.setValue("Last/LbName", "Abc");
    }
    auto w = Open();
    EXPECT_EQ(w->CurrentLbId, a); // the first of two names equal but for case
    // MM matches Mm at row 1, the first of the two candidates, and the unknown target falls back
    // to row 0.
    EXPECT_EQ(Source(w.get())->currentRow(), 1);
    EXPECT_EQ(Target(w.get())->currentRow(), 0);
    w->close();

    // A name that no category has falls back to the first category.
    QSettings(Root() + "/syscfg.ini", QSettings::IniFormat).setValue("Last/LbName", "不存在");
    auto again = Open();
    EXPECT_EQ(again->CurrentLbId, a);
}

// A category of several pages of rows, its ids interleaved with another's: the remembered
// pair is found and converted wherever it stands, also by a name whose case differs beyond
// ASCII letters, and the rows between are read only as they are shown.
TEST_F(MainWindowTest, LargeCategoryFindsAndConvertsThePairWhereverItStands) {
    const int big = db::InsertCategory(*dm, "大类");
    const int other = db::InsertCategory(*dm, "别类");
    // Unit 单位i gets factor i + 1 and 基 gets 1, so row i holds factor i + 1, and Ωm lands at row
    // 300 with 1000; inserting the other category in between leaves 大类's ids non-consecutive.
    for (int i = 0; i < 300; ++i) {
        db::InsertUnit(*dm, i == 0 ? "基" : "单位" + std::to_string(i), big, i + 1.0, i == 0, {});
        db::InsertUnit(*dm, "别" + std::to_string(i), other, 1, i == 0, {});
    }
    db::InsertUnit(*dm, "Ωm", big, 1000, false, {});
    const struct {
        const char *name;
        std::string source, target;
        int sourceRow, targetRow;
        const char *answer; // of 3 in the source
    } cases[] = {
        {"far down and near the top", "单位250", "单位7", 250, 7, "94.125"},
        {"case beyond ASCII letters", "单位1", "ωM", 1, 300, "0.006"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        db::UpdateUnitPair(*dm, big, c.source, c.target);
        // The name is written before each open, so every case starts on 大类 with the pair just
        // stored.
        QSettings(Root() + "/syscfg.ini", QSettings::IniFormat).setValue("Last/LbName", "大类");
        auto w = Open();
        ASSERT_EQ(w->CurrentLbId, big);
        EXPECT_EQ(Source(w.get())->currentRow(), c.sourceRow);
        EXPECT_EQ(Target(w.get())->currentRow(), c.targetRow);
        EXPECT_EQ(Source(w.get())->count(), 301);
        Type(w.get(), "3");
        EXPECT_EQ(Result(w.get())->text(), QString::fromLatin1(c.answer));
        EXPECT_EQ(Source(w.get())->text(299), QStringLiteral("单位299"));
        w->close();
    }
}

TEST_F(MainWindowTest, EmptyDatabaseNeverFails) {
    auto w = Open();
    EXPECT_EQ(Categories(w.get())->count(), 0);
    // With no category the id is -1, and typing, F5 and closing must each do nothing and report
    // nothing.
    EXPECT_EQ(w->CurrentLbId, -1);
    Type(w.get(), "5");
    EXPECT_EQ(Result(w.get())->text(), "");
    QTest::keyClick(w.get(), Qt::Key_F5);
    EXPECT_TRUE(w->close());
    EXPECT_TRUE(errors.empty()) << errors.front();
    // An empty name is stored, not left absent.
    EXPECT_EQ(StoredCategoryName(), "");
}

TEST_F(MainWindowTest, CategoryWithoutUnitsNeverFails) {
    AddStandardCategories();
    const int bare = db::InsertCategory(*dm, "空类别");
    db::UpdateUnitPair(*dm, bare, "甲", "乙");
    auto w = Open();
    Click(Source(w.get()), 1);
    // Index 2 is 空类别, inserted third; the click before it makes 长度's pair differ, so this switch
    // writes it.
    PickCategory(w.get(), 2);
    EXPECT_EQ(Source(w.get())->count(), 0);
    Type(w.get(), "5");
    EXPECT_EQ(Result(w.get())->text(), "");
    // x is filtered out, which leaves "5-".
    Type(w.get(), "x-");
    EXPECT_EQ(Result(w.get())->text(), ""); // 5- is being typed
    Type(w.get(), "2");
    EXPECT_EQ(Result(w.get())->text(), "");
    Type(w.get(), ")");
    // "5-2)" cannot be read, so the engine's message shows even though the category has no units.
    EXPECT_EQ(Result(w.get())->text(), "无法识别“)”");
    QTest::keyClick(w.get(), Qt::Key_F5);
    PickCategory(w.get(), 0);
    EXPECT_EQ(Source(w.get())->currentText(), "千米");
    PickCategory(w.get(), 2);
    EXPECT_TRUE(w->close());
    EXPECT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(StoredPair(bare)->Source, "甲"); // nothing selected: nothing overwritten
    EXPECT_EQ(StoredCategoryName(), "空类别");
}

// A failed conversion reaches the handler and empties the result, so that no result
// stands beside an input it does not belong to.
TEST_F(MainWindowTest, EngineErrorReachesTheHandlerAndEmptiesTheResult) {
    AddStandardCategories();
    auto w = Open();
    // 1 m to m is 1.
    Type(w.get(), "1");
    EXPECT_EQ(Result(w.get())->text(), "1");
    Click(Target(w.get()), 6); // 零: a target factor of 0
    ASSERT_EQ(errors.size(), 1u);
    // The engine's message reaches the handler, and the window stays open; typing 2 to make 12
    // fails the same way.
    EXPECT_EQ(errors[0], "Floating point division by zero");
    EXPECT_EQ(Result(w.get())->text(), "");
    Type(w.get(), "2");
    EXPECT_EQ(errors.size(), 2u);
    EXPECT_EQ(Result(w.get())->text(), "");
    EXPECT_TRUE(w->isVisible());
    Click(Target(w.get()), 0); // a conversion that works fills it again
    // 12 m to m is 12.
    EXPECT_EQ(Result(w.get())->text(), "12");

    // An overflow while typing: 1e30 converts, 1e308 does not.
    errors.clear();
    Click(Source(w.get()), 1); // 千米
    // km to mm multiplies by 1000 / 0.001 = 1e6: 1e30 gives 1E36, but 1e308 × 1e6 is beyond the
    // double range.
    Click(Target(w.get()), 3); // 毫米
    Input(w.get())->clear();
    Type(w.get(), "1e30");
    EXPECT_EQ(Result(w.get())->text(), "1E36");
    Type(w.get(), "8");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Floating point overflow");
    // The input keeps what was typed; only the result is emptied.
    EXPECT_EQ(Input(w.get())->text(), "1e308");
    EXPECT_EQ(Result(w.get())->text(), "");

    // And after a swap that overflows.
    QTest::keyClick(w.get(), Qt::Key_F5); // 毫米 -> 千米
    Input(w.get())->clear();
    errors.clear();
    Type(w.get(), "1e305");
    // 1e305 mm to km: 1e305 × 0.001 / 1000 = 1E299.
    EXPECT_EQ(Result(w.get())->text(), "1E299");
    QTest::keyClick(w.get(), Qt::Key_F5); // 千米 -> 毫米: 1e311
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "Floating point overflow");
    EXPECT_EQ(Result(w.get())->text(), "");
}

// Full-width forms are read as their ASCII forms, typed or pasted.
TEST_F(MainWindowTest, FullWidthNumbersAreTakenTypedOrPasted) {
    AddStandardCategories();
    auto w = Open();
    Click(Source(w.get()), 1); // 千米
    Click(Target(w.get()), 0); // 米
    Input(w.get())->setFocus();
    // Typed full-width characters are replaced in the box, and 12.35 km to m gives 12350.
    test::TypeText(Input(w.get()), QStringLiteral("１２３．５Ｅ－１"));
    EXPECT_EQ(Input(w.get())->text(), "123.5E-1");
    EXPECT_EQ(Result(w.get())->text(), "12350");

    Input(w.get())->clear();
    QGuiApplication::clipboard()->setText(QStringLiteral("－１２３．５"));
    QTest::keyClick(Input(w.get()), Qt::Key_V, Qt::ControlModifier);
    // Pasted text stays full-width in the box yet is still read: -123.5 km is -123500 m.
    EXPECT_EQ(Input(w.get())->text(), QStringLiteral("－１２３．５"));
    EXPECT_EQ(Result(w.get())->text(), "-123500");
    EXPECT_TRUE(errors.empty());
}

// Focus and a double click select the whole result, so that Ctrl+C copies all of it.
TEST_F(MainWindowTest, ResultBoxSelectsTheWholeNumber) {
    AddStandardCategories();
    auto w = Open();
    Click(Source(w.get()), 5); // 英尺
    Click(Target(w.get()), 2); // 厘米
    Type(w.get(), "75.01");
    // 75.01 ft to cm: 75.01 × 0.3048 / 0.01 = 2286.3048.
    ASSERT_EQ(Result(w.get())->text(), "2286.3048");

    QTest::mouseClick(Result(w.get()), Qt::LeftButton, {}, QPoint(5, 5));
    // The whole-text selection on focus may come after the click, so the test waits for it.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return Result(w.get())->selectedText() == "2286.3048"; }, 2000))
        << Result(w.get())->selectedText().toStdString();
    QTest::mouseDClick(Result(w.get()), Qt::LeftButton, {}, QPoint(8, 5));
    EXPECT_EQ(Result(w.get())->selectedText(), "2286.3048");
    QTest::keyClick(Result(w.get()), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "2286.3048");
}

TEST_F(MainWindowTest, SwitchThatCannotSaveThePairStaysOnTheCategoryShown) {
    AddStandardCategories();
    auto w = Open();
    Click(Source(w.get()), 1);
    // A second connection to the same file; BEGIN EXCLUSIVE makes the window's write fail until
    // COMMIT.
    db::TDMMain other(dir.DataDir()); // another running copy holds a write lock
    other.Database().Execute("BEGIN EXCLUSIVE");
    Categories(w.get())->setFocus();
    // Source 千米 differs from the stored pair, so this switch must write, and the write fails.
    QTest::keyClick(Categories(w.get()), Qt::Key_Down);
    other.Database().Execute("COMMIT");
    // One message names the lock, and the box, the category id and the selection all stay on 长度.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("locked"), std::string::npos) << errors[0];
    EXPECT_EQ(Categories(w.get())->currentText(), "长度");
    EXPECT_EQ(w->CurrentLbId, length);
    EXPECT_EQ(Source(w.get())->currentText(), "千米");

    // With the lock released, the same write succeeds and the switch goes through.
    PickCategory(w.get(), 1); // once the lock is gone the switch works
    EXPECT_EQ(w->CurrentLbId, mass);
    EXPECT_EQ(StoredPair(length)->Source, "千米");
}

TEST_F(MainWindowTest, ClipboardCommandsActOnTheFocusedBox) {
    AddStandardCategories();
    auto w = Open();
    Type(w.get(), "12.5");
    // Select all, then cut, on the focused input, which empties it; pasting it back converts 12.5
    // m to m again.
    Action(w.get(), "EditSelectAll1")->trigger();
    Action(w.get(), "EditCut1")->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "12.5");
    EXPECT_EQ(Input(w.get())->text(), "");
    Action(w.get(), "EditPaste1")->trigger();
    EXPECT_EQ(Input(w.get())->text(), "12.5");
    EXPECT_EQ(Result(w.get())->text(), "12.5");

    // On the read-only result box only copy and select all have an effect.
    Result(w.get())->setFocus();
    QGuiApplication::clipboard()->setText("7");
    Action(w.get(), "EditSelectAll1")->trigger();
    // Cut on the read-only result leaves both the box and the clipboard's 7 unchanged, and paste
    // does not change the box either.
    Action(w.get(), "EditCut1")->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "7");
    Action(w.get(), "EditPaste1")->trigger();
    EXPECT_EQ(Result(w.get())->text(), "12.5");
    Action(w.get(), "EditCopy1")->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "12.5");

    // With a list focused there is no edit box to act on.
    Source(w.get())->setFocus();
    // Paste with a list focused leaves the input as it was.
    Action(w.get(), "EditPaste1")->trigger();
    EXPECT_EQ(Input(w.get())->text(), "12.5");
}

TEST_F(MainWindowTest, ToolsMenuStartsTheToolsBesideTheProgram) {
    AddStandardCategories();
    QDir(Root()).mkpath("Tools");
    // When run, the script touches a file in the folder above its own, which is Root.
    WriteScript(Root() + "/Tools/TempTool", "touch \"$(dirname \"$0\")/../temptool-started\"");
    auto w = Open();
    Action(w.get(), "WD")->trigger();
    EXPECT_TRUE(WaitForFile(Root() + "/temptool-started"));
    // Jedx has no script under Tools.
    Action(w.get(), "Jedx")->trigger(); // not installed: nothing happens
    QTest::qWait(100);
    EXPECT_TRUE(errors.empty());
}

TEST_F(MainWindowTest, HelpOpensTheHelpFileBesideTheProgram) {
    AddStandardCategories();
    test::UrlRecorder recorder(QStringLiteral("file"));
    auto w = Open();
    Action(w.get(), "HelpContents1")->trigger(); // no HELP.TXT: nothing happens
    EXPECT_TRUE(recorder.opened.isEmpty());
    QFile help(Root() + "/HELP.TXT");
    ASSERT_TRUE(help.open(QIODevice::WriteOnly));
    help.close();
    // F1 reaches the same action once HELP.TXT exists, and the recorder receives exactly one file
    // URL for it.
    QTest::keyClick(w.get(), Qt::Key_F1);
    ASSERT_EQ(recorder.opened.size(), 1);
    EXPECT_EQ(recorder.opened[0], QUrl::fromLocalFile(Root() + "/HELP.TXT"));
}

TEST_F(MainWindowTest, CalculatorIsTheFirstOneOnTheSearchPath) {
    AddStandardCategories();
    QDir(Root()).mkpath("bin");
    auto w = Open();
    {
        // PATH holds only Root/bin inside this block, so the first F9 finds no calculator.
        const test::ScopedEnv env({{"PATH", (Root() + "/bin").toUtf8()}});
        QTest::keyClick(w.get(), Qt::Key_F9); // none installed: nothing happens
        WriteScript(Root() + "/bin/xcalc", ": > \"" + Root() + "/xcalc-started\"");
        WriteScript(Root() + "/bin/galculator", ": > \"" + Root() + "/galculator-started\"");
        // With both scripts present, galculator is expected to start and xcalc not.
        QTest::keyClick(w.get(), Qt::Key_F9);
    }
    EXPECT_TRUE(WaitForFile(Root() + "/galculator-started"));
    EXPECT_FALSE(QFile::exists(Root() + "/xcalc-started"));
    EXPECT_TRUE(errors.empty());
}

TEST_F(MainWindowTest, DesktopShortcutIsWrittenIntoTheUsersDesktopFolder) {
    AddStandardCategories();
    QDir(Root()).mkpath("Desktop");
    {
        QFile old(Root() + "/Desktop/Metrivo.desktop");
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old shortcut");
    }
    auto w = Open();
    {
        // HOME and XDG_CONFIG_HOME are redirected, so the shortcut goes to Root/Desktop, where it
        // must replace the old file.
        const test::ScopedEnv env(
            {{"HOME", Root().toUtf8()}, {"XDG_CONFIG_HOME", (Root() + "/.config").toUtf8()}});
        metrivo::desktop::CreateDesktopShortcut();
    }

    QFile entry(Root() + "/Desktop/Metrivo.desktop");
    ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(entry.readAll());
    EXPECT_TRUE(text.startsWith("[Desktop Entry]\n")) << text.toStdString();
    // Exec quotes the path of the running test program, and Path is its folder.
    EXPECT_TRUE(text.contains("Exec=\"" + QCoreApplication::applicationFilePath() + "\"\n"))
        << text.toStdString();
    EXPECT_TRUE(text.contains("Path=" + QCoreApplication::applicationDirPath() + "\n"));
    EXPECT_TRUE(entry.permissions() & QFile::ExeOwner);
}

// The program itself: "/add" as the first argument, in any letter case, makes the shortcut
// and the program opens as usual; anywhere else it does not.
TEST(ConvDeskProgram, AddArgumentPutsAShortcutOnTheDesktop) {
    for (const auto &[args, expected] : std::vector<std::pair<QStringList, bool>>{
             {{"/ADD"}, true}, {{"/aDd"}, true}, {{"x", "/add"}, false}}) {
        // Each case gets its own tree holding a copy of the built program and the shipped
        // database, so its shortcut lands under its own home.
        QTemporaryDir tree;
        const QString root = tree.path();
        QDir(root).mkpath("data");
        QDir(root).mkpath("home/Desktop");
        const QString stage = QString::fromStdString(test::StageDir().string());
        ASSERT_TRUE(QFile::copy(stage + "/ConvDesk", root + "/ConvDesk"));
        ASSERT_TRUE(QFile::copy(stage + "/data/Units.db", root + "/data/Units.db"));

        QProcessEnvironment env;
        env.insert("HOME", root + "/home");
        env.insert("XDG_CONFIG_HOME", root + "/home/.config");
        test::OffscreenProgram program(root + "/ConvDesk", args, env);
        ASSERT_TRUE(program.Started());
        // The window's creation writes nothing else: wait until the shortcut appears, or
        // for the expected-absent case, until the program has been up for a while.
        const QString shortcut = root + "/home/Desktop/Metrivo.desktop";
        // Waits 15 s for a shortcut that should appear, and lets the program run 5 s where none
        // should.
        const bool appeared = WaitForFile(shortcut, expected ? 15000 : 5000);
        // The program still runs in both cases, so /add does not replace the normal start.
        EXPECT_EQ(program.Process().state(), QProcess::Running) << args.join(' ').toStdString();
        program.Stop();
        EXPECT_EQ(appeared, expected) << args.join(' ').toStdString();
    }
}
