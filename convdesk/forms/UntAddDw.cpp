/*
 * Runs the unit editor. The caller sets EditMode, CategoryId and UnitId, calls LoadRefUnits,
 * optionally SelectReference and ShowUnit, and reads Definition or ScaleUnit after the dialog ends
 * with mrOk. Two paths share the widgets. In a plain category, the typed ratio is mirrored into
 * Ratio, which tracks the reference it is meant against and rescales the ratio when the reference
 * changes. In a scale category, the factor, offset and reciprocal boxes form a ScaleEntry that
 * DefineScaleUnit judges against the ScaleRefs row at the combo box's index. OK checks the name,
 * the entry and the name's uniqueness before closing; the database is only read.
 */
#include "UntAddDw.h"

#include "ui_FrmAddDw.h"

#include "Exceptions.h"
#include "FormHelpers.h"
#include "MaintenanceKit.h"
#include "ModalResult.h"
#include "SlotGuard.h"
#include "Statements.h"

#include <QCheckBox>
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
    Label2 = ui->Label2;
    FlatEdit3 = ui->FlatEdit3;
    FlatCheckBox1 = ui->FlatCheckBox1;
    Label3 = ui->Label3;
    // Scale is still Plain here, so the offset box, the reciprocal box and the explanation start
    // hidden until LoadRefUnits learns the category's kind.
    ShowScaleFields();

    // Both boxes get the same key filter; see eventFilter.
    FlatEdit2->installEventFilter(this);
    FlatEdit3->installEventFilter(this);
    // Every change, typed or set by code, keeps Ratio's text equal to the box.
    connect(FlatEdit2, &QLineEdit::textChanged, this,
            [this](const QString &text) { Ratio.SetText(text.toStdString()); });
    // What the user types is meant against the reference in view.
    connect(FlatEdit2, &QLineEdit::textEdited, this,
            [this] { Ratio.SetReference(FlatComboBox1->currentIndex()); });
    // Typing in the offset box pins the reference too, so RescaleScaleEntry reads the entry
    // against the unit then shown.
    connect(FlatEdit3, &QLineEdit::textEdited, this,
            [this] { Ratio.SetReference(FlatComboBox1->currentIndex()); });
    // Toggling reciprocal changes what the factor means, so the reference is pinned and the
    // explanation redrawn.
    connect(FlatCheckBox1, &QCheckBox::clicked, this, [this] {
        Ratio.SetReference(FlatComboBox1->currentIndex());
        ShowScaleFields();
    });
    connect(FlatButton1, &QPushButton::clicked, this,
            metrivo::GuardedSlot(this, &TFrmAddDw::FlatButton1Click));
    connect(FlatButton2, &QPushButton::clicked, this,
            metrivo::GuardedSlot(this, &TFrmAddDw::FlatButton2Click));
    // activated fires only on a user's choice, not on setCurrentIndex, so the code that selects a
    // reference itself never triggers a rescale.
    connect(FlatComboBox1, &QComboBox::activated, this,
            metrivo::GuardedSlot(this, &TFrmAddDw::FlatComboBox1Change));
    // Previewed keys go to OkCancelKeyPress together with both buttons.
    PreviewKeys(this, [this](int key) { return FormKeyPress(key); });
    // The dialog sizes to its contents and refits when ShowScaleFields shows or hides fields.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    FlatEdit1->setFocus();
}

TFrmAddDw::~TFrmAddDw() = default;

