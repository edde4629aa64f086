#pragma once
// Unit list maintenance: pick a category, see its units (all but the base unit), add, edit
// or delete one. Adding and editing go through the unit editor; this window writes the row.

#include "ExactNumber.h"

#include <QDialog>

#include <memory>
#include <optional>
#include <vector>

namespace Ui {
class TFrmSetDw;
}
class QComboBox;
class QGroupBox;
class QListWidget;
class QPushButton;

class TFrmSetDw : public QDialog {
    Q_OBJECT
public:
    explicit TFrmSetDw(QWidget *parent = nullptr);
    ~TFrmSetDw() override;

    void LoadCategories();
    // Fills the unit list, RefIds and Factors (index-aligned) and selects the first unit.
    void LoadUnitList(int categoryId);

    // Per unit list item: its reference unit (DYJLDWID) and its stored base factor (JBBZ),
    // nothing where the column is NULL.
    std::vector<std::optional<int>> RefIds;
    std::vector<std::optional<double>> Factors;
    std::vector<std::optional<metrivo::ExactFactor>> Exacts; // and its exact factor

    QPushButton *FlatButton1;
    QPushButton *FlatButton2;
    QPushButton *FlatButton3;
    QPushButton *FlatButton4;
    QGroupBox *FlatGroupBox1;
    QComboBox *FlatComboBoxLb;
    QListWidget *RzListBox1;

public slots:
    // Lists the units of the newly chosen category.
    void FlatComboBoxLbChange();
    // Add: a new unit of the category, through the unit editor.
    void FlatButton1Click();
    // Edit: the chosen unit in the unit editor.
    void FlatButton2Click();
    // Delete: the chosen unit.
    void FlatButton3Click();
    // Close.
    void FlatButton4Click();
    // Esc and the close button end as Close (mrCancel).
    void reject() override;

private:
    // Fills the category box and the unit list as the window opens.
    void FormCreate();
    bool FormKeyPress(int key);
    // Edit and Delete need a selected unit, Add a category.
    void EnableCommands();
    int CurrentCategory() const;

    std::unique_ptr<Ui::TFrmSetDw> ui;
};
