#pragma once
// The units of a category in the lists' order, as the engine holds them. Either every row is
// at hand (a vector), or only the ids are, and a row is read with its page of neighbours when
// something first asks for it: a category of thousands of units then costs its ids at a
// switch, and the rows the window shows.

#include "UnitRow.h"

#include <cstddef>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <vector>

namespace metrivo {

class UnitList {
public:
    using Unit = db::UnitRow;
    // The rows of the ids asked for, in any order; an id without a row is left out. Throws
    // what the reading throws (nothing is kept then, and the next ask reads again).
    using RowReader = std::function<std::vector<Unit>(const std::vector<int> &ids)>;
    static constexpr std::size_t kPageRows = 64;

    UnitList() = default;
    UnitList(std::vector<Unit> rows) : rows_(std::move(rows)) {}
    UnitList(std::initializer_list<Unit> rows) : rows_(rows) {}
    // Rows read through reader as they are asked for; ids in the lists' order.
    UnitList(std::vector<int> ids, RowReader reader);
    UnitList(const UnitList &other);
    UnitList &operator=(const UnitList &other);
    UnitList(UnitList &&) noexcept = default;
    UnitList &operator=(UnitList &&) noexcept = default;

    std::size_t size() const { return paged() ? ids_.size() : rows_.size(); }
    bool empty() const { return size() == 0; }
    // Reads the row's page when it is not read yet. A row gone from the database since the
    // ids were read is its id with an empty name and no factor: it converts to nothing.
    Unit &operator[](std::size_t index) const;
    Unit &front() const { return (*this)[0]; }
    Unit &back() const { return (*this)[size() - 1]; }
    // Without reading the row.
    int IdAt(std::size_t index) const { return paged() ? ids_[index] : rows_[index].Id; }
    // The first position of the id; -1 when none. Reads no row.
    int PositionOf(int id) const;
    // Makes every row present, then appends (a list read whole stays whole).
    void push_back(Unit row);

    template <bool Const> class Iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = Unit;
        using difference_type = std::ptrdiff_t;
        using reference = std::conditional_t<Const, const Unit &, Unit &>;
        using pointer = std::conditional_t<Const, const Unit *, Unit *>;
        Iterator() = default;
        Iterator(const UnitList *list, std::size_t at) : list_(list), at_(at) {}
        reference operator*() const { return (*list_)[at_]; }
        pointer operator->() const { return &(*list_)[at_]; }
        reference operator[](difference_type n) const { return (*list_)[at_ + n]; }
        Iterator &operator++() { return ++at_, *this; }
        Iterator operator++(int) { return Iterator(list_, at_++); }
        Iterator &operator--() { return --at_, *this; }
        Iterator operator--(int) { return Iterator(list_, at_--); }
        Iterator &operator+=(difference_type n) { return at_ += n, *this; }
        Iterator &operator-=(difference_type n) { return at_ -= n, *this; }
        friend Iterator operator+(Iterator i, difference_type n) { return i += n; }
        friend Iterator operator+(difference_type n, Iterator i) { return i += n; }
        friend Iterator operator-(Iterator i, difference_type n) { return i -= n; }
        friend difference_type operator-(const Iterator &a, const Iterator &b) {
            return static_cast<difference_type>(a.at_) - static_cast<difference_type>(b.at_);
        }
        friend auto operator<=>(const Iterator &a, const Iterator &b) { return a.at_ <=> b.at_; }
        friend bool operator==(const Iterator &a, const Iterator &b) { return a.at_ == b.at_; }

    private:
        const UnitList *list_ = nullptr;
        std::size_t at_ = 0;
    };
    using iterator = Iterator<false>;
    using const_iterator = Iterator<true>;
    iterator begin() { return {this, 0}; }
    iterator end() { return {this, size()}; }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size()}; }

private:
    bool paged() const { return static_cast<bool>(reader_); }
    std::vector<Unit> &Page(std::size_t page) const;

    std::vector<Unit> rows_;
    std::vector<int> ids_;
    RowReader reader_;
    // The pages read; their rows never move, so a row handed out stays where it is.
    mutable std::vector<std::unique_ptr<std::vector<Unit>>> pages_;
};

} // namespace metrivo
