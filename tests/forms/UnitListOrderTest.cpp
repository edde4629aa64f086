// The unit lists of the main window on the shipped database: every category shows its units
// in the catalogue's order, in lists that lay out without measuring every item.
#include "CatalogueTestSupport.h"
#include "DataModuleFixture.h"
#include "GlobalScopes.h"
#include "HandbookStyle.h"
#include "ProgramDir.h"
#include "Statements.h"
#include "TestSupport.h"
#include "UnitListView.h"
#include "UntDM.h"
#include "UntMain.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QListView>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

using namespace metrivo;

// For every category of the shipped catalogue, the combo entry and both lists must match the
// catalogue. The source list shows the category's units, and the target list shows the same units
// followed by the category's mixed lists.
TEST(UnitLists, EveryCategoryShowsItsUnitsInCatalogueOrder) {
    test::TempDataDir dir;
    // These scopes point the program at the temporary directory and make dm the data module for
    // the window built below.
    const test::ProgramDirScope programDir(dir.Root());
    db::TDMMain dm(dir.DataDir());
    const test::DataModuleScope module(dm);
    {
        TFrmMain window;
        auto *box = window.findChild<QComboBox *>(QStringLiteral("FlatComboBoxLb"));
        const QList<UnitListView *> lists = {
            window.findChild<UnitListView *>(QStringLiteral("RzListBoxDw1")),
            window.findChild<UnitListView *>(QStringLiteral("RzListBoxDw2"))};
        const auto &categories = test::ShippedCatalogue().Categories;
        // Combo entries and catalogue categories are matched by position, so the counts are
        // compared first.
        ASSERT_EQ(box->count(), static_cast<int>(categories.size()));
        for (int i = 0; i < box->count(); ++i) {
            SCOPED_TRACE(categories[i].Name);
            EXPECT_EQ(box->itemText(i).toStdString(), categories[i].Name);
            box->setCurrentIndex(i);
            window.FlatComboBoxLbChange();
            std::vector<std::string> expected;
            for (const auto &unit : categories[i].Units)
                expected.push_back(unit.Name);
            // The target list goes on with the category's mixed lists.
            std::vector<std::string> targets = expected;
            for (const auto &mixed : categories[i].Mixed) {
                std::string name;
                for (const auto &unit : mixed.Units)
                    name += (name.empty() ? "" : ";") + unit;
                targets.push_back(name);
            }
            for (UnitListView *list : lists) {
                ASSERT_GT(list->count(), 0);
                // Fixed row sizing: rows take one height instead of each being measured to its
                // content.
                EXPECT_EQ(list->verticalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
                std::vector<std::string> shown;
                for (int row = 0; row < list->count(); ++row)
                    shown.push_back(list->text(row).toStdString());
                EXPECT_EQ(shown, list == lists.front() ? expected : targets);
            }
        }
    }
}

namespace {

// The window's source list beside a list view of uniform rows over the same names, with the
// same delegate, font and size: what the user sees and where the keys lead must not differ.
class UnitListAsList : public test::DataModuleFixture<test::EmptyDataDir> {
protected:
    // Held for the fixture's whole lifetime and released before the base.
    const test::ProgramDirScope programDir{dir.Root()};

    // A category of 40 units, the last one named last.
    void AddUnits(const std::string &category, const std::string &last) {
        // 39 units named after the category plus 0 to 38, with factors 1 to 39, and the bool
        // argument true for the first only. The named last unit with factor 100 follows, making 40
        // rows.
        const int id = db::InsertCategory(*dm, category);
        for (int i = 0; i < 39; ++i)
            db::InsertUnit(*dm, category + std::to_string(i), id, i + 1, i == 0, {});
        db::InsertUnit(*dm, last, id, 100, false, {});
    }

    struct Pair {
        std::unique_ptr<TFrmMain> window;
        UnitListView *list = nullptr;
        std::unique_ptr<QListView> reference;
    };

    // Opens the main window and a separate plain list view that shares the source list's model,
    // delegate and font, at the same size. Both are exposed and pending events are processed, so
    // layouts settle before any comparison.
    static Pair Open(int listWidth) {
        Pair p;
        p.window = std::make_unique<TFrmMain>();
        p.window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(p.window.get()));
        p.list = p.window->findChild<UnitListView *>(QStringLiteral("RzListBoxDw1"));
        p.list->setFixedWidth(listWidth);
        p.reference = std::make_unique<QListView>();
        // With uniform sizes the reference measures one row and uses that height for every row,
        // which is the behaviour the source list must match.
        p.reference->setUniformItemSizes(true);
        p.reference->setFont(p.list->font());
        p.reference->setModel(p.list->model());
        p.reference->setItemDelegate(p.list->itemDelegate());
        p.reference->setFixedSize(listWidth, p.list->height());
        p.reference->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(p.reference.get()));
        QCoreApplication::processEvents();
        return p;
    }

    // The row under the top-left pixel, that is, the first row visible at the current scroll
    // position.
    static int TopRow(QAbstractItemView *view) { return view->indexAt(QPoint(1, 1)).row(); }
};

