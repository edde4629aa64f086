/*
 * Reads a unit database's whole catalogue for export and restore, and writes the unit rows an
 * import produces. ReadStoredCatalogue reads the categories first and indexes them by LBID. It
 * then reads every alias, then every unit joined to its DWJQ row where that table exists, and
 * finally each category's mixed lists. FillScale gives each unit an exact scale: the DWJQ
 * definition when ReadScale yields one, else the exact value of the shortest decimal of JBBZ. The
 * writers keep JBBZ and DWJQ in step: JBBZ holds the nearest double for a plain unit and NULL for
 * any other kind.
 */
#include "TransferStatements.h"

#include "AliasStatements.h"
#include "ExactFactors.h"
#include "MixedLists.h"
#include "Schema.h"
#include "Statements.h"
#include "UnitRow.h"

#include <charconv>
#include <map>

namespace metrivo::db {

namespace {

// The unit's scale as a conversion sees it (ReadScale), else the exact value of its JBBZ.
void FillScale(StoredUnit &unit, const std::string &factorText, int kind,
               const std::string &offsetText) {
    // A scratch row carrying only the stored JBBZ lets ReadScale judge the DWJQ text, kind and
    // offset the same way it does for a conversion.
    UnitRow row;
    row.Factor = unit.Factor;
    ReadScale(row, factorText, kind, offsetText);
    // An exact definition from DWJQ wins, with its kind and offset.
    if (row.Exact) {
        unit.Scale = exact::UnitScale{row.Kind, *row.Exact, row.Offset};
        return;
    }
    // With no exact definition and a NULL JBBZ, Scale stays empty: no factor converts this unit.
    if (!row.Factor)
        return;
    // Reading the shortest decimal as a ratio keeps the value that was meant. A stored 0.3048
    // becomes "0.3048" and then 3048/10000, not the double's binary fraction. If FromRatioText
    // yields nothing, Scale stays empty.
    if (auto exactValue = ExactFactor::FromRatioText(ShortestDecimal(*row.Factor))) {
        unit.Scale = exact::UnitScale{ScaleKind::Plain, *std::move(exactValue), 0};
        unit.ScaleFromDouble = true;
    }
}

// Groups the aliases by DWID, each unit's list in rowid order. A database without DWBM gives an
// empty map.
std::map<int, std::vector<std::string>> ReadAliases(Connection &c) {
    std::map<int, std::vector<std::string>> aliases;
    if (!TableExists(c, "DWBM"))
        return aliases;
    Statement s(c, "select DWID, BM from DWBM order by rowid");
    while (s.Step())
        aliases[static_cast<int>(s.ColumnInt(0))].push_back(s.ColumnText(1));
    return aliases;
}

} // namespace

// to_chars with no format writes the shortest text that reads back as the same double, so 1e-05
// comes out as "1e-05". 64 bytes hold any double.
std::string ShortestDecimal(double value) {
    char buffer[64];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return std::string(buffer, end);
}

std::vector<StoredCategory> ReadStoredCatalogue(Connection &connection) {
    std::vector<StoredCategory> categories;
    // Maps an LBID to its index in categories, so a unit row finds its category without a search.
    std::map<int, std::size_t> byId;
    {
        // Categories with a NULL name are left out, and so are their units below, because byId has
        // no entry for them.
        Statement s(connection, "select LBID, LBMC from LB where LBMC is not null order by LBID");
        while (s.Step()) {
            byId[static_cast<int>(s.ColumnInt(0))] = categories.size();
            categories.push_back({static_cast<int>(s.ColumnInt(0)), s.ColumnText(1), {}, {}});
        }
    }
    auto aliases = ReadAliases(connection);
    // Without DWJQ the query selects '', 0 and '' in its place, so the column positions stay the
    // same and FillScale falls back to JBBZ.
    const bool exact = HasExactFactorTable(connection);
    Statement s(connection,
                std::string("select DW.DWID, DW.DWMC, DW.SSLBID, DW.JBBZ, DW.Jbdw, DW.DYJLDWID, ") +
                    (exact ? "DWJQ.JQBZ, DWJQ.LX, DWJQ.PY from DW left join DWJQ on "
                             "DWJQ.DWID = DW.DWID "
                           : "'', 0, '' from DW ") +
                    "where DW.DWMC is not null order by DW.DWID");
    while (s.Step()) {
        // SSLBID is column 2. A unit whose category is not in byId is skipped.
        const auto category = byId.find(static_cast<int>(s.ColumnInt(2)));
        if (category == byId.end())
            continue; // the data-version row, or a unit whose category is gone
        StoredUnit unit;
        unit.Id = static_cast<int>(s.ColumnInt(0));
        unit.Name = s.ColumnText(1);
        if (!s.IsNull(3))
            unit.Factor = s.ColumnDouble(3);
        // Jbdw counts as set only when it is not NULL and not zero.
        unit.IsBase = !s.IsNull(4) && s.ColumnInt(4) != 0;
        if (!s.IsNull(5))
            unit.ReferenceId = static_cast<int>(s.ColumnInt(5));
        // A NULL DWJQ.LX, which a unit without a DWJQ row gets from the left join, is passed as
        // kind 0.
        FillScale(unit, s.ColumnText(6), s.IsNull(7) ? 0 : static_cast<int>(s.ColumnInt(7)),
                  s.ColumnText(8));
        if (const auto found = aliases.find(unit.Id); found != aliases.end())
            unit.Aliases = std::move(found->second);
        // Units arrive in DWID order. For DWID 3, 5 (base), 7 this gives 5, 3, 7: the base unit is
        // inserted at the front and the others are appended.
        auto &units = categories[category->second].Units;
        // The first base unit leads; a second one (a damaged category) counts as a unit.
        if (unit.IsBase && (units.empty() || !units.front().IsBase))
            units.insert(units.begin(), std::move(unit));
        else
            units.push_back(std::move(unit));
    }
    // One mixed-list query per category, after all units are read; only the unit ids of each list
    // are kept.
    for (auto &category : categories)
        for (auto &list : SelectMixedLists(connection, category.Id))
            category.MixedLists.push_back(std::move(list.UnitIds));
    return categories;
}

// A category's own entry has the unit name "". The set drops duplicate pairs, so two units with
// the same name in one category give one entry.
UnitNames ReadUnitNames(Connection &connection) {
    UnitNames names;
    Statement s(connection, "select LBMC from LB where LBMC is not null");
    while (s.Step())
        names.emplace(s.ColumnText(0), std::string());
    Statement u(connection, "select LB.LBMC, DW.DWMC from DW, LB where DW.SSLBID = LB.LBID "
                            "and LB.LBMC is not null and DW.DWMC is not null");
    while (u.Step())
        names.emplace(u.ColumnText(0), u.ColumnText(1));
    return names;
}

// Returns nothing when GXJL is missing, but an empty set when the table is present and empty.
// Callers can tell the two cases apart.
std::optional<UnitNames> ReadOfferedNames(Connection &connection) {
    if (!TableExists(connection, "GXJL"))
        return std::nullopt;
    UnitNames names;
    Statement s(connection, "select LBMC, DWMC from GXJL");
    while (s.Step())
        names.emplace(s.ColumnText(0), s.ColumnText(1));
    return names;
}

namespace {

// JBBZ as the DWJQ header asks: the nearest double for a plain unit, else NULL.
std::optional<double> StoredFactor(const exact::UnitScale &scale) {
    // Offset and reciprocal units get NULL, since no single double multiplies out their value.
    return scale.Kind == ScaleKind::Plain ? scale.Factor.NearestDouble() : std::nullopt;
}

} // namespace

int InsertImportedUnit(Connection &connection, int categoryId, const std::string &name, bool isBase,
                       const exact::UnitScale &scale) {
    // The new unit has no reference unit. Its DWJQ row is written next, under the DWID that
    // InsertUnit returned.
    const int id =
        InsertUnit(connection, name, categoryId, StoredFactor(scale), isBase, std::nullopt);
    WriteUnitScale(connection, id, scale);
    return id;
}

void ReplaceUnitScale(Connection &connection, int unitId, const exact::UnitScale &scale) {
    // JBBZ is rewritten before DWJQ so that both follow the same scale. A non-plain scale sets
    // JBBZ to NULL.
    Statement(connection, "update DW set JBBZ = ? where DWID = ?")
        .Bind(StoredFactor(scale), unitId)
        .Run();
    WriteUnitScale(connection, unitId, scale);
}

void EnsureTransferTables(Connection &connection) {
    // Both creators run on each call. Whether a table that already exists is skipped depends on
    // those functions.
    CreateExactFactorTable(connection);
    CreateAliasTable(connection);
}

} // namespace metrivo::db
