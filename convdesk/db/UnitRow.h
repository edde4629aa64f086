#pragma once
// One unit as the unit database hands it out, and as the conversion engine holds it. Kept
// apart from the statements so that the engine can hold units without the database.

#include "ExactNumber.h"
#include "NumberText.h"

#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

namespace metrivo::db {

using exact::ScaleKind;

// A rational that is zero until a value is stored: a GMP rational allocates on creation, and
// all but a few units have no offset, so a category of thousands of rows allocates none.
class OptionalRational {
public:
    OptionalRational() = default;
    OptionalRational(const OptionalRational &other)
        : value_(other.value_ ? std::make_unique<mpq_class>(*other.value_) : nullptr) {}
    OptionalRational(OptionalRational &&) noexcept = default;
    OptionalRational &operator=(const OptionalRational &other) {
        if (this != &other)
            value_ = other.value_ ? std::make_unique<mpq_class>(*other.value_) : nullptr;
        return *this;
    }
    OptionalRational &operator=(OptionalRational &&) noexcept = default;
    // Any rational value or GMP expression.
    template <class T>
    requires(!std::is_same_v<std::remove_cvref_t<T>, OptionalRational> &&
             std::is_constructible_v<mpq_class, T>) OptionalRational &
    operator=(T &&value) {
        value_ = std::make_unique<mpq_class>(std::forward<T>(value));
        return *this;
    }

    const mpq_class &Value() const { return value_ ? *value_ : Zero(); }
    operator const mpq_class &() const { return Value(); }

    friend bool operator==(const OptionalRational &a, const OptionalRational &b) {
        return a.Value() == b.Value();
    }
    template <class T>
    requires(!std::is_same_v<std::remove_cvref_t<T>, OptionalRational>) friend bool
    operator==(const OptionalRational &a, const T &b) {
        return a.Value() == b;
    }

private:
    static const mpq_class &Zero() {
        static const mpq_class zero(0);
        return zero;
    }
    std::unique_ptr<mpq_class> value_;
};

struct UnitRow {
    int Id = 0;
    std::string Name;
    // JBBZ exactly as stored, every bit of the double; nothing when the column is NULL.
    // Computations use this value, never its 15-digit text.
    std::optional<double> Factor;
    // The exact factor of which Factor is the nearest double, when the database holds one
    // (table DWJQ); read once at load. With both units' exact factors a conversion is exact.
    std::optional<ExactFactor> Exact{};
    // How the value maps onto the base unit (DWJQ.LX). A unit of another kind than Plain has
    // a NULL JBBZ and converts only through Exact (with Offset for an Offset unit).
    ScaleKind Kind = ScaleKind::Plain;
    OptionalRational Offset;
    // False for a row read without its exact definition (Exact, Kind and Offset not yet
    // read; db::ReadUnitScale fills them). Kind is Plain whenever Factor is set.
    bool ScaleRead = true;

    // The general number text of the factor, as lists and messages show it; "" when NULL.
    std::string FactorText() const { return Factor ? GeneralNumberText(*Factor) : std::string(); }
};

} // namespace metrivo::db
