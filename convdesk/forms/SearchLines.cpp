#include "SearchLines.h"

#include "HandbookStyle.h"
#include "MaintenanceKit.h"
#include "Pinyin.h"
#include "UnitHitModel.h"

#include <QDialog>
#include <QListView>
#include <QPainter>
#include <QStyledItemDelegate>

namespace metrivo::search {

namespace {

constexpr int kNoteRole = UnitHitModel::NoteRole;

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

void ShowNotes(QListView *list) {
    list->setItemDelegate(new NoteDelegate(list));
}

std::function<bool(const names::RankedHit &)>
KeepInMode(std::string_view typed, names::MatchMode mode,
           std::function<void(std::size_t, std::vector<std::string_view> &)> names) {
    if (mode == names::MatchMode::AnyPart)
        return {};
    // The ranking trims the text; a leading blank the user typed must still match.
    const bool leadingBlank = !typed.empty() && (typed.front() == ' ' || typed.front() == '\t');
    std::vector<std::string> patterns{names::LikePattern(typed, names::MatchMode::StartOfName)};
    if (const std::string simplified = names::ToSimplified(typed); simplified != typed)
        patterns.push_back(names::LikePattern(simplified, names::MatchMode::StartOfName));
    return [leadingBlank, patterns = std::move(patterns), names = std::move(names),
            texts = std::vector<std::string_view>()](const names::RankedHit &hit) mutable {
        if (!leadingBlank && hit.Level < names::Rank::Substring)
            return true;
        texts.clear();
        names(hit.Index, texts);
        for (const std::string_view text : texts)
            for (const std::string &pattern : patterns)
                if (names::LikeMatches(pattern, text))
                    return true;
        return false;
    };
}

std::vector<names::RankedHit>
KeepForMode(std::vector<names::RankedHit> hits, std::string_view typed, names::MatchMode mode,
            const std::function<void(std::size_t, std::vector<std::string_view> &)> &names) {
    const auto keep = KeepInMode(typed, mode, names);
    if (!keep)
        return hits;
    std::vector<names::RankedHit> kept;
    for (const names::RankedHit &hit : hits)
        if (keep(hit))
            kept.push_back(hit);
    return kept;
}

QString CountText(int count) {
    return QStringLiteral("一共搜索到") + QString::number(count) + QStringLiteral("条记录");
}

QString ListedText(int listed) {
    return QStringLiteral("已列出") + QString::number(listed) +
           QStringLiteral("条记录，向下滚动列出更多");
}

} // namespace metrivo::search
