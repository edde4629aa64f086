#pragma once
// One unit as the unit database hands it out, and as the conversion engine holds it. Kept
// apart from the statements so that the engine can hold units without the database.

#include "ExactNumber.h"
#include "NumberText.h"

#include <optional>
#include <string>

namespace metrivo::db {

using exact::ScaleKind;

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
    mpq_class Offset{0};
    // False for a row read without its exact definition (Exact, Kind and Offset not yet
    // read; db::ReadUnitScale fills them). Kind is Plain whenever Factor is set.
    bool ScaleRead = true;

    // The general number text of the factor, as lists and messages show it; "" when NULL.
    std::string FactorText() const { return Factor ? GeneralNumberText(*Factor) : std::string(); }
};

} // namespace metrivo::db
