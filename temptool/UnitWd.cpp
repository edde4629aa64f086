#include "UnitWd.h"

#include "FormHelpers.h"
#include "Product.h"
#include "SlotGuard.h"
#include "TempConvert.h"

#include <QDesktopServices>
#include <QUrl>

using namespace metrivo;

// Pulls the pictures out of the static library; must stand outside any namespace.
static void InitPictures() {
    Q_INIT_RESOURCE(TempTool);
}

TForm1::TForm1(QWidget *parent) : QWidget(parent) {
    InitPictures();
    setupUi(this);
    ShowOnlyMinimiseButton(this);
    setWindowIcon(BitBtn1->icon());
    Label3->setText(QString::fromUtf8(kProductUrl));

    for (QLineEdit *edit : {Edit1, Edit2})
        edit->installEventFilter(this);
    Label3->installEventFilter(this);
    connect(BitBtn1, &QPushButton::clicked, this,
            metrivo::GuardedSlot(this, &TForm1::BitBtn1Click));
    // Enter in either field presses the default button.
    for (QLineEdit *edit : {Edit1, Edit2})
        connect(edit, &QLineEdit::returnPressed, this,
                metrivo::GuardedSlot(this, &TForm1::BitBtn1Click));
    connect(RadioButton1, &QRadioButton::clicked, this,
            metrivo::GuardedSlot(this, &TForm1::RadioButton1Click));
    connect(RadioButton2, &QRadioButton::clicked, this,
            metrivo::GuardedSlot(this, &TForm1::RadioButton2Click));

    resize(size().expandedTo(minimumSizeHint()));
    CentreOnScreen(this);
}

void TForm1::BitBtn1Click() {
    const bool toFahrenheit = RadioButton1->isChecked();
    QLineEdit *source = toFahrenheit ? Edit1 : Edit2;
    QLineEdit *target = toFahrenheit ? Edit2 : Edit1;
    if (source->text().isEmpty())
        return;
    target->setText(QString::fromStdString(ConvertTypedTemperature(
        source->text().toStdString(),
        toFahrenheit ? TempDirection::CelsiusToFahrenheit : TempDirection::FahrenheitToCelsius)));
}

void TForm1::Edit1KeyPress(QObject *, QChar &Key) {
    if (Key != QLatin1Char('\b') && Key != QLatin1Char('-') && Key != QLatin1Char('.') &&
        !(Key >= QLatin1Char('0') && Key <= QLatin1Char('9')))
        Key = QChar();
}

void TForm1::RadioButton1Click() {
    SelectSource(Edit1);
}

void TForm1::RadioButton2Click() {
    SelectSource(Edit2);
}

void TForm1::Label3Click() {
    QDesktopServices::openUrl(QUrl(Label3->text()));
}

bool TForm1::eventFilter(QObject *watched, QEvent *event) {
    bool consumed = false;
    metrivo::Guarded(this, [&] {
        if (watched == Edit1 || watched == Edit2)
            consumed =
                FilterTypedText(static_cast<QLineEdit *>(watched), event,
                                [this, watched](QChar &key) { Edit1KeyPress(watched, key); });
        else if (watched == Label3 && IsLeftClick(Label3, event)) {
            Label3Click();
            consumed = true;
        }
    });
    return consumed || QWidget::eventFilter(watched, event);
}

void TForm1::SelectSource(QLineEdit *edit) {
    edit->setFocus(Qt::OtherFocusReason);
    edit->selectAll();
}
