// The main window's answer line, table of every unit, display settings, copy commands and
// remembered place, on a small database of exact and inexact units.
#include "AliasStatements.h"
#include "DataModuleFixture.h"
#include "ExactFactors.h"
#include "ExactNumber.h"
#include "ProgramDir.h"
#include "ProgramFiles.h"
#include "Statements.h"
#include "TestSupport.h"
#include "UnitListView.h"
#include "UnitTableModel.h"
#include "UntMain.h"
#include "WindowGeometry.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QSettings>
#include <QSplitter>
#include <QTest>

#include <gtest/gtest.h>

using namespace metrivo;

namespace {

// Each test starts from an empty database with the program directory set to the test's data root.
// The errors checked at the end of tests come from DataModuleFixture.
class ConversionPanelTest : public test::DataModuleFixture<test::EmptyDataDir> {
protected:
    const test::ProgramDirScope programDir{dir.Root()};
    int length = 0, mass = 0;

    struct UnitSpec {
        const char *name;
        double factor;
        const char *exact; // "" for none
        std::vector<std::string> aliases;
    };

    // Inserts each unit with its double factor, passing true in the fifth argument only for a
    // factor of exactly 1.0. A non-empty exact text is parsed and stored as the exact factor, and
    // the aliases are then added in order.
    void AddUnits(int category, const std::vector<UnitSpec> &units) {
        for (const auto &unit : units) {
            const int id =
                db::InsertUnit(*dm, unit.name, category, unit.factor, unit.factor == 1.0, {});
            // This tests the first character, so "" means no exact factor.
            if (*unit.exact)
                db::WriteExactFactor(*dm, id, *ExactFactor::Parse(unit.exact));
            for (const auto &alias : unit.aliases)
                db::InsertAlias(*dm, id, alias);
        }
    }

    // 质量 first, so that it is the category shown at the first start.
    void AddCategories() {
        // The exact-factor and alias tables must exist before AddUnits writes to them.
        db::CreateExactFactorTable(*dm);
        db::CreateAliasTable(*dm);
        mass = db::InsertCategory(*dm, "质量");
        AddUnits(mass, {{"千克", 1, "1", {"公斤", "kg"}},
                        {"克", 0.001, "1/1000", {"g"}},
                        {"市斤", 0.5, "1/2", {"斤"}}});
        length = db::InsertCategory(*dm, "长度");
        // 估尺 has only the double 0.31 and is the one unit with no exact factor, so it shows no
        // definition line.
        AddUnits(length, {{"米", 1, "1", {"m"}},
                          {"英尺", 0.3048, "381/1250", {"呎", "ft", "foot"}},
                          {"千米", 1000, "1000", {"km"}},
                          {"市尺", 1.0 / 3, "1/3", {}},
                          {"估尺", 0.31, "", {}}});
    }

    // Shows and activates a new main window and waits until it is exposed, so focus and key clicks
    // reach it.
    std::unique_ptr<TFrmMain> Open() {
        auto window = std::make_unique<TFrmMain>();
        window->show();
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return window;
    }

    // Finds a child by object name and records a failure when none exists, returning what
    // findChild gave.
    template <class T> static T *Find(QWidget *w, const char *name) {
        T *child = w->findChild<T *>(QString::fromLatin1(name));
        EXPECT_NE(child, nullptr) << name;
        return child;
    }
    static QLineEdit *Input(QWidget *w) { return Find<QLineEdit>(w, "FlatEdit1"); }
    static QLineEdit *Result(QWidget *w) { return Find<QLineEdit>(w, "FlatEdit2"); }
    static QString Answer(QWidget *w) { return Find<QLabel>(w, "LabelAnswer")->text(); }
    static QString Definition(QWidget *w) { return Find<QLabel>(w, "LabelDefinition")->text(); }
    static UnitTableView *Table(QWidget *w) { return Find<UnitTableView>(w, "TableDw"); }
    static QAction *Action(QWidget *w, const char *name) { return Find<QAction>(w, name); }

