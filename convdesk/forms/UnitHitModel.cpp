/*
 * Backs the search result lists with two list models that hold only ranked hit records, or a count
 * of shown units, and build each row's text, tooltip and note on request from a NameIndex they do
 * not own. UnitHitModel has three modes, each entered through Reset inside a model reset: hits
 * pulled lazily from a UnitRanking, hits handed in whole, or every unit in index order. Fetch
 * extends the lazy modes, and the view drives it through canFetchMore and fetchMore. spans_ is
 * updated as rows arrive rather than by rescanning. CategoryHitModel is the plain counterpart with
 * no lazy fetching.
 */
#include "UnitHitModel.h"

#include "Pinyin.h"

#include <algorithm>

using metrivo::names::Rank;
using metrivo::names::RankedHit;

namespace {

// The note of a hit: the alias that found it, or the pinyin the text spelt.
QString NoteOf(const RankedHit &hit, const std::string &name,
               const std::vector<std::string> &aliases) {
    // An alias match wins over pinyin; Alias is the position in the unit's alias list, negative
    // when no alias matched.
    if (hit.Alias >= 0)
        return QString::fromStdString(aliases[static_cast<std::size_t>(hit.Alias)]);
    // For a pinyin match the note is the whole name spelt in pinyin; other ranks have no note.
    if (hit.Level == Rank::FullPinyin || hit.Level == Rank::PinyinInitials)
        return QString::fromStdString(metrivo::names::PinyinText(name));
    return {};
}

QString SearchTipOf(const RankedHit &hit, const QString &note) {
    // No note means no tip; otherwise the note is labelled as an alias or as pinyin.
    if (note.isEmpty())
        return {};
    return (hit.Alias >= 0 ? QStringLiteral("别名：") : QStringLiteral("拼音：")) + note;
}

} // namespace

UnitHitModel::UnitHitModel(QObject *parent) : QAbstractListModel(parent) {}

namespace {

// Hits listed at a search: a few screenfuls of the window. An index this small is ranked
// whole at once, which costs less than a screenful of a large one.
constexpr std::size_t kFirstHits = 100;
// Rows added at each fetchMore as the view scrolls to the end.
constexpr std::size_t kMoreHits = 200;
// An index of at most this many units is ranked or listed in full at the first fetch: 4,000 units
// show complete at once, while 6,000 start with kFirstHits rows.
constexpr std::size_t kRankWhole = 5000;

} // namespace

// Leaves index_, showCategory_ and searchTips_ as they are; callers wrap it in a model reset.
void UnitHitModel::Reset() {
    hits_.clear();
    ranking_.reset();
    all_ = false;
    allShown_ = 0;
    spans_ = false;
}

void UnitHitModel::SetIndex(const metrivo::names::NameIndex *index) {
    beginResetModel();
    index_ = index;
    Reset();
    endResetModel();
}

void UnitHitModel::Search(std::string_view text, metrivo::names::UnitRanking::Keep keep) {
    beginResetModel();
    Reset();
    if (index_) {
        ranking_ = std::make_unique<metrivo::names::UnitRanking>(*index_, text, std::move(keep));
        // announce is false because the whole reset is already being signalled to the views.
        Fetch(index_->Units().size() <= kRankWhole ? index_->Units().size() : kFirstHits, false);
    }
    endResetModel();
}

void UnitHitModel::SetHits(std::vector<RankedHit> hits) {
    beginResetModel();
    Reset();
    hits_ = std::move(hits);
    // Hits given whole are scanned from row 0; with no ranking they count as complete and never
    // fetch more.
    NoteCategories(0);
    endResetModel();
}

void UnitHitModel::ShowAll() {
    beginResetModel();
    Reset();
    // Without an index the model stays empty and outside all mode.
    all_ = index_ != nullptr;
    if (all_)
        Fetch(index_->Units().size() <= kRankWhole ? index_->Units().size() : kFirstHits, false);
    endResetModel();
}

void UnitHitModel::Fetch(std::size_t count, bool announce) {
    // New rows run from first to first+added-1: with 100 rows and 200 added, rows 100 to 299 are
    // announced.
    const int first = rowCount();
    std::size_t added = 0;
    if (all_) {
        // Clamped to the units not yet shown, so the last fetch may add fewer than count, and none
        // once all are shown.
        added = std::min(count, index_->Units().size() - allShown_);
        if (announce && added > 0)
            beginInsertRows({}, first, first + static_cast<int>(added) - 1);
        allShown_ += added;
    } else if (ranking_) {
        std::vector<RankedHit> more;
        // beginInsertRows is called before hits_ grows, while rowCount still gives the old count.
        added = ranking_->Next(more, count);
        if (announce && added > 0)
            beginInsertRows({}, first, first + static_cast<int>(added) - 1);
        hits_.insert(hits_.end(), more.begin(), more.end());
        // Dropping the finished ranking makes Complete true and canFetchMore false.
        if (ranking_->Done())
            ranking_.reset();
    }
    // Before the rows are announced: whoever hears of them asks whether they span.
    NoteCategories(first);
    if (announce && added > 0)
        endInsertRows();
}

