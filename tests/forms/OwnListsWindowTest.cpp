// Favourites, hidden units and the history of conversions in the main window, on a real
// database in a temporary folder.

#include "DataModuleFixture.h"
#include "OwnLists.h"
#include "ProgramDir.h"
#include "Statements.h"
#include "TestSupport.h"
#include "UnitListView.h"
#include "UntMain.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace metrivo;

namespace {

// Checks favourites, hidden units and the conversion history through the main window, with both
// categories and their units built in SetUp on an empty data folder. Each test drives the window
// as a user would: it clicks rows, presses shortcuts and triggers actions found by object name. It
// then reads the lists back through Shown and the stored rows through db calls on the same
// database. History is written after HistoryPause times out, and EndPause fires that timeout at
// once. The last test reopens the database read-only and expects each command that writes to be
// disabled, with kReadOnlyReason in its tips.
const QString kReadOnlyReason = "数据文件是只读的，不能修改收藏、隐藏单位和历史记录。";

class OwnListsWindowTest : public test::DataModuleFixture<test::EmptyDataDir> {
protected:
    const test::ProgramDirScope programDir{dir.Root()};
    // Category ids returned by db::InsertCategory in SetUp; tests pass them to the db calls and
    // compare them with CurrentLbId.
    int length = 0, mass = 0;

    // 长度: 米 (base) 千米 厘米 毫米 英寸 英尺; 质量: 千克 (base) 克 市斤
    void SetUp() override {
        // The base SetUp runs first so the database exists before categories and units are
        // inserted.
        DataModuleFixture::SetUp();
        // Factors are in the base unit, so a conversion is input × source factor / target factor;
        // only 米 gets true in the fifth argument, matching the base named in the comment above.
        length = db::InsertCategory(*dm, "长度");
        for (const auto &[name, factor] :
             std::vector<std::pair<std::string, double>>{{"米", 1},
                                                         {"千米", 1000},
                                                         {"厘米", 0.01},
                                                         {"毫米", 0.001},
                                                         {"英寸", 0.0254},
                                                         {"英尺", 0.3048}})
            db::InsertUnit(*dm, name, length, factor, name == "米", {});
        mass = db::InsertCategory(*dm, "质量");
        db::InsertUnit(*dm, "千克", mass, 1, true, {});
        db::InsertUnit(*dm, "克", mass, 0.001, false, {});
        db::InsertUnit(*dm, "市斤", mass, 0.5, false, {});
    }

    std::unique_ptr<TFrmMain> Open() {
        auto window = std::make_unique<TFrmMain>();
        window->show();
        // The window is activated so the keyboard shortcuts pressed later reach it.
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return window;
    }
    void ReopenReadOnly() {
        // module is reset before dm is replaced and rebuilt on the new one afterwards, since it is
        // constructed from *dm.
        module.reset();
        dm = std::make_unique<db::TDMMain>(dir.DataDir(), db::TDMMain::Access::ReadOnly);
        module.emplace(*dm);
    }
    int UnitId(const std::string &name) {
        db::Statement s(dm->Database(), "select DWID from DW where DWMC = ?");
        s.BindText(1, name);
        // Unit names are unique across both categories here, so the first row found is the unit.
        EXPECT_TRUE(s.Step()) << name;
        return static_cast<int>(s.ColumnInt(0));
    }

    template <class T> static T *Find(QObject *w, const QString &name) {
        T *child = w->findChild<T *>(name);
        EXPECT_NE(child, nullptr) << name.toStdString();
        return child;
    }
    static QLineEdit *Input(QWidget *w) { return Find<QLineEdit>(w, "FlatEdit1"); }
    static QLineEdit *Result(QWidget *w) { return Find<QLineEdit>(w, "FlatEdit2"); }
    static UnitListView *Source(QWidget *w) { return Find<UnitListView>(w, "RzListBoxDw1"); }
    static UnitListView *Target(QWidget *w) { return Find<UnitListView>(w, "RzListBoxDw2"); }
    static QComboBox *Categories(QWidget *w) { return Find<QComboBox>(w, "FlatComboBoxLb"); }
    static QAction *Action(QWidget *w, const QString &name) { return Find<QAction>(w, name); }
    static QTimer *Pause(QWidget *w) { return Find<QTimer>(w, "HistoryPause"); }

