#include "ShippedMerge.h"

#include "AliasStatements.h"
#include "ExactFactors.h"
#include "GbkText.h"
#include "MixedLists.h"
#include "Statements.h"
#include "Transaction.h"

#include <algorithm>
#include <bit>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace metrivo::db {

namespace {

using Names = std::pair<std::string, std::string>; // LBMC, DWMC ("" for the category)

struct ShippedUnit {
    int Id = 0;
    std::string Name;
    double Factor = 0;
    bool IsBase = false;
    // JBBZ NULL: a unit with an offset or a reciprocal one, defined only by its DWJQ row
    // against the category's base unit; no factor can be carried over for it.
    bool Scaled = false;
};

struct ShippedCategory {
    int Id = 0;
    std::string Name;
    std::vector<ShippedUnit> Units; // in DWID order
};

struct CopyUnit {
    int Id = 0;
    double Factor = 0;
    bool IsBase = false;
};

// --- Statements on either database ------------------------------------------------------

std::vector<ShippedCategory> SelectShippedCatalogue(Connection &c) {
    std::vector<ShippedCategory> categories;
    std::map<int, std::size_t> index;
    Statement lb(c, "select LBID, LBMC from LB order by LBID");
    while (lb.Step()) {
        index[static_cast<int>(lb.ColumnInt(0))] = categories.size();
        categories.push_back({static_cast<int>(lb.ColumnInt(0)), lb.ColumnText(1), {}});
    }
    Statement dw(c, "select DWID, DWMC, SSLBID, JBBZ, Jbdw from DW order by DWID");
    while (dw.Step()) {
        const auto found = index.find(static_cast<int>(dw.ColumnInt(2)));
        if (found == index.end())
            continue; // the data-version row and orphans
        categories[found->second].Units.push_back({static_cast<int>(dw.ColumnInt(0)),
                                                   dw.ColumnText(1), dw.ColumnDouble(3),
                                                   dw.ColumnInt(4) != 0, dw.IsNull(3)});
    }
    return categories;
}

std::vector<std::string> SelectShippedAliases(Connection &c, int unitId) {
    std::vector<std::string> aliases;
    Statement s(c, "select BM from DWBM where DWID = ? order by rowid");
    s.Bind(unitId);
    while (s.Step())
        aliases.push_back(s.ColumnText(0));
    return aliases;
}

// A unit's exact factor, as DWJQ holds it.
struct ExactRow {
    long long Kind = 0;
    std::string Factor;
    std::optional<std::string> Offset;
};

// The shipped exact factors by DWID.
std::map<int, ExactRow> SelectExactRows(Connection &c) {
    std::map<int, ExactRow> rows;
    Statement s(c, "select DWID, LX, JQBZ, PY from DWJQ");
    while (s.Step())
        rows.emplace(static_cast<int>(s.ColumnInt(0)),
                     ExactRow{s.ColumnInt(1), s.ColumnText(2), s.ColumnOptionalText(3)});
    return rows;
}

// Factors the same bit for bit (both NULL counts as the same).
bool SameBits(std::optional<double> a, std::optional<double> b) {
    if (!a || !b)
        return !a && !b;
    return std::bit_cast<std::uint64_t>(*a) == std::bit_cast<std::uint64_t>(*b);
}

// --- Statements on the copy ---------------------------------------------------------------

// Everything the copy holds now counts as offered.
void RecordCopyNamesAsOffered(Connection &c) {
    c.Execute("insert or ignore into GXJL (LBMC, DWMC) select LBMC, '' from LB "
              "where LBMC is not null");
    c.Execute("insert or ignore into GXJL (LBMC, DWMC) select LB.LBMC, DW.DWMC from DW, LB "
              "where DW.SSLBID = LB.LBID and LB.LBMC is not null and DW.DWMC is not null");
}

std::set<Names> SelectOffered(Connection &c) {
    std::set<Names> offered;
    Statement s(c, "select LBMC, DWMC from GXJL");
    while (s.Step())
        offered.emplace(s.ColumnText(0), s.ColumnText(1));
    return offered;
}

void InsertOffered(Connection &c, const Names &names) {
    Statement(c, "insert or ignore into GXJL (LBMC, DWMC) values (?, ?)")
        .Bind(names.first, names.second)
        .Run();
}

// The copy's first category of each name, as the main window's look-up would find it.
std::map<std::string, int> SelectCopyCategories(Connection &c) {
    std::map<std::string, int> categories;
    Statement s(c, "select LBID, LBMC from LB order by LBID");
    while (s.Step())
        categories.emplace(s.ColumnText(1), static_cast<int>(s.ColumnInt(0)));
    return categories;
}

std::map<std::string, CopyUnit> SelectCopyUnits(Connection &c, int categoryId) {
    std::map<std::string, CopyUnit> units;
    Statement s(c, "select DWID, DWMC, JBBZ, Jbdw from DW where SSLBID = ? order by DWID");
    s.Bind(categoryId);
    while (s.Step())
        units.emplace(s.ColumnText(1), CopyUnit{static_cast<int>(s.ColumnInt(0)), s.ColumnDouble(2),
                                                s.ColumnInt(3) != 0});
    return units;
}

// referenceId 0: the unit is its own reference, as a base unit is.
// factor: nothing for a unit defined by its DWJQ row alone (JBBZ NULL).
int InsertCopyUnit(Connection &c, const std::string &name, int categoryId,
                   std::optional<double> factor, bool isBase, int referenceId) {
    const int id = InsertUnit(c, name, categoryId, factor, isBase,
                              referenceId != 0 ? std::optional<int>(referenceId) : std::nullopt);
    if (referenceId == 0)
        UpdateReferenceUnit(c, id, id);
    return id;
}

void WriteCopyExactRow(Connection &c, int unitId, const ExactRow &row) {
    WriteExactRow(c, unitId, row.Kind, row.Factor, row.Offset);
}

// Gives every unit of the copy without a DWJQ row the row of the shipped unit of the same
// category and unit name (the first of each name, by id) with the same JBBZ bit for bit.
// Returns how many rows it wrote.
int FillExactFactors(Connection &copy, Connection &shipped,
                     const std::map<int, ExactRow> &exactRows) {
    struct Shipped {
        std::optional<double> Factor;
        int Id = 0;
    };
    std::map<Names, Shipped> units;
    Statement s(shipped, "select LB.LBMC, DW.DWMC, DW.JBBZ, DW.DWID from DW, LB "
                         "where DW.SSLBID = LB.LBID order by LB.LBID, DW.DWID");
    while (s.Step())
        units.emplace(Names{s.ColumnText(0), s.ColumnText(1)},
                      Shipped{s.ColumnOptionalDouble(2), static_cast<int>(s.ColumnInt(3))});
    std::set<Names> seen;
    std::vector<std::pair<int, const ExactRow *>> writes;
    Statement c(copy, "select LB.LBMC, DW.DWMC, DW.JBBZ, DW.DWID, "
                      "DW.DWID in (select DWID from DWJQ) from DW, LB "
                      "where DW.SSLBID = LB.LBID order by LB.LBID, DW.DWID");
    while (c.Step()) {
        Names names{c.ColumnText(0), c.ColumnText(1)};
        if (!seen.insert(names).second || c.ColumnInt(4) != 0)
            continue;
        const auto unit = units.find(names);
        if (unit == units.end() || !SameBits(unit->second.Factor, c.ColumnOptionalDouble(2)))
            continue;
        const auto row = exactRows.find(unit->second.Id);
        if (row != exactRows.end())
            writes.emplace_back(static_cast<int>(c.ColumnInt(3)), &row->second);
    }
    for (const auto &[id, row] : writes)
        WriteCopyExactRow(copy, id, *row);
    return static_cast<int>(writes.size());
}

// --- The merge ------------------------------------------------------------------------------

std::optional<std::vector<long long>> DateNumbers(const std::string &text) {
    std::vector<long long> numbers;
    std::string digits;
    for (const char ch : text + "-") {
        if (std::isdigit(static_cast<unsigned char>(ch))) {
            digits += ch;
        } else if (ch == '-' || ch == '.' || ch == '/') {
            if (digits.empty() || digits.size() > 9)
                return std::nullopt;
            numbers.push_back(std::stoll(digits));
            digits.clear();
        } else {
            return std::nullopt;
        }
    }
    return numbers;
}

// The factor of a shipped unit against the copy's base unit of that category, carried over
// through a unit of the same name in both (the shipped base unit first); nothing when they
// share none with a usable factor.
std::optional<double> CarriedFactor(const ShippedCategory &shipped, const ShippedUnit &unit,
                                    const std::map<std::string, CopyUnit> &copyUnits) {
    std::vector<const ShippedUnit *> anchors;
    for (const ShippedUnit &u : shipped.Units)
        if (u.IsBase)
            anchors.push_back(&u);
    for (const ShippedUnit &u : shipped.Units)
        if (!u.IsBase)
            anchors.push_back(&u);
    for (const ShippedUnit *anchor : anchors) {
        const auto found = copyUnits.find(anchor->Name);
        if (found != copyUnits.end() && anchor->Factor != 0 && found->second.Factor != 0)
            return unit.Factor / anchor->Factor * found->second.Factor;
    }
    return std::nullopt;
}

// The same unit, whichever database wrote it: factors equal to well within their text form.
bool SameFactor(double a, double b) {
    return std::fabs(a - b) <= 1e-12 * std::max(std::fabs(a), std::fabs(b));
}

constexpr std::size_t kNameBytes = 50;
const std::string kClearSuffix = "（新）";

const char *ReasonText(MergeResult::Reason reason) {
    switch (reason) {
    case MergeResult::Reason::CategoryGone:
        return "您已删除或改名了它所属的类别";
    case MergeResult::Reason::NameTaken:
        return "这个名称和新名称都已被您的单位占用";
    case MergeResult::Reason::NoSharedUnit:
        return "您的这个类别中没有可用来换算它的单位";
    }
    return "";
}

std::string Summary(const MergeResult &result) {
    if (result.renamed.empty() && result.leftOut.empty())
        return {};
    std::string text = "单位数据已更新到 " + result.version + " 版。\n";
    if (!result.renamed.empty()) {
        text += "以下新加入的单位（或类别）与您已有的同名，已用新名称加入：\n";
        for (const auto &r : result.renamed)
            text += r.name.empty()
                        ? "  类别“" + r.category + "” → “" + r.arrivedAs + "”\n"
                        : "  " + r.category + "：“" + r.name + "” → “" + r.arrivedAs + "”\n";
    }
    if (!result.leftOut.empty()) {
        text += "以下新单位没有加入：\n";
        for (const auto &l : result.leftOut)
            text += "  " + l.category + "：“" + l.name + "”（" + ReasonText(l.reason) + "）\n";
    }
    return text;
}

class Merger {
public:
    // exactRows: the shipped DWJQ rows, empty when it has none.
    Merger(Connection &copy, Connection &shipped, const std::map<int, ExactRow> &exactRows)
        : copy_(copy), shipped_(shipped), exactRows_(exactRows),
          hasAliases_(TableExists(shipped, kAliasTable)) {}

