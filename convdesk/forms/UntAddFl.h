#pragma once
// The category editor: takes a category name and its base unit's name and validates them,
// for adding (with the duplicate test) and renaming (without). Writes nothing.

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

    // True for a rename: the duplicate-name test is skipped.
    bool EditMode = false;

    QLabel *Label1;
    QLineEdit *FlatEdit1;
    QLabel *Label2;
    QLineEdit *FlatEdit2;
    QPushButton *FlatButton1;
    QPushButton *FlatButton2;

public slots:
    void FlatButton1Click();
    void FlatButton2Click();
    void reject() override;

private:
    bool FormKeyPress(int key);

    std::unique_ptr<Ui::TFrmAddFl> ui;
};
