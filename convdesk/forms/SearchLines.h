#pragma once
// What the two search dialogs share: their look, their result lines with the note that
// tells why a line was found, and the count under the list.

#include "NameIndex.h"

#include <QString>

#include <utility>

class QDialog;
class QListWidget;

namespace metrivo::search {

// The dialogs' font (宋体 12 px, with the CJK fonts found on other systems after it).
void SetDialogFont(QDialog *dialog);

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

} // namespace metrivo::search
