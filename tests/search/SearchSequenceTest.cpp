// F3 and F4 through the real main window: the found category becomes current, the found
// unit lands in the list the user was in, and the pair of the category left is saved.

#include "ProgramDir.h"
#include "SearchTestSupport.h"
#include "UnitListView.h"
#include "UntDwJs.h"
#include "UntMain.h"

#include <QAction>
#include <QComboBox>

using namespace metrivo;
using namespace metrivo::test;

namespace {

// 长度: 米 千米 厘米; 质量: 千克 克 市斤 分; 面积: 平方米 分
class SearchSequenceTest : public SearchFixture<EmptyDataDir> {
protected:
    // The category ids are kept for comparing CurrentLbId and for reading back the pair saved per
    // category.
    int length = 0, mass = 0, area = 0;

    // SetProgramDir points the program at this test's data directory. TearDown clears it again so
    // no later test inherits it. The insertion order sets the list rows: in 长度, row 0 is 米, row 1
    // 千米 and row 2 厘米.
    void SetUp() override {
        SearchFixture::SetUp();
        SetProgramDir(QString::fromStdString(dir.Root().string()));
        length = db::InsertCategory(*dm, "长度");
        for (const char *name : {"米", "千米", "厘米"})
            db::InsertUnit(*dm, name, length, 1, std::string(name) == "米", {});
        mass = db::InsertCategory(*dm, "质量");
        for (const char *name : {"千克", "克", "市斤", "分"})
            db::InsertUnit(*dm, name, mass, 1, std::string(name) == "千克", {});
        area = db::InsertCategory(*dm, "面积");
        for (const char *name : {"平方米", "分"})
            db::InsertUnit(*dm, name, area, 1, std::string(name) == "平方米", {});
    }
    void TearDown() override {
        SetProgramDir({});
        SearchFixture::TearDown();
    }

    std::unique_ptr<TFrmMain> Open() {
        auto window = std::make_unique<TFrmMain>();
        window->show();
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return window;
    }
    static UnitListView *Source(QWidget *w) { return Child<UnitListView>(w, "RzListBoxDw1"); }
    static UnitListView *Target(QWidget *w) { return Child<UnitListView>(w, "RzListBoxDw2"); }
    static QComboBox *Categories(QWidget *w) { return Child<QComboBox>(w, "FlatComboBoxLb"); }

    // Presses the key in the main window and, once the search dialog shows, types the text,
    // picks the line (or none) and closes the dialog with Enter (or Esc).
    static void Search(QWidget *w, Qt::Key key, const QString &text, int line,
                       bool confirm = true) {
        // The answer runs inside the modal dialog's loop, during keyClick. The shared flag lets
        // Search tell afterwards whether a dialog opened at all.
        auto answered = std::make_shared<bool>(false);
        AnswerNextModal([text, line, confirm, answered](QWidget *dialog) {
            TypeText(TextBox(dialog), text);
            if (line >= 0)
                ChooseRow(dialog, line);
            QTest::keyClick(TextBox(dialog), confirm ? Qt::Key_Return : Qt::Key_Escape);
            *answered = true;
        });
        // The key reaches the window's shortcuts only while the window is active.
        w->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(w));
        // The key goes to the focused widget. Which widget the test focused (input box or target
        // list) decides the list that receives the found unit.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : w, key);
        EXPECT_TRUE(*answered) << "no search dialog opened";
    }
    static QString Selected(UnitListView *list) {
        return list->currentRow() >= 0 ? list->currentText() : QString("<none>");
    }
};

// 市 finds only 市斤, so the category switches to 质量, the source list selects 市斤 and the target list
// goes back to row 0. With every factor 1, the typed 3 converts to 3. Leaving 长度 saves its pair as
// 千米 and 厘米, rows 1 and 2.
TEST_F(SearchSequenceTest, UnitSearchFromTheInputBoxSelectsTheSourceUnit) {
    auto w = Open();
    Source(w.get())->setCurrentRow(1); // 千米 -> 厘米, saved when 长度 is left
    Target(w.get())->setCurrentRow(2);
    Child<QLineEdit>(w.get(), "FlatEdit1")->setFocus();
    QTest::keyClicks(Child<QLineEdit>(w.get(), "FlatEdit1"), "3");
    Search(w.get(), Qt::Key_F3, "市", -1);
    EXPECT_EQ(Categories(w.get())->currentText(), "质量");
    EXPECT_EQ(w->CurrentLbId, mass);
    EXPECT_EQ(Selected(Source(w.get())), "市斤");
    EXPECT_EQ(Target(w.get())->currentRow(), 0);
    EXPECT_EQ(Child<QLineEdit>(w.get(), "FlatEdit2")->text(), "3"); // recomputed
    const auto pair = db::SelectUnitPair(*dm, length);
    ASSERT_TRUE(pair);
    EXPECT_EQ(pair->Source, "千米");
    EXPECT_EQ(pair->Target, "厘米");
}