TEST_F(UnitListAsList, RowsAndKeysAreThoseOfAListOfUniformRows) {
    AddUnits("单位", "单位39");
    Pair p = Open(160);
    UnitListView *list = p.list;
    QListView *reference = p.reference.get();
    ASSERT_EQ(list->count(), 40);
    EXPECT_EQ(list->visualRect(list->model()->index(5, 0)),
              reference->visualRect(reference->model()->index(5, 0)));
    EXPECT_FALSE(list->horizontalScrollBar()->isVisible());

    list->setCurrentRow(0);
    reference->setCurrentIndex(reference->model()->index(0, 0));
    // Rows 3 and 38 are hidden in both views, so Down, Up and paging must step over them the same
    // way in each.
    for (const int row : {3, 38}) {
        list->setRowHidden(row, true);
        reference->setRowHidden(row, true);
    }
    const struct {
        const char *what;
        Qt::Key key;
        QString search;
    } steps[] = {
        {"down", Qt::Key_Down, {}},
        {"down over a hidden row", Qt::Key_Down, {}},
        {"down", Qt::Key_Down, {}},
        {"page down", Qt::Key_PageDown, {}},
        {"page down", Qt::Key_PageDown, {}},
        {"end", Qt::Key_End, {}},
        {"up over a hidden row", Qt::Key_Up, {}},
        {"page up", Qt::Key_PageUp, {}},
        {"page up", Qt::Key_PageUp, {}},
        {"home", Qt::Key_Home, {}},
        {"left stays", Qt::Key_Left, {}},
        {"right stays", Qt::Key_Right, {}},
        {"type-ahead", Qt::Key_unknown, QStringLiteral("单位2")},
        {"down", Qt::Key_Down, {}},
        {"end", Qt::Key_End, {}},
    };
    // Each step goes to both views in turn. Key_unknown marks a type-ahead step, done through
    // keyboardSearch instead of a key. After each step the current row, the top row and the
    // selection must agree.
    for (const auto &step : steps) {
        SCOPED_TRACE(step.what);
        for (QAbstractItemView *view : {static_cast<QAbstractItemView *>(list),
                                        static_cast<QAbstractItemView *>(reference)}) {
            if (step.search.isEmpty())
                QTest::keyClick(view, step.key);
            else
                view->keyboardSearch(step.search);
        }
        EXPECT_EQ(list->currentRow(), reference->currentIndex().row());
        EXPECT_EQ(TopRow(list), TopRow(reference));
        EXPECT_EQ(list->selectionModel()->selectedRows(),
                  reference->selectionModel()->selectedRows());
    }
}

