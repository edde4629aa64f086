#pragma once
// A list of the current category's unit names: a view over a names model that both unit
// lists share, each list with its own current row. It answers the row-based calls of a
// list widget without an item object per unit, so that a category of thousands of units
// fills and lays out in constant time per row.

#include "ConversionEngine.h"

#include <QAbstractListModel>
#include <QTableView>

#include <functional>

// The names of the engine's units, in its order, read and converted for the view as it asks
// for them: a category of thousands of units reads and converts only the names shown.
class UnitNameModel : public QAbstractListModel {
    Q_OBJECT
public:
    // engine: asked at every call, so that an engine released or replaced is never read.
    explicit UnitNameModel(std::function<const metrivo::ConversionEngine *()> engine,
                           QObject *parent = nullptr);

    // The engine's units changed.
    void Reset();

    // Without the base's two virtual calls: a view asks for an index at every row it paints
    // or moves over.
    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    std::function<const metrivo::ConversionEngine *()> engine_;
    int rows_ = 0;
};

// One column of names without a header or grid, drawn and moved in as a list of uniform
// rows would be. A table lays out from its fixed row height alone, where a list visits every
// row at each reset.
class UnitListView : public QTableView {
    Q_OBJECT
public:
    explicit UnitListView(QWidget *parent = nullptr);

    void setModel(QAbstractItemModel *model) override;
    void doItemsLayout() override;

    int count() const;
    // -1 while no row is current.
    int currentRow() const;
    // A row outside the list leaves none current.
    void setCurrentRow(int row);
    // The row's name; "" for a row outside the list.
    QString text(int row) const;
    QString currentText() const { return text(currentRow()); }

signals:
    void currentRowChanged(int row);

protected:
    // The frame shows the focus: redrawn as it comes and goes.
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void updateGeometries() override;
    void changeEvent(QEvent *event) override;

private:
    void UpdateRowHeight();

    // How wide the rows ask to be; the column is never narrower than the view.
    int rowWidth_ = 0;
};
