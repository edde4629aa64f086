#pragma once
// The temperature tool's only window: Celsius, Fahrenheit and kelvin.

#include "TempConvert.h"
#include "ToolWindow.h"
#include "ui_FormWd.h"

#include <QWidget>

class TFormWd : public QWidget, public Ui::TFormWd {
    Q_OBJECT
public:
    // The application title: taskbar text and caption of the standard error box.
    static constexpr const char *kApplicationTitle = "Metrivo--华氏与摄氏换算 V1.0";

    explicit TFormWd(QWidget *parent = nullptr);

public slots:
    // Reads the chosen direction's source field (full-width forms folded) and writes the
    // other two. Raises EConvertError for a text that is not a number, EOverflow for a
    // value or result beyond the double range and EBelowAbsoluteZero for a temperature
    // below 0 K; both other fields are then left empty.
    void BitBtn1Click();
    // Key filter of both fields: clears Key unless it is backspace, "-", "." or a digit
    // (full-width forms arrive folded to ASCII).
    void Edit1KeyPress(QObject *Sender, QChar &Key);
    // Celsius is read: its field takes the focus, selected.
    void RadioButton1Click();
    // Fahrenheit is read: its field takes the focus, selected.
    void RadioButton2Click();
    // Kelvin is read: its field takes the focus, selected.
    void RadioButton3Click();
    // Opens the product page.
    void Label3Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void SelectSource(QLineEdit *edit);
    // The scale the chosen direction reads.
    metrivo::TempScale SourceScale() const;
    QLineEdit *Field(metrivo::TempScale scale) const;

    metrivo::ToolWindowParts tool_;
};
