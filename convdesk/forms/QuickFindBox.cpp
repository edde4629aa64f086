/*
 * The quick-find box searches the name index as its text changes and lists the hits in a view laid
 * over the window below the box. Find reads the index from the source on first need; while a
 * worker still reads the names it only waits, and runs again when they arrive. Keys typed in the
 * box move the list's selection, because the list never takes the focus. Take passes the chosen
 * hit out through UnitChosen and empties the box, and Invalidate drops the index so the next
 * search reads it again.
 */
#include "QuickFindBox.h"

#include "SearchLines.h"
#include "SlotGuard.h"
#include "UnitHitModel.h"

#include <QKeyEvent>
#include <QListView>

#include <algorithm>

namespace {

// Rows visible at once, and the step of Page Up and Page Down.
constexpr int kShownRows = 10;

} // namespace

QuickFindBox::QuickFindBox(QWidget *parent) : QLineEdit(parent), model_(new UnitHitModel(this)) {
    setPlaceholderText(QStringLiteral("查找单位（Ctrl+L）：名称、符号或拼音"));
    setToolTip(
        QStringLiteral("输入单位的名称、符号或拼音，回车设为源单位，Shift+回车设为目标单位"));
    setClearButtonEnabled(true);
    connect(this, &QLineEdit::textChanged, this, metrivo::GuardedSlot(this, &QuickFindBox::Find));
}

QuickFindBox::~QuickFindBox() = default;

void QuickFindBox::SetIndexSource(IndexSource source) {
    source_ = std::move(source);
    Invalidate();
}

void QuickFindBox::Invalidate() {
    model_->SetIndex(nullptr);
    index_.reset();
    HideList();
}

void QuickFindBox::Find() {
    if (text().trimmed().isEmpty()) {
        model_->Search({});
        HideList();
        return;
    }
    if (!index_ && source_) {
        // Names read on a worker: the hits of the text as it is then are listed when done.
        if (waiting_ || metrivo::search::WhenNamesRead(this, [this] {
                waiting_ = false;
                Find();
            })) {
            waiting_ = true;
            return;
        }
        // Reached when the names answer at once, so the index is read here on this thread.
        index_ = source_();
        model_->SetIndex(index_.get());
    }
    model_->Search(text().toStdString());
    if (model_->rowCount() == 0) {
        HideList();
        return;
    }
    ShowList();
    // The first hit is made current so that Enter takes the best match.
    list_->setCurrentIndex(model_->index(0));
    list_->scrollToTop();
}

void QuickFindBox::ShowList() {
    QWidget *host = window();
    if (!list_) {
        // A child of the window laid over its lists: no window of its own takes the focus.
        list_ = new QListView(host);
        list_->setObjectName(QStringLiteral("QuickFindHits"));
        list_->setModel(model_);
        list_->setUniformItemSizes(true);
        list_->setFocusPolicy(Qt::NoFocus);
        list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
        list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        connect(list_, &QListView::clicked, this, [this](const QModelIndex &index) {
            metrivo::Guarded(this, [&] { Take(index.row(), false); });
        });
    }
    const int rows = std::min(model_->rowCount(), kShownRows);
    // The height is taken from the list's row hint, but is never less than the box's font height.
    const int rowHeight = std::max(list_->sizeHintForRow(0), fontMetrics().height());
    // Example: 25 hits, rows of 20 pixels and a 1-pixel frame give 10 × 20 + 2 = 202 pixels, cut
    // to the room left below the box.
    const int height = rows * rowHeight + 2 * list_->frameWidth();
    const QPoint below = mapTo(host, QPoint(0, this->height()));
    // At least 240 pixels wide, but never past the window's right edge.
    const int width = std::min(std::max(this->width(), 240), host->width() - below.x());
    list_->setGeometry(below.x(), below.y(), width, std::min(height, host->height() - below.y()));
    list_->raise();
    list_->show();
}

void QuickFindBox::HideList() {
    if (list_)
        list_->hide();
}

void QuickFindBox::Take(int row, bool asTarget) {
    const metrivo::names::UnitEntry *unit = model_->UnitAt(row);
    if (!unit)
        return;
    const QString category = QString::fromStdString(unit->CategoryName);
    const QString name = QString::fromStdString(unit->Name);
    HideList();
    {
        // Blocked so that clearing the text does not run Find again through textChanged.
        const QSignalBlocker blocker(this);
        clear();
    }
    model_->Search({});
    emit UnitChosen(category, name, asTarget);
}

void QuickFindBox::keyPressEvent(QKeyEvent *event) {
    const bool listShown = list_ && list_->isVisible() && model_->rowCount() > 0;
    const int row = listShown ? list_->currentIndex().row() : -1;
    const auto moveTo = [this](int target) {
        // The hits below the last listed are ranked as the selection reaches them.
        while (target >= model_->rowCount() && model_->canFetchMore({}))
            model_->fetchMore({});
        // Example: with 14 hits in all, Page Down from row 9 fetches until no more can come, then
        // clamps 19 to 13; Up from row 0 stays at row 0.
        target = std::clamp(target, 0, model_->rowCount() - 1);
        list_->setCurrentIndex(model_->index(target));
    };
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (listShown) {
            metrivo::Guarded(this, [&] {
                // With no current row, Enter takes the first hit.
                Take(std::max(row, 0), event->modifiers().testFlag(Qt::ShiftModifier));
            });
            event->accept();
            return;
        }
        break;
    case Qt::Key_Down:
    case Qt::Key_Up:
        if (listShown) {
            moveTo(row + (event->key() == Qt::Key_Down ? 1 : -1));
            event->accept();
            return;
        }
        break;
    case Qt::Key_PageDown:
    case Qt::Key_PageUp:
        if (listShown) {
            moveTo(row + (event->key() == Qt::Key_PageDown ? kShownRows : -kShownRows));
            event->accept();
            return;
        }
        break;
    case Qt::Key_Escape:
        // Escape is used only when there is a list or text to clear; otherwise it goes on to
        // QLineEdit.
        if (listShown || !text().isEmpty()) {
            HideList();
            clear();
            event->accept();
            return;
        }
        break;
    default:
        break;
    }
    QLineEdit::keyPressEvent(event);
}

void QuickFindBox::focusInEvent(QFocusEvent *event) {
    // The user is about to search (not just the window coming up with the focus here).
    switch (event->reason()) {
    case Qt::MouseFocusReason:
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
        metrivo::Guarded(this, [] { metrivo::search::PrepareNames(); });
        break;
    default:
        break;
    }
    QLineEdit::focusInEvent(event);
}

void QuickFindBox::focusOutEvent(QFocusEvent *event) {
    // A click on the list gives it no focus, so a focus lost is the user gone elsewhere.
    HideList();
    QLineEdit::focusOutEvent(event);
}