void UnitHitModel::NoteCategories(int first) {
    const int rows = rowCount();
    // Fewer than two rows cannot span, and once spans_ is set later calls return at once.
    if (rows < 2 || spans_)
        return;
    const int category = UnitAt(0)->CategoryId;
    // Only rows from first on are compared with row 0, so earlier rows are not scanned again;
    // starting at least at 1 skips comparing row 0 with itself.
    for (int row = std::max(first, 1); row < rows && !spans_; ++row)
        spans_ = UnitAt(row)->CategoryId != category;
}

bool UnitHitModel::canFetchMore(const QModelIndex &parent) const {
    return !parent.isValid() && !Complete();
}

void UnitHitModel::fetchMore(const QModelIndex &parent) {
    if (!parent.isValid())
        Fetch(kMoreHits, true);
}

bool UnitHitModel::Complete() const {
    // In all mode complete once every unit is shown; otherwise once no ranking remains.
    return all_ ? allShown_ >= index_->Units().size() : !ranking_;
}

int UnitHitModel::KnownCount() const {
    if (all_)
        return static_cast<int>(index_->Units().size());
    // While a ranking still runs the total is unknown, hence -1.
    return Complete() ? rowCount() : -1;
}

void UnitHitModel::SetShowCategory(bool show) {
    if (show == showCategory_)
        return;
    showCategory_ = show;
    // Only the display text depends on the flag, so only DisplayRole is signalled.
    if (rowCount() > 0)
        emit dataChanged(index(0), index(rowCount() - 1), {Qt::DisplayRole});
}

const metrivo::names::UnitEntry *UnitHitModel::UnitAt(int row) const {
    if (!index_ || row < 0 || row >= rowCount())
        return nullptr;
    const std::size_t at = static_cast<std::size_t>(row);
    // In all mode the row is the unit's position in the index; otherwise the hit's Index points
    // into Units().
    return &index_->Units()[all_ ? at : hits_[at].Index];
}

int UnitHitModel::rowCount(const QModelIndex &parent) const {
    if (parent.isValid() || !index_)
        return 0;
    return static_cast<int>(all_ ? allShown_ : hits_.size());
}

QVariant UnitHitModel::data(const QModelIndex &index, int role) const {
    const metrivo::names::UnitEntry *unit = UnitAt(index.row());
    if (!unit)
        return {};
    const std::size_t row = static_cast<std::size_t>(index.row());
    switch (role) {
    case Qt::DisplayRole: {
        const QString name = QString::fromStdString(unit->Name);
        return showCategory_ ? name + QStringLiteral("（") +
                                   QString::fromStdString(unit->CategoryName) + QStringLiteral("）")
                             : name;
    }
    case Qt::ToolTipRole: {
        // All mode keeps no hit records, so rows there have no tip or note.
        if (all_)
            return {};
        const RankedHit &hit = hits_[row];
        if (searchTips_)
            return SearchTipOf(hit, NoteOf(hit, unit->Name, index_->AliasesOf(hit.Index)));
        // The alias that found the unit, where one did: "千米：km".
        if (hit.Alias < 0)
            return {};
        return QString::fromStdString(unit->Name) + QStringLiteral("：") +
               QString::fromStdString(
                   index_->AliasesOf(hit.Index)[static_cast<std::size_t>(hit.Alias)]);
    }
    case NoteRole:
        if (all_)
            return {};
        return NoteOf(hits_[row], unit->Name, index_->AliasesOf(hits_[row].Index));
    case UnitNameRole:
        return QString::fromStdString(unit->Name);
    case CategoryNameRole:
        return QString::fromStdString(unit->CategoryName);
    default:
        return {};
    }
}

CategoryHitModel::CategoryHitModel(QObject *parent) : QAbstractListModel(parent) {}

void CategoryHitModel::SetIndex(const metrivo::names::NameIndex *index) {
    beginResetModel();
    index_ = index;
    hits_.clear();
    all_ = false;
    endResetModel();
}

void CategoryHitModel::SetHits(std::vector<RankedHit> hits) {
    beginResetModel();
    hits_ = std::move(hits);
    all_ = false;
    endResetModel();
}

void CategoryHitModel::ShowAll() {
    beginResetModel();
    hits_.clear();
    all_ = index_ != nullptr;
    endResetModel();
}

const metrivo::names::CategoryEntry *CategoryHitModel::CategoryAt(int row) const {
    if (!index_ || row < 0 || row >= rowCount())
        return nullptr;
    const std::size_t at = static_cast<std::size_t>(row);
    // In all mode the row is the category's position; otherwise the hit's Index points into
    // Categories().
    return &index_->Categories()[all_ ? at : hits_[at].Index];
}

int CategoryHitModel::rowCount(const QModelIndex &parent) const {
    if (parent.isValid() || !index_)
        return 0;
    return static_cast<int>(all_ ? index_->Categories().size() : hits_.size());
}

QVariant CategoryHitModel::data(const QModelIndex &index, int role) const {
    const metrivo::names::CategoryEntry *category = CategoryAt(index.row());
    if (!category)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return QString::fromStdString(category->Name);
    case Qt::ToolTipRole:
    case NoteRole: {
        if (all_)
            return {};
        const RankedHit &hit = hits_[static_cast<std::size_t>(index.row())];
        // The tooltip and NoteRole come from the same note; categories pass an empty alias list.
        const QString note = NoteOf(hit, category->Name, {});
        return role == NoteRole ? QVariant(note) : QVariant(SearchTipOf(hit, note));
    }
    default:
        return {};
    }
}