    MergeResult Run() {
        offered_ = SelectOffered(copy_);
        copyCategories_ = SelectCopyCategories(copy_);
        for (const ShippedCategory &category : SelectShippedCatalogue(shipped_))
            MergeCategory(category);
        result_.merged = true;
        return result_;
    }

private:
    void MergeCategory(const ShippedCategory &category) {
        const Names categoryNames{category.Name, std::string()};
        auto target = copyCategories_.find(category.Name);
        const bool offered = offered_.count(categoryNames) != 0;
        if (target == copyCategories_.end() && offered) {
            // The user removed or renamed it: its new units are told, not added.
            for (const ShippedUnit &unit : category.Units)
                if (!offered_.count({category.Name, unit.Name})) {
                    result_.leftOut.push_back(
                        {category.Name, unit.Name, MergeResult::Reason::CategoryGone});
                    Record({category.Name, unit.Name});
                }
            return;
        }
        bool isNew = target == copyCategories_.end();
        if (!isNew && !offered && !SharesUnit(category, SelectCopyUnits(copy_, target->second))) {
            // The user's own category of that name has nothing in common with the shipped
            // one: the shipped one comes as a category of its own.
            const std::string clear = ClearName(category.Name);
            if (copyCategories_.count(clear)) {
                for (const ShippedUnit &unit : category.Units)
                    result_.leftOut.push_back(
                        {category.Name, unit.Name, MergeResult::Reason::NameTaken});
                Record(categoryNames);
                return;
            }
            target = copyCategories_.emplace(clear, InsertCategory(copy_, clear)).first;
            result_.renamed.push_back({category.Name, std::string(), clear});
            ++result_.categoriesAdded;
            isNew = true;
        } else if (isNew) {
            target =
                copyCategories_.emplace(category.Name, InsertCategory(copy_, category.Name)).first;
            ++result_.categoriesAdded;
        }
        Record(categoryNames);
        const int categoryId = target->second;
        std::map<std::string, CopyUnit> copyUnits = SelectCopyUnits(copy_, categoryId);
        // A new category receives the shipped base unit first, whatever its place.
        std::vector<const ShippedUnit *> order;
        for (const ShippedUnit &u : category.Units)
            if (u.IsBase && isNew)
                order.push_back(&u);
        for (const ShippedUnit &u : category.Units)
            if (!(u.IsBase && isNew))
                order.push_back(&u);
        for (const ShippedUnit *unit : order)
            MergeUnit(category, *unit, categoryId, isNew, copyUnits);
    }

