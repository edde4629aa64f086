/*
 * Implements the category grid's model over a vector of list rows, and its painting delegate.
 * SetRows resets the whole model, SetNames reports a change across both columns of one row, and
 * RemoveListRow wraps the erase in begin/end notifications so attached views stay in step. The
 * delegate paints each cell on its row colour, except the current cell of the selection.
 */
#include "CategoryGrid.h"

#include <QAbstractItemView>
#include <QPainter>

void CategoryListModel::SetRows(std::vector<metrivo::db::CategoryListRow> rows) {
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

void CategoryListModel::SetNames(int row, const std::string &name,
                                 const std::string &baseUnitName) {
    // at() throws for a row outside the snapshot before any change is reported.
    rows_.at(row).CategoryName = name;
    rows_.at(row).BaseUnitName = baseUnitName;
    emit dataChanged(index(row, 0), index(row, 1));
}

void CategoryListModel::RemoveListRow(int row) {
    // Qt needs beginRemoveRows before the row disappears from rows_.
    beginRemoveRows({}, row, row);
    rows_.erase(rows_.begin() + row);
    endRemoveRows();
}

int CategoryListModel::rowCount(const QModelIndex &parent) const {
    // The table is flat: a valid parent has no child rows.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int CategoryListModel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : 2;
}

QVariant CategoryListModel::data(const QModelIndex &index, int role) const {
    // Only display text is provided; every other role gets an empty variant.
    if (role != Qt::DisplayRole || !index.isValid())
        return {};
    const auto &row = rows_.at(index.row());
    return QString::fromStdString(index.column() == 0 ? row.CategoryName : row.BaseUnitName);
}

QVariant CategoryListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Vertical)
        return QString(); // the indicator column carries no text
    return section == 0 ? QStringLiteral("分类名称") : QStringLiteral("基本单位");
}

QColor RowColourDelegate::RowColour(const QPalette &palette, int row) {
    // Row 0 is record 1, which is odd and gets Window; row 1 gets AlternateBase.
    const int recordNumber = row + 1;
    return palette.color(recordNumber % 2 == 1 ? QPalette::Window : QPalette::AlternateBase);
}

void RowColourDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const {
    const auto *view = qobject_cast<const QAbstractItemView *>(option.widget);
    const bool current = view && view->currentIndex() == index;
    QStyleOptionViewItem cell(option);
    // Only the current, selected cell keeps the base painting; State_Active gives it the focused
    // highlight colours.
    if (current && (option.state & QStyle::State_Selected)) {
        // The selection is always shown, whether or not the grid has the focus.
        cell.state |= QStyle::State_Active;
        QStyledItemDelegate::paint(painter, cell, index);
        return;
    }
    // Every other cell gets its row colour, and selection and focus are cleared so the base
    // delegate draws only the text over it.
    painter->fillRect(option.rect, RowColour(option.palette, index.row()));
    cell.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus);
    QStyledItemDelegate::paint(painter, cell, index);
}