    // The units a list shows, top down, hidden rows left out.
    static QStringList Shown(UnitListView *list) {
        QStringList names;
        for (int row = 0; row < list->count(); ++row)
            if (!list->isRowHidden(row))
                names.append(list->text(row));
        return names;
    }
    static void Select(UnitListView *list, const QString &name) {
        // The view gets focus and a real mouse click at the row's centre, so the window's own
        // selection handling runs; the ASSERT and FAIL end only this helper.
        list->setFocus();
        for (int row = 0; row < list->count(); ++row)
            if (list->text(row) == name) {
                const QRect rect = list->visualRect(list->model()->index(row, 0));
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
                ASSERT_EQ(list->currentText(), name);
                return;
            }
        FAIL() << "no unit " << name.toStdString();
    }
    static void Press(QWidget *w, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // Focus comes first, since the shortcuts under test act on the widget that has it.
        w->setFocus();
        QTest::keyClick(w, key, modifiers);
    }
    // The pause after the last change ends now, as its timer would end it.
    static void EndPause(QWidget *w) {
        // A pause must be pending; the timer is stopped before timeout is invoked by hand, so it
        // cannot fire a second time later.
        QTimer *pause = Pause(w);
        ASSERT_TRUE(pause->isActive());
        pause->stop();
        QMetaObject::invokeMethod(pause, "timeout");
    }
    std::vector<db::Conversion> History() { return db::SelectHistory(dm->Database()); }
};

} // namespace

// --- Favourites ---------------------------------------------------------------------------

