// The main window's quick-find box on the shipped units: typing lists units of every
// category best first, each with its category; Enter takes the hit as the source unit,
// Shift+Enter as the target, switching the category.

#include "DataModuleFixture.h"
#include "ProgramDir.h"
#include "QuickFindBox.h"
#include "TestSupport.h"
#include "UnitHitModel.h"
#include "UnitListView.h"
#include "UntMain.h"

#include <QComboBox>
#include <QListView>
#include <QTest>

#include <gtest/gtest.h>

using namespace metrivo;

namespace {

// Each test gets a main window over a temporary data directory holding the shipped units. The
// window is shown, activated and exposed before the test body runs, so keyboard and focus checks
// act on a real, active window.
class QuickFindTest : public test::DataModuleFixture<test::TempDataDir> {
protected:
    std::unique_ptr<TFrmMain> window;

    void SetUp() override {
        // The program directory points at the temporary root before the base SetUp and is cleared
        // only after the base TearDown, so everything the base opens in between sees that root.
        SetProgramDir(QString::fromStdString(dir.Root().string()));
        DataModuleFixture::SetUp();
        window = std::make_unique<TFrmMain>();
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }
    void TearDown() override {
        // The window goes first, so it never outlives what the base set up.
        window.reset();
        DataModuleFixture::TearDown();
        SetProgramDir({});
    }

