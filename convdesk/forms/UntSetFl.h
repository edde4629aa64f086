#pragma once
// Category maintenance: every category with its base unit; add a category with its base
// unit, rename both, delete a category that holds nothing but its base unit.

#include <QDialog>

#include <memory>

namespace Ui {
class TFrmSetFl;
}
class CategoryListModel;
class QPushButton;
class QTableView;

class TFrmSetFl : public QDialog {
    Q_OBJECT
public:
    explicit TFrmSetFl(QWidget *parent = nullptr);
    ~TFrmSetFl() override;

    QTableView *DBGridEhLb;
    QPushButton *FlatButton1;
    QPushButton *FlatButton2;
    QPushButton *FlatButton3;
    QPushButton *FlatButton4;
    // The list snapshot the grid shows.
    CategoryListModel *QueryFl;

public slots:
    // Add: a new category with its base unit, through the category editor.
    void FlatButton1Click();
    // Rename: the chosen category or its base unit.
    void FlatButton2Click();
    // Delete: the chosen category, refused while it still has units.
    void FlatButton3Click();
    // Close.
    void FlatButton4Click();
    // Esc and the close button end as Close (mrCancel).
    void reject() override;

private:
    // Fills the category list as the window opens.
    void FormCreate();
    bool FormKeyPress(int key);
    // Runs the list query again; the first row becomes current.
    void OpenQueryFl();
    void SelectRow(int row);
    // Rename and Delete need a current row.
    void EnableCommands();

    std::unique_ptr<Ui::TFrmSetFl> ui;
};
