/*
 * A dialog that lists, adds and deletes the mixed lists of one category, plus a helper that puts a
 * button opening it into another maintenance window. LoadLists rebuilds both list widgets and
 * listIds_ from the database, so that row i of ListMixed always belongs to listIds_[i], and every
 * change reloads through it. Adding parses the typed names, resolves them against the category's
 * units, refuses a list that already exists, writes it and reloads. Double-clicking a unit appends
 * its name to the typed text.
 */
#include "UntMixedList.h"

#include "ui_FrmMixedList.h"

#include "Exceptions.h"
#include "MaintenanceKit.h"
#include "MixedFormat.h"
#include "MixedLists.h"
#include "SlotGuard.h"
#include "Statements.h"

#include <QBoxLayout>

#include <map>

using metrivo::db::DMMain;

TFrmMixedList::TFrmMixedList(int categoryId, QWidget *parent)
    : QDialog(parent), categoryId_(categoryId), ui(std::make_unique<Ui::TFrmMixedList>()) {
    ui->setupUi(this);
    SetMaintenanceLook(this);
    ListMixed = ui->ListMixed;
    ListUnits = ui->ListUnits;
    EditUnits = ui->EditUnits;
    ButtonAdd = ui->ButtonAdd;
    ButtonDelete = ui->ButtonDelete;
    ButtonClose = ui->ButtonClose;
    connect(ButtonAdd, &QPushButton::clicked, this,
            metrivo::GuardedSlot(this, &TFrmMixedList::ButtonAddClick));
    connect(ButtonDelete, &QPushButton::clicked, this,
            metrivo::GuardedSlot(this, &TFrmMixedList::ButtonDeleteClick));
    connect(ListUnits, &QListWidget::itemDoubleClicked, this,
            metrivo::GuardedSlot(this, &TFrmMixedList::ListUnitsDoubleClick));
    connect(ButtonClose, &QPushButton::clicked, this, &QDialog::reject);
    // Delete follows the current row; a row of -1 (nothing chosen) disables it.
    connect(ListMixed, &QListWidget::currentRowChanged, this,
            [this](int row) { ButtonDelete->setEnabled(row >= 0); });
    // A window that cannot read its lists still opens, empty.
    metrivo::Guarded(this, [this] { LoadLists(); });
    EditUnits->setFocus();
}

TFrmMixedList::~TFrmMixedList() = default;

void TFrmMixedList::LoadLists() {
    ListMixed->clear();
    ListUnits->clear();
    listIds_.clear();
    // Unit id to name, so that each mixed list can be shown by its names. For ids {3, 7} named 米
    // and 厘米 the row reads "米;厘米"; an id not among the category's units shows as "?", giving
    // "米;?".
    std::map<int, std::string> names;
    for (const auto &unit : metrivo::db::SelectUnits(*DMMain, categoryId_)) {
        names.emplace(unit.Id, unit.Name);
        ListUnits->addItem(QString::fromStdString(unit.Name));
    }
    for (const auto &list : metrivo::db::SelectMixedLists(DMMain->Database(), categoryId_)) {
        std::string name;
        for (const int id : list.UnitIds) {
            const auto found = names.find(id);
            // The ";" goes only between names, never before the first.
            name += (name.empty() ? "" : ";") + (found != names.end() ? found->second : "?");
        }
        ListMixed->addItem(QString::fromStdString(name));
        // Kept in the same order as the rows added, which is what lets Delete map a row back to
        // its list id.
        listIds_.push_back(list.Id);
    }
    ListMixed->setCurrentRow(ListMixed->count() > 0 ? 0 : -1);
    // Set here directly, not left to the row-change signal, so the button matches the list even
    // when it ends up empty.
    ButtonDelete->setEnabled(ListMixed->currentRow() >= 0);
}

void TFrmMixedList::ButtonAddClick() {
    const std::string text = EditUnits->text().toStdString();
    std::vector<int> ids;
    try {
        // Any name that cannot be resolved arrives as EConvertError; the entry is refused with its
        // message, focus goes back to EditUnits and nothing is written.
        ids = metrivo::mixed::ResolveMixedList(metrivo::mixed::SplitMixedListText(text),
                                               metrivo::db::SelectUnits(*DMMain, categoryId_));
    } catch (const metrivo::EConvertError &e) {
        RefuseEntry(this, QString::fromStdString(e.Message()), QMessageBox::Warning, EditUnits);
        return;
    }
    // Compares the ordered id vectors, so the same units in another order, {1, 2} against {2, 1},
    // count as a different list.
    for (const auto &list : metrivo::db::SelectMixedLists(DMMain->Database(), categoryId_))
        if (list.UnitIds == ids) {
            RefuseEntry(this, QStringLiteral("这个混合单位已经有了"), QMessageBox::Warning,
                        EditUnits);
            return;
        }
    metrivo::db::AddMixedList(DMMain->Database(), categoryId_, ids);
    EditUnits->clear();
    LoadLists();
    // LoadLists makes row 0 current; this moves the selection to the last row instead.
    ListMixed->setCurrentRow(ListMixed->count() - 1);
}

void TFrmMixedList::ButtonDeleteClick() {
    const int row = ListMixed->currentRow();
    // Guards against a row with no matching id, including -1 when nothing is chosen.
    if (row < 0 || row >= static_cast<int>(listIds_.size()))
        return;
    metrivo::db::DeleteMixedList(DMMain->Database(), listIds_[static_cast<std::size_t>(row)]);
    LoadLists();
}

void TFrmMixedList::ListUnitsDoubleClick() {
    const QListWidgetItem *item = ListUnits->currentItem();
    if (item == nullptr)
        return;
    const QString text = EditUnits->text().trimmed();
    // The text is trimmed first, then the name is appended with a ";" unless the text is empty or
    // already ends in one: "" gives "厘米", "米" and "米;" both give "米;厘米".
    EditUnits->setText(text.isEmpty() || text.endsWith(QLatin1Char(';'))
                           ? text + item->text()
                           : text + QLatin1Char(';') + item->text());
}

void AddMixedListCommand(QDialog *window, QBoxLayout *buttons, int beforeIndex,
                         std::function<int()> currentCategory) {
    auto *button = new QPushButton(QStringLiteral("混合单位(&M)..."), window);
    button->setObjectName(QStringLiteral("ButtonMixedLists"));
    button->setToolTip(QStringLiteral("设置本类别的混合单位，如 米;厘米"));
    // Not auto-default, so Enter in the host window does not open the dialog.
    button->setAutoDefault(false);
    buttons->insertWidget(beforeIndex, button);
    // In the tab order where it stands in the column.
    for (int i = beforeIndex - 1; i >= 0; --i)
        if (QWidget *previous = buttons->itemAt(i)->widget()) {
            // Tab order follows the nearest earlier item that is a widget, skipping spacers and
            // nested layouts; with none before it the order is left unchanged.
            QWidget::setTabOrder(previous, button);
            break;
        }
    QObject::connect(button, &QPushButton::clicked, window, [window, currentCategory] {
        metrivo::Guarded(window, [&] {
            // Asked on each click, so the dialog opens for whichever category is current then; a
            // negative value means none and nothing opens.
            const int category = currentCategory();
            if (category < 0)
                return;
            TFrmMixedList dialog(category, window);
            // Modal and on the stack, so the dialog is gone before the slot returns.
            dialog.exec();
        });
    });
}
