/*
 * Turns stored categories into catalogue-format text. ExportCatalogue validates the scope, then
 * runs one Writer over every category. Writer::Category picks units through Selected, writes the
 * base unit first and then each chosen unit's definition, recording every written unit in a map
 * that later definitions and MixedLines consult. Units that cannot be written are collected in
 * leftOut instead of failing the export. The finished text gets a comment header and version line
 * and is parsed again, so text the reader would refuse is never returned.
 */
#include "ExportUnits.h"

#include "Catalogue.h"

#include <map>
#include <set>

namespace metrivo::transfer {

namespace {

using exact::ScaleKind;

// A name the format reads back unchanged: one line, no field or definition separators, not
// taken for a comment, a category or the version line.
bool WritableName(const std::string &name) {
    // Rejects empty names and names with leading or trailing blanks or tabs: for "米 " the trimmed
    // prefix differs from the name, and an all-blank name trims to an empty string.
    if (name.empty() || name != name.substr(0, name.find_last_not_of(" \t") + 1) ||
        name.find_first_not_of(" \t") != 0)
        return false;
    if (name.find_first_of("=|\r\n") != std::string::npos || name.front() == '#' ||
        name.front() == '[' || name.rfind("version:", 0) == 0 || name.rfind("/ ", 0) == 0)
        return false;
    // These are the separators DefinitionText writes before an offset, so a name holding them
    // would make a definition naming this unit ambiguous.
    return name.find(" + ") == std::string::npos && name.find(" - ") == std::string::npos;
}

// Aliases are joined with ", " in UnitLine, so a comma would split one alias into two.
bool WritableAlias(const std::string &alias) {
    return WritableName(alias) && alias.find(',') == std::string::npos;
}

std::string RatioText(const mpq_class &q) {
    const std::string num = q.get_num().get_str();
    // A whole ratio drops its denominator: 1000/1 gives "1000", while 5/9 stays "5/9".
    return q.get_den() == 1 ? num : num + "/" + q.get_den().get_str();
}

bool IsOne(const exact::UnitScale &scale) {
    // Category demands this of the base unit, which is written as 1 of itself: a factor equal to a
    // default ExactFactor, no offset, not reciprocal.
    return scale.Factor == ExactFactor() && scale.Offset == 0 &&
           scale.Kind != ScaleKind::Reciprocal;
}

const char *ScopeText(const ExportScope &scope) {
    switch (scope.what) {
    case ExportScope::What::All:
        return "全部单位";
    case ExportScope::What::Category:
        return "一个类别";
    default:
        return "用户自己的单位";
    }
}

struct Writer {
    const db::UnitNames &shipped;
    const ExportScope &scope;
    ExportResult result;

    bool Selected(const db::StoredCategory &category, const db::StoredUnit &unit) const {
        switch (scope.what) {
        case ExportScope::What::All:
            return true;
        case ExportScope::What::Category:
            return category.Name == scope.category;
        default:
            // For user units, a unit is chosen when the shipped names lack the category's own
            // entry (empty unit name) or lack this category and unit pair.
            return shipped.count({category.Name, std::string()}) == 0 ||
                   shipped.count({category.Name, unit.Name}) == 0;
        }
    }

    void LeaveOut(const std::string &category, const std::string &unit, const std::string &why) {
        // An empty unit name makes the message about the whole category.
        result.leftOut.push_back((unit.empty() ? "类别 " + category : category + " / " + unit) +
                                 "：" + why);
    }

    // Tries in order: the shortest decimal for a unit known only by its double on a plain base,
    // the exact text against its own reference, against the base, then the double for a plain unit
    // whose π power NumberText cannot write; an empty string makes Category leave the unit out.
    std::string Definition(const db::StoredUnit &unit, const db::StoredUnit &base,
                           const std::map<int, const db::StoredUnit *> &written) {
        // Known by its double alone: the decimal that reads back as that double.
        if (unit.ScaleFromDouble && base.Scale->Kind == ScaleKind::Plain)
            return db::ShortestDecimal(*unit.Factor) + " " + base.Name;
        // The reference must already be in written, so the reader meets it before this line;
        // otherwise the base serves.
        if (unit.ReferenceId && *unit.ReferenceId != base.Id)
            if (const auto ref = written.find(*unit.ReferenceId); ref != written.end())
                if (auto text = DefinitionText(*unit.Scale, *ref->second->Scale, ref->second->Name))
                    return *text;
        if (auto text = DefinitionText(*unit.Scale, *base.Scale, base.Name))
            return *text;
        // π to a higher power: the double, as the format can hold it.
        if (unit.Scale->Kind == ScaleKind::Plain && base.Scale->Kind == ScaleKind::Plain &&
            unit.Factor)
            return db::ShortestDecimal(*unit.Factor) + " " + base.Name;
        return {};
    }

