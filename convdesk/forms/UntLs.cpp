/*
 * Shows the stored conversion history and lets the user take one entry back or clear it all.
 * LoadHistory reads the entries into History and fills the tree with one row per entry, in the
 * same order. The row index of the current item therefore picks the entry in BtnFhClick. A
 * double-click, Enter or BtnFh puts that entry in Chosen and closes with mrOk. BtnQc asks for
 * confirmation, clears the database's history and reloads the list.
 */
#include "UntLs.h"

#include "ui_FrmLs.h"

#include "FormHelpers.h"
#include "SlotGuard.h"
#include "UntDM.h"

#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>

using metrivo::db::DMMain;

namespace {

QString FromUtf8(const std::string &text) {
    return QString::fromStdString(text);
}

} // namespace

// Clearing is allowed only when no read-only reason is given.
TFrmLs::TFrmLs(QWidget *parent, const QString &readOnlyReason)
    : QDialog(parent), ui(std::make_unique<Ui::TFrmLs>()), CanClear(readOnlyReason.isEmpty()) {
    ui->setupUi(this);
    ui->ListLs->installEventFilter(this);
    connect(ui->ListLs, &QTreeWidget::itemDoubleClicked, this,
            metrivo::GuardedSlot(this, &TFrmLs::BtnFhClick));
    connect(ui->BtnFh, &QPushButton::clicked, this,
            metrivo::GuardedSlot(this, &TFrmLs::BtnFhClick));
    connect(ui->BtnQc, &QPushButton::clicked, this,
            metrivo::GuardedSlot(this, &TFrmLs::BtnQcClick));
    connect(ui->BtnGb, &QPushButton::clicked, this, &TFrmLs::reject);
    // The reason is appended to BtnQc's existing tooltip after "：", so the user can see why the
    // button is disabled.
    if (!readOnlyReason.isEmpty())
        ui->BtnQc->setToolTip(ui->BtnQc->toolTip() + QStringLiteral("：") + readOnlyReason);
    LoadHistory();
    ui->ListLs->setFocus();
    CentreOnScreen(this);
}

TFrmLs::~TFrmLs() = default;

void TFrmLs::LoadHistory() {
    // History must stay in the same order as the tree rows, because BtnFhClick uses the row number
    // as its index.
    History = metrivo::db::SelectHistory(DMMain->Database());
    ui->ListLs->clear();
    QList<QTreeWidgetItem *> items;
    for (const auto &entry : History)
        items.append(new QTreeWidgetItem(
            {FromUtf8(entry.Time), FromUtf8(entry.Category),
             FromUtf8(entry.Input) + QLatin1Char(' ') + FromUtf8(entry.Source),
             FromUtf8(entry.Result) + QLatin1Char(' ') + FromUtf8(entry.Target)}));
    ui->ListLs->addTopLevelItems(items);
    // The first row is made current so Enter or BtnFh works without clicking a row first.
    if (!items.isEmpty())
        ui->ListLs->setCurrentItem(items.front());
    ui->BtnFh->setEnabled(!items.isEmpty());
    // Clearing needs both write access and at least one entry; after a clear, the reload disables
    // both buttons.
    ui->BtnQc->setEnabled(CanClear && !items.isEmpty());
}

// Enter in the list puts the conversion back; the dialog's buttons never see it.
bool TFrmLs::eventFilter(QObject *watched, QEvent *event) {
    if (watched == ui->ListLs && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            metrivo::Guarded(this, [this] { BtnFhClick(); });
            // Returning true consumes the key, so the dialog's default button never sees it.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFrmLs::BtnFhClick() {
    const int row = ui->ListLs->indexOfTopLevelItem(ui->ListLs->currentItem());
    // indexOfTopLevelItem gives -1 when there is no current item, for example when the list is
    // empty.
    if (row < 0 || row >= static_cast<int>(History.size()))
        return;
    Chosen = History[static_cast<std::size_t>(row)];
    done(mrOk);
}

void TFrmLs::BtnQcClick() {
    if (QMessageBox::question(this, QStringLiteral("清除历史"),
                              QStringLiteral("要清除全部历史记录吗？")) != QMessageBox::Yes)
        return;
    metrivo::db::ClearHistory(DMMain->Database());
    LoadHistory();
}

void TFrmLs::reject() {
    // Chosen is emptied so a cancelled dialog never hands back an entry.
    Chosen.reset();
    done(mrCancel);
}
