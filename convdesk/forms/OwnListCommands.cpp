/*
 * Gives the main window's source and target unit lists their own commands: favourites, moving a
 * favourite, hiding units and showing them again, plus the conversion history. Each list gets its
 * own set of actions, named with suffix 1 or 2, on a context menu. Both sets share the favourite,
 * hidden and base-unit state that Arrange fills for the current category. Every writing command
 * updates the database, then calls Reload, which reloads the category's units and restores both
 * selections by unit id. A numeric result is recorded to the history after a pause or when it is
 * copied. In read-only mode the writing commands are off, and their tips say why.
 */
#include "OwnListCommands.h"

#include "ConversionEngine.h"
#include "OwnLists.h"
#include "SlotGuard.h"
#include "UnitListView.h"
#include "UntDM.h"
#include "UntLs.h"
#include "UntMain.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDateTime>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTimer>

#include <algorithm>
#include <iterator>
#include <map>

using metrivo::db::DMMain;

namespace {

// Appended to the writing commands' tips and passed to the history dialog when the data file
// cannot be changed.
const QString kReadOnlyReason =
    QStringLiteral("数据文件是只读的，不能修改收藏、隐藏单位和历史记录。");

std::string Utf8(const QString &text) {
    return text.toStdString();
}

// Marks the favourites, which stand first in the list: the names themselves stay as they
// are, for every look-up by name.
class FavouriteMark : public QStyledItemDelegate {
public:
    // Keeps a reference to the favourites_ vector, so the marks follow each Arrange without being
    // told. Any row below the vector's size is a favourite, because Arrange puts favourites first.
    FavouriteMark(QObject *parent, const std::vector<int> &favourites)
        : QStyledItemDelegate(parent), favourites_(favourites) {}

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        // Only the drawn text gets the star. With two favourites, rows 0 and 1 are starred.
        if (index.row() < static_cast<int>(favourites_.size()))
            option->text = QStringLiteral("★ ") + option->text;
    }

private:
    const std::vector<int> &favourites_;
};

} // namespace

OwnListCommands::OwnListCommands(TFrmMain *window, const OwnListWidgets &widgets)
    : QObject(window), window_(window), w_(widgets), pause_(new QTimer(this)),
      readOnly_(DMMain->ReadOnly()) {
    pause_->setObjectName(QStringLiteral("HistoryPause"));
    // Single-shot: each numeric result restarts it, so a result is recorded only after it has
    // stayed shown for kPauseMs.
    pause_->setSingleShot(true);
    pause_->setInterval(kPauseMs);
    connect(pause_, &QTimer::timeout, this,
            [this] { metrivo::Guarded(this, [this] { RecordShown(); }); });
    // Copying the shown result records it at once, without waiting for the pause.
    connect(QApplication::clipboard(), &QClipboard::dataChanged, this,
            [this] { metrivo::Guarded(this, [this] { CopiedToClipboard(); }); });

    Xsqb = new QAction(QStringLiteral("显示全部(&A)"), window);
    Xsqb->setObjectName(QStringLiteral("Xsqb"));
    Xsqb->setToolTip(QStringLiteral("重新显示本类别隐藏的单位"));
    Xsqb->setStatusTip(Xsqb->toolTip());
    connect(Xsqb, &QAction::triggered, this,
            metrivo::GuardedSlot(this, &OwnListCommands::XsqbExecute));
    // lists_[0] is the source list and lists_[1] the target list. The suffix keeps their action
    // names apart, for example Sc1 and Sc2.
    lists_[0].list = w_.source;
    lists_[1].list = w_.target;
    MakeListCommands(lists_[0], QStringLiteral("1"));
    MakeListCommands(lists_[1], QStringLiteral("2"));

    MakeHistoryCommand();
    // Runs after both lists' commands exist, because it appends the reason to each of them.
    if (readOnly_)
        ShowReadOnlyReason();
}

