#include "UnitListView.h"

#include <QItemSelectionModel>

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

UnitListView::UnitListView(QWidget *parent) : QListView(parent) {
    // Every row as high as the first: the view never measures the other names.
    setUniformItemSizes(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
}

void UnitListView::setModel(QAbstractItemModel *model) {
    QListView::setModel(model);
    // A new selection model comes with every model.
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                emit currentRowChanged(current.isValid() ? current.row() : -1);
            });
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
    QListView::focusInEvent(event);
    update();
}

void UnitListView::focusOutEvent(QFocusEvent *event) {
    QListView::focusOutEvent(event);
    update();
}