    // Selects the category by its text and emits activated itself, because setCurrentIndex does
    // not emit that signal.
    static void ShowCategory(QWidget *w, const char *name) {
        auto *box = Find<QComboBox>(w, "FlatComboBoxLb");
        box->setCurrentIndex(box->findText(QString::fromUtf8(name)));
        emit box->activated(box->currentIndex());
    }
    // from and to are row positions in the source and target lists.
    static void Pick(QWidget *w, int from, int to) {
        Find<UnitListView>(w, "RzListBoxDw1")->setCurrentRow(from);
        Find<UnitListView>(w, "RzListBoxDw2")->setCurrentRow(to);
    }
    // Types key by key, so the panel sees each keystroke as it would from a user.
    static void Type(QWidget *w, const QString &text) {
        Input(w)->setFocus();
        Input(w)->clear();
        QTest::keyClicks(Input(w), text);
    }
    // Reads a table cell through the view's model, as the displayed text.
    static QString Cell(QWidget *w, int row, int column) {
        QAbstractItemModel *model = Table(w)->model();
        return model->index(row, column).data().toString();
    }
};

TEST_F(ConversionPanelTest, AnswerLineReadsTheConversionAndTheDefinition) {
    AddCategories();
    const struct {
        const char *what;
        const char *category;
        int from, to;
        const char *input;
        const char *answer;
        const char *definition;
    } cases[] = {
        {"a short fraction", "质量", 2, 0, "5", "5 市斤 = 2.5 千克", "1 市斤 = 1/2 千克"},
        {"an integer ratio", "质量", 0, 2, "1.5", "1.5 千克 = 3 市斤", "1 千克 = 2 市斤"},
        {"a decimal shorter than its fraction", "长度", 1, 0, "10", "10 英尺 = 3.048 米",
         "1 英尺 = 0.3048 米"},
        {"the other way a fraction", "长度", 0, 1, "1", "1 米 = 3.28083989501312 英尺",
         "1 米 = 1250/381 英尺"},
        {"a third", "长度", 3, 0, "3", "3 市尺 = 1 米", "1 市尺 = 1/3 米"},
        {"no definition without an exact factor", "长度", 4, 0, "1", "1 估尺 = 0.31 米", ""},
        {"a large result reads in 亿", "长度", 2, 0, "123456.789",
         "123456.789 千米 = 123456789 米（约 1.23 亿）", "1 千米 = 1000 米"},
        {"blank input has no line, the definition stays", "质量", 2, 0, "", "",
         "1 市斤 = 1/2 千克"},
        {"invalid input has no line", "质量", 2, 0, "1e5e", "", "1 市斤 = 1/2 千克"},
    };
    // One window serves every case, so each case sets its own category, pair and input.
    auto w = Open();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ShowCategory(w.get(), c.category);
        Pick(w.get(), c.from, c.to);
        Type(w.get(), QString::fromUtf8(c.input));
        EXPECT_EQ(Answer(w.get()), QString::fromUtf8(c.answer));
        EXPECT_EQ(Definition(w.get()), QString::fromUtf8(c.definition));
    }
    EXPECT_TRUE(errors.empty());
}

// The lists hold names and factors only; a unit's exact definition is read when a
// conversion uses it, so a unit that converts only exactly must still answer after a switch.
TEST_F(ConversionPanelTest, UnitsDefinedOnlyExactlyAnswerAfterASwitch) {
    AddCategories();
    const int temperature = db::InsertCategory(*dm, "温度");
    // Temperature units have no double factor (nullopt) and are stored only as a scale with an
    // exact factor and an offset. With 华氏度 at 5/9 and 45967/180, 32 gives 160/9 + 45967/180 =
    // 49167/180 = 273.15 开尔文. With 摄氏度 at offset 5463/20 = 273.15, 100 摄氏度 gives 212 华氏度.
    const auto addScale = [&](const char *name, const ExactFactor &factor,
                              const mpq_class &offset) {
        const int id = db::InsertUnit(*dm, name, temperature, std::nullopt, false, {});
        db::WriteUnitScale(*dm, id, {exact::ScaleKind::Offset, factor, offset});
    };
    addScale("开尔文", ExactFactor(), mpq_class(0));
    addScale("摄氏度", ExactFactor(), mpq_class(5463, 20));
    addScale("华氏度", ExactFactor(mpq_class(5, 9), 0), mpq_class(45967, 180));
    const struct {
        const char *what;
        int from, to;
        const char *input;
        const char *result;
        const char *definition;
    } cases[] = {
        {"an offset unit into another", 1, 2, "100", "212", ""},
        {"into the base scale", 2, 0, "32", "273.15", ""},
        {"a unit named in the input", 2, 0, "0摄氏度", "273.15", ""},
    };
    auto w = Open();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Every case first shows 市尺 to 米 in 长度 and then switches, so the temperature pair must be
        // read afresh after the switch.
        ShowCategory(w.get(), "长度");
        Pick(w.get(), 3, 0);
        ShowCategory(w.get(), "温度");
        Pick(w.get(), c.from, c.to);
        Input(w.get())->clear();
        test::TypeText(Input(w.get()), QString::fromUtf8(c.input));
        EXPECT_EQ(Result(w.get())->text(), QString::fromUtf8(c.result));
        EXPECT_EQ(Definition(w.get()), QString::fromUtf8(c.definition));
    }
    // Back in 长度 the exact ratio of the pair shown is read again.
    ShowCategory(w.get(), "长度");
    Pick(w.get(), 3, 0);
    EXPECT_EQ(Definition(w.get()), QStringLiteral("1 市尺 = 1/3 米"));
    EXPECT_TRUE(errors.empty());
}

