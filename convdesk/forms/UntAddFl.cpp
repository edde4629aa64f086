/*
 * Takes a category name and a base unit name, refuses bad input with a message, and closes with
 * mrOk only when every check passes. FlatButton1Click runs the checks in a fixed order: blank
 * name, blank unit, over-long name, over-long unit, then a name already used by another category.
 * Each refusal returns early and leaves the dialog open, with focus on the field at fault. The
 * caller sets EditMode and CategoryId before OK is pressed, and they decide which category the
 * duplicate test leaves out.
 */
#include "UntAddFl.h"

#include "ui_FrmAddFl.h"

#include "Maintenance.h"
#include "MaintenanceKit.h"
#include "ModalResult.h"
#include "SlotGuard.h"

using metrivo::db::DMMain;

// setupUi must run before the public widget pointers are copied, because the generated form
// creates those widgets.
TFrmAddFl::TFrmAddFl(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::TFrmAddFl>()) {
    ui->setupUi(this);
    SetMaintenanceLook(this);
    Label1 = ui->Label1;
    FlatEdit1 = ui->FlatEdit1;
    Label2 = ui->Label2;
    FlatEdit2 = ui->FlatEdit2;
    FlatButton1 = ui->FlatButton1;
    FlatButton2 = ui->FlatButton2;

    connect(FlatButton1, &QPushButton::clicked, this,
            metrivo::GuardedSlot(this, &TFrmAddFl::FlatButton1Click));
    connect(FlatButton2, &QPushButton::clicked, this,
            metrivo::GuardedSlot(this, &TFrmAddFl::FlatButton2Click));
    PreviewKeys(this, [this](int key) { return FormKeyPress(key); });
    // The fixed size constraint keeps the window at the size its layout asks for, so the user
    // cannot resize it.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    FlatEdit1->setFocus();
}

TFrmAddFl::~TFrmAddFl() = default;

void TFrmAddFl::FlatButton1Click() {
    const QString name = FlatEdit1->text();
    const QString baseUnit = FlatEdit2->text();
    // Blank checks come before the length checks, and the name comes before the unit, so only the
    // first failure is reported. For example, when both fields are blank the user sees just the
    // category-name message, with focus on FlatEdit1.
    if (TrimmedName(name).isEmpty())
        return RefuseEntry(this, QStringLiteral("请输入类别名称!"), QMessageBox::Information,
                           FlatEdit1);
    if (TrimmedName(baseUnit).isEmpty())
        return RefuseEntry(this, QStringLiteral("请输入基本计量单位名称!"),
                           QMessageBox::Information, FlatEdit2);
    if (NameTooLong(name))
        return RefuseEntry(this, NameTooLongText(QStringLiteral("类别名称")),
                           QMessageBox::Information, FlatEdit1);
    if (NameTooLong(baseUnit))
        return RefuseEntry(this, NameTooLongText(QStringLiteral("基本计量单位名称")),
                           QMessageBox::Information, FlatEdit2);
    // A second category of the same name could never be told apart again (the category
    // box, the remembered category and search hits all find a category by its name).
    const std::optional<int> renamed = EditMode ? std::optional<int>(CategoryId) : std::nullopt;
    // When EditMode is false nothing is left out, so any existing category with this name refuses.
    // A rename of category 7 that keeps its own name passes, because category 7 is excluded.
    if (metrivo::db::CategoryNameTaken(*DMMain, name.toStdString(), renamed))
        return RefuseEntry(this, QStringLiteral("此类别已存在!"), QMessageBox::Warning, FlatEdit1);
    done(mrOk);
}

void TFrmAddFl::FlatButton2Click() {
    done(mrCancel);
}

// Esc and the close button go through done with mrCancel, so they give the same result code as
// FlatButton2.
void TFrmAddFl::reject() {
    done(mrCancel);
}

bool TFrmAddFl::FormKeyPress(int key) {
    return OkCancelKeyPress(this, FlatButton1, FlatButton2, key);
}
