// The mixed lists of a category in unit maintenance: a list the user writes is added, one
// that cannot hold an amount is refused with a message and changes nothing, and the
// selected one is deleted; unit maintenance opens the window for its category.
#include "DataModuleFixture.h"
#include "MixedLists.h"
#include "ProgramDir.h"
#include "TestSupport.h"
#include "UntMixedList.h"
#include "UntSetDw.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace metrivo;

namespace {

// Drives TFrmMixedList on a temporary copy of the data folder for the first category. It checks
// the rows shown against the four shipped lists, types into EditUnits, and clicks ButtonAdd or
// ButtonDelete. It then counts the category's stored lists through db::SelectMixedLists to see
// that each action reached the database. Refused entries are caught by arming a message-box
// catcher before the click. The last test reaches the window through TFrmSetDw's ButtonMixedLists
// by answering the modal that click opens.
class MixedListDialogTest : public test::DataModuleFixture<test::TempDataDir> {
protected:
    const test::ProgramDirScope programDir{dir.Root()};
    const int length = 1; // 长度, the first category of the shipped catalogue

    static QStringList Rows(const QListWidget *list) {
        QStringList rows;
        for (int i = 0; i < list->count(); ++i)
            rows << list->item(i)->text();
        return rows;
    }
    // Counts the lists in the database, not in the window, so a row that only the list widget
    // gained or lost would not pass; with the shipped catalogue it starts at 4.
    std::size_t Stored() { return db::SelectMixedLists(dm->Database(), length).size(); }
};

} // namespace

TEST_F(MixedListDialogTest, AddsAListWrittenLargestFirstAndDeletesTheSelectedOne) {
    TFrmMixedList dialog(length);
    dialog.show();
    EXPECT_EQ(Rows(dialog.ListMixed),
              (QStringList{QStringLiteral("米;厘米"), QStringLiteral("市丈;市尺;市寸"),
                           QStringLiteral("英尺;英寸"), QStringLiteral("英里;码;英尺")}));
    // The spaces around names and the full-width semicolon are expected to be dropped or read as a
    // plain separator, giving 千米;米;毫米 both shown and stored.
    dialog.EditUnits->setText(QStringLiteral(" 千米 ；米;毫米"));
    dialog.ButtonAdd->click();
    // The added list becomes the current row, and the entry is emptied only once the list is
    // added.
    EXPECT_EQ(dialog.ListMixed->currentItem()->text(), QStringLiteral("千米;米;毫米"));
    EXPECT_EQ(Stored(), 5u);
    EXPECT_TRUE(dialog.EditUnits->text().isEmpty());

    // Row 0 is 米;厘米, the first of the rows checked above.
    dialog.ListMixed->setCurrentRow(0);
    dialog.ButtonDelete->click();
    EXPECT_FALSE(Rows(dialog.ListMixed).contains(QStringLiteral("米;厘米")));
    EXPECT_EQ(Stored(), 4u);
    EXPECT_TRUE(errors.empty());
}

TEST_F(MixedListDialogTest, RefusesAListThatCannotHoldAnAmount) {
    const struct {
        const char *what;
        const char *text;
        const char *message;
    } cases[] = {
        {"smallest first", "厘米;米", "混合单位中的单位必须从大到小排列：“米”"},
        {"one unit", "米", "混合单位至少要有两个单位"},
        {"unknown unit", "米;寸寸", "这个类别中没有单位“寸寸”"},
        {"unit of another category", "米;千克", "这个类别中没有单位“千克”"},
        {"a unit twice", "米;厘米;米", "单位“米”在混合单位中出现了两次"},
        {"empty name", "米;;厘米", "混合单位中有空的单位名称"},
        {"a list already there", "米;厘米", "这个混合单位已经有了"},
    };
    TFrmMixedList dialog(length);
    dialog.show();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        dialog.EditUnits->setText(QString::fromUtf8(c.text));
        // The catcher is armed before the click because the message box runs modally inside it; it
        // records whether a box came and what it said.
        const auto seen = test::CloseNextMessageBox();
        dialog.ButtonAdd->click();
        ASSERT_TRUE(seen->shown);
        EXPECT_EQ(seen->text, QString::fromUtf8(c.message));
        // The refused text is kept in the entry so it can be corrected.
        EXPECT_EQ(dialog.EditUnits->text(), QString::fromUtf8(c.text)) << "the entry stays";
        // The count stays at the shipped 4 for every case; the last case is refused only because
        // 米;厘米 is already stored.
        EXPECT_EQ(Stored(), 4u);
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(MixedListDialogTest, DoubleClickingAUnitAppendsItsName) {
    TFrmMixedList dialog(length);
    dialog.show();
    for (const char *name : {"米", "厘米"}) {
        const auto items = dialog.ListUnits->findItems(QString::fromUtf8(name), Qt::MatchExactly);
        ASSERT_FALSE(items.isEmpty());
        // The item is made current before the signal is emitted by hand, as a real double-click
        // makes it current first; each name is appended after a semicolon.
        dialog.ListUnits->setCurrentItem(items.front());
        emit dialog.ListUnits->itemDoubleClicked(items.front());
    }
    EXPECT_EQ(dialog.EditUnits->text(), QStringLiteral("米;厘米"));
}

TEST_F(MixedListDialogTest, UnitMaintenanceOpensTheListsOfItsCategory) {
    TFrmSetDw window;
    window.show();
    auto *button = window.findChild<QPushButton *>(QStringLiteral("ButtonMixedLists"));
    ASSERT_NE(button, nullptr);
    QStringList shown;
    // The answer is set up before the click, which blocks in the dialog's modal loop; rows are
    // copied out inside it, and ButtonClose ends that loop so the click returns.
    test::AnswerNextModal([&shown](QWidget *modal) {
        auto *dialog = qobject_cast<TFrmMixedList *>(modal);
        // An ASSERT here leaves only the lambda, so shown stays empty and the check after the
        // click fails instead.
        ASSERT_NE(dialog, nullptr);
        shown = Rows(dialog->ListMixed);
        dialog->ButtonClose->click();
    });
    button->click();
    EXPECT_TRUE(shown.contains(QStringLiteral("英尺;英寸")));
    EXPECT_TRUE(errors.empty());
}
