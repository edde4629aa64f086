#include "SearchLines.h"

#include "HandbookStyle.h"
#include "LoadNameIndex.h"
#include "MaintenanceKit.h"
#include "Pinyin.h"
#include "UnitHitModel.h"

#include <QDialog>
#include <QListView>
#include <QPainter>
#include <QPointer>
#include <QStyledItemDelegate>

namespace metrivo::search {

namespace {

// Who waits for the names a worker reads; on the main thread only.
struct Waiter {
    QPointer<QObject> receiver;
    std::function<void()> arrived;
};

std::vector<Waiter> &Waiters() {
    static std::vector<Waiter> waiters;
    return waiters;
}

// Lives on the main thread (made there at the first preparation) and as long as the program:
// the worker's report is queued to it.
QObject *Mailbox() {
    static QObject *const mailbox = new QObject;
    return mailbox;
}

// On the main thread, once a worker is done: those waiting ask for the names now. A worker
// stopped for another that reads the database as it is now leaves them waiting for that one.
void NamesOver() {
    if (names::IsPreparingSharedNameIndex())
        return;
    std::vector<Waiter> waiters = std::move(Waiters());
    Waiters().clear();
    for (Waiter &waiter : waiters)
        if (QObject *receiver = waiter.receiver)
            Guarded(receiver, waiter.arrived);
}

bool StartPreparing() {
    if (!db::DMMain || names::NamesAreQuickToRead(*db::DMMain))
        return false;
    QObject *mailbox = Mailbox();
    names::PrepareSharedNameIndex(*db::DMMain, [mailbox] {
        QMetaObject::invokeMethod(mailbox, &NamesOver, Qt::QueuedConnection);
    });
    return names::IsPreparingSharedNameIndex();
}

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

void PrepareNames() {
    StartPreparing();
}

bool WhenNamesRead(QObject *receiver, std::function<void()> arrived) {
    if (!StartPreparing())
        return false;
    Waiters().push_back({receiver, std::move(arrived)});
    return true;
}

void ListWhenNamesRead(QWidget *window, QLabel *countLine, const QString &reading,
                       std::function<void()> namesRead) {
    if (WhenNamesRead(window, namesRead))
        countLine->setText(reading);
    else
        namesRead();
}

QString ReadingUnitsText() {
    return QStringLiteral("正在读取单位名称…");
}

QString ReadingCategoriesText() {
    return QStringLiteral("正在读取类别名称…");
}

QString CountText(int count) {
    return QStringLiteral("一共搜索到") + QString::number(count) + QStringLiteral("条记录");
}

QString ListedText(int listed) {
    return QStringLiteral("已列出") + QString::number(listed) +
           QStringLiteral("条记录，向下滚动列出更多");
}

} // namespace metrivo::search
