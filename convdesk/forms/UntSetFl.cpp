/*
 * The category maintenance window: QueryFl holds a snapshot of the category list, each row with
 * its category and base unit, and DBGridEhLb shows it. Add writes the new category and then reads
 * the whole snapshot again. Rename writes to the database first and then patches just that row.
 * Delete writes first too, then removes only its row and makes the next row current. The Rename
 * and Delete buttons follow the current row through the selection model and through the model's
 * reset and row-removal signals.
 */
#include "UntSetFl.h"

#include "ui_FrmSetFl.h"

#include "CategoryGrid.h"
#include "Maintenance.h"
#include "MaintenanceKit.h"
#include "ModalResult.h"
#include "SlotGuard.h"
#include "UntAddFl.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QStyle>

using metrivo::db::DMMain;

TFrmSetFl::TFrmSetFl(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TFrmSetFl>()) {
    ui->setupUi(this);
    SetMaintenanceLook(this);
    DBGridEhLb = ui->DBGridEhLb;
    FlatButton1 = ui->FlatButton1;
    FlatButton2 = ui->FlatButton2;
    FlatButton3 = ui->FlatButton3;
    FlatButton4 = ui->FlatButton4;

    QueryFl = new CategoryListModel(this);
    DBGridEhLb->setModel(QueryFl);
    DBGridEhLb->setItemDelegate(new RowColourDelegate(DBGridEhLb));
    // Display widths of 16 and 21 characters; the indicator column is narrow. The grid is
    // made wide enough for both beside a vertical scroll bar, whatever the font.
    const int character = DBGridEhLb->fontMetrics().averageCharWidth();
    // With an average character width of 7 px: column 0 is 16 × 7 + 6 = 118 px and column 1 is 21
    // × 7 + 6 = 153 px.
    DBGridEhLb->setColumnWidth(0, 16 * character + 6);
    DBGridEhLb->setColumnWidth(1, 21 * character + 6);
    DBGridEhLb->verticalHeader()->setFixedWidth(12);
    DBGridEhLb->verticalHeader()->setDefaultSectionSize(DBGridEhLb->fontMetrics().height() + 6);
    // The 12 is the fixed vertical header. Going on from the widths above, with a 1 px frame and a
    // 17 px scroll bar: 12 + 118 + 153 + 2 + 17 + 2 = 304 px.
    const int needed = 12 + DBGridEhLb->columnWidth(0) + DBGridEhLb->columnWidth(1) +
                       2 * DBGridEhLb->frameWidth() +
                       DBGridEhLb->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 2;
    // A larger minimum set in the form is kept.
    DBGridEhLb->setMinimumWidth(std::max(DBGridEhLb->minimumWidth(), needed));
    DBGridEhLb->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    DBGridEhLb->horizontalHeader()->setHighlightSections(false);

    connect(DBGridEhLb, &QTableView::doubleClicked, this,
            metrivo::GuardedSlot(this, &TFrmSetFl::FlatButton2Click));
    // Connected after setModel, because setModel gives the view a new selection model.
    connect(DBGridEhLb->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { EnableCommands(); });
    // A reset or a removal can take the current index away, so the buttons are checked again.
    connect(QueryFl, &QAbstractItemModel::modelReset, this, [this] { EnableCommands(); });
    connect(QueryFl, &QAbstractItemModel::rowsRemoved, this, [this] { EnableCommands(); });
    connect(FlatButton1, &QPushButton::clicked, this,
            metrivo::GuardedSlot(this, &TFrmSetFl::FlatButton1Click));
    connect(FlatButton2, &QPushButton::clicked, this,
            metrivo::GuardedSlot(this, &TFrmSetFl::FlatButton2Click));
    connect(FlatButton3, &QPushButton::clicked, this,
            metrivo::GuardedSlot(this, &TFrmSetFl::FlatButton3Click));
    connect(FlatButton4, &QPushButton::clicked, this,
            metrivo::GuardedSlot(this, &TFrmSetFl::FlatButton4Click));
    PreviewKeys(this, [this](int key) { return FormKeyPress(key); });
    layout()->setSizeConstraint(QLayout::SetFixedSize);

    FormCreate();
    DBGridEhLb->setFocus();
}

