/*
 * The unit maintenance window: the category box chooses the category, and LoadUnitList fills
 * RzListBox1 with its listed units. Each item carries its unit id under Qt::UserRole, while
 * RefIds, Factors and Exacts hold that unit's reference, factor and exact factor at the same row
 * index. Add and Edit open the unit editor, prefilled from those vectors, then write the result
 * either as a scale unit or as a plain definition and reload the category. EnableCommands runs
 * after every reload and every change of row, so the buttons always match the selection. Close,
 * Esc and the window's close button all end with mrCancel.
 */
#include "UntSetDw.h"

#include "ui_FrmSetDw.h"

#include "Exceptions.h"
#include "Maintenance.h"
#include "MaintenanceKit.h"
#include "ModalResult.h"
#include "ScaleUnits.h"
#include "SlotGuard.h"
#include "Statements.h"
#include "UntAddDw.h"
#include "UntMixedList.h"

#include <QSignalBlocker>

using metrivo::db::DMMain;

TFrmSetDw::TFrmSetDw(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TFrmSetDw>()) {
    ui->setupUi(this);
    SetMaintenanceLook(this);
    FlatButton1 = ui->FlatButton1;
    FlatButton2 = ui->FlatButton2;
    FlatButton3 = ui->FlatButton3;
    FlatButton4 = ui->FlatButton4;
    FlatGroupBox1 = ui->FlatGroupBox1;
    FlatComboBoxLb = ui->FlatComboBoxLb;
    RzListBox1 = ui->RzListBox1;

    // activated fires only on a user's choice, not when LoadCategories sets the index, so a reload
    // does not trigger a second unit load.
    connect(FlatComboBoxLb, &QComboBox::activated, this,
            metrivo::GuardedSlot(this, &TFrmSetDw::FlatComboBoxLbChange));
    connect(FlatButton1, &QPushButton::clicked, this,
            metrivo::GuardedSlot(this, &TFrmSetDw::FlatButton1Click));
    connect(FlatButton2, &QPushButton::clicked, this,
            metrivo::GuardedSlot(this, &TFrmSetDw::FlatButton2Click));
    connect(FlatButton3, &QPushButton::clicked, this,
            metrivo::GuardedSlot(this, &TFrmSetDw::FlatButton3Click));
    connect(FlatButton4, &QPushButton::clicked, this,
            metrivo::GuardedSlot(this, &TFrmSetDw::FlatButton4Click));
    // A double click on a unit is Edit.
    connect(RzListBox1, &QListWidget::itemDoubleClicked, this,
            metrivo::GuardedSlot(this, &TFrmSetDw::FlatButton2Click));
    connect(RzListBox1, &QListWidget::currentRowChanged, this, [this] { EnableCommands(); });
    // Before the spacer above the close button.
    AddMixedListCommand(this, ui->ButtonLayout, ui->ButtonLayout->count() - 2,
                        [this] { return CurrentCategory(); });
    // Esc is caught before the focused widget sees it and turned into a click on Close.
    PreviewKeys(this, [this](int key) { return FormKeyPress(key); });
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    FormCreate();
    FlatComboBoxLb->setFocus();
}

TFrmSetDw::~TFrmSetDw() = default;

void TFrmSetDw::FormCreate() {
    // A window that cannot read its lists still opens, empty, with nothing to act on.
    metrivo::Guarded(this, [this] {
        LoadCategories();
        LoadUnitList(CurrentCategory());
    });
    // Outside the guarded block, so the buttons are set even when loading fails.
    EnableCommands();
}

int TFrmSetDw::CurrentCategory() const {
    // The category id stored as item data, not the box index; -1 when the box has no current item.
    return FlatComboBoxLb->currentIndex() >= 0 ? FlatComboBoxLb->currentData().toInt() : -1;
}

void TFrmSetDw::EnableCommands() {
    const bool selected = RzListBox1->currentRow() >= 0;
    // Add needs only a category; Edit and Delete need a chosen unit; Close is always enabled.
    FlatButton1->setEnabled(FlatComboBoxLb->currentIndex() >= 0);
    FlatButton2->setEnabled(selected);
    FlatButton3->setEnabled(selected);
}

// --- Operations ----------------------------------------------------------------------

