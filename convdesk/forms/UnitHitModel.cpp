#include "UnitHitModel.h"

UnitHitModel::UnitHitModel(QObject *parent) : QAbstractListModel(parent) {}

void UnitHitModel::SetIndex(const metrivo::names::NameIndex *index) {
    beginResetModel();
    index_ = index;
    hits_.clear();
    endResetModel();
}

void UnitHitModel::Search(std::string_view text) {
    beginResetModel();
    hits_.clear();
    if (index_)
        hits_ = index_->RankUnits(text);
    endResetModel();
}

void UnitHitModel::SetShowCategory(bool show) {
    if (show == showCategory_)
        return;
    showCategory_ = show;
    if (!hits_.empty())
        emit dataChanged(index(0), index(rowCount() - 1), {Qt::DisplayRole});
}

const metrivo::names::UnitEntry *UnitHitModel::UnitAt(int row) const {
    if (!index_ || row < 0 || static_cast<std::size_t>(row) >= hits_.size())
        return nullptr;
    return &index_->Units()[hits_[static_cast<std::size_t>(row)].Index];
}

int UnitHitModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : static_cast<int>(hits_.size());
}

QVariant UnitHitModel::data(const QModelIndex &index, int role) const {
    const metrivo::names::UnitEntry *unit = UnitAt(index.row());
    if (!unit)
        return {};
    switch (role) {
    case Qt::DisplayRole: {
        const QString name = QString::fromStdString(unit->Name);
        return showCategory_ ? name + QStringLiteral("（") +
                                   QString::fromStdString(unit->CategoryName) + QStringLiteral("）")
                             : name;
    }
    case Qt::ToolTipRole: {
        // The alias that found the unit, where one did: "千米：km".
        const auto &hit = hits_[static_cast<std::size_t>(index.row())];
        if (hit.Alias < 0)
            return {};
        return QString::fromStdString(unit->Name) + QStringLiteral("：") +
               QString::fromStdString(
                   index_->AliasesOf(hit.Index)[static_cast<std::size_t>(hit.Alias)]);
    }
    case UnitNameRole:
        return QString::fromStdString(unit->Name);
    case CategoryNameRole:
        return QString::fromStdString(unit->CategoryName);
    default:
        return {};
    }
}