TEST_F(ConversionPanelTest, TableHoldsEveryUnitOfTheCategoryAndFollowsTheKeystrokes) {
    // The table stays hidden until ShowTable is triggered. It holds one row per unit of the
    // category, each with the first ASCII alias as its symbol and the input converted from the
    // source unit as its value.
    AddCategories();
    auto w = Open();
    ShowCategory(w.get(), "长度");
    Pick(w.get(), 0, 1);
    EXPECT_FALSE(Table(w.get())->isVisible()); // off until asked for
    Action(w.get(), "ShowTable")->trigger();
    ASSERT_TRUE(Table(w.get())->isVisible());
    const struct {
        const char *name, *symbol, *forOne, *forTen;
    } rows[] = {
        {"米", "m", "1", "10"},
        {"英尺", "ft", "3.28083989501312", "32.8083989501312"}, // the first ASCII alias
        {"千米", "km", "0.001", "0.01"},
        {"市尺", "", "3", "30"}, // no ASCII alias, no symbol
        {"估尺", "", "3.2258064516129", "32.258064516129"},
    };
    ASSERT_EQ(Table(w.get())->model()->rowCount(), static_cast<int>(std::size(rows)));
    Type(w.get(), QStringLiteral("1"));
    for (int r = 0; r < static_cast<int>(std::size(rows)); ++r) {
        SCOPED_TRACE(rows[r].name);
        EXPECT_EQ(Cell(w.get(), r, UnitTableModel::NameColumn), QString::fromUtf8(rows[r].name));
        EXPECT_EQ(Cell(w.get(), r, UnitTableModel::SymbolColumn), rows[r].symbol);
        EXPECT_EQ(Cell(w.get(), r, UnitTableModel::ValueColumn), rows[r].forOne);
    }
    // Appending 0 turns the input 1 into 10, and every value in the column must follow.
    QTest::keyClick(Input(w.get()), Qt::Key_0);
    for (int r = 0; r < static_cast<int>(std::size(rows)); ++r)
        EXPECT_EQ(Cell(w.get(), r, UnitTableModel::ValueColumn), rows[r].forTen) << rows[r].name;
    // The source unit changes the whole column.
    Find<UnitListView>(w.get(), "RzListBoxDw1")->setCurrentRow(2);
    // With 千米 as the source, 10 千米 reads 10000 米 in the first row.
    EXPECT_EQ(Cell(w.get(), 0, UnitTableModel::ValueColumn), "10000");
    // Another category fills the table with its units.
    ShowCategory(w.get(), "质量");
    EXPECT_EQ(Table(w.get())->model()->rowCount(), 3);
    EXPECT_EQ(Cell(w.get(), 0, UnitTableModel::SymbolColumn), "kg");
    EXPECT_TRUE(errors.empty());
}

// A result wider than its box is shown from its first digit, in a narrow window too.
TEST_F(ConversionPanelTest, ALongResultShowsItsLeadingDigits) {
    AddCategories();
    auto w = Open();
    // At the minimum width the 估尺 result is wider than its box, as the ASSERT below confirms;
    // cursor position 0 keeps its leading digits in view.
    w->resize(w->minimumSizeHint().width(), w->height());
    ShowCategory(w.get(), "长度");
    Pick(w.get(), 2, 4); // 千米 to 估尺
    Type(w.get(), QStringLiteral("123456789.123456"));
    const QLineEdit *result = Result(w.get());
    ASSERT_GT(result->fontMetrics().horizontalAdvance(result->text()), result->width());
    EXPECT_EQ(result->cursorPosition(), 0);
    EXPECT_TRUE(errors.empty());
}