TEST_F(SearchSequenceTest, UnitSearchFromTheTargetListSelectsTheTargetUnit) {
    auto w = Open();
    Target(w.get())->setFocus();
    Search(w.get(), Qt::Key_F3, "分", 1); // the second 分: 面积
    EXPECT_EQ(Categories(w.get())->currentText(), "面积");
    EXPECT_EQ(w->CurrentLbId, area);
    EXPECT_EQ(Selected(Target(w.get())), "分");
    EXPECT_EQ(Source(w.get())->currentRow(), 0);
}

// Even in the same category, the pair is saved with the source that was current (厘米) and the lists
// are reloaded. That is why the target returns to row 0.
TEST_F(SearchSequenceTest, UnitSearchInTheSameCategoryStillSavesAndReloads) {
    auto w = Open();
    Source(w.get())->setCurrentRow(2);
    Source(w.get())->setFocus();
    Search(w.get(), Qt::Key_F3, "千米", -1);
    EXPECT_EQ(w->CurrentLbId, length);
    EXPECT_EQ(Selected(Source(w.get())), "千米");
    EXPECT_EQ(Target(w.get())->currentRow(), 0);
    EXPECT_EQ(db::SelectUnitPair(*dm, length)->Source, "厘米");
}

// Esc leaves the category and the source row as they were, and no source is saved for 长度.
TEST_F(SearchSequenceTest, CancelledSearchChangesAndSavesNothing) {
    auto w = Open();
    Source(w.get())->setCurrentRow(1);
    Search(w.get(), Qt::Key_F3, "市", -1, /*confirm=*/false);
    EXPECT_EQ(w->CurrentLbId, length);
    EXPECT_EQ(Source(w.get())->currentRow(), 1);
    EXPECT_EQ(db::SelectUnitPair(*dm, length)->Source, "");
}

TEST_F(SearchSequenceTest, SearchWithoutResultsChangesNothing) {
    auto w = Open();
    Search(w.get(), Qt::Key_F3, "吨", -1);
    EXPECT_EQ(w->CurrentLbId, length);
    Search(w.get(), Qt::Key_F4, "吨", -1);
    EXPECT_EQ(w->CurrentLbId, length);
}

// The pair stored for 质量 beforehand is restored once 质量 is found. The pair of 长度, left at rows 2
// and 1, is saved as 厘米 and 千米.
TEST_F(SearchSequenceTest, CategorySearchRestoresThePairOfTheCategoryFound) {
    db::UpdateUnitPair(*dm, mass, "市斤", "克");
    auto w = Open();
    Source(w.get())->setCurrentRow(2);
    Target(w.get())->setCurrentRow(1);
    Search(w.get(), Qt::Key_F4, "zl", -1); // 质量 by its pinyin
    EXPECT_EQ(Categories(w.get())->currentText(), "质量");
    EXPECT_EQ(w->CurrentLbId, mass);
    EXPECT_EQ(Selected(Source(w.get())), "市斤");
    EXPECT_EQ(Selected(Target(w.get())), "克");
    EXPECT_EQ(db::SelectUnitPair(*dm, length)->Source, "厘米");
    EXPECT_EQ(db::SelectUnitPair(*dm, length)->Target, "千米");
}

// The main window's actions Dwjs and Lbjs carry F3 and F4 and are enabled from the start.
TEST_F(SearchSequenceTest, SearchCommandsHaveTheirKeysAndAreEnabled) {
    auto w = Open();
    for (const auto &[name, key] : {std::pair{"Dwjs", "F3"}, std::pair{"Lbjs", "F4"}}) {
        auto *action = Child<QAction>(w.get(), name);
        EXPECT_TRUE(action->isEnabled()) << name;
        EXPECT_EQ(action->shortcut().toString(), key);
    }
}

} // namespace
