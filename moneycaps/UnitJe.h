#pragma once
// The money tool's only window.

#include "MoneyCapitals.h"
#include "ToolWindow.h"
#include "ui_FormJe.h"

#include <QWidget>

class TFormJe : public QWidget, public Ui::TFormJe {
    Q_OBJECT
public:
    // The application title (ends in the letter O): taskbar text and caption of the
    // standard error box.
    static constexpr const char *kApplicationTitle = "Metrivo--金额大写转换工具 V1.O";

    explicit TFormJe(QWidget *parent = nullptr);

    // The user's settings of the tool (whether 人民币 goes before the capitals, whether 整
    // follows 角, 整 or 正):
    // <user configuration folder>/Metrivo/MoneyCaps.ini, e.g. ~/.config/Metrivo/MoneyCaps.ini.
    static QString SettingsFilePath();

public slots:
    // Reads Edit1 and writes its capitals into Edit2 in the chosen style (人民币 before them
    // when CheckBoxRmb is checked, 整 after 角 when CheckBoxZheng is, 整 or 正 as ComboWhole
    // says); an empty Edit1 changes nothing. Raises EConvertError for a
    // text that is not an amount; refuses a too large amount with a message box. Either
    // way Edit2 is left empty.
    void BitBtn1Click();
    // Key filter of Edit1: clears Key unless it is backspace, "-", ".", a digit, a
    // grouping comma or a yuan sign (full-width forms arrive folded to ASCII).
    void Edit1KeyPress(QObject *Sender, QChar &Key);
    // Opens the product page.
    void Label1Click();
    // Remembers the state of CheckBoxRmb for the next start, and converts again when
    // Edit2 shows a result, so that the result follows the choice.
    void CheckBoxRmbClick();
    // The same for CheckBoxZheng and ComboWhole; a reading on show is checked again too,
    // as 整 after 角 changes what the rules ask.
    void StyleChange();
    // Writes the date typed in EditDate in capitals into EditDateCaps. Raises EBadDate for
    // a text that is not a date or a day the calendar does not have, leaving EditDateCaps
    // empty. An empty EditDate changes nothing.
    void BtnDateClick();
    // Reads the capitals in EditCheck back and shows the amount with what the rules would
    // write differently in EditReading. Raises ECapitalsUnreadable (its message names the
    // place) for a text that is not an amount in capitals, leaving EditReading empty. An
    // empty EditCheck changes nothing.
    void BtnReadClick();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    metrivo::CapitalsStyle ChosenStyle() const;
    // Stores the options in the settings file.
    void SaveOptions() const;
    // Converts again whatever result is on show, so that it follows the options.
    void RefreshResults();
    // Widens the window until the longest result fits whole.
    void FitLongestResult();

    metrivo::ToolWindowParts tool_;
};
