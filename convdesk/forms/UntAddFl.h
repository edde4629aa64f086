#pragma once
// The category editor: takes a category name and its base unit's name and validates them,
// for adding and renaming; either way no two categories may bear one name. Writes nothing.

#include <QDialog>

#include <memory>

namespace Ui {
class TFrmAddFl;
}
class QLabel;
class QLineEdit;
class QPushButton;

class TFrmAddFl : public QDialog {
    Q_OBJECT
public:
    explicit TFrmAddFl(QWidget *parent = nullptr);
    ~TFrmAddFl() override;

    // True for a rename of the category CategoryId: the duplicate-name test leaves that
    // category out, so that it may keep its own name.
    bool EditMode = false;
    int CategoryId = -1;

    QLabel *Label1;
    QLineEdit *FlatEdit1;
    QLabel *Label2;
    QLineEdit *FlatEdit2;
    QPushButton *FlatButton1;
    QPushButton *FlatButton2;

public slots:
    // OK: checks both names, closes with mrOk when they pass.
    void FlatButton1Click();
    // Cancel: closes with mrCancel.
    void FlatButton2Click();
    // Esc and the close button end as Cancel.
    void reject() override;

private:
    bool FormKeyPress(int key);

    std::unique_ptr<Ui::TFrmAddFl> ui;
};
