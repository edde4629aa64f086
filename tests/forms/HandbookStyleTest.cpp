#include "HandbookStyle.h"
#include "DataModuleFixture.h"
#include "ProgramDir.h"
#include "TestSupport.h"
#include "UntMain.h"

#include <QAbstractItemView>
#include <QAction>
#include <QLineEdit>
#include <QStyleFactory>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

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

} // namespace