    std::vector<std::string> Aliases(const db::StoredUnit &unit, std::set<std::string> &taken) {
        std::vector<std::string> aliases;
        // taken is shared by the whole category and preloaded with every unit name, so an alias
        // equal to any name, or already given to an earlier unit, is silently dropped.
        for (const auto &alias : unit.Aliases)
            if (WritableAlias(alias) && taken.insert(alias).second)
                aliases.push_back(alias);
        return aliases;
    }

    void Category(const db::StoredCategory &category) {
        std::vector<const db::StoredUnit *> chosen;
        for (const auto &unit : category.Units)
            if (Selected(category, unit))
                chosen.push_back(&unit);
        if (chosen.empty())
            return;
        const db::StoredUnit *base = category.Units.empty() ? nullptr : &category.Units.front();
        // The first unit must be a base with scale one; otherwise the whole category, chosen units
        // included, goes into leftOut and adds nothing to the counts.
        if (!base || !base->IsBase || !base->Scale || !IsOne(*base->Scale))
            return LeaveOut(category.Name, {}, "没有可用的基本单位");
        if (!WritableName(category.Name) || !WritableName(base->Name))
            return LeaveOut(category.Name, {}, "名称含有文件格式不能写出的字符");
        std::set<std::string> taken; // names and aliases written in this category
        for (const auto &unit : category.Units)
            taken.insert(unit.Name);
        // The base line is written even when the base itself is not chosen, so the category reads
        // alone; it counts as one unit.
        std::string lines = "\n" + CategoryLine(category.Name) + "\n" +
                            UnitLine(base->Name, "1 " + base->Name, Aliases(*base, taken)) + "\n";
        // Keyed by unit id, so Definition and MixedLines look units up by id, not by their
        // position in the text.
        std::map<int, const db::StoredUnit *> written{{base->Id, base}};
        int units = 1;
        // Units follow the category's order, so a unit whose reference comes later in that order
        // is written against the base.
        for (const db::StoredUnit *unit : chosen) {
            if (unit == base)
                continue;
            if (!WritableName(unit->Name)) {
                LeaveOut(category.Name, unit->Name, "名称含有文件格式不能写出的字符");
                continue;
            }
            const std::string definition = unit->Scale ? Definition(*unit, *base, written) : "";
            if (definition.empty()) {
                LeaveOut(category.Name, unit->Name, "没有可写出的换算系数");
                continue;
            }
            lines += UnitLine(unit->Name, definition, Aliases(*unit, taken)) + "\n";
            written.emplace(unit->Id, unit);
            ++units;
        }
        lines += MixedLines(category, written);
        result.text += lines;
        ++result.categories;
        result.units += units;
    }