void OwnListCommands::MakeHistoryCommand() {
    Ls = new QAction(QStringLiteral("历史(&Y)..."), window_);
    Ls->setObjectName(QStringLiteral("Ls"));
    Ls->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_H));
    Ls->setToolTip(QStringLiteral("最近的换算"));
    Ls->setStatusTip(Ls->toolTip());
    connect(Ls, &QAction::triggered, this, metrivo::GuardedSlot(this, &OwnListCommands::LsExecute));
    // With the searches, before the group that ends the menu.
    const QList<QAction *> entries = w_.menu->actions();
    const qsizetype last = entries.indexOf(w_.menuLast);
    // last > 0 keeps entries.at(last - 1) in range. If a separator stands just before the last
    // entry, history goes before that separator, so it stays with the entries above it.
    const bool separated = last > 0 && entries.at(last - 1)->isSeparator();
    w_.menu->insertAction(separated ? entries.at(last - 1) : w_.menuLast, Ls);
    // Also added to the window, so Ctrl+H is the window's shortcut and not only the menu's.
    window_->addAction(Ls);
}

// As the maintenance commands tell it: on each command, read where the menu shows it.
void OwnListCommands::ShowReadOnlyReason() {
    const QString reason = QStringLiteral("：") + kReadOnlyReason;
    for (const ListCommands &c : lists_)
        for (QAction *command : {c.Sc, c.Sy, c.Xy, c.Yc}) {
            command->setToolTip(command->toolTip() + reason);
            command->setStatusTip(command->statusTip() + reason);
        }
    Xsqb->setToolTip(Xsqb->toolTip() + reason);
    Xsqb->setStatusTip(Xsqb->statusTip() + reason);
}

QAction *OwnListCommands::MakeAction(const QString &name, const QString &text,
                                     const QKeySequence &key, UnitListView *list) {
    auto *action = new QAction(text, list);
    action->setObjectName(name);
    action->setShortcut(key);
    // Each action acts only in the list that has the focus, so the two lists' identical keys do
    // not clash.
    action->setShortcutContext(Qt::WidgetShortcut);
    // 收藏(&D) -> 收藏
    action->setStatusTip(
        QString(text).remove(QStringLiteral("(&")).section(QLatin1Char(')'), 0, 0));
    action->setToolTip(action->statusTip());
    list->addAction(action);
    return action;
}

void OwnListCommands::MakeListCommands(ListCommands &c, const QString &suffix) {
    UnitListView *list = c.list;
    c.Sc = MakeAction(QStringLiteral("Sc") + suffix, QStringLiteral("收藏(&D)"),
                      QKeySequence(Qt::CTRL | Qt::Key_D), list);
    c.Sc->setCheckable(true);
    c.Sy = MakeAction(QStringLiteral("Sy") + suffix, QStringLiteral("上移(&U)"),
                      QKeySequence(Qt::CTRL | Qt::Key_Up), list);
    c.Xy = MakeAction(QStringLiteral("Xy") + suffix, QStringLiteral("下移(&N)"),
                      QKeySequence(Qt::CTRL | Qt::Key_Down), list);
    auto *separator = new QAction(list);
    separator->setSeparator(true);
    list->addAction(separator);
    c.Yc = MakeAction(QStringLiteral("Yc") + suffix, QStringLiteral("隐藏(&H)"), {}, list);
    // The single Xsqb action is shared by both lists' menus.
    list->addAction(Xsqb);
    list->setContextMenuPolicy(Qt::CustomContextMenu);
    // The menu is rebuilt on each request from the list's actions, so it shows exactly what was
    // added here, in that order.
    connect(list, &QWidget::customContextMenuRequested, this, [list](const QPoint &at) {
        QMenu menu(list);
        menu.addActions(list->actions());
        menu.setToolTipsVisible(true); // the reason a command is off
        menu.exec(list->viewport()->mapToGlobal(at));
    });
    list->setItemDelegate(new FavouriteMark(list, favourites_));

    connect(c.Sc, &QAction::triggered, this,
            [this, list] { metrivo::Guarded(this, [&] { ScExecute(list); }); });
    connect(c.Sy, &QAction::triggered, this,
            [this, list] { metrivo::Guarded(this, [&] { MoveFavourite(list, -1); }); });
    connect(c.Xy, &QAction::triggered, this,
            [this, list] { metrivo::Guarded(this, [&] { MoveFavourite(list, +1); }); });
    connect(c.Yc, &QAction::triggered, this,
            [this, list] { metrivo::Guarded(this, [&] { YcExecute(list); }); });
    // The view's own signal is blocked while the window selects: the selection model's is not.
    connect(list->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this, list](const QModelIndex &current, const QModelIndex &previous) {
                metrivo::Guarded(this, [&] {
                    // An invalid index arrives as -1, which CurrentMoved skips.
                    CurrentMoved(list, current.isValid() ? current.row() : -1,
                                 previous.isValid() ? previous.row() : -1);
                });
            });
}

