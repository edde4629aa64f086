/*
 * Saves the main window's geometry and each splitter's sizes to an INI file under keys beginning
 * "Window/", and restores them later. On restore the window is then fitted into the screen it
 * lands on. FitInside does the arithmetic, and KeepInsideScreen applies it to the window's frame.
 * Splitters are keyed by object name, so they need distinct names to keep separate sizes.
 */
#include "WindowGeometry.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QSettings>
#include <QSplitter>

#include <algorithm>

namespace {

const QString kGeometry = QStringLiteral("Window/Geometry");

QString SplitterKey(const QSplitter *splitter) {
    return QStringLiteral("Window/") + splitter->objectName();
}

} // namespace

QRect FitInside(const QRect &saved, const QRect &available) {
    // The size shrinks only when it is larger than the available area; the position is then
    // clamped so that the whole rectangle fits. With available 0,0 1920×1040 and saved x 1500,
    // width 800, x becomes clamp(1500, 0, 1120) = 1120.
    const int width = std::min(saved.width(), available.width());
    const int height = std::min(saved.height(), available.height());
    const int x = std::clamp(saved.x(), available.left(), available.right() - width + 1);
    const int y = std::clamp(saved.y(), available.top(), available.bottom() - height + 1);
    return {x, y, width, height};
}

void KeepInsideScreen(QWidget *window) {
    const QRect frame = window->frameGeometry();
    // The screen under the frame's centre; null when the centre is on no screen, and the primary
    // screen is used then.
    const QScreen *screen = QGuiApplication::screenAt(frame.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen || screen->availableGeometry().contains(frame))
        return;
    const QRect fitted = FitInside(frame, screen->availableGeometry());
    // Frame minus client size is the title bar and borders, taken off so that the frame, not just
    // the client area, fits; move() places the frame's corner.
    const QSize frameExtra = frame.size() - window->size();
    window->resize(fitted.size() - frameExtra);
    window->move(fitted.topLeft());
}

// Qt's own record of the window's place keeps the frame and the maximised state, and its
// restoring moves and shrinks a window that would lie outside the available screen.
bool RestoreWindowGeometry(const QString &file, QMainWindow *window,
                           const QList<QSplitter *> &splitters) {
    const QSettings settings(file, QSettings::IniFormat);
    const QByteArray saved = settings.value(kGeometry).toByteArray();
    // Without a stored geometry, or one Qt rejects, nothing is changed, splitters included.
    if (saved.isEmpty() || !window->restoreGeometry(saved))
        return false;
    for (QSplitter *splitter : splitters) {
        QList<int> sizes;
        for (const QVariant &size : settings.value(SplitterKey(splitter)).toList())
            sizes.append(std::max(size.toInt(), 0));
        // A stored list with a different number of sizes than the splitter has panes is ignored.
        if (sizes.size() == splitter->count())
            splitter->setSizes(sizes);
    }
    KeepInsideScreen(window);
    return true;
}

void SaveWindowGeometry(const QString &file, const QMainWindow *window,
                        const QList<QSplitter *> &splitters) {
    QSettings settings(file, QSettings::IniFormat);
    settings.setValue(kGeometry, window->saveGeometry());
    for (const QSplitter *splitter : splitters) {
        QVariantList sizes;
        for (const int size : splitter->sizes())
            sizes.append(size);
        settings.setValue(SplitterKey(splitter), sizes);
    }
}
