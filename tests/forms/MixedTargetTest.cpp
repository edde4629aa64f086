// The main window offers the category's mixed lists after its units in the target list, and a
// chosen list gives the mixed answer.
#include "DataModuleFixture.h"
#include "ProgramDir.h"
#include "TestSupport.h"
#include "UnitListView.h"
#include "UntMain.h"

#include <QFont>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

using namespace metrivo;

namespace {

// Opens the main window on a temporary copy of the data folder and works its source and target
// lists and its input and result edits, found by object name. The target list carries the
// category's mixed lists after its units, in italics, while the source has units only. Choosing a
// list turns the result into the amount split over that list's units. The second test closes one
// window and opens another to see the chosen list remembered.
class MixedTargetTest : public test::DataModuleFixture<test::TempDataDir> {
protected:
    const test::ProgramDirScope programDir{dir.Root()};

    std::unique_ptr<TFrmMain> Open() {
        auto window = std::make_unique<TFrmMain>();
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return window;
    }
    template <class T> static T *Find(QWidget *w, const char *name) {
        T *child = w->findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    // Returns -1 when no row has the text, which the ASSERT_GE below turns into a failure.
    static int RowOf(UnitListView *list, const QString &name) {
        for (int row = 0; row < list->count(); ++row)
            if (list->text(row) == name)
                return row;
        return -1;
    }
};

} // namespace

TEST_F(MixedTargetTest, ChoosingAMixedListShowsTheMixedAnswer) {
    auto w = Open();
    auto *source = Find<UnitListView>(w.get(), "RzListBoxDw1");
    auto *target = Find<UnitListView>(w.get(), "RzListBoxDw2");
    auto *input = Find<QLineEdit>(w.get(), "FlatEdit1");
    auto *result = Find<QLineEdit>(w.get(), "FlatEdit2");
    ASSERT_EQ(w->CurrentLbId, 1); // 长度 on a first start
    const int units = source->count();
    // With the four shipped lists of 长度, the target has exactly four rows more than the source.
    EXPECT_EQ(target->count(), units + 4) << "the lists come after the units, in the target only";
    const int feetInches = RowOf(target, QStringLiteral("英尺;英寸"));
    ASSERT_GE(feetInches, units);
    // The italic font role is what tells a list row from a unit row.
    EXPECT_TRUE(target->model()->index(feetInches, 0).data(Qt::FontRole).value<QFont>().italic());
    EXPECT_FALSE(target->model()->index(0, 0).data(Qt::FontRole).value<QFont>().italic());

    source->setCurrentRow(RowOf(source, QStringLiteral("米")));
    target->setCurrentRow(feetInches);
    input->setFocus();
    QTest::keyClicks(input, QStringLiteral("1.75"));
    // 1.75 m over a 0.3048 m foot is 5.7415 ft: 5 whole feet, and 0.7415 × 12 = 8.8976 inches left
    // for the last unit, which keeps its fraction.
    EXPECT_EQ(result->text(), QStringLiteral("5 英尺 8.89763779527559 英寸"));
    target->setCurrentRow(RowOf(target, QStringLiteral("米;厘米")));
    // 1.75 m splits into 1 whole metre and 0.75 m, or 75 cm, for the last unit.
    EXPECT_EQ(result->text(), QStringLiteral("1 米 75 厘米"));
    EXPECT_EQ(Find<QLabel>(w.get(), "LabelAnswer")->text(),
              QStringLiteral("1.75 米 = 1 米 75 厘米"));
    // An expression and an amount in named units reach the list through their exact value.
    input->setText(QStringLiteral("1+3/4"));
    // 1+3/4 evaluates to 1.75, so the answer matches the plain number.
    EXPECT_EQ(result->text(), QStringLiteral("1 米 75 厘米"));
    input->setText(QStringLiteral("1米75"));
    // The amount 1米75 is expected to read as the same 1.75 m.
    EXPECT_EQ(result->text(), QStringLiteral("1 米 75 厘米"));
    input->setText(QStringLiteral("-1.75"));
    // The sign is written once, before the first part; the parts after it stay positive.
    EXPECT_EQ(result->text(), QStringLiteral("-1 米 75 厘米"));
    input->clear();
    EXPECT_EQ(result->text(), QString());
    // A unit as the target answers as always.
    input->setText(QStringLiteral("1.75"));
    target->setCurrentRow(RowOf(target, QStringLiteral("厘米")));
    // 1.75 m is 175 cm, given as a plain number without unit names.
    EXPECT_EQ(result->text(), QStringLiteral("175"));
    EXPECT_TRUE(errors.empty());
}

TEST_F(MixedTargetTest, AMixedTargetIsRememberedAndNeverSwappedIntoTheSource) {
    {
        auto w = Open();
        auto *source = Find<UnitListView>(w.get(), "RzListBoxDw1");
        auto *target = Find<UnitListView>(w.get(), "RzListBoxDw2");
        source->setCurrentRow(RowOf(source, QStringLiteral("米")));
        target->setCurrentRow(RowOf(target, QStringLiteral("英里;码;英尺")));
        Find<QLineEdit>(w.get(), "FlatEdit1")->setText(QStringLiteral("1609.6488"));
        // NxhsExecute is called directly; afterwards both lists must still hold what was chosen,
        // since a mixed list never goes into the source.
        w->NxhsExecute();
        EXPECT_EQ(source->currentText(), QStringLiteral("米")) << "the swap leaves both lists";
        EXPECT_EQ(target->currentText(), QStringLiteral("英里;码;英尺"));
        // 1609.6488 m is one mile of 1609.344 m plus 0.3048 m, which is less than a 0.9144 m yard
        // and exactly one foot.
        EXPECT_EQ(Find<QLineEdit>(w.get(), "FlatEdit2")->text(),
                  QStringLiteral("1 英里 0 码 1 英尺"));
        // Closing the window ends the block before a second window opens on the same data, and
        // that second window must bring back the mixed target.
        w->close();
    }
    auto w = Open();
    EXPECT_EQ(Find<UnitListView>(w.get(), "RzListBoxDw2")->currentText(),
              QStringLiteral("英里;码;英尺"));
    EXPECT_TRUE(errors.empty());
}