QString OwnListCommands::ReadOnlyReason() const {
    return readOnly_ ? kReadOnlyReason : QString();
}

// --- Hooks of the window -----------------------------------------------------------------

std::vector<int> OwnListCommands::Arrange(int categoryId, std::vector<int> units) {
    // State is reset first, so an empty category keeps no favourites, hidden units or base unit
    // from the previous category.
    categoryId_ = categoryId;
    favourites_.clear();
    hidden_.clear();
    base_.reset();
    if (units.empty())
        return units;
    metrivo::db::Connection &db = DMMain->Database();
    base_ = metrivo::db::SelectBaseUnit(db, categoryId);
    for (const int id : metrivo::db::SelectHiddenUnits(db, categoryId))
        hidden_.insert(id);
    const std::vector<int> favourites = metrivo::db::SelectFavourites(db, categoryId);
    // Without favourites the stored order stands: no row is moved.
    if (favourites.empty())
        return units;
    std::map<int, std::size_t> place; // favourite id -> its place
    // A repeated id is not inserted again, so the ranks stay 0 to n-1 with no gaps.
    for (const int id : favourites)
        place.emplace(id, place.size());
    std::vector<bool> present(place.size());
    std::vector<int> arranged;
    arranged.reserve(units.size());
    // Room for the favourites first: filled in their order, the gaps closed after.
    arranged.resize(place.size(), -1);
    // A favourite goes into its reserved slot; every other unit follows in stored order.
    for (const int id : units) {
        if (const auto found = place.find(id); found != place.end()) {
            arranged[found->second] = id;
            present[found->second] = true;
        } else {
            arranged.push_back(id);
        }
    }
    // The present favourites are packed to the front and the empty slots erased. For example,
    // favourites {7, 9, 4} and units [1, 4, 7, 2] give [7, -1, 4, 1, 2], then [7, 4, 1, 2], with
    // favourites_ set to {7, 4}.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < place.size(); ++i)
        if (present[i])
            favourites_.push_back(arranged[kept++] = arranged[i]);
    arranged.erase(arranged.begin() + static_cast<std::ptrdiff_t>(kept),
                   arranged.begin() + static_cast<std::ptrdiff_t>(place.size()));
    return arranged;
}

void OwnListCommands::ListsFilled() {
    // With no hidden units, no row is visited.
    const int count = hidden_.empty() ? 0 : static_cast<int>(window_->Engine->Units.size());
    for (int row = 0; row < count; ++row) {
        if (hidden_.count(UnitIdAt(row)) == 0)
            continue;
        // A hidden unit stays visible in a list where it is the current row, as CurrentMoved keeps
        // it.
        for (const ListCommands &c : lists_)
            if (row != c.list->currentRow())
                c.list->setRowHidden(row, true);
    }
    UpdateCommands();
}

void OwnListCommands::ResultShown(bool isNumber) {
    numberShown_ = isNumber;
    // A non-number stops any pending record, so that result is never written.
    if (readOnly_ || !isNumber)
        pause_->stop();
    else
        pause_->start();
}