// In a 120-pixel list the short names fit, and the long last name of the second category needs a
// horizontal scroll bar. Switching back must remove it again, and each time the scroll range and
// the first row's rectangle must match the reference.
TEST_F(UnitListAsList, ScrollsSidewaysWhereTheListWould) {
    const struct {
        const char *what;
        int category;
        bool sideways;
    } cases[] = {
        {"a short last name fits", 0, false},
        {"a last name wider than the list widens every row", 1, true},
        {"and the next category narrows them again", 0, false},
    };
    AddUnits("长度", "长度39");
    AddUnits("面积", "一个比列表宽得多的很长很长很长很长很长很长很长的单位名称");
    Pair p = Open(120);
    auto *box = p.window->findChild<QComboBox *>(QStringLiteral("FlatComboBoxLb"));
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        box->setCurrentIndex(c.category);
        p.window->FlatComboBoxLbChange();
        QCoreApplication::processEvents();
        EXPECT_EQ(p.list->horizontalScrollBar()->isVisible(), c.sideways);
        EXPECT_EQ(p.list->horizontalScrollBar()->isVisible(),
                  p.reference->horizontalScrollBar()->isVisible());
        EXPECT_EQ(p.list->horizontalScrollBar()->maximum(),
                  p.reference->horizontalScrollBar()->maximum());
        EXPECT_EQ(p.list->visualRect(p.list->model()->index(0, 0)),
                  p.reference->visualRect(p.reference->model()->index(0, 0)));
    }
}

// Row 5 is hidden, the font may change while it stays hidden, and then the row is shown again. It
// must come back at the current row height, equal to row 0 and to the reference's rows.
TEST_F(UnitListAsList, AHiddenRowComesBackAsHighAsTheOthers) {
    const struct {
        const char *what;
        int pixels; // the font's new size; 0 keeps it
    } cases[] = {{"the same font", 0}, {"a larger font meanwhile", 24}, {"and back", 12}};
    AddUnits("单位", "单位39");
    Pair p = Open(160);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        p.list->setRowHidden(5, true);
        if (c.pixels > 0) {
            QFont font = p.list->font();
            font.setPixelSize(c.pixels);
            p.list->setFont(font);
            p.reference->setFont(font);
        }
        QCoreApplication::processEvents();
        p.list->setRowHidden(5, false);
        const QModelIndex first = p.list->model()->index(0, 0);
        EXPECT_EQ(p.list->rowHeight(5), p.list->rowHeight(0));
        EXPECT_EQ(p.list->visualRect(first).height(), p.reference->visualRect(first).height());
    }
}

TEST_F(UnitListAsList, DrawnAsTheListWouldBe) {
    AddUnits("单位", "单位39");
    // The handbook's frame shows the focus.
    HandbookStyle style(QApplication::style()->name());
    Pair p = Open(160);
    p.list->setStyle(&style);
    p.reference->setStyle(&style);
    p.list->setCurrentRow(2);
    p.reference->setCurrentIndex(p.reference->model()->index(2, 0));
    const struct {
        const char *what;
        bool focus;
    } cases[] = {{"without the focus", false}, {"with the focus", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        // Gives the focus either to the view itself or to the other view, activating that widget's
        // window first, then grabs the view's pixels.
        const auto drawn = [&](QAbstractItemView *view) {
            QWidget *other = view == p.list ? static_cast<QWidget *>(p.reference.get())
                                            : static_cast<QWidget *>(p.list);
            QWidget *focused = c.focus ? view : other;
            focused->window()->activateWindow();
            focused->setFocus();
            QCoreApplication::processEvents();
            EXPECT_EQ(view->hasFocus(), c.focus);
            // Wherever the test's pointer happens to be, neither is under it.
            view->setAttribute(Qt::WA_UnderMouse, false);
            return view->grab().toImage();
        };
        const QImage list = drawn(p.list);
        const QImage reference = drawn(p.reference.get());
        EXPECT_EQ(list.size(), reference.size());
        // Both grabs are converted to one format, so the pixels are compared and not the way each
        // image stores them.
        EXPECT_TRUE(list.convertToFormat(QImage::Format_RGB32) ==
                    reference.convertToFormat(QImage::Format_RGB32));
    }
}

} // namespace
