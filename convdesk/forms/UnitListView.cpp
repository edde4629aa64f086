#include "UnitListView.h"

#include <QHeaderView>
#include <QItemSelectionModel>

#include <algorithm>
#include <vector>

UnitNameModel::UnitNameModel(std::function<const metrivo::ConversionEngine *()> engine,
                             QObject *parent)
    : QAbstractListModel(parent), engine_(std::move(engine)) {}

void UnitNameModel::Reset() {
    beginResetModel();
    const auto *engine = engine_();
    rows_ = engine ? static_cast<int>(engine->Units.size()) : 0;
    endResetModel();
}

QModelIndex UnitNameModel::index(int row, int column, const QModelIndex &parent) const {
    return row >= 0 && row < rows_ && column == 0 && !parent.isValid() ? createIndex(row, 0)
                                                                       : QModelIndex();
}

int UnitNameModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : rows_;
}

QVariant UnitNameModel::data(const QModelIndex &index, int role) const {
    const auto *engine = engine_();
    if (!index.isValid() || !engine || index.row() >= rows_ ||
        static_cast<std::size_t>(index.row()) >= engine->Units.size() ||
        (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    // A row is read as it is first shown; one that cannot be read shows empty rather than
    // stopping the paint.
    try {
        return QString::fromStdString(engine->Units[static_cast<std::size_t>(index.row())].Name);
    } catch (const std::exception &) {
        return {};
    }
}

UnitListView::UnitListView(QWidget *parent) : QTableView(parent) {
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // Tab leaves the list rather than going to the next cell.
    setTabKeyNavigation(false);
    setWordWrap(false);
    setShowGrid(false);
    setCornerButtonEnabled(false);
    // The one column may be wider than the view: scrolled a pixel at a time, not a column.
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    horizontalHeader()->hide();
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->hide();
    // Every row as high as one line of a name: the view never measures the rows.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(1);
    UpdateRowHeight();
}

void UnitListView::setModel(QAbstractItemModel *model) {
    QTableView::setModel(model);
    // A new selection model comes with every model.
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                emit currentRowChanged(current.isValid() ? current.row() : -1);
            });
}

void UnitListView::doItemsLayout() {
    // As wide as a list of uniform rows measures them: by the last row, likely the longest.
    rowWidth_ = 0;
    if (const int rows = count(); rows > 0) {
        const QModelIndex last = model()->index(rows - 1, 0, rootIndex());
        QStyleOptionViewItem option;
        initViewItemOption(&option);
        rowWidth_ = itemDelegateForIndex(last)->sizeHint(option, last).width();
    }
    QTableView::doItemsLayout();
}

void UnitListView::changeEvent(QEvent *event) {
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        UpdateRowHeight();
    QTableView::changeEvent(event);
}

void UnitListView::UpdateRowHeight() {
    // One line of a name in the view's font, as the style sizes a list's item.
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    option.features |= QStyleOptionViewItem::HasDisplay;
    option.text = QStringLiteral("米m");
    const int height =
        style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), this).height();
    QHeaderView *rows = verticalHeader();
    if (height <= 0 || height == rows->defaultSectionSize())
        return;
    // Known before the rows come, so that a reset makes them this high at once. A hidden row
    // would keep the height it had: shown for the change and hidden again.
    std::vector<int> hidden;
    for (int row = 0; row < rows->count(); ++row)
        if (rows->isSectionHidden(row)) {
            hidden.push_back(row);
            rows->showSection(row);
        }
    rows->setDefaultSectionSize(height);
    for (const int row : hidden)
        rows->hideSection(row);
}

void UnitListView::updateGeometries() {
    const int width = std::max(viewport()->width(), rowWidth_);
    if (horizontalHeader()->count() > 0 && horizontalHeader()->sectionSize(0) != width)
        horizontalHeader()->resizeSection(0, width);
    QTableView::updateGeometries();
}

QModelIndex UnitListView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) {
    // Home and End go to the first and last rows, not along the row.
    if (cursorAction == MoveHome || cursorAction == MoveEnd)
        modifiers |= Qt::ControlModifier;
    const bool down = cursorAction == MovePageDown;
    const QModelIndex current = currentIndex();
    if ((!down && cursorAction != MovePageUp) || !current.isValid() || count() == 0)
        return QTableView::moveCursor(cursorAction, modifiers);
    // A page is the rows that fit in the view wholly, less one that stays in sight: the
    // current row goes to the page's far row, or to the first or last row.
    const QHeaderView *rows = verticalHeader();
    const int height = rows->sectionSize(current.row());
    const int page = viewport()->height();
    if (height <= 0 || height >= page)
        return QTableView::moveCursor(down ? MoveDown : MoveUp, modifiers);
    const int step = (page / height - 1) * height;
    const int at = std::clamp(rows->sectionPosition(current.row()) + (down ? step : -step), 0,
                              rows->length() - 1);
    const int row = rows->logicalIndexAt(at - rows->offset());
    return row >= 0 ? model()->index(row, 0, rootIndex()) : current;
}

int UnitListView::count() const {
    return model() ? model()->rowCount(rootIndex()) : 0;
}

int UnitListView::currentRow() const {
    return currentIndex().isValid() ? currentIndex().row() : -1;
}

void UnitListView::setCurrentRow(int row) {
    setCurrentIndex(model() ? model()->index(row, 0, rootIndex()) : QModelIndex());
}

QString UnitListView::text(int row) const {
    return model() ? model()->index(row, 0, rootIndex()).data().toString() : QString();
}

void UnitListView::focusInEvent(QFocusEvent *event) {
    QTableView::focusInEvent(event);
    update();
}

void UnitListView::focusOutEvent(QFocusEvent *event) {
    QTableView::focusOutEvent(event);
    update();
}
