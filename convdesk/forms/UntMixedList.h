#pragma once
// The mixed lists of one category: shows them, adds one the user writes as unit names
// largest first ("米;厘米"), deletes the one selected. Reached from unit maintenance.

#include <QDialog>

#include <functional>
#include <memory>
#include <vector>

namespace Ui {
class TFrmMixedList;
}
class QBoxLayout;
class QListWidget;
class QLineEdit;
class QPushButton;

class TFrmMixedList : public QDialog {
    Q_OBJECT
public:
    TFrmMixedList(int categoryId, QWidget *parent = nullptr);
    ~TFrmMixedList() override;

    // Fills both lists from the database.
    void LoadLists();

    QListWidget *ListMixed;
    QListWidget *ListUnits;
    QLineEdit *EditUnits;
    QPushButton *ButtonAdd;
    QPushButton *ButtonDelete;
    QPushButton *ButtonClose;

public slots:
    // Adds the typed list of units (as names separated by ";") as a new mixed unit.
    void ButtonAddClick();
    // Deletes the chosen mixed unit.
    void ButtonDeleteClick();
    // Appends the double-clicked unit to the typed list.
    void ListUnitsDoubleClick();

private:
    int categoryId_;
    std::vector<int> listIds_; // HHID per row of ListMixed
    std::unique_ptr<Ui::TFrmMixedList> ui;
};

// Puts the "混合单位" button above the close button of a maintenance window's button
// column; it opens the lists of the category `currentCategory` gives (none while it is -1).
void AddMixedListCommand(QDialog *window, QBoxLayout *buttons, int beforeIndex,
                         std::function<int()> currentCategory);
