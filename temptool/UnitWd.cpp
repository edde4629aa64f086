#include "UnitWd.h"

#include "TempConvert.h"

using namespace metrivo;

// Pulls the pictures out of the static library; must stand outside any namespace.
static void InitPictures() {
    Q_INIT_RESOURCE(TempTool);
}

TFormWd::TFormWd(QWidget *parent) : QWidget(parent) {
    InitPictures();
    setupUi(this);
    tool_ = {this, BitBtn1, {Edit1, Edit2}, Label3};
    SetUpToolWindow(tool_);
    ConnectConvert(this, tool_, &TFormWd::BitBtn1Click);
    connect(RadioButton1, &QRadioButton::clicked, this,
            GuardedSlot(this, &TFormWd::RadioButton1Click));
    connect(RadioButton2, &QRadioButton::clicked, this,
            GuardedSlot(this, &TFormWd::RadioButton2Click));
    PlaceToolWindow(this);
}

void TFormWd::BitBtn1Click() {
    const bool toFahrenheit = RadioButton1->isChecked();
    QLineEdit *source = toFahrenheit ? Edit1 : Edit2;
    QLineEdit *target = toFahrenheit ? Edit2 : Edit1;
    if (source->text().isEmpty())
        return;
    // A refused source leaves no earlier result beside it that could be taken for its own.
    target->clear();
    target->setText(QString::fromStdString(ConvertTypedTemperature(
        source->text().toStdString(),
        toFahrenheit ? TempDirection::CelsiusToFahrenheit : TempDirection::FahrenheitToCelsius)));
}

void TFormWd::Edit1KeyPress(QObject *, QChar &Key) {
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

void TFormWd::Label3Click() {
    OpenLink(Label3);
}

bool TFormWd::eventFilter(QObject *watched, QEvent *event) {
    return FilterToolEvent(
               tool_, watched, event,
               [this](QObject *sender, QChar &key) { Edit1KeyPress(sender, key); },
               [this] { Label3Click(); }) ||
           QWidget::eventFilter(watched, event);
}

void TFormWd::SelectSource(QLineEdit *edit) {
    edit->setFocus(Qt::OtherFocusReason);
    edit->selectAll();
}
