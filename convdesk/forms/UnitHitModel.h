#pragma once
// The units a search text finds, as a list model over the ranked hits of the name index:
// one small record per hit and each line's text made only when a view shows it, so a text
// that finds every one of 100,000 units costs no item per unit. The hits are ranked as the
// list needs them: a screenful at first, more as the view scrolls to its end (fetchMore).

#include "NameIndex.h"

#include <QAbstractListModel>

#include <memory>
#include <string_view>
#include <vector>

class UnitHitModel : public QAbstractListModel {
    Q_OBJECT
public:
    // The roles beside Qt::DisplayRole ("千米（长度）"): the unit's name and its category's.
    // NoteRole: what the text matched where the name does not show it (an alias, the pinyin).
    enum Role { UnitNameRole = Qt::UserRole + 1, CategoryNameRole, NoteRole };

    explicit UnitHitModel(QObject *parent = nullptr);

    // The index the hits point into; it must outlive the model's use of it. Clears the hits.
    void SetIndex(const metrivo::names::NameIndex *index);
    // Ranks the units for the text (blank: no hits), listing those `keep` accepts (all
    // when empty). Only the first hits are ranked now, the rest as the view fetches them.
    void Search(std::string_view text, metrivo::names::UnitRanking::Keep keep = {});
    // Takes hits ranked elsewhere (a filtered RankUnits).
    void SetHits(std::vector<metrivo::names::RankedHit> hits);
    // Every unit in the index's order, without a record per unit, listed as the view asks.
    void ShowAll();
    // Whether each line names the unit's category: by default always.
    void SetShowCategory(bool show);
    // Whether the hits listed so far span more than one category.
    bool SpansCategories() const { return spans_; }
    // Whether every hit is listed; false while more may come as the view scrolls.
    bool Complete() const;
    // How many hits there are in all where that is known without ranking them (every
    // unit shown, or every hit listed); -1 otherwise.
    int KnownCount() const;

    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;
    // Tool tips in the search windows' words ("别名：公里", "拼音：qian mi") instead of
    // "千米：公里"; NoteRole is filled either way.
    void SetSearchTips(bool on) { searchTips_ = on; }

    // The ranked hits; empty while every unit is shown.
    const std::vector<metrivo::names::RankedHit> &Hits() const { return hits_; }
    // The unit of a row, nullptr outside the hits.
    const metrivo::names::UnitEntry *UnitAt(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    void Reset();
    // Lists up to `count` more hits (units, while every unit is shown).
    void Fetch(std::size_t count, bool announce);
    void NoteCategories(int first);

    const metrivo::names::NameIndex *index_ = nullptr;
    std::vector<metrivo::names::RankedHit> hits_;
    std::unique_ptr<metrivo::names::UnitRanking> ranking_;
    bool all_ = false;
    std::size_t allShown_ = 0; // units listed while every unit is shown
    bool spans_ = false;
    bool showCategory_ = true;
    bool searchTips_ = false;
};

// The categories a search text finds, as a list model over the ranked hits.
class CategoryHitModel : public QAbstractListModel {
    Q_OBJECT
public:
    static constexpr int NoteRole = UnitHitModel::NoteRole;

    explicit CategoryHitModel(QObject *parent = nullptr);

    // The index the hits point into; it must outlive the model's use of it.
    void SetIndex(const metrivo::names::NameIndex *index);
    void SetHits(std::vector<metrivo::names::RankedHit> hits);
    // Every category in the index's order.
    void ShowAll();
    // The category of a row, nullptr outside the hits.
    const metrivo::names::CategoryEntry *CategoryAt(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    const metrivo::names::NameIndex *index_ = nullptr;
    std::vector<metrivo::names::RankedHit> hits_;
    bool all_ = false;
};
