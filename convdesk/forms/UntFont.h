#pragma once
// The picture window: the emblem's larger picture, shown until it is clicked.

#include <QDialog>

#include <memory>

class QLabel;
namespace Ui {
class TFrmFont;
}

class TFrmFont : public QDialog {
    Q_OBJECT
public:
    explicit TFrmFont(QWidget *parent = nullptr);
    ~TFrmFont() override;

    QLabel *Image1;

public slots:
    // A click on the picture closes the window.
    void Image1Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::unique_ptr<Ui::TFrmFont> ui;
};
