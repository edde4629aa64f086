#pragma once
// The category maintenance window's grid: a read-only model over the snapshot of the
// category list, and the cell painting with alternating row colours.

#include "Maintenance.h"

#include <QAbstractTableModel>
#include <QStyledItemDelegate>

#include <vector>

// Columns "分类名称" (the category) and "基本单位" (its base unit); ids travel in the rows.
class CategoryListModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    // Replaces the snapshot (the list query run again).
    void SetRows(std::vector<metrivo::db::CategoryListRow> rows);
    const metrivo::db::CategoryListRow &Row(int row) const { return rows_.at(row); }
    // Writes new names into a row of the snapshot, as after a rename.
    void SetNames(int row, const std::string &name, const std::string &baseUnitName);
    void RemoveListRow(int row);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    std::vector<metrivo::db::CategoryListRow> rows_;
};

// Odd record numbers (the first row is record 1) in the window colour, even ones in the
// palette's alternate colour (slightly darker in the handbook's); the current cell of the
// selection keeps the grid's highlight.
class RowColourDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    static QColor RowColour(const QPalette &palette, int row);
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
};
