#include "UnitWd.h"

#include "NumberText.h"
#include "Product.h"
#include "TempConvert.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QStyle>
#include <QUrl>

using namespace metrivo;

// Pulls the pictures out of the static library; must stand outside any namespace.
static void InitPictures() {
    Q_INIT_RESOURCE(TempTool);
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

// The platform's text-to-number conversion, held as a double as the window keeps it.
double ReadNumber(const QLineEdit *edit) {
    return RoundToDouble(StrToFloat(edit->text().toStdString()));
}

} // namespace

TForm1::TForm1(QWidget *parent) : QWidget(parent) {
    InitPictures();
    setupUi(this);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setWindowIcon(BitBtn1->icon());
    Label3->setText(QString::fromUtf8(kProductUrl));

    for (QLineEdit *edit : {Edit1, Edit2})
        edit->installEventFilter(this);
    Label3->installEventFilter(this);
    connect(BitBtn1, &QPushButton::clicked, this, &TForm1::BitBtn1Click);
    connect(RadioButton1, &QRadioButton::clicked, this, &TForm1::RadioButton1Click);
    connect(RadioButton2, &QRadioButton::clicked, this, &TForm1::RadioButton2Click);

    resize(size().expandedTo(minimumSizeHint()));
    if (const QScreen *s = screen())
        setGeometry(
            QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size(), s->availableGeometry()));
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
