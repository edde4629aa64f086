#include "UnitListView.h"

#include <QItemSelectionModel>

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
