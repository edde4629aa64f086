#include "UnitJe.h"

#include "MoneyCapitals.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QSettings>
#include <QStandardPaths>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>

using namespace metrivo;

// Pulls the pictures out of the static library; must stand outside any namespace.
static void InitPictures() {
    Q_INIT_RESOURCE(MoneyCaps);
}

namespace {

const QString kRmbKey = QStringLiteral("Options/AddRmb");

// The longest text the result box can be given.
QString LongestResult() {
    return QString::fromUtf8(kRmb) +
           QString::fromStdString(TypedAmountToCapitals("-9999999999999.99"));
}

} // namespace

TFormJe::TFormJe(QWidget *parent) : QWidget(parent) {
    InitPictures();
    setupUi(this);
    tool_ = {this, BitBtn1, {Edit1}, Label1};
    SetUpToolWindow(tool_);
    {
        const QSettings settings(SettingsFilePath(), QSettings::IniFormat);
        CheckBoxRmb->setChecked(settings.value(kRmbKey, false).toBool());
    }
    ConnectConvert(this, tool_, &TFormJe::BitBtn1Click);
    connect(CheckBoxRmb, &QCheckBox::clicked, this, GuardedSlot(this, &TFormJe::CheckBoxRmbClick));
    PlaceToolWindow(this, [this] { FitLongestResult(); });
}

QString TFormJe::SettingsFilePath() {
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    const QString file = config + QStringLiteral("/metrivo/MoneyCaps.ini");
    // Earlier versions kept it in a folder of another case than ConvDesk's; taken over once.
    const QString earlier = config + QStringLiteral("/Metrivo/MoneyCaps.ini");
    if (!QFile::exists(file) && QFile::exists(earlier)) {
        QDir().mkpath(QFileInfo(file).path());
        QFile::copy(earlier, file);
    }
    return file;
}

void TFormJe::BitBtn1Click() {
    if (Edit1->text().isEmpty())
        return;
    const RmbPrefix prefix = CheckBoxRmb->isChecked() ? RmbPrefix::With : RmbPrefix::Without;
    // A refused amount leaves no earlier capitals beside it, ready to be copied onto a
    // cheque as if they were its own.
    Edit2->clear();
    try {
        Edit2->setText(
            QString::fromStdString(TypedAmountToCapitals(Edit1->text().toStdString(), prefix)));
        // Show the start of a long result rather than its end.
        Edit2->setCursorPosition(0);
    } catch (const EAmountTooLarge &e) {
        QMessageBox::warning(this, QStringLiteral("错误"), QString::fromUtf8(e.what()));
        Edit1->setFocus(Qt::OtherFocusReason);
    }
}

void TFormJe::Edit1KeyPress(QObject *, QChar &Key) {
    static const QString kept = QStringLiteral("\b-.,¥￥");
    if (!kept.contains(Key) && !(Key >= QLatin1Char('0') && Key <= QLatin1Char('9')))
        Key = QChar();
}

void TFormJe::Label1Click() {
    OpenLink(Label1);
}

void TFormJe::CheckBoxRmbClick() {
    {
        QSettings settings(SettingsFilePath(), QSettings::IniFormat);
        settings.setValue(kRmbKey, CheckBoxRmb->isChecked());
    }
    // A result on show follows the choice at once.
    if (!Edit2->text().isEmpty())
        BitBtn1Click();
}

bool TFormJe::eventFilter(QObject *watched, QEvent *event) {
    return FilterToolEvent(
               tool_, watched, event,
               [this](QObject *sender, QChar &key) { Edit1KeyPress(sender, key); },
               [this] { Label1Click(); }) ||
           QWidget::eventFilter(watched, event);
}

void TFormJe::FitLongestResult() {
    // The result box grows with the window: widen the window until the longest result
    // fits whole, frame and the edit's inner margins (2 pixels a side) included.
    layout()->activate();
    QStyleOptionFrame option;
    option.initFrom(Edit2);
    const QMargins margins = Edit2->textMargins();
    const QSize text(Edit2->fontMetrics().horizontalAdvance(LongestResult()) + margins.left() +
                         margins.right() + 2 * 2 + 1,
                     Edit2->fontMetrics().height());
    const QSize needed =
        Edit2->style()->sizeFromContents(QStyle::CT_LineEdit, &option, text, Edit2);
    resize(width() + std::max(0, needed.width() - Edit2->width()), height());
}