void TFrmAddDw::LoadRefUnits(int categoryId) {
    // Blocked so that refilling and reselecting the box emits nothing.
    const QSignalBlocker blocker(FlatComboBox1);
    FlatComboBox1->clear();
    std::vector<metrivo::db::UnitRow> units = metrivo::db::SelectUnits(*DMMain, categoryId);
    // The kind is judged from all the category's units, the edited one included, before that unit
    // is taken out below.
    Scale = metrivo::CategoryScaleKind(units);
    ScaleRefs.clear();
    // Cleared so that a reload without UnitId in the category keeps nothing from a previous load.
    EditedScale.reset();
    std::vector<std::optional<double>> factors;
    std::vector<std::optional<metrivo::ExactFactor>> exact;
    for (auto &unit : units) {
        // The edited unit is kept apart and never offered as its own reference.
        if (unit.Id == UnitId) {
            EditedScale = std::move(unit);
            continue;
        }
        FlatComboBox1->addItem(QString::fromStdString(unit.Name), unit.Id);
        factors.push_back(unit.Factor);
        // Only Plain units pass an exact factor to the ratio box; any other kind contributes none.
        exact.push_back(unit.Kind == metrivo::exact::ScaleKind::Plain ? unit.Exact : std::nullopt);
        // The box items, ScaleRefs, factors and exact are all appended in the same order, so one
        // index points into all of them.
        ScaleRefs.push_back(std::move(unit));
    }
    // A fresh RatioBox replaces the old one, so its text is reloaded from the box right after.
    Ratio = metrivo::RatioBox(std::move(factors), std::move(exact));
    Ratio.SetText(FlatEdit2->text().toStdString());
    FlatComboBox1->setCurrentIndex(FlatComboBox1->count() > 0 ? 0 : -1);
    // Set even for an empty box, where currentIndex is -1.
    Ratio.SetReference(FlatComboBox1->currentIndex());
    // A new unit in a scale category starts with an offset of 0, so the offset box holds a number
    // before the user types, even where it is hidden.
    if (IsScale() && UnitId == -1)
        FlatEdit3->setText(QStringLiteral("0"));
    ShowScaleFields();
}

void TFrmAddDw::SelectReference(int unitId) {
    const int index = FlatComboBox1->findData(unitId);
    // findData gives -1 when no item carries this unit id, and the list error is built from that
    // index.
    if (index < 0)
        throw metrivo::EListError(metrivo::ListIndexMessage(index));
    // Blocked so that selecting from code emits nothing; Ratio's reference is moved by hand
    // instead.
    const QSignalBlocker blocker(FlatComboBox1);
    FlatComboBox1->setCurrentIndex(index);
    Ratio.SetReference(index);
}

void TFrmAddDw::ShowUnit(const QString &name, std::optional<double> factor,
                         std::optional<metrivo::ExactFactor> exact) {
    if (IsScale()) {
        const int index = FlatComboBox1->currentIndex();
        std::optional<metrivo::ScaleEntry> entry;
        // Needs the edited unit's own row from LoadRefUnits and a selected reference. Without
        // either, no entry is made and the conversion error below is thrown.
        if (EditedScale && index >= 0)
            entry = metrivo::ShowScaleUnit(Scale, *EditedScale, ScaleRefs.at(index));
        if (!entry)
            throw metrivo::EConvertError(metrivo::InvalidFloatMessage(""));
        // Fields are filled only after the entry is computed, so a throw leaves the dialog as it
        // was.
        FlatEdit1->setText(name);
        FlatEdit2->setText(QString::fromStdString(entry->Factor));
        FlatEdit3->setText(QString::fromStdString(entry->Offset));
        FlatCheckBox1->setChecked(entry->Reciprocal);
        ShowScaleFields();
        return;
    }
    // A plain unit with no stored factor cannot be shown against a reference.
    if (!factor)
        throw metrivo::EConvertError(metrivo::InvalidFloatMessage(""));
    // Ratio is updated before the box, so the textChanged mirror writes back the text Ratio
    // already holds.
    Ratio.Show(*factor, FlatComboBox1->currentIndex(), std::move(exact));
    FlatEdit1->setText(name);
    FlatEdit2->setText(QString::fromStdString(Ratio.Text()));
}

metrivo::db::UnitDefinition TFrmAddDw::Definition() const {
    const int selected = FlatComboBox1->currentIndex();
    // Factor and Exact take the selected index, so the factor is read against the reference the
    // box shows; currentData is that reference's unit id.
    return {FlatEdit1->text().toStdString(), CategoryId, Ratio.Factor(selected),
            FlatComboBox1->currentData().toInt(), Ratio.Exact(selected)};
}

metrivo::db::ScaleUnitDefinition TFrmAddDw::ScaleUnit() const {
    const metrivo::ScaleResult result = DefineAgainst(FlatComboBox1->currentIndex());
    // A failing entry throws, naming the factor text, rather than returning a half-made unit.
    if (!result.Unit)
        throw metrivo::EConvertError(metrivo::InvalidFloatMessage(FlatEdit2->text().toStdString()));
    return {FlatEdit1->text().toStdString(), CategoryId, FlatComboBox1->currentData().toInt(),
            *result.Unit};
}

