#include "UnitJe.h"

#include "FormHelpers.h"
#include "SlotGuard.h"
#include "MoneyCapitals.h"
#include "NumberText.h"
#include "Product.h"

#include <QDesktopServices>
#include <QMessageBox>
#include <QUrl>

using namespace metrivo;

// Pulls the pictures out of the static library; must stand outside any namespace.
static void InitPictures() {
    Q_INIT_RESOURCE(MoneyCaps);
}

TForm1::TForm1(QWidget *parent) : QWidget(parent) {
    InitPictures();
    setupUi(this);
    ShowOnlyMinimiseButton(this);
    setWindowIcon(BitBtn1->icon());
    Label1->setText(QString::fromUtf8(kProductUrl));

    Edit1->installEventFilter(this);
    Label1->installEventFilter(this);
    connect(BitBtn1, &QPushButton::clicked, this, metrivo::GuardedSlot(this, &TForm1::BitBtn1Click));

    resize(size().expandedTo(minimumSizeHint()));
    CentreOnScreen(this);
}

void TForm1::BitBtn1Click() {
    if (Edit1->text().isEmpty())
        return;
    // Beyond the double range becomes an infinity, which AmountToCapitals refuses as too
    // large rather than overflowing.
    const double amount = static_cast<double>(StrToFloat(Edit1->text().toStdString()));
    try {
        Edit2->setText(QString::fromStdString(AmountToCapitals(amount)));
        // Show the start of a long result rather than its end.
        Edit2->setCursorPosition(0);
    } catch (const EAmountTooLarge &e) {
        QMessageBox::warning(this, QStringLiteral("错误"), QString::fromUtf8(e.what()));
        Edit1->setFocus(Qt::OtherFocusReason);
    }
}

void TForm1::Edit1KeyPress(QObject *, QChar &Key) {
    if (Key != QLatin1Char('\b') && Key != QLatin1Char('-') && Key != QLatin1Char('.') &&
        !(Key >= QLatin1Char('0') && Key <= QLatin1Char('9')))
        Key = QChar();
}

void TForm1::Label1Click() {
    QDesktopServices::openUrl(QUrl(Label1->text()));
}

bool TForm1::eventFilter(QObject *watched, QEvent *event) {
    if (watched == Edit1)
        return FilterTypedText(Edit1, event, [this](QChar &key) { Edit1KeyPress(Edit1, key); });
    if (watched == Label1 && IsLeftClick(Label1, event)) {
        Label1Click();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
