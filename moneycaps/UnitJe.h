#pragma once
// The money tool's only window.

#include "ui_Form1.h"

#include <QWidget>

class TForm1 : public QWidget, public Ui::TForm1 {
    Q_OBJECT
public:
    // The application title (ends in the letter O): taskbar text and caption of the
    // standard error box.
    static constexpr const char *kApplicationTitle = "Metrivo--金额大写转换工具 V1.O";

    explicit TForm1(QWidget *parent = nullptr);

public slots:
    // Reads Edit1 and writes its capitals into Edit2. Raises EConvertError for a text that
    // is not a number; refuses a too large amount with a message box. Either way Edit2
    // keeps its text.
    void BitBtn1Click();
    // Key filter of Edit1: clears Key unless it is backspace, "-", "." or a digit.
    void Edit1KeyPress(QObject *Sender, QChar &Key);
    void Label1Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