    void MergeUnit(const ShippedCategory &category, const ShippedUnit &unit, int categoryId,
                   bool isNewCategory, std::map<std::string, CopyUnit> &copyUnits) {
        const Names names{category.Name, unit.Name};
        if (offered_.count(names))
            return;
        if (unit.Scaled) {
            MergeScaledUnit(category, unit, categoryId, isNewCategory, copyUnits);
            return;
        }
        const bool isBase = isNewCategory && unit.IsBase && BaseOf(copyUnits) == nullptr;
        std::optional<double> factor =
            isBase ? std::optional<double>(1.0) : CarriedFactor(category, unit, copyUnits);
        if (!factor) {
            result_.leftOut.push_back(
                {category.Name, unit.Name, MergeResult::Reason::NoSharedUnit});
            return;
        }
        if (const auto same = copyUnits.find(unit.Name);
            same != copyUnits.end() && SameFactor(same->second.Factor, *factor)) {
            Record(names); // the user made the very same unit: theirs stays
            return;
        }
        const std::optional<std::string> name = ArrivalName(category, unit, copyUnits);
        if (!name)
            return;
        const CopyUnit *base = BaseOf(copyUnits);
        const int reference = isBase ? 0 : base ? base->Id : AnyId(copyUnits);
        const int id = InsertCopyUnit(copy_, *name, categoryId, *factor, isBase, reference);
        copyUnits.emplace(*name, CopyUnit{id, *factor, isBase});
        CopyAliases(unit.Id, id);
        CopyExactFactor(unit, *factor, id);
        Record(names);
        ++result_.unitsAdded;
    }

