#include "SearchLines.h"

#include "HandbookStyle.h"
#include "MaintenanceKit.h"
#include "Pinyin.h"

#include <QDialog>
#include <QListWidget>
#include <QPainter>
#include <QStyledItemDelegate>

namespace metrivo::search {

namespace {

constexpr int kNoteRole = Qt::UserRole + 1;

// Paints the line as usual, then its note right-aligned in grey where the name leaves room.
class NoteDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override {
        QStyledItemDelegate::paint(painter, option, index);
        const QString note = index.data(kNoteRole).toString();
        if (note.isEmpty())
            return;
        const QFontMetrics metrics(option.font);
        const int nameWidth = metrics.horizontalAdvance(index.data().toString()) + 16;
        const QRect room = option.rect.adjusted(nameWidth, 0, -4, 0);
        if (room.width() <= 0)
            return;
        painter->save();
        painter->setPen(option.state & QStyle::State_Selected
                            ? option.palette.color(QPalette::HighlightedText)
                            : HandbookColourOf(HandbookColour::Note));
        painter->drawText(room, Qt::AlignRight | Qt::AlignVCenter,
                          metrics.elidedText(note, Qt::ElideRight, room.width()));
        painter->restore();
    }
};

} // namespace

void PreviewSearchKeys(QDialog *dialog, QPushButton *ok, QPushButton *cancel) {
    PreviewKeys(dialog, [ok, cancel](int key) {
        if (key == Qt::Key_Escape)
            cancel->click();
        else if (key == Qt::Key_Return || key == Qt::Key_Enter)
            ok->click();
        else
            return false;
        return true;
    });
}

void AddResultLine(QListWidget *list, const QString &text, const QString &note,
                   const QString &tip) {
    auto *item = new QListWidgetItem(text, list);
    if (!note.isEmpty())
        item->setData(kNoteRole, note);
    if (!tip.isEmpty())
        item->setToolTip(tip);
}

void ShowNotes(QListWidget *list) {
    list->setItemDelegate(new NoteDelegate(list));
}

std::pair<QString, QString> Explain(const names::Hit &hit, const std::string &name,
                                    const QString &typed) {
    const QString alias = QString::fromStdString(hit.Alias);
    switch (hit.Kind) {
    case names::MatchKind::Pinyin: {
        const QString pinyin = QString::fromStdString(names::PinyinText(name));
        return {pinyin, QStringLiteral("拼音：") + pinyin};
    }
    case names::MatchKind::Alias:
        return {alias, QStringLiteral("别名：") + alias};
    case names::MatchKind::Traditional:
        return {alias.isEmpty() ? QStringLiteral("繁体") : alias,
                QStringLiteral("繁体：") + typed.trimmed() +
                    (alias.isEmpty() ? QString() : QStringLiteral("，别名：") + alias)};
    case names::MatchKind::Name:
        break;
    }
    return {};
}

QString CountText(int count) {
    return QStringLiteral("一共搜索到") + QString::number(count) + QStringLiteral("条记录");
}

} // namespace metrivo::search
