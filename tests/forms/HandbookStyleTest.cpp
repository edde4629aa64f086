#include "HandbookStyle.h"
#include "DataModuleFixture.h"
#include "ProgramDir.h"
#include "TestSupport.h"
#include "UntAddDw.h"
#include "UntAddFl.h"
#include "UntDwJs.h"
#include "UntFlJs.h"
#include "UntMain.h"
#include "UntSetDw.h"
#include "UntSetFl.h"

#include <QAbstractItemView>
#include <QAction>
#include <QLineEdit>
#include <QStyleFactory>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>

using namespace metrivo;

namespace {

// The main window on the shipped catalogue, in the handbook's style as ConvDesk starts it.
class HandbookStyleTest : public test::DataModuleFixture<test::TempDataDir> {
protected:
    QString previousStyle;

    void SetUp() override {
        SetProgramDir(QString::fromStdString(dir.Root().string()));
        DataModuleFixture::SetUp();
        previousStyle = QApplication::style()->name();
        QApplication::setStyle(new HandbookStyle(previousStyle));
    }
    void TearDown() override {
        QApplication::setStyle(QStyleFactory::create(previousStyle));
        DataModuleFixture::TearDown();
        SetProgramDir({});
    }

    std::unique_ptr<TFrmMain> Open() {
        auto window = std::make_unique<TFrmMain>();
        window->show();
        window->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));
        return window;
    }
    static QRgb Pixel(QWidget *widget, QPoint at) { return widget->grab().toImage().pixel(at); }
    static QRgb Inside(QLineEdit *edit) { return Pixel(edit, {edit->width() - 4, 4}); }
    static QRgb Border(QLineEdit *edit) { return Pixel(edit, {edit->width() / 2, 0}); }
};

constexpr QRgb kLine = 0xffc9c7b8, kLineActive = 0xff8a8878, kReadOnlyFocus = 0xffd7d7c8;
constexpr QRgb kStone = 0xffebeae0, kWhite = 0xffffffff;

TEST_F(HandbookStyleTest, EveryToolBarCommandFitsTheWindowAsItOpens) {
    auto w = Open();
    auto *bar = w->findChild<QToolBar *>();
    for (QAction *action : bar->actions()) {
        if (!action->isSeparator()) {
            EXPECT_TRUE(bar->widgetForAction(action)->isVisible())
                << action->objectName().toStdString();
        }
    }
    // Shown only when the window is too narrow; then with a glyph of its own.
    auto *more = bar->findChild<QToolButton *>(QStringLiteral("qt_toolbar_ext_button"));
    ASSERT_NE(more, nullptr);
    EXPECT_FALSE(more->isVisible());
    w->resize(200, w->height());
    QTest::qWait(50);
    EXPECT_TRUE(more->isVisible());
    EXPECT_FALSE(more->icon().pixmap(8, 8).isNull());
}

TEST_F(HandbookStyleTest, BoxBordersDarkenWithTheFocusAndTheResultGreysWithIt) {
    auto w = Open();
    auto *input = w->findChild<QLineEdit *>(QStringLiteral("FlatEdit1"));
    auto *result = w->findChild<QLineEdit *>(QStringLiteral("FlatEdit2"));
    input->setFocus();
    QTest::qWait(20);
    EXPECT_EQ(Border(input), kLineActive);
    EXPECT_EQ(Border(result), kLine);
    EXPECT_EQ(Inside(result), qRgb(255, 255, 255));
    result->setFocus();
    QTest::qWait(20);
    EXPECT_EQ(Border(input), kLine);
    EXPECT_EQ(Border(result), kLineActive);
    EXPECT_EQ(Inside(result), kReadOnlyFocus);
    // A list's border darkens under the mouse, not with the focus.
    auto *list = w->findChild<QAbstractItemView *>(QStringLiteral("RzListBoxDw1"));
    list->setFocus();
    QTest::qWait(20);
    EXPECT_EQ(Pixel(list, {list->width() / 2, 0}), kLine);
    // An edit box is its text's height, the border and a pixel above and below the text.
    EXPECT_EQ(input->sizeHint().height(), input->fontMetrics().height() + 2 * (1 + 1 + 1));
}

// The maintenance and search dialogs are drawn by the style alone: the stone window colour,
// edit boxes with a one-pixel border that darkens with the focus, filled with the window's
// colour (the search box white while it has the focus), and no style sheet on any widget.
TEST_F(HandbookStyleTest, DialogsTakeTheirLookFromTheStyle) {
    const struct {
        const char *what;
        std::function<std::unique_ptr<QDialog>()> open;
        QRgb focusedFill;  // inside the edit box that has the focus
        bool flatControls; // buttons and group boxes with a one-pixel frame
    } cases[] = {
        {"unit list", [] { return std::make_unique<TFrmSetDw>(); }, kStone, false},
        {"unit editor", [] { return std::make_unique<TFrmAddDw>(); }, kStone, false},
        {"category list", [] { return std::make_unique<TFrmSetFl>(); }, kStone, false},
        {"category editor", [] { return std::make_unique<TFrmAddFl>(); }, kStone, false},
        {"unit search", [] { return std::make_unique<TFrmDwJs>(); }, kWhite, true},
        {"category search", [] { return std::make_unique<TFrmFlJs>(); }, kWhite, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const auto dialog = c.open();
        dialog->show();
        dialog->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog.get()));
        EXPECT_EQ(Pixel(dialog.get(), {1, 1}), kStone);
        EXPECT_TRUE(dialog->styleSheet().isEmpty());
        for (const QWidget *child : dialog->findChildren<QWidget *>())
            EXPECT_TRUE(child->styleSheet().isEmpty()) << child->objectName().toStdString();
        auto *away = dialog->findChild<QWidget *>(QStringLiteral("FlatButton2"));
        for (QLineEdit *edit : dialog->findChildren<QLineEdit *>()) {
            if (!edit->isVisible())
                continue; // a box the category does not use (the unit editor's offset)
            SCOPED_TRACE(edit->objectName().toStdString());
            edit->setFocus();
            QTest::qWait(20);
            EXPECT_EQ(Border(edit), kLineActive);
            EXPECT_EQ(Inside(edit), c.focusedFill);
            away->setFocus();
            QTest::qWait(20);
            EXPECT_EQ(Border(edit), kLine);
            EXPECT_EQ(Inside(edit), kStone);
        }
        if (c.flatControls) {
            auto *button = dialog->findChild<QWidget *>(QStringLiteral("FlatButton1"));
            EXPECT_EQ(Pixel(button, {button->width() / 2, button->height() - 1}), kLineActive);
            auto *box = dialog->findChild<QWidget *>(QStringLiteral("FlatGroupBox2"));
            EXPECT_EQ(Pixel(box, {box->width() / 2, box->height() - 1}), kLine);
        }
    }
}

} // namespace