void OwnListCommands::RecordShown() {
    // Stopped so that a copy made before the pause ends is not written a second time when the
    // timer fires.
    pause_->stop();
    const QString input = w_.input->text().trimmed();
    const QString result = w_.result->text();
    // Records only a number shown for a non-empty input while both lists have a selection.
    if (readOnly_ || !numberShown_ || input.isEmpty() || result.isEmpty() ||
        w_.source->currentRow() < 0 || w_.target->currentRow() < 0)
        return;
    const metrivo::db::Conversion conversion{
        Utf8(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))),
        Utf8(w_.categories->currentText()),
        Utf8(w_.source->currentText()),
        Utf8(w_.target->currentText()),
        Utf8(input),
        Utf8(result)};
    metrivo::db::RecordConversion(DMMain->Database(), conversion);
}

void OwnListCommands::CopiedToClipboard() {
    const QString copied = QApplication::clipboard()->text();
    // Only a copy equal to the shown result counts; other clipboard changes are ignored.
    if (!copied.isEmpty() && copied == w_.result->text())
        RecordShown();
}

// --- Commands ------------------------------------------------------------------------------

void OwnListCommands::ScExecute(UnitListView *list) {
    const int id = CurrentUnit(list);
    if (readOnly_ || id < 0)
        return;
    // The change is made on a copy: an existing favourite is removed, a new one goes to the end,
    // and the whole list is written.
    std::vector<int> favourites = favourites_;
    if (const auto found = std::find(favourites.begin(), favourites.end(), id);
        found != favourites.end())
        favourites.erase(found);
    else
        favourites.push_back(id);
    metrivo::db::WriteFavourites(DMMain->Database(), categoryId_, favourites);
    // Both units are read before Reload runs, so each selection follows its unit to the unit's new
    // row.
    Reload(CurrentUnit(w_.source), CurrentUnit(w_.target));
}

void OwnListCommands::MoveFavourite(UnitListView *list, int step) {
    const int id = CurrentUnit(list);
    const auto found = std::find(favourites_.begin(), favourites_.end(), id);
    if (readOnly_ || found == favourites_.end())
        return;
    // For example, favourites {7, 4, 9} with unit 4 and step -1 give place 1, other 0, and so {4,
    // 7, 9}. The first favourite moved up or the last moved down does nothing.
    const auto place = found - favourites_.begin();
    const auto other = place + step;
    if (other < 0 || other >= static_cast<std::ptrdiff_t>(favourites_.size()))
        return;
    std::vector<int> favourites = favourites_;
    std::swap(favourites[static_cast<std::size_t>(place)],
              favourites[static_cast<std::size_t>(other)]);
    metrivo::db::WriteFavourites(DMMain->Database(), categoryId_, favourites);
    Reload(CurrentUnit(w_.source), CurrentUnit(w_.target));
}

void OwnListCommands::YcExecute(UnitListView *list) {
    const int id = CurrentUnit(list);
    // The category's base unit is never hidden.
    if (readOnly_ || id < 0 || id == base_)
        return;
    metrivo::db::HideUnit(DMMain->Database(), id);
    // The neighbour is found before Reload, while the rows still match the old list. It is -1 when
    // no other row is shown, and RowOf(-1) then selects no row.
    const int moved = UnitIdAt(Neighbour(list->currentRow(), id));
    const bool isSource = list == w_.source;
    // Only the list the command came from moves to the neighbour; the other list keeps its unit.
    Reload(isSource ? moved : CurrentUnit(w_.source), isSource ? CurrentUnit(w_.target) : moved);
    window_->FlatEdit1Change();
}

void OwnListCommands::XsqbExecute() {
    if (readOnly_)
        return;
    metrivo::db::ShowHiddenUnits(DMMain->Database(), categoryId_);
    Reload(CurrentUnit(w_.source), CurrentUnit(w_.target));
}

