#pragma once
// What the two search dialogs share: their look, their result lines with the note that
// tells why a line was found, the match mode over the ranked hits, and the count.

#include "HandbookFont.h"
#include "HandbookStyle.h"
#include "NameIndex.h"
#include "SlotGuard.h"

#include <QDialog>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QString>

#include <functional>
#include <string_view>
#include <vector>

namespace metrivo::search {

// Draws the lines' notes (the model's note role) after the text in grey; installed once
// per list.
void ShowNotes(QListView *list);

// The ranked hits the match mode keeps. Any part keeps them all. Start of name keeps those
// that match from the start (exactly, by prefix or by the start of their pinyin) and those
// whose name or alias the text, wildcards and a leading blank included, begins.
// `names(i)` lists the name and aliases of hit index i.
std::vector<names::RankedHit>
KeepForMode(std::vector<names::RankedHit> hits, std::string_view typed, names::MatchMode mode,
            const std::function<void(std::size_t, std::vector<std::string_view> &)> &names);

// The same as a test of one hit, for hits ranked as the list needs them: empty (keep all)
// for any part. `names` must outlive the test.
std::function<bool(const names::RankedHit &)>
KeepInMode(std::string_view typed, names::MatchMode mode,
           std::function<void(std::size_t, std::vector<std::string_view> &)> names);

// Starts reading the names for the search on a worker, unless they are read for the
// database as it is now or are quick to read where asked for: what the user does when about
// to search (the quick-find box gaining the focus, a search window opened).
void PrepareNames();
// The same, for a caller that needs the names: true when a worker reads them, and then
// `arrived` runs later on this thread (guarded, and never once `receiver` is gone) when
// the worker is done; false when names::SharedNameIndex answers at once.
bool WhenNamesRead(QObject *receiver, std::function<void()> arrived);
// A search window's names: `namesRead` runs now, or, while a worker reads them, the count
// line shows `reading` and it runs when they are there (as WhenNamesRead runs `arrived`).
void ListWhenNamesRead(QWidget *window, QLabel *countLine, const QString &reading,
                       std::function<void()> namesRead);

// The count line while the names are read: "正在读取单位名称…"
QString ReadingUnitsText();
QString ReadingCategoriesText();

// "一共搜索到N条记录"
QString CountText(int count);
// The count line while more hits come as the list scrolls: "已列出N条记录，向下滚动列出更多".
QString ListedText(int listed);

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
    QObject::connect(ui.RzListBoxJg, &QListView::doubleClicked, dialog,
                     GuardedSlot(dialog, &Dialog::RzListBoxJgDblClick));
    QObject::connect(ui.FlatButton1, &QPushButton::clicked, dialog,
                     [dialog] { dialog->done(Dialog::mrOk); });
    QObject::connect(ui.FlatButton2, &QPushButton::clicked, dialog,
                     [dialog] { dialog->done(Dialog::mrCancel); });
    ui.FlatEditNr->setFocus();
}

} // namespace metrivo::search