TEST_F(ConversionPanelTest, ClickOrEnterInTheTableMakesTheRowTheTarget) {
    // A click on the 千米 row makes it the target, so 2 米 reads 0.002. Return on row 1 then makes 英尺
    // the target.
    AddCategories();
    auto w = Open();
    ShowCategory(w.get(), "长度");
    Pick(w.get(), 0, 0);
    Action(w.get(), "ShowTable")->trigger();
    Type(w.get(), QStringLiteral("2"));
    UnitTableView *table = Table(w.get());
    const QRect cell = table->visualRect(table->model()->index(2, UnitTableModel::NameColumn));
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(Find<UnitListView>(w.get(), "RzListBoxDw2")->currentRow(), 2);
    EXPECT_EQ(Result(w.get())->text(), "0.002");
    table->setFocus();
    table->setCurrentIndex(table->model()->index(1, 0));
    QTest::keyClick(table, Qt::Key_Return);
    EXPECT_EQ(Find<UnitListView>(w.get(), "RzListBoxDw2")->currentRow(), 1);
    EXPECT_EQ(Answer(w.get()), "2 米 = 6.56167979002625 英尺");
}

TEST_F(ConversionPanelTest, CopyCommandsPutTheRightTextOnTheClipboard) {
    // Ctrl+Shift+C in the input copies the result, and CopyLine copies the whole answer line.
    // Grouping shown on screen goes to the clipboard only when CopyGrouped is checked. Digits6
    // rounds 1234567.89 to 1234570.
    AddCategories();
    auto w = Open();
    ShowCategory(w.get(), "长度");
    Pick(w.get(), 2, 0);
    Type(w.get(), QStringLiteral("1234.56789"));
    QClipboard *clipboard = QApplication::clipboard();
    const struct {
        const char *what;
        const char *digitsAction;
        const char *groupingAction;
        bool copyGrouped;
        const char *result;
        const char *line;
    } cases[] = {
        {"as today", "Digits15", "GroupNone", false, "1234567.89",
         "1234.56789 千米 = 1234567.89 米（约 123 万）"},
        {"six digits, commas shown but not copied", "Digits6", "GroupComma", false, "1234570",
         "1234.56789 千米 = 1234570 米（约 123 万）"},
        {"commas copied on request", "Digits10", "GroupComma", true, "1,234,567.89",
         "1,234.56789 千米 = 1,234,567.89 米（约 123 万）"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        Action(w.get(), c.digitsAction)->trigger();
        Action(w.get(), c.groupingAction)->trigger();
        Action(w.get(), "CopyGrouped")->setChecked(c.copyGrouped);
        clipboard->clear();
        Input(w.get())->setFocus();
        QTest::keyClick(Input(w.get()), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(clipboard->text(), QString::fromUtf8(c.result));
        Action(w.get(), "CopyLine")->trigger();
        EXPECT_EQ(clipboard->text(), QString::fromUtf8(c.line));
    }
    // Ctrl+C in the table copies its current row, not the focused box's text.
    Action(w.get(), "GroupNone")->trigger();
    Action(w.get(), "ShowTable")->trigger();
    UnitTableView *table = Table(w.get());
    table->setFocus();
    table->setCurrentIndex(table->model()->index(2, 0));
    QTest::keyClick(table, Qt::Key_C, Qt::ControlModifier);
    // The table row is copied as name, symbol and value separated by tabs.
    EXPECT_EQ(clipboard->text(), QStringLiteral("千米\tkm\t1234.56789"));
    EXPECT_TRUE(errors.empty());
}

TEST_F(ConversionPanelTest, DisplaySettingsChangeTheTextAndAreRemembered) {
    // Display settings chosen in one window are stored when it closes and read by the next window.
    // The next window must open with Digits6, GroupThin and the table shown.
    AddCategories();
    {
        auto w = Open();
        ShowCategory(w.get(), "长度");
        Pick(w.get(), 0, 1);
        Type(w.get(), QStringLiteral("1234"));
        // The default shows the engine's text unchanged.
        EXPECT_EQ(Result(w.get())->text(), "4048.55643044619");
        EXPECT_TRUE(Action(w.get(), "Digits15")->isChecked());
        EXPECT_TRUE(Action(w.get(), "GroupNone")->isChecked());
        Action(w.get(), "Digits6")->trigger();
        EXPECT_EQ(Result(w.get())->text(), "4048.56");
        Action(w.get(), "GroupThin")->trigger();
        // GroupThin separates thousands with U+2009, a thin space, in the result, the answer line
        // and the table.
        EXPECT_EQ(Result(w.get())->text(), QStringLiteral("4\u2009048.56"));
        EXPECT_EQ(Answer(w.get()), QStringLiteral("1\u2009234 米 = 4\u2009048.56 英尺"));
        Action(w.get(), "ShowTable")->trigger();
        EXPECT_EQ(Cell(w.get(), 1, UnitTableModel::ValueColumn), QStringLiteral("4\u2009048.56"));
        w->close();
    }
    auto again = Open();
    EXPECT_TRUE(Action(again.get(), "Digits6")->isChecked());
    EXPECT_TRUE(Action(again.get(), "GroupThin")->isChecked());
    EXPECT_TRUE(Table(again.get())->isVisible());
    Type(again.get(), QStringLiteral("1234"));
    EXPECT_EQ(Result(again.get())->text(), QStringLiteral("4\u2009048.56"));
}

TEST_F(ConversionPanelTest, OpensShowingSixteenUnitsAndTheAnswerLine) {
    // Twenty units, more than sixteen, so the list's viewport must be at least sixteen rows high
    // for the check to pass.
    db::CreateAliasTable(*dm);
    const int many = db::InsertCategory(*dm, "长度");
    for (int i = 0; i < 20; ++i)
        db::InsertUnit(*dm, "单位" + std::to_string(i), many, i + 1, i == 0, {});
    auto w = Open();
    auto *list = Find<UnitListView>(w.get(), "RzListBoxDw1");
    const int rowHeight = list->visualRect(list->model()->index(0, 0)).height();
    ASSERT_GT(rowHeight, 0);
    EXPECT_GE(list->viewport()->height(), 16 * rowHeight);
    EXPECT_TRUE(Find<QLabel>(w.get(), "LabelAnswer")->isVisible());
    EXPECT_FALSE(w->windowIcon().isNull());
}

TEST_F(ConversionPanelTest, PlaceSavedOnALargerScreenComesBackInsideThisOne) {
    // A geometry saved beyond and larger than the available screen must come back inside it, with
    // the splitter's saved proportion kept. A geometry already inside the screen must come back
    // unchanged.
    AddCategories();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QRect kept;
    {
        // Closed where only a larger screen had room: far right and below, larger than this one.
        auto w = Open();
        w->setGeometry(screen.right() + 500, screen.bottom() + 300, screen.width() + 1000,
                       screen.height() + 800);
        Find<QSplitter>(w.get(), "RzSplitter1")->setSizes({100, 300});
        w->close();
    }
    {
        auto w = Open();
        EXPECT_TRUE(screen.contains(w->frameGeometry()))
            << w->frameGeometry().x() << "," << w->frameGeometry().y() << " "
            << w->frameGeometry().width() << "x" << w->frameGeometry().height();
        const QList<int> sizes = Find<QSplitter>(w.get(), "RzSplitter1")->sizes();
        EXPECT_LT(sizes.value(0), sizes.value(1)); // the saved proportion, not the default
        // A place inside the screen comes back as it was.
        w->setGeometry(QRect(screen.topLeft() + QPoint(30, 40), QSize(520, 460)));
        kept = w->geometry();
        w->close();
    }
    auto again = Open();
    EXPECT_EQ(again->geometry(), kept);
}

TEST(WindowGeometry, FitInsideMovesAndShrinksIntoTheScreen) {
    // FitInside on a 1024×768 screen: x 2000 with width 400 moves to 1024 − 400 = 624, y -200
    // moves to 0, and 3000×2000 shrinks to 1024×768 at the origin.
    const QRect screen(0, 0, 1024, 768);
    const struct {
        const char *what;
        QRect saved, expected;
    } cases[] = {
        {"inside stays", {10, 20, 400, 300}, {10, 20, 400, 300}},
        {"off to the right comes back", {2000, 20, 400, 300}, {624, 20, 400, 300}},
        {"above the top comes down", {10, -200, 400, 300}, {10, 0, 400, 300}},
        {"too large shrinks to the screen", {-50, -50, 3000, 2000}, {0, 0, 1024, 768}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FitInside(c.saved, screen), c.expected) << c.what;
}

TEST_F(ConversionPanelTest, TabGoesFromInputToResultListsTableAndCategory) {
    // Starting from the input, each Tab goes to the focused widget, and the widget focused next
    // must be the next name in order.
    AddCategories();
    auto w = Open();
    Action(w.get(), "ShowTable")->trigger();
    const char *order[] = {"FlatEdit1",    "FlatEdit2", "RzListBoxDw1",
                           "RzListBoxDw2", "TableDw",   "FlatComboBoxLb"};
    Input(w.get())->setFocus();
    for (std::size_t i = 1; i < std::size(order); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        EXPECT_EQ(QApplication::focusWidget()->objectName(), QString::fromLatin1(order[i]))
            << "after " << order[i - 1];
    }
}

} // namespace