TEST_F(OwnListsWindowTest, FavouritesStandFirstInBothListsAndAfterARestart) {
    {
        auto w = Open();
        Select(Source(w.get()), "英寸");
        // Ctrl+D marks 英寸 through the source and then 厘米 through the target; favourites go first
        // in the order they were marked, and the other units keep their order.
        Press(Source(w.get()), Qt::Key_D, Qt::ControlModifier);
        Select(Target(w.get()), "厘米");
        Press(Target(w.get()), Qt::Key_D, Qt::ControlModifier);
        const QStringList expected = {"英寸", "厘米", "米", "千米", "毫米", "英尺"};
        EXPECT_EQ(Shown(Source(w.get())), expected);
        EXPECT_EQ(Shown(Target(w.get())), expected);
        EXPECT_EQ(w->Engine->Units.front().Name, "英寸"); // every view of the engine's units
        // The selections follow their units, and so does the result.
        EXPECT_EQ(Source(w.get())->currentText(), "英寸");
        EXPECT_EQ(Target(w.get())->currentText(), "厘米");
        Input(w.get())->setFocus();
        QTest::keyClicks(Input(w.get()), "1");
        // 1 inch is 0.0254 m, and 0.0254 / 0.01 = 2.54 cm.
        EXPECT_EQ(Result(w.get())->text(), "2.54");
        EXPECT_TRUE(Action(w.get(), "Sc1")->isChecked());

        // Another category has favourites of its own.
        Categories(w.get())->setCurrentIndex(1);
        // FlatComboBoxLbChange is called directly after each index change; index 1 is 质量, inserted
        // second, and it has no favourites, so its units keep their order.
        w->FlatComboBoxLbChange();
        EXPECT_EQ(Shown(Source(w.get())), (QStringList{"千克", "克", "市斤"}));
        Categories(w.get())->setCurrentIndex(0);
        w->FlatComboBoxLbChange();
        // close() must return true, and the state it leaves is expected back in the new window
        // below.
        EXPECT_TRUE(w->close());
    }
    auto w = Open();
    EXPECT_EQ(Shown(Source(w.get())), (QStringList{"英寸", "厘米", "米", "千米", "毫米", "英尺"}));
    EXPECT_EQ(Source(w.get())->currentText(), "英寸"); // the remembered pair, by name
    EXPECT_EQ(Target(w.get())->currentText(), "厘米");

    // Ctrl+D again takes the mark off: the unit goes back to its own place.
    Select(Source(w.get()), "英寸");
    Press(Source(w.get()), Qt::Key_D, Qt::ControlModifier);
    // Unmarked, 英寸 returns between 毫米 and 英尺, where it was inserted, while 厘米 stays first as the
    // remaining favourite.
    EXPECT_EQ(Shown(Target(w.get())), (QStringList{"厘米", "米", "千米", "毫米", "英寸", "英尺"}));
    EXPECT_EQ(Source(w.get())->currentText(), "英寸");
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(OwnListsWindowTest, CtrlUpAndCtrlDownMoveAFavouriteAmongTheOthers) {
    // The favourites are written straight to the database before the window opens, so the window
    // must read them in this order.
    db::WriteFavourites(dm->Database(), length, {UnitId("英寸"), UnitId("厘米"), UnitId("毫米")});
    auto w = Open();
    Select(Source(w.get()), "千米");
    Select(Target(w.get()), "毫米");
    Input(w.get())->setFocus();
    QTest::keyClicks(Input(w.get()), "1");
    // 1 km = 1000 m = 1000000 mm.
    ASSERT_EQ(Result(w.get())->text(), "1000000");

    struct Step {
        const char *name;
        Qt::Key key;
        QStringList order;
    };
    // Each step presses Ctrl and an arrow in the target, where 毫米, the third favourite, is
    // current. Up swaps it with the favourite above, twice to reach the top, and then it stays.
    // Down swaps it back until it is last among the three, and it never passes 米, which is no
    // favourite.
    const Step steps[] = {
        {"up once", Qt::Key_Up, {"英寸", "毫米", "厘米", "米", "千米", "英尺"}},
        {"up to the top", Qt::Key_Up, {"毫米", "英寸", "厘米", "米", "千米", "英尺"}},
        {"up at the top stays", Qt::Key_Up, {"毫米", "英寸", "厘米", "米", "千米", "英尺"}},
        {"down", Qt::Key_Down, {"英寸", "毫米", "厘米", "米", "千米", "英尺"}},
        {"down to the last favourite",
         Qt::Key_Down,
         {"英寸", "厘米", "毫米", "米", "千米", "英尺"}},
        {"down past the favourites stays",
         Qt::Key_Down,
         {"英寸", "厘米", "毫米", "米", "千米", "英尺"}},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        Press(Target(w.get()), step.key, Qt::ControlModifier);
        EXPECT_EQ(Shown(Source(w.get())), step.order);
        EXPECT_EQ(Target(w.get())->currentText(), "毫米");
        EXPECT_EQ(Source(w.get())->currentText(), "千米");
        // Moving a favourite must not change either selection or the result.
        EXPECT_EQ(Result(w.get())->text(), "1000000");
    }
    // Kept in the database in that order.
    EXPECT_EQ(db::SelectFavourites(dm->Database(), length),
              (std::vector<int>{UnitId("英寸"), UnitId("厘米"), UnitId("毫米")}));
    // A unit that is no favourite has no place among them to move to.
    EXPECT_FALSE(Action(w.get(), "Sy1")->isEnabled());
    EXPECT_FALSE(Action(w.get(), "Xy1")->isEnabled());
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// --- Hidden units ---------------------------------------------------------------------------

TEST_F(OwnListsWindowTest, HiddenUnitsLeaveTheListsStayInSearchAndShowAllBringsThemBack) {
    auto w = Open();
    Select(Source(w.get()), "千米");
    Select(Target(w.get()), "厘米");
    Input(w.get())->setFocus();
    QTest::keyClicks(Input(w.get()), "1");
    // 1 km / 0.01 m = 100000 cm.
    ASSERT_EQ(Result(w.get())->text(), "100000");

    Action(w.get(), "Yc2")->trigger(); // hides 厘米, the target
    // The source hides 厘米 too, though it was hidden through the target's command.
    EXPECT_EQ(Shown(Source(w.get())), (QStringList{"米", "千米", "毫米", "英寸", "英尺"}));
    // The target moved on to the next unit shown, and the result with it.
    EXPECT_EQ(Target(w.get())->currentText(), "毫米");
    // 1 km in 毫米, the next shown unit after 厘米.
    EXPECT_EQ(Result(w.get())->text(), "1000000");
    EXPECT_EQ(Shown(Target(w.get())), (QStringList{"米", "千米", "毫米", "英寸", "英尺"}));

    // The base unit cannot be hidden.
    Select(Source(w.get()), "米");
    // 米 is the unit SetUp passed as base.
    EXPECT_FALSE(Action(w.get(), "Yc1")->isEnabled());

    // The quick-find box still finds a hidden unit, and the list shows it while selected.
    w->QuickFindChosen("长度", "厘米", /*asTarget=*/false);
    EXPECT_EQ(Source(w.get())->currentText(), "厘米");
    EXPECT_TRUE(Shown(Source(w.get())).contains("厘米"));
    EXPECT_FALSE(Shown(Target(w.get())).contains("厘米"));
    Select(Source(w.get()), "英寸"); // moving on hides it again
    EXPECT_FALSE(Shown(Source(w.get())).contains("厘米"));

    {
        // Still hidden in a new window on the same database.
        auto again = Open();
        // A second window on the same database reads the hidden unit back from it.
        EXPECT_EQ(Shown(Target(again.get())), (QStringList{"米", "千米", "毫米", "英寸", "英尺"}));
    }

    ASSERT_TRUE(Action(w.get(), "Xsqb")->isEnabled());
    Action(w.get(), "Xsqb")->trigger();
    const QStringList all = {"米", "千米", "厘米", "毫米", "英寸", "英尺"};
    EXPECT_EQ(Shown(Source(w.get())), all);
    EXPECT_EQ(Shown(Target(w.get())), all);
    // With nothing hidden any more, Xsqb is disabled again.
    EXPECT_FALSE(Action(w.get(), "Xsqb")->isEnabled());
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(OwnListsWindowTest, HidingAFavouriteTakesItsMarkAndMarkingShowsItAgain) {
    db::WriteFavourites(dm->Database(), length, {UnitId("英尺")});
    auto w = Open();
    Select(Target(w.get()), "米");
    Select(Source(w.get()), "英尺");
    // Yc1 hides 英尺 from the source, and the target loses both the unit and its first place.
    Action(w.get(), "Yc1")->trigger();
    EXPECT_EQ(Shown(Target(w.get())), (QStringList{"米", "千米", "厘米", "毫米", "英寸"}));
    w->QuickFindChosen("长度", "英尺", /*asTarget=*/false);
    // Marking it again after quick find shows it in both lists and puts it back at the top.
    Press(Source(w.get()), Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(Shown(Target(w.get())), (QStringList{"英尺", "米", "千米", "厘米", "毫米", "英寸"}));
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// --- History ----------------------------------------------------------------------------------

TEST_F(OwnListsWindowTest, AConversionCountsOnceItStandsStillNotAtEveryKeystroke) {
    auto w = Open();
    Select(Source(w.get()), "千米");
    Select(Target(w.get()), "米");
    Input(w.get())->setFocus();
    QTest::keyClicks(Input(w.get()), "12");
    EXPECT_TRUE(History().empty()); // typed, not yet still
    // The pause is 1500 ms; EndPause ends it at once rather than waiting.
    EXPECT_EQ(Pause(w.get())->interval(), 1500);
    EndPause(w.get());
    auto history = History();
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(history[0].Category, "长度");
    EXPECT_EQ(history[0].Source, "千米");
    EXPECT_EQ(history[0].Target, "米");
    EXPECT_EQ(history[0].Input, "12");
    // 12 km × 1000 = 12000 m, stored as the text the result shows.
    EXPECT_EQ(history[0].Result, "12000");

    // Another unit clicked and back again: the same conversion counts once.
    Select(Target(w.get()), "厘米");
    // Clicking 厘米 and then 米 again restarts the pause with the same pair and input, and that
    // conversion is not stored a second time.
    Select(Target(w.get()), "米");
    EndPause(w.get());
    EXPECT_EQ(History().size(), 1u);

    // Input that is no number is no conversion.
    Input(w.get())->setText("1e2e");
    // The text cannot be read as a number, so the result shows the message and no pause starts;
    // firing timeout by hand still stores nothing.
    ASSERT_EQ(Result(w.get())->text(), "无法识别“e”");
    EXPECT_FALSE(Pause(w.get())->isActive());
    QMetaObject::invokeMethod(Pause(w.get()), "timeout");
    EXPECT_EQ(History().size(), 1u);

    // Copying the result counts at once.
    Input(w.get())->setText("125");
    // Copying with EditCopy1 stores 125 km = 125000 m at once and stops the pending pause, so the
    // conversion is not stored again when the pause would have ended.
    Result(w.get())->setFocus();
    Result(w.get())->selectAll();
    Action(w.get(), "EditCopy1")->trigger();
    ASSERT_EQ(QApplication::clipboard()->text(), "125000");
    history = History();
    ASSERT_EQ(history.size(), 2u);
    // Index 0 holds the newer of the two conversions.
    EXPECT_EQ(history[0].Input, "125");
    EXPECT_FALSE(Pause(w.get())->isActive());
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(OwnListsWindowTest, EnterInTheHistoryPutsAConversionBack) {
    db::RecordConversion(dm->Database(), {"2026-03-01 10:00:00", "质量", "克", "市斤", "500", "1"});
    // Two conversions with different timestamps; the history window must list the later one first.
    db::RecordConversion(dm->Database(), {"2026-03-01 10:01:00", "长度", "米", "厘米", "3", "300"});
    auto w = Open();
    QAction *ls = Action(w.get(), "Ls");
    EXPECT_EQ(ls->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_H));
    EXPECT_TRUE(Find<QMenu>(w.get(), "MenuHs")->actions().contains(ls));

    QStringList lines;
    // Each row is read as column 1 followed by column 2, giving the category, then the input with
    // its source unit; Down then Return picks the second row.
    test::AnswerNextModal([&](QWidget *modal) {
        auto *list = Find<QTreeWidget>(modal, "ListLs");
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            lines.append(list->topLevelItem(i)->text(1) + list->topLevelItem(i)->text(2));
        QTest::keyClick(list, Qt::Key_Down); // the older one
        QTest::keyClick(list, Qt::Key_Return);
    });
    Press(Input(w.get()), Qt::Key_H, Qt::ControlModifier);
    EXPECT_EQ(lines, (QStringList{"长度3 米", "质量500 克"}));
    EXPECT_EQ(Categories(w.get())->currentText(), "质量");
    EXPECT_EQ(w->CurrentLbId, mass);
    EXPECT_EQ(Source(w.get())->currentText(), "克");
    EXPECT_EQ(Target(w.get())->currentText(), "市斤");
    EXPECT_EQ(Input(w.get())->text(), "500");
    // 500 g is 0.5 kg, and 0.5 / 0.5 = 1 市斤.
    EXPECT_EQ(Result(w.get())->text(), "1");
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(OwnListsWindowTest, AConversionWhoseUnitIsGoneIsToldAndChangesNothing) {
    // 担 is not among the units inserted in SetUp.
    db::RecordConversion(dm->Database(),
                         {"2026-03-01 10:00:00", "质量", "克", "担", "500", "0.005"});
    auto w = Open();
    std::shared_ptr<test::SeenBox> box;
    test::AnswerNextModal([&](QWidget *modal) {
        box = test::CloseNextMessageBox(); // the box that follows the history window
        QTest::keyClick(Find<QTreeWidget>(modal, "ListLs"), Qt::Key_Return);
    });
    Action(w.get(), "Ls")->trigger();
    // box stays null if the history window never came up, so that is checked before box is read.
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->shown);
    EXPECT_EQ(box->text, "单位“担”已不存在。");
    // Nothing was put back: the category is still the first, 长度, and the input is empty.
    EXPECT_EQ(Categories(w.get())->currentText(), "长度");
    EXPECT_TRUE(Input(w.get())->text().isEmpty());
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(OwnListsWindowTest, ClearEmptiesTheHistory) {
    db::RecordConversion(dm->Database(), {"2026-03-01 10:00:00", "质量", "克", "市斤", "500", "1"});
    auto w = Open();
    int left = -1;
    test::AnswerNextModal([&](QWidget *modal) {
        // The confirmation is itself modal, so its answer is registered inside the history
        // window's callback before BtnQc is clicked; Yes accepts the clear.
        test::AnswerNextModal([](QWidget *question) {
            auto *box = qobject_cast<QMessageBox *>(question);
            ASSERT_NE(box, nullptr);
            box->button(QMessageBox::Yes)->click();
        });
        Find<QPushButton>(modal, "BtnQc")->click();
        // The rows are counted after the clear while the history window is still open, and BtnGb
        // then closes it.
        left = Find<QTreeWidget>(modal, "ListLs")->topLevelItemCount();
        Find<QPushButton>(modal, "BtnGb")->click();
    });
    Action(w.get(), "Ls")->trigger();
    EXPECT_EQ(left, 0);
    EXPECT_TRUE(History().empty());
    EXPECT_TRUE(errors.empty()) << errors.front();
}

// --- A read-only database ----------------------------------------------------------------------

TEST_F(OwnListsWindowTest, ReadOnlyDatabaseShowsTheListsButTurnsOffTheirCommands) {
    // Favourites, a hidden unit and a history row are written while the database is still
    // writable.
    db::WriteFavourites(dm->Database(), length, {UnitId("英尺")});
    db::HideUnit(dm->Database(), UnitId("千米"));
    db::RecordConversion(dm->Database(), {"2026-03-01 10:00:00", "质量", "克", "市斤", "500", "1"});
    ReopenReadOnly();
    auto w = Open();
    // The read-only window still shows 英尺 first and leaves 千米 out.
    EXPECT_EQ(Shown(Source(w.get())), (QStringList{"英尺", "米", "厘米", "毫米", "英寸"}));
    Select(Source(w.get()), "英尺");
    // Each listed command must be disabled, with kReadOnlyReason at the end of both its status tip
    // and its tool tip.
    for (const char *name : {"Sc1", "Sc2", "Xy1", "Yc1", "Yc2", "Xsqb"}) {
        QAction *command = Action(w.get(), name);
        EXPECT_FALSE(command->isEnabled()) << name;
        EXPECT_TRUE(command->statusTip().endsWith(kReadOnlyReason)) << name;
        EXPECT_TRUE(command->toolTip().endsWith(kReadOnlyReason)) << name;
    }
    Press(Source(w.get()), Qt::Key_D, Qt::ControlModifier);
    // Ctrl+D changes nothing, so 英尺 is still first.
    EXPECT_EQ(Shown(Source(w.get())).front(), "英尺");

    // Nothing is recorded; the history still opens, without 清除.
    Input(w.get())->setFocus();
    QTest::keyClicks(Input(w.get()), "2");
    // Typing starts no pause, since nothing can be stored.
    EXPECT_FALSE(Pause(w.get())->isActive());
    bool clearEnabled = true;
    QString clearTip;
    test::AnswerNextModal([&](QWidget *modal) {
        auto *clear = Find<QPushButton>(modal, "BtnQc");
        clearEnabled = clear->isEnabled();
        clearTip = clear->toolTip();
        Find<QPushButton>(modal, "BtnGb")->click();
    });
    EXPECT_TRUE(Action(w.get(), "Ls")->isEnabled());
    Action(w.get(), "Ls")->trigger();
    EXPECT_FALSE(clearEnabled);
    EXPECT_TRUE(clearTip.endsWith(kReadOnlyReason));
    // No row was changed through the read-only connection during the whole test.
    EXPECT_EQ(dm->Database().TotalChanges(), 0);
    EXPECT_TRUE(errors.empty()) << errors.front();
}
