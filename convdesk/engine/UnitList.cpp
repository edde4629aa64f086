/*
 * Holds a category's units either as a plain vector or, when built from ids and a reader, as ids
 * plus pages of kPageRows rows that are read on first use and cached in pages_. Every row access
 * goes through operator[], which for a paged list calls Page, and Page calls the reader at most
 * once per page. Copying duplicates the pages already read. push_back first turns a paged list
 * into a plain one.
 */
#include "UnitList.h"

#include <algorithm>

namespace metrivo {

UnitList::UnitList(std::vector<int> ids, RowReader reader)
    : ids_(std::move(ids)), reader_(std::move(reader)),
      pages_((ids_.size() + kPageRows - 1) / kPageRows) {}

UnitList::UnitList(const UnitList &other)
    : rows_(other.rows_), ids_(other.ids_), reader_(other.reader_), pages_(other.pages_.size()) {
    // Read pages are copied deeply, so the copy's rows never alias the original's.
    for (std::size_t i = 0; i < pages_.size(); ++i)
        if (other.pages_[i])
            pages_[i] = std::make_unique<std::vector<Unit>>(*other.pages_[i]);
}

UnitList &UnitList::operator=(const UnitList &other) {
    if (this != &other)
        *this = UnitList(other);
    return *this;
}

UnitList::Unit &UnitList::operator[](std::size_t index) const {
    if (!paged())
        return const_cast<Unit &>(rows_[index]);
    // Index 130 maps to page 2, row 2 of that page.
    return Page(index / kPageRows)[index % kPageRows];
}

std::vector<UnitList::Unit> &UnitList::Page(std::size_t page) const {
    if (pages_[page])
        return *pages_[page];
    const std::size_t first = page * kPageRows;
    const std::vector<int> ids(
        ids_.begin() + static_cast<std::ptrdiff_t>(first),
        ids_.begin() + static_cast<std::ptrdiff_t>(std::min(first + kPageRows, ids_.size())));
    // Nothing is stored before this call returns, so a throwing reader leaves the page unread.
    std::vector<Unit> read = reader_(ids);
    auto rows = std::make_unique<std::vector<Unit>>(ids.size());
    for (std::size_t i = 0; i < ids.size(); ++i) {
        Unit &row = (*rows)[i];
        // The reader may return rows in any order, so each id is looked up in what came back.
        const auto found = std::find_if(read.begin(), read.end(),
                                        [&](const Unit &unit) { return unit.Id == ids[i]; });
        if (found != read.end()) {
            row = std::move(*found);
        } else {
            row.Id = ids[i];
            row.ScaleRead = true; // nothing to read either
        }
    }
    // The page is cached only once all of its rows are built.
    pages_[page] = std::move(rows);
    return *pages_[page];
}

int UnitList::PositionOf(int id) const {
    for (std::size_t i = 0; i < size(); ++i)
        if (IdAt(i) == id)
            return static_cast<int>(i);
    return -1;
}

void UnitList::push_back(Unit row) {
    if (paged()) {
        // Moving each row out through operator[] reads every page that is still unread.
        std::vector<Unit> whole;
        whole.reserve(ids_.size() + 1);
        for (std::size_t i = 0; i < ids_.size(); ++i)
            whole.push_back(std::move((*this)[i]));
        *this = UnitList(std::move(whole));
    }
    rows_.push_back(std::move(row));
}

} // namespace metrivo
