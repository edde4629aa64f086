#pragma once
// Small pieces every window of the three programs uses.

#include <QChar>

#include <functional>

class QEvent;
class QLineEdit;
class QWidget;

// Key filters see typed characters only: what a key press or an input method types.
// Passes each typed character of a key press, or of an input method's commit, through
// keyPress (which clears the character to drop it) and lets only the kept ones reach the
// edit. Full-width digits, point, minus, plus, comma and Ｅ/ｅ are folded to ASCII first,
// so keyPress sees and the edit receives their ASCII forms. Returns true when the event was
// consumed. Control characters other than backspace (Enter, Tab, Esc, Delete, Ctrl+V and other
// shortcuts) are not typed characters and pass untouched, so paste and navigation keep working.
bool FilterTypedText(QLineEdit *edit, QEvent *event, const std::function<void(QChar &)> &keyPress);

// A left click released over the widget.
bool IsLeftClick(const QWidget *widget, const QEvent *event);

// Centres a top-level window on its screen's available area.
void CentreOnScreen(QWidget *window);

// Title bar with the system menu and the minimise button only, as the tools' windows have.
void ShowOnlyMinimiseButton(QWidget *window);