    // Looks a child up by object name. A missing child is reported with its name as a non-fatal
    // failure and comes back null.
    template <class T> T *Find(const char *name) const {
        T *child = window->findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    QuickFindBox *Box() const { return Find<QuickFindBox>("QuickFind"); }
    QString Category() const { return Find<QComboBox>("FlatComboBoxLb")->currentText(); }
    QString Source() const { return Find<UnitListView>("RzListBoxDw1")->currentText(); }
    QString Target() const { return Find<UnitListView>("RzListBoxDw2")->currentText(); }
    QLineEdit *Input() const { return Find<QLineEdit>("FlatEdit1"); }
    QLineEdit *Result() const { return Find<QLineEdit>("FlatEdit2"); }

    // The box reached from the keyboard, as the user does, and the text typed into it.
    void TypeIntoBox(const QString &text) const {
        // Ctrl+L goes to the window, not the box, so the shortcut that moves the focus is itself
        // under test. The focus check confirms it landed before any text is typed.
        QTest::keyClick(window.get(), Qt::Key_L, Qt::ControlModifier);
        EXPECT_TRUE(Box()->hasFocus());
        test::TypeText(Box(), text);
    }
    // Reads the first count rows of the hit list's model and stops early when the model has fewer
    // rows. A short list gives a shorter result rather than invalid indexes.
    QStringList ShownHits(int count) const {
        QStringList lines;
        const QAbstractItemModel *model = Box()->HitList()->model();
        for (int row = 0; row < count && row < model->rowCount(); ++row)
            lines << model->index(row, 0).data().toString();
        return lines;
    }
};

// 厘米 names a unit in 长度 and another in 字号. The first two hits must be these two in that order,
// each followed by its category in full-width brackets.
TEST_F(QuickFindTest, ListsHitsOfEveryCategoryBestFirstWithTheirCategory) {
    TypeIntoBox(QStringLiteral("厘米"));
    ASSERT_TRUE(Box()->HitList()->isVisible());
    EXPECT_EQ(ShownHits(2),
              (QStringList{QStringLiteral("厘米（长度）"), QStringLiteral("厘米（字号）")}));
    // Nothing drawn below the window's edge: the list fits inside it.
    EXPECT_TRUE(window->rect().contains(Box()->HitList()->geometry()));
}

// One keyboard path through the box: what is typed, how many Down presses move off the first hit,
// and whether Shift is held. It also gives the category and unit that path must leave selected.
struct Taken {
    const char *what;
    const char *typed;
    int moves;     // Down presses before Enter
    bool asTarget; // Shift+Enter
    const char *category;
    const char *unit;
};

// Lets gtest name a failing row by its description instead of dumping its bytes.
void PrintTo(const Taken &row, std::ostream *out) {
    *out << row.what;
}

// The last row reaches the second hit of the first test, 厘米 in 字号, with one Down press, and Shift
// makes it the target.
const Taken kTaken[] = {
    {"symbol, Enter: the source", "km", 0, false, "长度", "千米"},
    {"Shift+Enter: the target", "kg", 0, true, "质量", "千克"},
    {"letter case as typed", "mW", 0, false, "功率", "毫瓦"},
    {"pinyin initials", "bzdqy", 0, false, "压强", "标准大气压"},
    {"the second hit, chosen with Down", "厘米", 1, true, "字号", "厘米"},
};

class QuickFindTakeTest : public QuickFindTest, public ::testing::WithParamInterface<Taken> {};

TEST_P(QuickFindTakeTest, EnterSetsCategoryAndUnit) {
    const Taken &row = GetParam();
    // Remembers the unit on the side not taken, so that when the category stays the same the test
    // can check it is untouched.
    const QString before = row.asTarget ? Source() : Target();
    const QString category = Category();
    TypeIntoBox(QString::fromUtf8(row.typed));
    for (int i = 0; i < row.moves; ++i)
        QTest::keyClick(Box(), Qt::Key_Down);
    QTest::keyClick(Box(), Qt::Key_Return, row.asTarget ? Qt::ShiftModifier : Qt::NoModifier);
    EXPECT_EQ(Category(), QString::fromUtf8(row.category));
    EXPECT_EQ(row.asTarget ? Target() : Source(), QString::fromUtf8(row.unit));
    // The other unit of the pair is one of the category's (kept where it did not change).
    EXPECT_FALSE((row.asTarget ? Source() : Target()).isEmpty());
    // When the category switched, the other side holds a unit of the new category, so only
    // non-empty is checked above.
    if (category == Category()) {
        EXPECT_EQ(row.asTarget ? Source() : Target(), before);
    }
    // Taking a hit empties the box, hides its list and moves the focus to the number input.
    EXPECT_TRUE(Box()->text().isEmpty());
    EXPECT_FALSE(Box()->HitList()->isVisible());
    EXPECT_TRUE(Input()->hasFocus());
    EXPECT_TRUE(errors.empty());
}

INSTANTIATE_TEST_SUITE_P(Rows, QuickFindTakeTest, ::testing::ValuesIn(kTaken));

// 米 becomes the source and 厘米 the target, so typing 1.5 must give 150. The second TypeIntoBox
// relies on the first Enter having emptied the box.
TEST_F(QuickFindTest, TakenUnitsConvertTheNumberTyped) {
    TypeIntoBox(QStringLiteral("m"));
    QTest::keyClick(Box(), Qt::Key_Return);
    ASSERT_EQ(Source(), QStringLiteral("米"));
    TypeIntoBox(QStringLiteral("cm"));
    QTest::keyClick(Box(), Qt::Key_Return, Qt::ShiftModifier);
    ASSERT_EQ(Target(), QStringLiteral("厘米"));
    QTest::keyClicks(Input(), QStringLiteral("1.5"));
    EXPECT_EQ(Result()->text(), QStringLiteral("150"));
}

// zzzz finds nothing, so no list opens and Enter on it changes nothing. kg would find 千克, but
// Escape drops it: the box empties, the list hides, and the category and source stay as they were.
TEST_F(QuickFindTest, EscapeAndTextFindingNothingChangeNothing) {
    const QString category = Category();
    const QString source = Source();
    TypeIntoBox(QStringLiteral("zzzz"));
    EXPECT_FALSE(Box()->HitList()->isVisible());
    QTest::keyClick(Box(), Qt::Key_Return);
    TypeIntoBox(QStringLiteral("kg"));
    QTest::keyClick(Box(), Qt::Key_Escape);
    EXPECT_TRUE(Box()->text().isEmpty());
    EXPECT_FALSE(Box()->HitList()->isVisible());
    EXPECT_EQ(Category(), category);
    EXPECT_EQ(Source(), source);
    EXPECT_TRUE(errors.empty());
}

} // namespace
