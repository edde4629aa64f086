#include "UnitJe.h"

#include "CapitalsReader.h"
#include "ChequeDate.h"
#include "MoneyCapitals.h"

#include <QDate>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QSettings>
#include <QStandardPaths>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>
#include <exception>

using namespace metrivo;

// Pulls the pictures out of the static library; must stand outside any namespace.
static void InitPictures() {
    Q_INIT_RESOURCE(MoneyCaps);
}

namespace {

const QString kRmbKey = QStringLiteral("Options/AddRmb");
const QString kZhengAfterJiaoKey = QStringLiteral("Options/ZhengAfterJiao");
// "整" or "正".
const QString kWholeMarkKey = QStringLiteral("Options/WholeMark");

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
        CheckBoxZheng->setChecked(settings.value(kZhengAfterJiaoKey, false).toBool());
        const bool upright = settings.value(kWholeMarkKey).toString() ==
                             QString::fromUtf8(WholeMarkText(WholeMark::ZhengUpright));
        ComboWhole->setCurrentIndex(upright ? 1 : 0);
    }
    // A cheque is usually written the day it is issued.
    const QDate today = QDate::currentDate();
    EditDate->setText(today.toString(QStringLiteral("yyyy-MM-dd")));
    EditDateCaps->setText(
        QString::fromStdString(DateToCapitals({today.year(), today.month(), today.day()})));
    ConnectConvert(this, tool_, &TFormJe::BitBtn1Click);
    connect(CheckBoxRmb, &QCheckBox::clicked, this, GuardedSlot(this, &TFormJe::CheckBoxRmbClick));
    connect(CheckBoxZheng, &QCheckBox::clicked, this, GuardedSlot(this, &TFormJe::StyleChange));
    // Only a choice the user makes, not the one read from the settings above.
    connect(ComboWhole, &QComboBox::activated, this, GuardedSlot(this, &TFormJe::StyleChange));
    connect(BtnDate, &QPushButton::clicked, this, GuardedSlot(this, &TFormJe::BtnDateClick));
    connect(EditDate, &QLineEdit::returnPressed, this, GuardedSlot(this, &TFormJe::BtnDateClick));
    connect(BtnRead, &QPushButton::clicked, this, GuardedSlot(this, &TFormJe::BtnReadClick));
    connect(EditCheck, &QLineEdit::returnPressed, this, GuardedSlot(this, &TFormJe::BtnReadClick));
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
    const CapitalsStyle style = ChosenStyle();
    // A refused amount leaves no earlier capitals beside it, ready to be copied onto a
    // cheque as if they were its own.
    Edit2->clear();
    try {
        Edit2->setText(
            QString::fromStdString(TypedAmountToCapitals(Edit1->text().toStdString(), style)));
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
    SaveOptions();
    // A result on show follows the choice at once.
    if (!Edit2->text().isEmpty())
        BitBtn1Click();
}

void TFormJe::StyleChange() {
    SaveOptions();
    RefreshResults();
}

void TFormJe::BtnDateClick() {
    if (EditDate->text().isEmpty())
        return;
    // No capitals of an earlier date beside a refused one.
    EditDateCaps->clear();
    EditDateCaps->setText(
        QString::fromStdString(TypedDateToCapitals(EditDate->text().toStdString())));
    EditDateCaps->setCursorPosition(0);
}

void TFormJe::BtnReadClick() {
    if (EditCheck->text().isEmpty())
        return;
    EditReading->clear();
    EditReading->setToolTip(QString());
    const CapitalsReading reading =
        CapitalsToAmount(EditCheck->text().toStdString(), ChosenStyle());
    const QString amount = QString::fromStdString(PlainAmountText(reading.amount));
    QStringList notes;
    for (const std::string &note : reading.notes)
        notes << QString::fromStdString(note);
    if (notes.isEmpty()) {
        EditReading->setText(amount + QStringLiteral("（写法符合规范）"));
        return;
    }
    EditReading->setText(amount + QStringLiteral("（") + notes.join(QStringLiteral("；")) +
                         QStringLiteral("）"));
    EditReading->setCursorPosition(0);
    // Several notes outgrow the box: the tip shows them one a line.
    EditReading->setToolTip(amount + QLatin1Char('\n') + notes.join(QLatin1Char('\n')));
}

CapitalsStyle TFormJe::ChosenStyle() const {
    CapitalsStyle style;
    style.prefix = CheckBoxRmb->isChecked() ? RmbPrefix::With : RmbPrefix::Without;
    style.wholeAfterJiao = CheckBoxZheng->isChecked();
    style.whole = ComboWhole->currentIndex() == 1 ? WholeMark::ZhengUpright : WholeMark::Zheng;
    return style;
}

void TFormJe::SaveOptions() const {
    QSettings settings(SettingsFilePath(), QSettings::IniFormat);
    settings.setValue(kRmbKey, CheckBoxRmb->isChecked());
    settings.setValue(kZhengAfterJiaoKey, CheckBoxZheng->isChecked());
    settings.setValue(kWholeMarkKey, QString::fromUtf8(WholeMarkText(ChosenStyle().whole)));
}

void TFormJe::RefreshResults() {
    // Both are converted again even when the first is refused: the refusal empties its
    // own box only.
    std::exception_ptr refused;
    if (!Edit2->text().isEmpty()) {
        try {
            BitBtn1Click();
        } catch (...) {
            refused = std::current_exception();
        }
    }
    if (!EditReading->text().isEmpty()) {
        try {
            BtnReadClick();
        } catch (...) {
            if (!refused)
                refused = std::current_exception();
        }
    }
    if (refused)
        std::rethrow_exception(refused);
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