void OwnListCommands::LsExecute() {
    TFrmLs dialog(window_, ReadOnlyReason());
    // Nothing happens unless the dialog is accepted with a conversion chosen.
    if (dialog.exec() != TFrmLs::mrOk || !dialog.Chosen)
        return;
    const metrivo::db::Conversion &c = *dialog.Chosen;
    const QString problem = window_->PutBackConversion(
        QString::fromStdString(c.Category), QString::fromStdString(c.Source),
        QString::fromStdString(c.Target), QString::fromStdString(c.Input));
    // A non-empty text from PutBackConversion is a problem to show to the user.
    if (!problem.isEmpty())
        QMessageBox::information(window_, QStringLiteral("历史"), problem);
}

// --- Lists -----------------------------------------------------------------------------------

// A hidden unit shows while it is the list's selected unit, and goes when the list moves on.
void OwnListCommands::CurrentMoved(UnitListView *list, int current, int previous) {
    // The row being left is hidden again only if its unit is among the hidden ones.
    if (previous >= 0 && hidden_.count(UnitIdAt(previous)) > 0)
        list->setRowHidden(previous, true);
    if (current >= 0 && list->isRowHidden(current))
        list->setRowHidden(current, false);
    UpdateCommands();
}

void OwnListCommands::UpdateCommands() {
    for (const ListCommands &c : lists_) {
        const int id = CurrentUnit(c.list);
        const auto found = std::find(favourites_.begin(), favourites_.end(), id);
        const bool favourite = id >= 0 && found != favourites_.end();
        c.Sc->setChecked(favourite);
        c.Sc->setEnabled(!readOnly_ && id >= 0);
        // On at the ends too, where they do nothing: off, the list would take the key and
        // move its selection instead.
        c.Sy->setEnabled(!readOnly_ && favourite);
        c.Xy->setEnabled(!readOnly_ && favourite);
        c.Yc->setEnabled(!readOnly_ && id >= 0 && id != base_);
    }
    // Show all is on only while the category has hidden units.
    Xsqb->setEnabled(!readOnly_ && !hidden_.empty());
}

void OwnListCommands::Reload(int sourceUnit, int targetUnit) {
    window_->LoadUnits(window_->CurrentLbId);
    // The view's own signals are blocked while both selections are set.
    const QSignalBlocker block1(w_.source);
    const QSignalBlocker block2(w_.target);
    w_.source->setCurrentRow(RowOf(sourceUnit));
    w_.target->setCurrentRow(RowOf(targetUnit));
    UpdateCommands();
}

int OwnListCommands::UnitIdAt(int row) const {
    // Gives -1 for any row outside the engine's units; callers treat that as no unit.
    if (!window_->Engine)
        return -1; // the window has closed
    const auto &units = window_->Engine->Units;
    return row >= 0 && row < static_cast<int>(units.size())
               ? units.IdAt(static_cast<std::size_t>(row))
               : -1;
}

int OwnListCommands::CurrentUnit(const UnitListView *list) const {
    return UnitIdAt(list->currentRow());
}

int OwnListCommands::RowOf(int unitId) const {
    // A negative id stands for no unit and gives no row.
    if (unitId < 0 || !window_->Engine)
        return -1;
    return window_->Engine->Units.PositionOf(unitId);
}

// Looks first for a shown row below, then above, skipping the unit itself and any hidden units.
// For example, with rows 0 to 4 and row 3 hidden, hiding row 2 gives 4, and hiding row 4 gives 2.
int OwnListCommands::Neighbour(int row, int unitId) const {
    const int count = window_->Engine ? static_cast<int>(window_->Engine->Units.size()) : 0;
    const auto shown = [&](int r) {
        const int id = UnitIdAt(r);
        return id != unitId && hidden_.count(id) == 0;
    };
    for (int r = row + 1; r < count; ++r)
        if (shown(r))
            return r;
    for (int r = row - 1; r >= 0; --r)
        if (shown(r))
            return r;
    return -1;
}
