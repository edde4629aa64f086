#include "UntAddDw.h"

#include "ui_FrmAddDw.h"

#include "Exceptions.h"
#include "FormHelpers.h"
#include "MaintenanceKit.h"
#include "ModalResult.h"
#include "SlotGuard.h"

#include <QSignalBlocker>

using metrivo::db::DMMain;

TFrmAddDw::TFrmAddDw(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TFrmAddDw>()) {
    ui->setupUi(this);
    SetMaintenanceLook(this);
    Label1 = ui->Label1;
    FlatEdit1 = ui->FlatEdit1;
    FlatGroupBox1 = ui->FlatGroupBox1;
    FlatEdit2 = ui->FlatEdit2;
    FlatComboBox1 = ui->FlatComboBox1;
    FlatButton1 = ui->FlatButton1;
    FlatButton2 = ui->FlatButton2;

    FlatEdit2->installEventFilter(this);
    connect(FlatEdit2, &QLineEdit::textChanged, this,
            [this](const QString &text) { Ratio.SetText(text.toStdString()); });
    // What the user types is meant against the reference in view.
    connect(FlatEdit2, &QLineEdit::textEdited, this,
            [this] { Ratio.SetReference(FlatComboBox1->currentIndex()); });
    connect(FlatButton1, &QPushButton::clicked, this,
            metrivo::GuardedSlot(this, &TFrmAddDw::FlatButton1Click));
    connect(FlatButton2, &QPushButton::clicked, this,
            metrivo::GuardedSlot(this, &TFrmAddDw::FlatButton2Click));
    connect(FlatComboBox1, &QComboBox::activated, this,
            metrivo::GuardedSlot(this, &TFrmAddDw::FlatComboBox1Change));
    PreviewKeys(this, [this](int key) { return FormKeyPress(key); });
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    FlatEdit1->setFocus();
}

TFrmAddDw::~TFrmAddDw() = default;

void TFrmAddDw::LoadRefUnits(int categoryId) {
    const QSignalBlocker blocker(FlatComboBox1);
    FlatComboBox1->clear();
    std::vector<std::optional<double>> factors;
    std::vector<std::optional<metrivo::ExactFactor>> exact;
    for (const auto &unit : metrivo::db::SelectReferenceUnits(*DMMain, categoryId, UnitId)) {
        FlatComboBox1->addItem(QString::fromStdString(unit.Name), unit.Id);
        factors.push_back(unit.Factor);
        exact.push_back(unit.Exact);
    }
    Ratio = metrivo::RatioBox(std::move(factors), std::move(exact));
    Ratio.SetText(FlatEdit2->text().toStdString());
    FlatComboBox1->setCurrentIndex(FlatComboBox1->count() > 0 ? 0 : -1);
    Ratio.SetReference(FlatComboBox1->currentIndex());
}

void TFrmAddDw::SelectReference(int unitId) {
    const int index = FlatComboBox1->findData(unitId);
    if (index < 0)
        throw metrivo::EListError(metrivo::ListIndexMessage(index));
    const QSignalBlocker blocker(FlatComboBox1);
    FlatComboBox1->setCurrentIndex(index);
    Ratio.SetReference(index);
}

void TFrmAddDw::ShowUnit(const QString &name, std::optional<double> factor,
                         std::optional<metrivo::ExactFactor> exact) {
    if (!factor)
        throw metrivo::EConvertError(metrivo::InvalidFloatMessage(""));
    Ratio.Show(*factor, FlatComboBox1->currentIndex(), std::move(exact));
    FlatEdit1->setText(name);
    FlatEdit2->setText(QString::fromStdString(Ratio.Text()));
}

metrivo::db::UnitDefinition TFrmAddDw::Definition() const {
    const int selected = FlatComboBox1->currentIndex();
    return {FlatEdit1->text().toStdString(), CategoryId, Ratio.Factor(selected),
            FlatComboBox1->currentData().toInt(), Ratio.Exact(selected)};
}

// --- Event handlers --------------------------------------------------------------------

void TFrmAddDw::FlatButton1Click() {
    using Verdict = metrivo::RatioBox::Verdict;
    const QString name = FlatEdit1->text();
    if (TrimmedName(name).isEmpty())
        return RefuseEntry(this, QStringLiteral("请输入单位名称!"), QMessageBox::Information,
                           FlatEdit1);
    if (NameTooLong(name))
        return RefuseEntry(this, NameTooLongText(QStringLiteral("单位名称")),
                           QMessageBox::Information, FlatEdit1);
    switch (Ratio.Check(FlatComboBox1->currentIndex())) {
    case Verdict::Ok:
        break;
    case Verdict::Empty:
        return RefuseEntry(this, QStringLiteral("请输入比值!"), QMessageBox::Information,
                           FlatEdit2);
    case Verdict::Invalid:
        return RefuseEntry(this, QStringLiteral("请输入的比值含有非法字符!"),
                           QMessageBox::Information, FlatEdit2);
    case Verdict::NotPositive:
        return RefuseEntry(this, QStringLiteral("比值必须是大于零的数!"), QMessageBox::Information,
                           FlatEdit2);
    case Verdict::TooLarge:
        return RefuseEntry(this, QStringLiteral("比值太大,超出了可以换算的范围!"),
                           QMessageBox::Information, FlatEdit2);
    }
    const std::optional<int> except = EditMode ? std::optional<int>(UnitId) : std::nullopt;
    if (metrivo::db::UnitNameTaken(*DMMain, name.toStdString(), CategoryId, except))
        return RefuseEntry(this, QStringLiteral("此单位名称已存在!"), QMessageBox::Warning,
                           FlatEdit1);
    done(mrOk);
}

void TFrmAddDw::FlatButton2Click() {
    done(mrCancel);
}

void TFrmAddDw::reject() {
    done(mrCancel);
}

void TFrmAddDw::FlatComboBox1Change() {
    const int index = FlatComboBox1->currentIndex();
    if (index == Ratio.Reference())
        return;
    // Choosing the reference before typing the ratio is a natural order of work: there is
    // nothing to rescale yet, and the ratio is judged on acceptance.
    if (!metrivo::ParseRatio(Ratio.Text())) {
        Ratio.SetReference(index);
        return;
    }
    // A failure leaves the text and PrevRefIndex; the selection stays where the user put it.
    Ratio.Rescale(index);
    FlatEdit2->setText(QString::fromStdString(Ratio.Text()));
}

bool TFrmAddDw::eventFilter(QObject *watched, QEvent *event) {
    bool consumed = false;
    metrivo::Guarded(this, [&] {
        if (watched == FlatEdit2)
            consumed =
                FilterTypedText(FlatEdit2, event, [this](QChar &key) { FlatEdit2KeyPress(key); });
    });
    return consumed || QDialog::eventFilter(watched, event);
}

void TFrmAddDw::FlatEdit2KeyPress(QChar &Key) {
    if (!metrivo::IsAcceptedRatioKey(Key.unicode()))
        Key = QChar();
}

bool TFrmAddDw::FormKeyPress(int key) {
    return OkCancelKeyPress(this, FlatButton1, FlatButton2, key);
}
