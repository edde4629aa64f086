#pragma once
// What the two search dialogs share: their look, their result lines with the note that
// tells why a line was found, and the count under the list.

#include "HandbookFont.h"
#include "HandbookStyle.h"
#include "NameIndex.h"
#include "SlotGuard.h"

#include <QDialog>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QString>

#include <utility>

namespace metrivo::search {

// Adds a result line: text is the real name (what the dialog returns); note, when not
// empty, is drawn after it in grey (the alias or pinyin the text matched) and repeated in
// the line's tool tip.
void AddResultLine(QListWidget *list, const QString &text, const QString &note = {},
                   const QString &tip = {});

// Draws the lines' notes; installed once per list.
void ShowNotes(QListWidget *list);

// The note and tool tip of a line the name index found: the alias it matched, or the
// pinyin the typed text spelt, or the Traditional text it was read from.
std::pair<QString, QString> Explain(const names::Hit &hit, const std::string &name,
                                    const QString &typed);

// "一共搜索到N条记录"
QString CountText(int count);

// The key preview of both dialogs: Esc presses Cancel, Enter and Return press OK, whichever
// control has the focus.
void PreviewSearchKeys(QDialog *dialog, QPushButton *ok, QPushButton *cancel);

// What both dialogs do at creation, after setupUi: their look, a fixed size, the key
// preview and their controls wired to the dialog's handlers.
template <typename Dialog, typename Form> void SetUpSearchDialog(Dialog *dialog, Form &ui) {
    dialog->setFont(HandbookFont());
    SetEditFill(ui.FlatEditNr, EditFill::WindowBaseWithFocus);
    SetFlatControls(dialog);
    ShowNotes(ui.RzListBoxJg);
    dialog->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    dialog->layout()->setSizeConstraint(QLayout::SetFixedSize);
    PreviewSearchKeys(dialog, ui.FlatButton1, ui.FlatButton2);

    const auto search = GuardedSlot(dialog, &Dialog::FlatEditNrChange);
    QObject::connect(ui.FlatEditNr, &QLineEdit::textChanged, dialog, search);
    QObject::connect(ui.FlatRadioButtonRhBf, &QRadioButton::clicked, dialog, search);
    QObject::connect(ui.FlatRadioButtonKtBf, &QRadioButton::clicked, dialog, search);
    QObject::connect(ui.RzListBoxJg, &QListWidget::itemDoubleClicked, dialog,
                     GuardedSlot(dialog, &Dialog::RzListBoxJgDblClick));
    QObject::connect(ui.FlatButton1, &QPushButton::clicked, dialog,
                     [dialog] { dialog->done(Dialog::mrOk); });
    QObject::connect(ui.FlatButton2, &QPushButton::clicked, dialog,
                     [dialog] { dialog->done(Dialog::mrCancel); });
    ui.FlatEditNr->setFocus();
}

} // namespace metrivo::search