    // A unit with an offset or a reciprocal one keeps its shipped definition, which is written
    // against the shipped base unit: it comes only where the copy's category has that base
    // unit (or is new), with JBBZ NULL as the shipped file has it, so no older reader converts
    // it by a factor.
    void MergeScaledUnit(const ShippedCategory &category, const ShippedUnit &unit, int categoryId,
                         bool isNewCategory, std::map<std::string, CopyUnit> &copyUnits) {
        const Names names{category.Name, unit.Name};
        const CopyUnit *copyBase = BaseOf(copyUnits);
        const bool isBase = isNewCategory && unit.IsBase && copyBase == nullptr;
        const auto row = exactRows_.find(unit.Id);
        if (row == exactRows_.end() || (!isBase && !SameBaseUnit(category, copyUnits))) {
            result_.leftOut.push_back(
                {category.Name, unit.Name, MergeResult::Reason::NoSharedUnit});
            return;
        }
        const std::optional<std::string> name = ArrivalName(category, unit, copyUnits);
        if (!name)
            return;
        const int reference = isBase ? 0 : copyBase->Id;
        const int id = InsertCopyUnit(copy_, *name, categoryId, std::nullopt, isBase, reference);
        copyUnits.emplace(*name, CopyUnit{id, 0, isBase});
        CopyAliases(unit.Id, id);
        WriteCopyExactRow(copy_, id, row->second);
        ++result_.exactFactorsAdded;
        Record(names);
        ++result_.unitsAdded;
    }

    // The name a shipped unit arrives under: its own, or a clear name where a unit of the
    // user's holds it (theirs stays); nothing, told and recorded, when that is taken too.
    std::optional<std::string> ArrivalName(const ShippedCategory &category, const ShippedUnit &unit,
                                           const std::map<std::string, CopyUnit> &copyUnits) {
        if (!copyUnits.count(unit.Name))
            return unit.Name;
        std::string name = ClearName(unit.Name);
        if (copyUnits.count(name)) {
            result_.leftOut.push_back({category.Name, unit.Name, MergeResult::Reason::NameTaken});
            Record({category.Name, unit.Name});
            return std::nullopt;
        }
        result_.renamed.push_back({category.Name, unit.Name, name});
        return name;
    }

    // Whether the copy's base unit of the category is the shipped one, by name.
    static bool SameBaseUnit(const ShippedCategory &category,
                             const std::map<std::string, CopyUnit> &copyUnits) {
        for (const ShippedUnit &u : category.Units)
            if (u.IsBase) {
                const auto found = copyUnits.find(u.Name);
                return found != copyUnits.end() && found->second.IsBase;
            }
        return false;
    }

