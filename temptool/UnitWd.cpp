#include "UnitWd.h"

#include "FormHelpers.h"
#include "SlotGuard.h"
#include "NumberText.h"
#include "Product.h"
#include "TempConvert.h"

#include <QDesktopServices>
#include <QUrl>

using namespace metrivo;

// Pulls the pictures out of the static library; must stand outside any namespace.
static void InitPictures() {
    Q_INIT_RESOURCE(TempTool);
}

namespace {

// The platform's text-to-number conversion, held as a double as the window keeps it.
double ReadNumber(const QLineEdit *edit) {
    return RoundToDouble(StrToFloat(edit->text().toStdString()));
}

} // namespace

TForm1::TForm1(QWidget *parent) : QWidget(parent) {
    InitPictures();
    setupUi(this);
    ShowOnlyMinimiseButton(this);
    setWindowIcon(BitBtn1->icon());
    Label3->setText(QString::fromUtf8(kProductUrl));

    for (QLineEdit *edit : {Edit1, Edit2})
        edit->installEventFilter(this);
    Label3->installEventFilter(this);
    connect(BitBtn1, &QPushButton::clicked, this, metrivo::GuardedSlot(this, &TForm1::BitBtn1Click));
    connect(RadioButton1, &QRadioButton::clicked, this, metrivo::GuardedSlot(this, &TForm1::RadioButton1Click));
    connect(RadioButton2, &QRadioButton::clicked, this, metrivo::GuardedSlot(this, &TForm1::RadioButton2Click));

    resize(size().expandedTo(minimumSizeHint()));
    CentreOnScreen(this);
}

void TForm1::BitBtn1Click() {
    if (RadioButton1->isChecked()) {
        if (Edit1->text().isEmpty())
            return;
        const double c = ReadNumber(Edit1);
        Edit2->setText(QString::fromStdString(GeneralNumberText(ToFahrenheit(c))));
    } else {
        if (Edit2->text().isEmpty())
            return;
        const double f = ReadNumber(Edit2);
        Edit1->setText(QString::fromStdString(GeneralNumberText(ToCelsius(f))));
    }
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
    if (watched == Edit1 || watched == Edit2)
        return FilterTypedText(static_cast<QLineEdit *>(watched), event,
                               [this, watched](QChar &key) { Edit1KeyPress(watched, key); });
    if (watched == Label3 && IsLeftClick(Label3, event)) {
        Label3Click();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TForm1::SelectSource(QLineEdit *edit) {
    edit->setFocus(Qt::OtherFocusReason);
    edit->selectAll();
}
