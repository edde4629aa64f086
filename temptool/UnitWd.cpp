/*
 * Runs the temperature window. The radio buttons choose which field is read (Edit1 Celsius, Edit2
 * Fahrenheit, Edit3 kelvin) and move the focus there, and BitBtn1Click converts that field's text
 * into the other two. Key presses and clicks on the link label reach Edit1KeyPress and Label3Click
 * through eventFilter.
 */
#include "UnitWd.h"

#include <array>

using namespace metrivo;

// Pulls the pictures out of the static library; must stand outside any namespace.
static void InitPictures() {
    Q_INIT_RESOURCE(TempTool);
}

TFormWd::TFormWd(QWidget *parent) : QWidget(parent) {
    InitPictures();
    setupUi(this);
    tool_ = {this, BitBtn1, {Edit1, Edit2, Edit3}, Label3};
    SetUpToolWindow(tool_);
    ConnectConvert(this, tool_, &TFormWd::BitBtn1Click);
    connect(RadioButton1, &QRadioButton::clicked, this,
            GuardedSlot(this, &TFormWd::RadioButton1Click));
    connect(RadioButton2, &QRadioButton::clicked, this,
            GuardedSlot(this, &TFormWd::RadioButton2Click));
    connect(RadioButton3, &QRadioButton::clicked, this,
            GuardedSlot(this, &TFormWd::RadioButton3Click));
    PlaceToolWindow(this);
}

void TFormWd::BitBtn1Click() {
    // results is indexed like scales; the source's slot stays empty.
    constexpr std::array scales{TempScale::Celsius, TempScale::Fahrenheit, TempScale::Kelvin};
    const TempScale from = SourceScale();
    const QLineEdit *source = Field(from);
    if (source->text().isEmpty())
        return;
    // A refused source leaves no earlier result beside it that could be taken for its own;
    // both results are computed before either is shown.
    std::array<QString, scales.size()> results;
    for (std::size_t i = 0; i < scales.size(); ++i) {
        // Both fields are cleared before converting, so a throw from either conversion leaves both
        // of them empty.
        if (scales[i] != from)
            Field(scales[i])->clear();
    }
    const std::string typed = source->text().toStdString();
    for (std::size_t i = 0; i < scales.size(); ++i) {
        if (scales[i] != from)
            results[i] = QString::fromStdString(ConvertTypedTemperature(typed, from, scales[i]));
    }
    // Both are set only after both conversions have returned.
    for (std::size_t i = 0; i < scales.size(); ++i) {
        if (scales[i] != from)
            Field(scales[i])->setText(results[i]);
    }
}

void TFormWd::Edit1KeyPress(QObject *, QChar &Key) {
    // Anything else, such as '+', 'e' or ',', becomes a null QChar.
    if (Key != QLatin1Char('\b') && Key != QLatin1Char('-') && Key != QLatin1Char('.') &&
        !(Key >= QLatin1Char('0') && Key <= QLatin1Char('9')))
        Key = QChar();
}

void TFormWd::RadioButton1Click() {
    SelectSource(Edit1);
}

void TFormWd::RadioButton2Click() {
    SelectSource(Edit2);
}

void TFormWd::RadioButton3Click() {
    SelectSource(Edit3);
}

void TFormWd::Label3Click() {
    OpenLink(Label3);
}

bool TFormWd::eventFilter(QObject *watched, QEvent *event) {
    // An event that FilterToolEvent handles stops here; any other goes on to QWidget.
    return FilterToolEvent(
               tool_, watched, event,
               [this](QObject *sender, QChar &key) { Edit1KeyPress(sender, key); },
               [this] { Label3Click(); }) ||
           QWidget::eventFilter(watched, event);
}

void TFormWd::SelectSource(QLineEdit *edit) {
    // Selecting the whole text lets the next keys replace the old value.
    edit->setFocus(Qt::OtherFocusReason);
    edit->selectAll();
}

TempScale TFormWd::SourceScale() const {
    // Fahrenheit is tested before kelvin; with neither checked, Celsius is read.
    if (RadioButton2->isChecked())
        return TempScale::Fahrenheit;
    if (RadioButton3->isChecked())
        return TempScale::Kelvin;
    return TempScale::Celsius;
}

QLineEdit *TFormWd::Field(TempScale scale) const {
    switch (scale) {
    case TempScale::Fahrenheit:
        return Edit2;
    case TempScale::Kelvin:
        return Edit3;
    case TempScale::Celsius:
        break;
    }
    // Celsius, and any value the switch does not name, maps to Edit1.
    return Edit1;
}
