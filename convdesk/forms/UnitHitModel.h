#pragma once
// The units a search text finds, as a list model over the ranked hits of the name index:
// one small record per hit and each line's text made only when a view shows it, so a text
// that finds every one of 100,000 units costs no item per unit.

#include "NameIndex.h"

#include <QAbstractListModel>

#include <string_view>
#include <vector>

class UnitHitModel : public QAbstractListModel {
    Q_OBJECT
public:
    // The roles beside Qt::DisplayRole ("千米（长度）"): the unit's name and its category's.
    enum Role { UnitNameRole = Qt::UserRole + 1, CategoryNameRole };

    explicit UnitHitModel(QObject *parent = nullptr);

    // The index the hits point into; it must outlive the model's use of it. Clears the hits.
    void SetIndex(const metrivo::names::NameIndex *index);
    // Ranks the units for the text (blank: no hits).
    void Search(std::string_view text);
    // Whether each line names the unit's category: by default always.
    void SetShowCategory(bool show);

    const std::vector<metrivo::names::RankedHit> &Hits() const { return hits_; }
    // The unit of a row, nullptr outside the hits.
    const metrivo::names::UnitEntry *UnitAt(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    const metrivo::names::NameIndex *index_ = nullptr;
    std::vector<metrivo::names::RankedHit> hits_;
    bool showCategory_ = true;
};