metrivo::ScaleEntry TFrmAddDw::Entry() const {
    return {FlatEdit2->text().toStdString(), FlatEdit3->text().toStdString(),
            FlatCheckBox1->isChecked()};
}

metrivo::ScaleResult TFrmAddDw::DefineAgainst(int index) const {
    // Covers -1 from an empty box as well as any index beyond the reference rows.
    if (index < 0 || index >= static_cast<int>(ScaleRefs.size()))
        return {metrivo::ScaleVerdict::ReferenceUnusable, std::nullopt};
    return metrivo::DefineScaleUnit(Scale, ScaleRefs[static_cast<std::size_t>(index)], Entry());
}

void TFrmAddDw::ShowScaleFields() {
    using metrivo::exact::ScaleKind;
    // The offset fields show only in Offset scales and the reciprocal box only in Reciprocal ones;
    // a Plain category hides all of them and the explanation.
    Label2->setVisible(Scale == ScaleKind::Offset);
    FlatEdit3->setVisible(Scale == ScaleKind::Offset);
    FlatCheckBox1->setVisible(Scale == ScaleKind::Reciprocal);
    Label3->setVisible(IsScale());
    FlatGroupBox1->setTitle(IsScale() ? QStringLiteral("系数和参照单位(&U):")
                                      : QStringLiteral("每份本单位等于(&U):"));
    // The explanation depends on the reciprocal box, so it is redrawn whenever ShowScaleFields
    // runs.
    if (IsScale())
        Label3->setText(
            QString::fromStdString(metrivo::ScaleExplanation(Scale, FlatCheckBox1->isChecked())));
}

bool TFrmAddDw::RefuseRatioEntry() {
    using Verdict = metrivo::RatioBox::Verdict;
    // Each refusal passes the box at fault to RefuseEntry and returns true, so the caller stops.
    const auto refuse = [this](const QString &text) {
        RefuseEntry(this, text, QMessageBox::Information, FlatEdit2);
        return true;
    };
    // Judged against the selected reference, the same index Definition reads.
    switch (Ratio.Check(FlatComboBox1->currentIndex())) {
    case Verdict::Ok:
        break;
    case Verdict::Empty:
        return refuse(QStringLiteral("请输入比值!"));
    case Verdict::Invalid:
        return refuse(QStringLiteral("请输入的比值含有非法字符!"));
    case Verdict::NotPositive:
        return refuse(QStringLiteral("比值必须是大于零的数!"));
    case Verdict::TooLarge:
        return refuse(QStringLiteral("比值太大,超出了可以换算的范围!"));
    }
    // Reached on Ok: nothing was refused.
    return false;
}

bool TFrmAddDw::RefuseScaleEntry(metrivo::ScaleVerdict verdict) {
    using V = metrivo::ScaleVerdict;
    const auto refuse = [this](const QString &text, QWidget *box) {
        RefuseEntry(this, text, QMessageBox::Information, box);
        return true;
    };
    switch (verdict) {
    case V::Ok:
        break;
    case V::FactorEmpty:
        return refuse(QStringLiteral("请输入系数!"), FlatEdit2);
    case V::FactorInvalid:
        return refuse(QStringLiteral("请输入的系数含有非法字符!"), FlatEdit2);
    case V::FactorNotPositive:
        return refuse(QStringLiteral("系数必须是大于零的数!"), FlatEdit2);
    case V::FactorTooLarge:
        return refuse(QStringLiteral("系数超出了可以换算的范围!"), FlatEdit2);
    case V::OffsetEmpty:
        return refuse(QStringLiteral("请输入偏移!"), FlatEdit3);
    case V::OffsetInvalid:
        return refuse(QStringLiteral("请输入的偏移含有非法字符!"), FlatEdit3);
    case V::OffsetTooLarge:
        return refuse(QStringLiteral("偏移超出了可以换算的范围!"), FlatEdit3);
    // A reference problem points to the combo box rather than to a text field.
    case V::ReferenceUnusable:
        return refuse(QStringLiteral("所选的参照单位没有精确的定义,请选择其他参照单位!"),
                      FlatComboBox1);
    }
    return false;
}

