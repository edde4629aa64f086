#include "UnitJe.h"

#include "MoneyCapitals.h"
#include "NumberText.h"
#include "Product.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMouseEvent>
#include <QScreen>
#include <QStyle>
#include <QUrl>

using namespace metrivo;

// Pulls the pictures out of the static library; must stand outside any namespace.
static void InitPictures() {
    Q_INIT_RESOURCE(MoneyCaps);
}

namespace {

// Passes each typed character of a key press, or of an input method's commit, through
// keyPress and lets only the kept ones reach the edit. Returns true when the event was
// consumed. Control characters other than backspace (Enter, Tab, Esc, Ctrl+V and other
// shortcuts) are not typed characters and pass untouched, so paste keeps working.
template <class KeyPress> bool FilterTypedText(QLineEdit *edit, QEvent *event, KeyPress keyPress) {
    auto filter = [&keyPress](const QString &typed, QString &kept) {
        for (QChar ch : typed) {
            if (ch.category() == QChar::Other_Control && ch != QLatin1Char('\b'))
                return false;
        }
        for (QChar ch : typed) {
            keyPress(ch);
            if (!ch.isNull())
                kept += ch;
        }
        return kept != typed;
    };
    QString kept;
    if (event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->modifiers() & (Qt::ControlModifier | Qt::MetaModifier) ||
            !filter(key->text(), kept))
            return false;
        if (!kept.isEmpty())
            edit->insert(kept);
        return true;
    }
    if (event->type() == QEvent::InputMethod) {
        const auto *im = static_cast<QInputMethodEvent *>(event);
        if (!filter(im->commitString(), kept))
            return false;
        QInputMethodEvent filtered(im->preeditString(), im->attributes());
        filtered.setCommitString(kept, im->replacementStart(), im->replacementLength());
        QCoreApplication::sendEvent(edit, &filtered);
        return true;
    }
    return false;
}

bool IsLeftClick(const QWidget *widget, const QEvent *event) {
    if (event->type() != QEvent::MouseButtonRelease)
        return false;
    const auto *mouse = static_cast<const QMouseEvent *>(event);
    return mouse->button() == Qt::LeftButton &&
           widget->rect().contains(mouse->position().toPoint());
}

} // namespace

TForm1::TForm1(QWidget *parent) : QWidget(parent) {
    InitPictures();
    setupUi(this);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setWindowIcon(BitBtn1->icon());
    Label1->setText(QString::fromUtf8(kProductUrl));

    Edit1->installEventFilter(this);
    Label1->installEventFilter(this);
    connect(BitBtn1, &QPushButton::clicked, this, &TForm1::BitBtn1Click);

    resize(size().expandedTo(minimumSizeHint()));
    if (const QScreen *s = screen())
        setGeometry(
            QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(), s->availableGeometry()));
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
