/*
 * Builds a category's mixed-list targets and the proxy model that lists them after the unit names.
 * LoadMixedTargets matches each stored list's unit ids against the engine's units and turns each
 * fully matched list into a MixedTarget. MixedAnswer reads a value of the source unit and formats
 * it with FormatMixed over the target's units. MixedTargetModel chains the shared unit-name model
 * with its own string list, which SetLists fills, so any row past the unit names is a mixed list.
 */
#include "MixedTargets.h"

#include "MixedLists.h"
#include "NumberText.h"

#include <QFont>
#include <QStringListModel>

#include <unordered_map>

namespace metrivo::mixed {

std::vector<MixedTarget> LoadMixedTargets(db::TDMMain &dm, int categoryId, const UnitList &units) {
    std::vector<MixedTarget> targets;
    const auto lists = db::SelectMixedLists(dm.Database(), categoryId);
    if (lists.empty())
        return targets; // most categories: no look-up of every unit by id
    // Only the ids the lists name are looked for, in one pass over the ids: only the rows
    // found are read.
    std::unordered_map<int, const db::UnitRow *> byId;
    // Every id that any list names gets one entry with a null row. An id named twice keeps a
    // single key.
    for (const db::StoredMixedList &list : lists)
        for (const int id : list.UnitIds)
            byId.emplace(id, nullptr);
    for (std::size_t i = 0; i < units.size(); ++i)
        if (const auto wanted = byId.find(units.IdAt(i)); wanted != byId.end())
            wanted->second = &units[i];
    for (const db::StoredMixedList &list : lists) {
        MixedTarget target;
        for (const int id : list.UnitIds)
            if (const auto found = byId.find(id); found != byId.end() && found->second)
                target.Units.push_back(*found->second);
        // A list is dropped when one of its ids found no unit or when it has fewer than two units.
        // For example, ids {3, 9, 12} with 9 absent give two units against three ids, so that list
        // is skipped.
        if (target.Units.size() != list.UnitIds.size() || target.Units.size() < 2)
            continue;
        target.Name = MixedListName(target.Units);
        targets.push_back(std::move(target));
    }
    return targets;
}

std::optional<std::string> MixedAnswer(std::string_view input, const db::UnitRow &source,
                                       const MixedTarget &target) {
    const auto value = exact::ReadDecimal(TrimControl(input));
    // An empty trimmed text gives nothing even when ReadDecimal accepts it.
    if (!value || TrimControl(input).empty())
        return std::nullopt;
    return FormatMixed(AmountOf(*value, source), target.Units);
}

std::string MixedAnswer(const mpq_class &value, const db::UnitRow &source,
                        const MixedTarget &target) {
    return FormatMixed(AmountOf(value, source), target.Units);
}

} // namespace metrivo::mixed

MixedTargetModel::MixedTargetModel(QAbstractItemModel *unitNames, QObject *parent)
    : QConcatenateTablesProxyModel(parent), unitNames_(unitNames),
      listNames_(new QStringListModel(this)) {
    // Unit names come first and list names after them: data() relies on this order when it takes
    // each row past the unit count as a list.
    addSourceModel(unitNames_);
    addSourceModel(listNames_);
}

void MixedTargetModel::SetLists(const std::vector<metrivo::mixed::MixedTarget> &lists) {
    QStringList names;
    for (const auto &list : lists)
        names.append(QString::fromStdString(list.Name));
    listNames_->setStringList(names);
}

QModelIndex MixedTargetModel::index(int row, int column, const QModelIndex &parent) const {
    return row >= 0 && column >= 0 && !parent.isValid() && row < rowCount() &&
                   column < columnCount()
               ? createIndex(row, column)
               : QModelIndex();
}

QVariant MixedTargetModel::data(const QModelIndex &index, int role) const {
    // Rows from unitNames_->rowCount() on come from listNames_. With 40 unit names, row 40 is the
    // first mixed list and is drawn in an italic default font.
    if (role == Qt::FontRole && index.row() >= unitNames_->rowCount()) {
        QFont font;
        font.setItalic(true);
        return font;
    }
    return QConcatenateTablesProxyModel::data(index, role);
}
