// The splash: the arithmetic of its fade, and the window that runs it and closes itself.

#include "UntFlash.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTimer>

#include <gtest/gtest.h>

using namespace metrivo;

namespace {

// Share of the old content left after the first `ticks` ticks of the fade, each tick
// blending with alpha = its number / 255.
double OldContentLeft(int ticks, std::uint16_t old, std::uint16_t picture) {
    std::uint16_t value = old;
    for (int tick = 1; tick <= ticks; ++tick)
        value = BlendChannel(value, picture, static_cast<std::uint8_t>(tick));
    return (double(value) - picture) / (double(old) - picture);
}

TEST(FlashBlend, OldContentFadesAsTheProductOfTheTickWeights) {
    const struct {
        int ticks;
        double left;
        double tolerance;
    } cases[] = {
        {1, 254.0 / 255, 1e-4},
        {30, 0.1494, 0.001},
        {60, 0.0004, 0.00005},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.ticks);
        // Both directions: a bright screen under a dark picture and the reverse.
        EXPECT_NEAR(OldContentLeft(c.ticks, 65535, 0), c.left, c.tolerance);
        EXPECT_NEAR(OldContentLeft(c.ticks, 0, 65535), c.left, c.tolerance);
        EXPECT_NEAR(OldContentLeft(c.ticks, 0x1234, 0xC000), c.left, c.tolerance * 2);
    }
}

TEST(FlashBlend, AlphaZeroKeepsAndAlphaFullCopies) {
    for (const std::uint16_t old : {0, 1, 0x8000, 65535}) {
        EXPECT_EQ(BlendChannel(old, 4321, 0), old);
        EXPECT_EQ(BlendChannel(old, 4321, 255), 4321);
    }
}

TEST(FlashBlend, PictureIsClippedToTheWindow) {
    QImage window(272, 281, QImage::Format_RGBX64);
    window.fill(Qt::black);
    QImage picture(273, 282, QImage::Format_RGBX64);
    picture.fill(Qt::white);
    for (int y = 0; y < picture.height(); ++y)
        picture.setPixelColor(272, y, Qt::red);
    for (int x = 0; x < picture.width(); ++x)
        picture.setPixelColor(x, 281, Qt::red);

    BlendConstantAlpha(window, picture, 255);
    EXPECT_EQ(window, picture.copy(0, 0, 272, 281));
}

TEST(FlashWindow, FadesInItsPictureAndClosesItselfAfter61Ticks) {
    TFrmFlash flash;
    EXPECT_EQ(flash.FlashWidth, 273);
    EXPECT_EQ(flash.FlashHeight, 282);
    EXPECT_FALSE(flash.Image1->pixmap().hasAlphaChannel());
    EXPECT_EQ(flash.size(), QSize(272, 281));
    EXPECT_TRUE(flash.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(flash.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_EQ(flash.geometry().center(), QGuiApplication::primaryScreen()->geometry().center());

    // A splash that never closes must fail the test, not hang it.
    bool forced = false;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &flash, [&] {
        forced = true;
        flash.reject();
    });
    guard.start(15000);
    QElapsedTimer clock;
    clock.start();
    flash.exec();
    EXPECT_FALSE(forced);
    EXPECT_EQ(flash.FlashTicks, 61);
    EXPECT_GE(clock.elapsed(), 61 * 50 * 9 / 10);
    EXPECT_FALSE(flash.isVisible());

    // What the window showed last is the picture, but for the one pixel it cannot show.
    const QImage picture = flash.Image1->pixmap().toImage().convertToFormat(QImage::Format_RGBX64);
    const QImage &shown = flash.Canvas();
    ASSERT_EQ(shown.size(), QSize(272, 281));
    int worst = 0;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            const QRgba64 a = shown.pixelColor(x, y).rgba64(),
                          b = picture.pixelColor(x, y).rgba64();
            worst = std::max({worst, std::abs(a.red() - b.red()), std::abs(a.green() - b.green()),
                              std::abs(a.blue() - b.blue())});
        }
    }
    EXPECT_LE(worst, 65535 / 1000);
}

} // namespace
