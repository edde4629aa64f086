#include "UntFlash.h"

#include "ui_FrmFlash.h"

#include "SlotGuard.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QTimer>

#include <algorithm>

namespace metrivo {

void BlendChannels(std::uint16_t *dst, const std::uint16_t *src, std::size_t count,
                   std::uint8_t alpha) {
    for (std::size_t i = 0; i < count; ++i)
        dst[i] = BlendChannel(dst[i], src[i], alpha);
}

void BlendConstantAlpha(QImage &dst, const QImage &src, std::uint8_t alpha) {
    if (dst.format() != QImage::Format_RGBX64 || src.format() != QImage::Format_RGBX64)
        return;
    const int width = std::min(dst.width(), src.width());
    const int height = std::min(dst.height(), src.height());
    for (int y = 0; y < height; ++y) {
        auto *to = reinterpret_cast<std::uint16_t *>(dst.scanLine(y));
        const auto *from = reinterpret_cast<const std::uint16_t *>(src.constScanLine(y));
        BlendChannels(to, from, static_cast<std::size_t>(width) * 4, alpha);
    }
}

} // namespace metrivo

TFrmFlash::TFrmFlash(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TFrmFlash>()) {
    // The forms library is static: its resources must be registered by a user.
    Q_INIT_RESOURCE(Flash);
    ui->setupUi(this);
    Image1 = ui->Image1;
    Image1->hide();
    // A dialog, not Qt::SplashScreen: showing a splash-screen window runs the event loop
    // before exec() has set up its own, and a close handled there would leave exec() waiting.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    // Nothing but the canvas is ever painted: no background erase before the first blend.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    Timer1 = new QTimer(this);
    Timer1->setInterval(kTickMs);
    connect(Timer1, &QTimer::timeout, this, metrivo::GuardedSlot(this, &TFrmFlash::Timer1Timer));
    FormCreate();
}

TFrmFlash::~TFrmFlash() = default;

void TFrmFlash::FormCreate() {
    picture_ = Image1->pixmap().toImage().convertToFormat(QImage::Format_RGBX64);
    FlashWidth = picture_.width();
    FlashHeight = picture_.height();
    FlashTicks = 0;
    FlashBlend = 0;
    // One pixel narrower and lower than the picture: its last column and row are not seen.
    setFixedSize(FlashWidth - 1, FlashHeight - 1);
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
    canvas_ = QImage(size(), QImage::Format_RGBX64);
    canvas_.fill(palette().color(QPalette::Button));
    Timer1->start();
}

void TFrmFlash::showEvent(QShowEvent *event) {
    // The picture fades in over what the screen showed beneath the window. Grabbing the
    // screen is only done where it is silent; elsewhere (Wayland, macOS's permission
    // prompt, offscreen) the window colour stands in.
    metrivo::Guarded(this, [this] {
        const QString platform = QGuiApplication::platformName();
        if (QScreen *screen = QGuiApplication::primaryScreen();
            FlashTicks == 0 && screen &&
            (platform == QLatin1String("xcb") || platform == QLatin1String("windows"))) {
            const QPoint at = pos() - screen->geometry().topLeft();
            const QImage beneath =
                screen->grabWindow(0, at.x(), at.y(), width(), height()).toImage();
            if (beneath.size() == canvas_.size())
                canvas_ = beneath.convertToFormat(QImage::Format_RGBX64);
        }
    });
    QDialog::showEvent(event);
}

void TFrmFlash::paintEvent(QPaintEvent * /*event*/) {
    QPainter painter(this);
    painter.drawImage(0, 0, canvas_);
}

void TFrmFlash::Timer1Timer() {
    ++FlashTicks;
    if (FlashTicks > kFadeTicks) {
        Timer1->stop();
        done(QDialog::Accepted);
    }
    FlashBlend = static_cast<std::uint8_t>(FlashTicks & 0xFF);
    metrivo::BlendConstantAlpha(canvas_, picture_, FlashBlend);
    update();
}
