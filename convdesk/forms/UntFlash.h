#pragma once
// The splash window: fades the program's picture in over about three seconds (61 ticks of
// 50 ms) and closes itself. Shown modally by the start-up on the first start of a day.

#include <QDialog>
#include <QImage>

#include <cstddef>
#include <cstdint>
#include <memory>

class QLabel;
class QTimer;
namespace Ui {
class TFrmFlash;
}

namespace metrivo {

// One 16-bit channel of a constant-alpha blend, source over destination, no per-pixel
// alpha: src * alpha/255 + dst * (1 - alpha/255), rounded to nearest. Sixteen bits keep
// the fade exact enough that the old content really falls to about 0.04 % after 60 ticks
// (eight bits would stall at 2/255).
constexpr std::uint16_t BlendChannel(std::uint16_t dst, std::uint16_t src, std::uint8_t alpha) {
    return static_cast<std::uint16_t>(
        (std::uint32_t{src} * alpha + std::uint32_t{dst} * (255u - alpha) + 127u) / 255u);
}

// BlendChannel over count channels.
void BlendChannels(std::uint16_t *dst, const std::uint16_t *src, std::size_t count,
                   std::uint8_t alpha);

// Blends src onto dst at the origin with the constant alpha/255; the part of src beyond
// dst is clipped. Both images must be QImage::Format_RGBX64; anything else is left as is.
void BlendConstantAlpha(QImage &dst, const QImage &src, std::uint8_t alpha);

} // namespace metrivo

class TFrmFlash : public QDialog {
    Q_OBJECT
public:
    // Ticks of the fade; the window closes itself on the tick after the last.
    static constexpr int kFadeTicks = 60;
    static constexpr int kTickMs = 50;

    explicit TFrmFlash(QWidget *parent = nullptr);
    ~TFrmFlash() override;

    int FlashWidth = 0;  // of the picture
    int FlashHeight = 0; // of the picture
    int FlashTicks = 0;  // timer ticks since creation
    // The constant alpha of the current blend; source over destination and no per-pixel
    // alpha are fixed in BlendConstantAlpha.
    std::uint8_t FlashBlend = 0;

    QLabel *Image1 = nullptr; // holds the picture; only the source of the blend
    QTimer *Timer1 = nullptr;

    // What the window shows: the screen beneath it (or the window colour) blended with
    // the picture tick by tick.
    const QImage &Canvas() const { return canvas_; }

public slots:
    // Sizes and centres the splash on its picture and starts the fade.
    void FormCreate();
    // One step of the fade in; closes the splash after the last.
    void Timer1Timer();

    // The splash closes itself; neither Esc nor a close request cuts the fade short.
    void reject() override {}

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    std::unique_ptr<Ui::TFrmFlash> ui;
    QImage picture_;
    QImage canvas_;
};