void TFrmSetDw::LoadCategories() {
    // Signals from the box are held back while it is refilled; callers load the unit list
    // themselves.
    const QSignalBlocker blocker(FlatComboBoxLb);
    FlatComboBoxLb->clear();
    for (const auto &row : metrivo::db::ReadCategoryTable(*DMMain))
        FlatComboBoxLb->addItem(QString::fromStdString(row.Name), row.Id);
    FlatComboBoxLb->setCurrentIndex(FlatComboBoxLb->count() > 0 ? 0 : -1);
}

void TFrmSetDw::LoadUnitList(int categoryId) {
    // All three vectors are cleared and refilled with the list, so they stay aligned with its
    // rows.
    RefIds.clear();
    Factors.clear();
    Exacts.clear();
    RzListBox1->clear();
    for (const auto &unit : metrivo::db::SelectListedUnits(*DMMain, categoryId)) {
        // Created with the list as parent, which appends the item and gives the list ownership.
        auto *item = new QListWidgetItem(QString::fromStdString(unit.Name), RzListBox1);
        item->setData(Qt::UserRole, unit.Id);
        RefIds.push_back(unit.ReferenceId);
        Factors.push_back(unit.Factor);
        Exacts.push_back(unit.Exact);
    }
    // The first unit, or none when the category has no listed units.
    RzListBox1->setCurrentRow(RzListBox1->count() > 0 ? 0 : -1);
    EnableCommands();
}

// --- Event handlers --------------------------------------------------------------------

void TFrmSetDw::FlatComboBoxLbChange() {
    LoadUnitList(CurrentCategory());
}

void TFrmSetDw::FlatButton1Click() {
    const int c = CurrentCategory();
    TFrmAddDw editor(this);
    editor.CategoryId = c;
    editor.LoadRefUnits(c);
    // Where the category has a base unit, the editor starts with it as the reference.
    if (const auto base = metrivo::db::SelectBaseUnitId(*DMMain, c))
        editor.SelectReference(*base);
    // Only mrCancel abandons the add; any other result writes.
    if (editor.exec() == mrCancel)
        return;
    // The editor decides which kind of unit was entered, and with it which of the two write calls
    // is used.
    if (editor.IsScale())
        metrivo::db::AddScaleUnit(*DMMain, editor.ScaleUnit());
    else
        metrivo::db::AddUnit(*DMMain, editor.Definition());
    // Reloads the category captured before the editor opened, not whatever the box now shows.
    LoadUnitList(c);
}

void TFrmSetDw::FlatButton2Click() {
    const int row = RzListBox1->currentRow();
    if (row < 0)
        return; // Edit is disabled then; a double click on nothing lands here
    const int c = CurrentCategory();
    TFrmAddDw editor(this);
    editor.EditMode = true;
    editor.CategoryId = c;
    // The unit id comes from the item itself, not from the row index.
    editor.UnitId = RzListBox1->item(row)->data(Qt::UserRole).toInt();
    editor.LoadRefUnits(c);
    // A unit whose reference column is empty stops here with EConvertError before the editor is
    // shown, so nothing is written.
    if (!RefIds[row])
        throw metrivo::EConvertError("'' is not a valid integer value");
    editor.SelectReference(*RefIds[row]);
    // The name, stored factor and exact factor of the same row fill the editor.
    editor.ShowUnit(RzListBox1->item(row)->text(), Factors[row], Exacts[row]);
    if (editor.exec() == mrCancel)
        return;
    // The row is written under the editor's UnitId, set above from the chosen item.
    if (editor.IsScale())
        metrivo::db::UpdateScaleUnit(*DMMain, editor.UnitId, editor.ScaleUnit());
    else
        metrivo::db::UpdateUnit(*DMMain, editor.UnitId, editor.Definition());
    LoadUnitList(c);
}

void TFrmSetDw::FlatButton3Click() {
    const int row = RzListBox1->currentRow();
    if (row < 0)
        return;
    const int c = CurrentCategory();
    // Deletes by category and unit id, then reloads, which selects the first unit again.
    metrivo::db::DeleteUnit(*DMMain, c, RzListBox1->item(row)->data(Qt::UserRole).toInt());
    LoadUnitList(c);
}

void TFrmSetDw::FlatButton4Click() {
    done(mrCancel);
}

void TFrmSetDw::reject() {
    // The same result as Close, so a caller cannot tell the two apart.
    done(mrCancel);
}

// True means the key was consumed; false lets it travel on as usual.
bool TFrmSetDw::FormKeyPress(int key) {
    if (key != Qt::Key_Escape)
        return false;
    FlatButton4->click();
    return true;
}
