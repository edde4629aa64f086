// The tools' product link is drawn in the one palette's link colour: navy on a light
// desktop, a light blue on a dark one, as ConvDesk's links are.
#include "GlobalScopes.h"
#include "HandbookColours.h"
#include "ShotPalette.h"
#include "TestSupport.h"
#include "UnitJe.h"
#include "UnitWd.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

using metrivo::test::PaletteScope;

// A tool's window and its link label.
struct Tool {
    std::unique_ptr<QWidget> window;
    QLabel *link = nullptr;
};

Tool TempTool() {
    auto form = std::make_unique<TFormWd>();
    QLabel *link = form->Label3;
    return {std::move(form), link};
}

Tool MoneyCaps() {
    auto form = std::make_unique<TFormJe>();
    QLabel *link = form->Label1;
    return {std::move(form), link};
}

struct LinkCase {
    const char *name;
    Tool (*open)();
    bool dark;
};

const LinkCase kCases[] = {
    {"TempToolLight", TempTool, false},
    {"TempToolDark", TempTool, true},
    {"MoneyCapsLight", MoneyCaps, false},
    {"MoneyCapsDark", MoneyCaps, true},
};

void PrintTo(const LinkCase &row, std::ostream *os) {
    *os << row.name;
}

class ToolLinkColour : public ::testing::TestWithParam<LinkCase> {
protected:
    QTemporaryDir config;
    const metrivo::test::ScopedEnv configHome{{{"XDG_CONFIG_HOME", config.path().toUtf8()}}};
};

TEST_P(ToolLinkColour, DrawnInThePalettesLinkColour) {
    const LinkCase &row = GetParam();
    const PaletteScope desktop(row.dark ? DarkDesktop() : QApplication::palette());
    const Tool tool = row.open();
    tool.window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(tool.window.get()));
    const QColor link = HandbookColourOf(HandbookColour::Link, tool.window->palette());
    ASSERT_EQ(IsDarkPalette(tool.window->palette()), row.dark);

    // The glyphs' solid pixels are the link colour itself; none is the window's text colour.
    const QImage shot = tool.link->grab().toImage();
    const QRgb text = tool.window->palette().color(QPalette::WindowText).rgb();
    int linkPixels = 0;
    int textPixels = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            const QRgb pixel = shot.pixel(x, y);
            linkPixels += qRed(pixel) == link.red() && qGreen(pixel) == link.green() &&
                          qBlue(pixel) == link.blue();
            textPixels += (pixel & 0xFFFFFF) == (text & 0xFFFFFF);
        }
    EXPECT_GT(linkPixels, 0) << "no pixel in " << link.name().toStdString();
    EXPECT_EQ(textPixels, 0) << "the link is drawn in the window's text colour";
}

INSTANTIATE_TEST_SUITE_P(Table, ToolLinkColour, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