    // The lists whose units were all written, as the reader accepts them: plain units each
    // larger than the next (a list the database holds twice goes once).
    std::string MixedLines(const db::StoredCategory &category,
                           const std::map<int, const db::StoredUnit *> &written) {
        std::string lines;
        std::set<std::vector<int>> seen;
        // A single written unit that is not plain suppresses every list of the category.
        for (const auto &entry : written)
            if (!entry.second->Scale || entry.second->Scale->Kind != ScaleKind::Plain)
                return lines; // no sum of parts on a scale with an offset
        for (const auto &list : category.MixedLists) {
            std::vector<std::string> names;
            std::optional<double> previous;
            // A list stops at the first unit that is unwritten, has no double, is not strictly
            // smaller than the one before, or holds ';' (MixedLine's separator); the size check
            // below then drops it. Factors 500, 50, 5 pass; 500, 500 stops at the second.
            for (const int id : list) {
                const auto unit = written.find(id);
                if (unit == written.end())
                    break;
                const db::StoredUnit &u = *unit->second;
                if (!u.Factor || (previous && !(*previous > *u.Factor)) ||
                    u.Name.find(';') != std::string::npos)
                    break;
                previous = u.Factor;
                names.push_back(u.Name);
            }
            // Lists of one unit, cut-short lists and an id list already written are skipped.
            if (names.size() < 2 || names.size() != list.size() || !seen.insert(list).second)
                continue;
            lines += MixedLine(names) + "\n";
            ++result.mixedLists;
        }
        return lines;
    }
};

} // namespace

std::string VersionLine(const std::string &date) {
    return "version: " + date;
}

std::string CategoryLine(const std::string &name) {
    return "[" + name + "]";
}

std::string UnitLine(const std::string &name, const std::string &definition,
                     const std::vector<std::string> &aliases) {
    // Aliases follow an empty fourth field, hence " | | " before them.
    std::string line = name + " = " + definition + " | 用户";
    if (aliases.empty())
        return line;
    line += " | | ";
    for (std::size_t i = 0; i < aliases.size(); ++i)
        line += (i ? ", " : "") + aliases[i];
    return line;
}

std::string MixedLine(const std::vector<std::string> &units) {
    std::string line = "mixed: ";
    for (std::size_t i = 0; i < units.size(); ++i)
        line += (i ? ";" : "") + units[i];
    return line;
}

// With π to the first power a numerator of 1 is dropped and the denominator follows π: 1/180 gives
// "π/180". With π to the power -1, π follows the denominator: 3/2 gives "3/2π", 648000/1 gives
// "648000/π".
std::optional<std::string> NumberText(const ExactFactor &factor) {
    const mpz_class &num = factor.Ratio().get_num();
    const mpz_class &den = factor.Ratio().get_den();
    switch (factor.PiPower()) {
    case 0:
        return RatioText(factor.Ratio());
    case 1:
        return (num == 1 ? std::string() : num.get_str()) + "π" +
               (den == 1 ? std::string() : "/" + den.get_str());
    case -1:
        return num.get_str() + "/" + (den == 1 ? std::string() : den.get_str()) + "π";
    default:
        return std::nullopt;
    }
}

std::optional<std::string> DefinitionText(const exact::UnitScale &unit,
                                          const exact::UnitScale &reference,
                                          const std::string &referenceName) {
    // The number is the unit's factor over the reference's, so a reference other than the base
    // still yields an exact ratio.
    const ExactFactor ratio = unit.Factor / reference.Factor;
    const auto number = NumberText(ratio);
    if (!number)
        return std::nullopt;
    if (unit.Kind == ScaleKind::Plain && reference.Kind == ScaleKind::Plain)
        return *number + " " + referenceName;
    if (unit.Kind == ScaleKind::Reciprocal && reference.Kind == ScaleKind::Plain)
        return *number + " / " + referenceName;
    // Offsets are only written between two offset scales free of π, since the arithmetic below
    // needs rational factors.
    if (unit.Kind != ScaleKind::Offset || reference.Kind != ScaleKind::Offset ||
        ratio.PiPower() != 0 || reference.Factor.PiPower() != 0)
        return std::nullopt;
    // x of the unit is F x + O of the base; the reference's w is (base - O_r) / F_r.
    mpq_class offset = (unit.Offset - reference.Offset) / reference.Factor.Ratio();
    // With unit factor 5/9 and offset 45967/180 against reference factor 1 and offset 49167/180,
    // the ratio is 5/9 and the offset (45967 − 49167)/180 = −160/9, written "5/9 R - 160/9";
    // canonicalize reduces the fraction before it is printed.
    offset.canonicalize();
    return *number + " " + referenceName + (offset < 0 ? " - " : " + ") + RatioText(abs(offset));
}

ExportResult ExportCatalogue(const std::vector<db::StoredCategory> &catalogue,
                             const std::optional<db::UnitNames> &shippedNames,
                             const ExportScope &scope, const std::string &date) {
    // User units need the shipped names to tell them apart; without them the export is refused
    // before anything is written.
    if (scope.what == ExportScope::What::UserUnits && !shippedNames)
        throw TransferError("这个数据文件没有记录哪些单位是随程序安装的，无法单独找出您自己的"
                            "单位；请导出全部单位或一个类别");
    // Writer keeps a reference to the names, so the empty set must outlive it, which a static
    // does.
    static const db::UnitNames none;
    if (scope.what == ExportScope::What::Category) {
        bool known = false;
        for (const auto &category : catalogue)
            known = known || category.Name == scope.category;
        if (!known)
            throw TransferError("没有名为“" + scope.category + "”的类别");
    }
    Writer writer{shippedNames ? *shippedNames : none, scope, {}};
    for (const auto &category : catalogue)
        writer.Category(category);
    // units counts base lines too, so this throws only when no category was written at all.
    if (writer.result.units == 0)
        throw TransferError(scope.what == ExportScope::What::UserUnits
                                ? "没有可导出的单位：数据库中没有您自己添加的单位"
                                : "没有可导出的单位");
    writer.result.text = "# Metrivo 单位导出（" + std::string(ScopeText(scope)) +
                         "），格式与单位目录相同，UTF-8\n\n" + VersionLine(date) + "\n" +
                         writer.result.text;
    // What the import reads must be what was meant: a file the reader refuses is no export.
    try {
        // The full text, header included, is parsed again; a parse error becomes a TransferError
        // and no result is returned.
        catalogue::ParseCatalogue(writer.result.text);
    } catch (const catalogue::CatalogueError &e) {
        throw TransferError(std::string("导出的文件不能读回，没有写出（") + e.what() + "）");
    }
    return writer.result;
}

std::optional<db::UnitNames> ShippedNamesFor(db::Connection &working, db::Connection *shipped) {
    // A given shipped connection wins; otherwise the working database's own record is read.
    if (shipped)
        return db::ReadUnitNames(*shipped);
    return db::ReadOfferedNames(working);
}

} // namespace metrivo::transfer
