#pragma once
// Every unit of the current category at once: its name, its symbol and the typed value
// converted into it. The value of a row is computed when the view asks for it, so a
// keystroke costs one dataChanged and the conversions of the rows in view, whatever the
// category's size.

#include "AnswerLine.h"

#include <QAbstractTableModel>
#include <QTableView>

#include <functional>
#include <vector>

class UnitTableModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { NameColumn, SymbolColumn, ValueColumn, ColumnCount };

    // engine: asked at every call, so that an engine released or replaced is never read.
    explicit UnitTableModel(std::function<const metrivo::ConversionEngine *()> engine,
                            QObject *parent = nullptr);

    // The engine's units changed; symbol gives a row's symbol ("" for none), asked only for
    // the rows shown or copied.
    void ResetUnits(std::function<QString(int)> symbol);
    // The typed value and the unit it is in (-1 for none), as digits and grouping show it.
    void SetInput(const QString &input, int fromIndex, const metrivo::LineStyle &style);

    // The row as Ctrl+C copies it: name, symbol and value separated by tabs.
    QString RowText(int row) const;
    QString Symbol(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    QString Value(int row) const;

    std::function<const metrivo::ConversionEngine *()> engine_;
    std::function<QString(int)> symbol_;
    int rows_ = 0;
    std::string input_;
    int from_ = -1;
    metrivo::LineStyle style_;
};

// The table's view: a click or Enter makes a row the target (RowChosen), Ctrl+C copies the
// current row.
class UnitTableView : public QTableView {
    Q_OBJECT
public:
    explicit UnitTableView(QWidget *parent = nullptr);

signals:
    void RowChosen(int row);

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
};
