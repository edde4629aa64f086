#pragma once
// The main window's size, position and splitters, kept in the program's settings file
// (section Window) and brought back inside the screen the window lands on, which may be
// smaller than the one they were saved on, or gone.

#include <QList>
#include <QRect>
#include <QString>

class QMainWindow;
class QSplitter;
class QWidget;

// saved moved, and shrunk where it must be, so that all of it lies inside available.
QRect FitInside(const QRect &saved, const QRect &available);

// Moves and shrinks the window, its frame included, into the available part of the screen
// it is on (the primary one when it is on none). Nothing changes for a window inside.
void KeepInsideScreen(QWidget *window);

// Restores what SaveWindowGeometry kept; false (nothing changed) when nothing was kept.
bool RestoreWindowGeometry(const QString &file, QMainWindow *window,
                           const QList<QSplitter *> &splitters);
void SaveWindowGeometry(const QString &file, const QMainWindow *window,
                        const QList<QSplitter *> &splitters);