void TFrmAddDw::RescaleScaleEntry(int index) {
    // The unit the fields define stays the same; only how it reads against the reference
    // changes. Fields that define nothing yet wait for the user, as the ratio does.
    const metrivo::ScaleResult defined = DefineAgainst(Ratio.Reference());
    Ratio.SetReference(index);
    // Even when nothing is defined, the reference has moved, so later typing is meant against the
    // new unit.
    if (!defined.Unit)
        return;
    const auto entry =
        metrivo::ShowScaleUnit(Scale, *defined.Unit, ScaleRefs.at(static_cast<std::size_t>(index)));
    // When ShowScaleUnit cannot restate the unit against the new reference, the fields stay as
    // typed.
    if (!entry)
        return;
    FlatEdit2->setText(QString::fromStdString(entry->Factor));
    FlatEdit3->setText(QString::fromStdString(entry->Offset));
    FlatCheckBox1->setChecked(entry->Reciprocal);
    ShowScaleFields();
}

// --- Event handlers --------------------------------------------------------------------

void TFrmAddDw::FlatButton1Click() {
    const QString name = FlatEdit1->text();
    // Blank or space-only names are refused before any length or uniqueness test.
    if (TrimmedName(name).isEmpty())
        return RefuseEntry(this, QStringLiteral("请输入单位名称!"), QMessageBox::Information,
                           FlatEdit1);
    if (NameTooLong(name))
        return RefuseEntry(this, NameTooLongText(QStringLiteral("单位名称")),
                           QMessageBox::Information, FlatEdit1);
    // Scale categories judge the entry against the selected reference; plain ones check the ratio.
    const bool refused =
        IsScale() ? RefuseScaleEntry(DefineAgainst(FlatComboBox1->currentIndex()).Verdict)
                  : RefuseRatioEntry();
    if (refused)
        return;
    // When editing, the unit's own name does not count as taken, so saving without renaming
    // passes.
    const std::optional<int> except = EditMode ? std::optional<int>(UnitId) : std::nullopt;
    if (metrivo::db::UnitNameTaken(*DMMain, name.toStdString(), CategoryId, except))
        return RefuseEntry(this, QStringLiteral("此单位名称已存在!"), QMessageBox::Warning,
                           FlatEdit1);
    // The only place the dialog ends with mrOk, after every check has passed.
    done(mrOk);
}

void TFrmAddDw::FlatButton2Click() {
    done(mrCancel);
}

void TFrmAddDw::reject() {
    // Esc and the title-bar close give the same result as the Cancel button.
    done(mrCancel);
}

void TFrmAddDw::FlatComboBox1Change() {
    const int index = FlatComboBox1->currentIndex();
    // Picking the current item again is ignored, since activated fires for it too.
    if (index == Ratio.Reference())
        return;
    if (IsScale())
        return RescaleScaleEntry(index);
    // Choosing the reference before typing the ratio is a natural order of work: there is
    // nothing to rescale yet, and the ratio is judged on acceptance.
    if (!metrivo::ParseRatio(Ratio.Text())) {
        Ratio.SetReference(index);
        return;
    }
    // A failure leaves the text and PrevRefIndex; the selection stays where the user put it.
    Ratio.Rescale(index);
    // On success, the box shows the restated ratio, and the mirror then sets Ratio's text to what
    // it already holds.
    FlatEdit2->setText(QString::fromStdString(Ratio.Text()));
}

bool TFrmAddDw::eventFilter(QObject *watched, QEvent *event) {
    bool consumed = false;
    metrivo::Guarded(this, [&] {
        // The offset box takes what the ratio box takes: a signed decimal or a fraction.
        if (watched == FlatEdit2 || watched == FlatEdit3)
            consumed = FilterTypedText(static_cast<QLineEdit *>(watched), event,
                                       [this](QChar &key) { FlatEdit2KeyPress(key); });
    });
    return consumed || QDialog::eventFilter(watched, event);
}

void TFrmAddDw::FlatEdit2KeyPress(QChar &Key) {
    // Refused keys are blanked to a null QChar.
    if (!metrivo::IsAcceptedRatioKey(Key.unicode()))
        Key = QChar();
}

bool TFrmAddDw::FormKeyPress(int key) {
    return OkCancelKeyPress(this, FlatButton1, FlatButton2, key);
}