TFrmSetFl::~TFrmSetFl() = default;

void TFrmSetFl::FormCreate() {
    // A list that cannot be read leaves the window open and empty.
    metrivo::Guarded(this, [this] { OpenQueryFl(); });
    // Outside the guarded block, so the buttons are set even when the read fails.
    EnableCommands();
}

void TFrmSetFl::OpenQueryFl() {
    QueryFl->SetRows(metrivo::db::SelectCategoryList(*DMMain));
    // SetRows replaces the snapshot, and row 0 is made current again afterwards.
    SelectRow(0);
}

void TFrmSetFl::SelectRow(int row) {
    // With no rows nothing is selected, and Rename and Delete stay disabled.
    if (QueryFl->rowCount() == 0)
        return;
    // Clamped so that deleting the last row selects the new last row: with 5 rows, deleting row 4
    // leaves 4, and clamp(4, 0, 3) gives 3.
    row = std::clamp(row, 0, QueryFl->rowCount() - 1);
    // Makes the row current and selects all of it, clearing any earlier selection.
    DBGridEhLb->selectionModel()->setCurrentIndex(
        QueryFl->index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

void TFrmSetFl::EnableCommands() {
    const bool current = DBGridEhLb->currentIndex().isValid();
    FlatButton2->setEnabled(current);
    FlatButton3->setEnabled(current);
}

// --- Event handlers --------------------------------------------------------------------

void TFrmSetFl::FlatButton1Click() {
    TFrmAddFl editor(this);
    if (editor.exec() == mrCancel)
        return;
    // The first edit holds the category name, the second its base unit name.
    metrivo::db::AddCategory(*DMMain, editor.FlatEdit1->text().toStdString(),
                             editor.FlatEdit2->text().toStdString());
    // A full reload, after which the first row is current, not the new category.
    OpenQueryFl();
}

void TFrmSetFl::FlatButton2Click() {
    const QModelIndex current = DBGridEhLb->currentIndex();
    if (!current.isValid())
        return; // Rename is disabled then; a double click on nothing lands here
    // The snapshot row supplies both ids and the current names for the editor.
    const auto row = QueryFl->Row(current.row());
    TFrmAddFl editor(this);
    editor.EditMode = true;
    editor.CategoryId = row.CategoryId;
    editor.FlatEdit1->setText(QString::fromStdString(row.CategoryName));
    editor.FlatEdit2->setText(QString::fromStdString(row.BaseUnitName));
    if (editor.exec() == mrCancel)
        return;
    const std::string name = editor.FlatEdit1->text().toStdString();
    const std::string baseUnitName = editor.FlatEdit2->text().toStdString();
    // The database first: the snapshot shows the new names only once they are written.
    metrivo::db::RenameCategory(*DMMain, row.CategoryId, row.BaseUnitId, name, baseUnitName);
    // Only this row of the snapshot changes; the rest is not read again.
    QueryFl->SetNames(current.row(), name, baseUnitName);
}

void TFrmSetFl::FlatButton3Click() {
    const QModelIndex current = DBGridEhLb->currentIndex();
    if (!current.isValid())
        return;
    const int id = QueryFl->Row(current.row()).CategoryId;
    // Refused while the database reports units for it: nothing is deleted and focus goes back to
    // the grid.
    if (metrivo::db::CategoryHasUnits(*DMMain, id))
        return RefuseEntry(this,
                           QStringLiteral("此类别下已经有多个单位,请先删除它所属\n"
                                          "的各个单位后,再对它进行删除操作!"),
                           QMessageBox::Warning, DBGridEhLb);
    metrivo::db::DeleteCategory(*DMMain, id);
    const int row = current.row();
    // The row is dropped from the snapshot instead of reloading it; rowsRemoved then updates the
    // buttons.
    QueryFl->RemoveListRow(row);
    SelectRow(row); // the next row moves into its place, as in a result set
}

void TFrmSetFl::FlatButton4Click() {
    done(mrCancel);
}

void TFrmSetFl::reject() {
    done(mrCancel);
}

bool TFrmSetFl::FormKeyPress(int key) {
    if (key != Qt::Key_Escape)
        return false;
    FlatButton4->click();
    return true;
}
