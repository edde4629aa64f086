#pragma once
// What the four catalogue maintenance windows share: their look, their key preview (which the
// search dialogs use too), the error box of a refused entry and the rule for names.

#include <QDialog>
#include <QMessageBox>
#include <QString>

#include <cstddef>
#include <functional>

class QAbstractButton;

// The windows' font (宋体, 12 pixels, with the CJK fonts of other systems as fallbacks),
// edit boxes in the window's colour and a fixed-size title bar with the close button only.
// Call after the controls exist.
void SetMaintenanceLook(QDialog *window);

// Key preview: every key press of the window or of any control in it passes `keyPress`
// first; it returns true when it handled the key. Call after the controls exist. Keys meant
// for an open drop-down list never reach it: there Enter only chooses and Esc only closes
// the list.
void PreviewKeys(QDialog *window, std::function<bool(int key)> keyPress);

// The keys of an OK/Cancel dialog: Esc presses cancel; Enter presses ok unless a push
// button has the focus (Enter on a focused button presses that button, as everywhere
// else). True when the key was handled.
bool OkCancelKeyPress(QWidget *dialog, QAbstractButton *ok, QAbstractButton *cancel, int key);

// The box of a missing, invalid or refused entry: caption "错误", one OK button, modal over
// the dialog; then the focus goes to the box at fault and the dialog stays open.
void RefuseEntry(QWidget *dialog, const QString &text, QMessageBox::Icon icon, QWidget *focus);

// A name without its leading and trailing blanks and control characters: what the blank test
// looks at. The name itself is kept as typed.
QString TrimmedName(const QString &name);

// Names fit the 50-byte columns of the GBK tables, counted as GbkByteCount counts them: ASCII
// 1, the rest of the BMP 2, a character beyond it 4 (GBK has none; GB18030 writes it in 4, so
// an accepted name fits 50 bytes there too). Longer names are refused, never cut.
inline constexpr std::size_t kNameBytes = 50;
std::size_t NameBytes(const QString &name);
inline bool NameTooLong(const QString &name) {
    return NameBytes(name) > kNameBytes;
}
// "<what>不能超过50个字节(25个汉字或50个英文字母)!"
QString NameTooLongText(const QString &what);