    static bool SharesUnit(const ShippedCategory &category,
                           const std::map<std::string, CopyUnit> &copyUnits) {
        return std::any_of(category.Units.begin(), category.Units.end(),
                           [&](const ShippedUnit &u) { return copyUnits.count(u.Name) != 0; });
    }

    static const CopyUnit *BaseOf(const std::map<std::string, CopyUnit> &units) {
        for (const auto &[name, unit] : units)
            if (unit.IsBase)
                return &unit;
        return nullptr;
    }

    static int AnyId(const std::map<std::string, CopyUnit> &units) {
        int id = units.begin()->second.Id;
        for (const auto &[name, unit] : units)
            id = std::min(id, unit.Id);
        return id;
    }

    void CopyAliases(int shippedId, int copyId) {
        if (!hasAliases_)
            return;
        const std::vector<std::string> aliases = SelectShippedAliases(shipped_, shippedId);
        if (aliases.empty())
            return;
        if (!TableExists(copy_, kAliasTable))
            CreateAliasTable(copy_); // a copy older than the table
        for (const std::string &alias : aliases)
            InsertAlias(copy_, copyId, alias);
    }

    // Only a factor that came over unchanged is still the nearest double of the exact one.
    void CopyExactFactor(const ShippedUnit &unit, double factor, int copyId) {
        const auto row = exactRows_.find(unit.Id);
        if (row == exactRows_.end() || !SameBits(unit.Factor, factor))
            return;
        WriteCopyExactRow(copy_, copyId, row->second);
        ++result_.exactFactorsAdded;
    }

    void Record(const Names &names) {
        if (offered_.insert(names).second)
            InsertOffered(copy_, names);
    }

    Connection &copy_;
    Connection &shipped_;
    const std::map<int, ExactRow> &exactRows_;
    bool hasAliases_;
    std::set<Names> offered_;
    std::map<std::string, int> copyCategories_;
    MergeResult result_;
};

} // namespace

bool IsNewerDataVersion(const std::optional<std::string> &shipped,
                        const std::optional<std::string> &copy) {
    if (!shipped)
        return false;
    if (!copy)
        return true;
    const auto a = DateNumbers(*shipped), b = DateNumbers(*copy);
    if (a && b)
        return *a > *b;
    return *shipped != *copy;
}

std::string ClearName(const std::string &name) {
    if (GbkByteCount(name) + GbkByteCount(kClearSuffix) <= kNameBytes)
        return name + kClearSuffix;
    return CutToGbkBytes(name, kNameBytes - GbkByteCount(kClearSuffix)) + kClearSuffix;
}

namespace {

void RecordOfferedNamesOnce(Connection &copy) {
    if (!TableExists(copy, kOfferedTable)) {
        CreateOfferedTable(copy);
        RecordCopyNamesAsOffered(copy);
    }
}

} // namespace

void RecordOfferedNames(Connection &copy) {
    Transaction transaction(copy);
    RecordOfferedNamesOnce(copy);
    transaction.Commit();
}

MergeResult MergeShipped(Connection &copy, Connection &shipped) {
    const std::optional<std::string> shippedVersion = SelectDataVersion(shipped);
    const bool shippedExact = HasExactFactorTable(shipped);
    Transaction transaction(copy);
    RecordOfferedNamesOnce(copy);
    MergeResult result;
    const bool newer = IsNewerDataVersion(shippedVersion, SelectDataVersion(copy));
    // Once the copy has DWJQ, equal versions leave it alone: a user's unit without a row
    // is one the user made or changed, and stays so.
    const bool fillExact = shippedExact && (newer || !HasExactFactorTable(copy));
    std::map<int, ExactRow> exactRows;
    if (fillExact) {
        CreateExactFactorTable(copy);
        exactRows = SelectExactRows(shipped);
    }
    if (newer) {
        result = Merger(copy, shipped, exactRows).Run();
        WriteDataVersion(copy, *shippedVersion);
        result.version = *shippedVersion;
        result.summary = Summary(result);
    }
    if (fillExact)
        result.exactFactorsAdded += FillExactFactors(copy, shipped, exactRows);
    if (HasMixedListTable(shipped) && (newer || !HasMixedListTable(copy)))
        result.mixedListsAdded = MergeShippedMixedLists(copy, shipped);
    transaction.Commit();
    return result;
}

} // namespace metrivo::db
