/*
 * Imports a catalogue-format file into the database. ReadImportFile checks UTF-8 and parses,
 * turning parser errors into Chinese messages. PlanAll matches file categories to database
 * categories by name and, per category, derives a Bridge from a unit both sides hold, maps every
 * file unit onto the database's base and marks it Added, Identical, Clash or LeftOut. PlanImport
 * only counts these for a preview. ApplyImport rebuilds the plan inside one transaction from
 * freshly read content, and WriteCategory inserts, replaces or renames units, then sets
 * references, aliases and mixed lists.
 */
#include "ImportUnits.h"

#include "Statements.h"

#include "AliasStatements.h"

#include "MixedLists.h"
#include "Transaction.h"

#include "GbkText.h"

#include <array>
#include <optional>
#include <set>

namespace metrivo::transfer {

namespace {

using exact::ScaleKind;
using Status = PlannedUnit::Status;

// The reader's messages by what they start with or hold, most specific first.
constexpr std::array<std::pair<const char *, const char *>, 27> kReasons{{
    {"missing version line", "缺少 version 行（version: 年-月-日）"},
    {"second version line", "有第二个 version 行"},
    {"the version must be a date", "version 行的日期不存在或不是 年-月-日"},
    {"expected: [category]", "类别行应写作 [类别名称]"},
    {"duplicate category", "类别重复"},
    {"unit outside a category", "单位写在了所有类别之前"},
    {"expected: name = number", "格式不对，应为：名称 = 数 参照单位 | 来源 | 备注 | 别名"},
    {"no source for", "缺少来源一栏"},
    {"duplicate name in category", "单位名称在类别中重复"},
    {"refers to itself", "只有类别的第一个单位（基本单位）可以参照它自己"},
    {"has no base unit", "类别没有基本单位（第一个单位须定义为 1 个它自己）"},
    {"must be defined as 1", "基本单位必须定义为 1 个它自己"},
    {"no category", "文件中没有类别"},
    {"belongs to category", "参照单位属于另一个类别"},
    {"unknown reference unit", "参照单位不存在"},
    {"definition cycle", "定义循环：单位互相参照，到不了基本单位"},
    {"not an exact number", "不是精确的数"},
    {"exponent out of range", "数的指数超出范围"},
    {"division by zero", "除数为零"},
    {"must be positive", "换算系数必须是正数"},
    {"an offset is a number", "偏移量必须是不带正负号和 π 的数"},
    {"cannot have π", "带偏移量的单位的系数不能含 π"},
    {"holds both", "同一类别不能既有带偏移量的单位又有倒数单位"},
    {"reciprocal", "倒数单位与带偏移量的单位不能互相参照"},
    {"cannot be stored as a normal double", "换算系数超出双精度数的范围"},
    {"longer than 50 bytes", "名称超过 50 个字节（按 GBK 计）"},
    {"empty", "名称为空"},
}};

// Checks lead byte ranges and that each following byte has top bits 10: C3 A9 passes as one
// two-byte character, while a lone 0x80, or a C3 at the very end, fails.
bool IsUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80                    ? 1
                                   : lead >= 0xC2 && lead <= 0xDF ? 2
                                   : lead >= 0xE0 && lead <= 0xEF ? 3
                                   : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                                  : 0;
        if (length == 0 || i + length > text.size())
            return false;
        for (std::size_t k = 1; k < length; ++k)
            if (static_cast<unsigned char>(text[i + k]) >> 6 != 2)
                return false;
        i += length;
    }
    return true;
}

// The file's unit mapped into the database's category: base_db = r × base_file + t.
struct Bridge {
    // May carry a power of π; BridgeThrough refuses that only for offset scales.
    ExactFactor r;
    // Zero except for offset scales.
    mpq_class t{0};
};

// For an offset unit, base_file = v x + o becomes base_db = r v x + (r o + t); other kinds keep
// offset 0 and only scale the factor.
exact::UnitScale Map(const catalogue::UnitDef &unit, const Bridge &bridge) {
    exact::UnitScale scale{unit.Kind, bridge.r * unit.ExactValue, 0};
    if (unit.Kind == ScaleKind::Offset) {
        scale.Offset = bridge.r.Ratio() * unit.Offset + bridge.t;
        scale.Offset.canonicalize();
    }
    return scale;
}

// Solves r and t from one unit both sides hold: with the database's 千米 at 1000 and the file's 千米
// at 1, r is 1000, so the file's 米 at 1/1000 maps to 1. For offsets t = database offset − r × file
// offset. Kinds must match and an offset bridge must be free of π, else nothing.
std::optional<Bridge> BridgeThrough(const catalogue::UnitDef &fileUnit,
                                    const db::StoredUnit &unit) {
    if (!unit.Scale || unit.Scale->Kind != fileUnit.Kind)
        return std::nullopt;
    Bridge bridge{unit.Scale->Factor / fileUnit.ExactValue, 0};
    if (fileUnit.Kind == ScaleKind::Offset) {
        if (bridge.r.PiPower() != 0)
            return std::nullopt;
        bridge.t = unit.Scale->Offset - bridge.r.Ratio() * fileUnit.Offset;
        bridge.t.canonicalize();
    }
    return bridge;
}

// Kind and offset must match exactly; the factor must too, or, for a unit stored only as a double,
// the file's factor must round to that same double.
bool Same(const exact::UnitScale &theirs, const db::StoredUnit &mine) {
    if (!mine.Scale || mine.Scale->Kind != theirs.Kind || mine.Scale->Offset != theirs.Offset)
        return false;
    return mine.Scale->Factor == theirs.Factor ||
           (mine.ScaleFromDouble && theirs.Factor.NearestDouble() == mine.Factor);
}

// "name (导入)", then "name (导入2)" ..., the name cut by whole characters to 50 GBK bytes.
std::string RenameFor(const std::string &name, const std::set<std::string> &taken) {
    // Tries " (导入)", then " (导入2)", " (导入3)" and so on, shortening the name until the GBK byte
    // count fits 50, and returns the first candidate not in taken.
    for (int n = 1;; ++n) {
        const std::string suffix = " (导入" + (n == 1 ? std::string() : std::to_string(n)) + ")";
        std::string base = name;
        while (!base.empty() && GbkByteCount(base + suffix) > 50) {
            base.pop_back();
            while (!base.empty() && (static_cast<unsigned char>(base.back()) >> 6) == 2)
                base.pop_back();
        }
        if (taken.count(base + suffix) == 0)
            return base + suffix;
    }
}

struct Step {
    PlannedUnit shown;
    const catalogue::UnitDef *def = nullptr;
    exact::UnitScale scale;
    int dbId = 0; // the database's unit of that name (Identical, Clash)
    // Points into the StoredCategory the plan was made from, so that catalogue must outlive the
    // plan.
    const db::StoredUnit *dbUnit = nullptr;
};

struct CategoryPlan {
    const catalogue::Category *file = nullptr;
    const db::StoredCategory *database = nullptr; // nothing: the category arrives
    std::vector<Step> steps;
    std::set<std::string> taken; // names and aliases of the category, after the import
};

// Shows a scale against the database category's first unit; failing that, for a new category,
// against a unit-one reference named fileBase; else just the factor's text.
std::string Describe(const exact::UnitScale &scale, const db::StoredCategory *category,
                     const std::string &fileBase) {
    if (category && !category->Units.empty() && category->Units.front().Scale)
        if (auto text =
                DefinitionText(scale, *category->Units.front().Scale, category->Units.front().Name))
            return *text;
    if (!category)
        if (auto text = DefinitionText(
                scale,
                exact::UnitScale{
                    scale.Kind == ScaleKind::Offset ? ScaleKind::Offset : ScaleKind::Plain, {}, 0},
                fileBase))
            return *text;
    return scale.Factor.Text();
}

void PlanCategory(CategoryPlan &plan) {
    const catalogue::Category &file = *plan.file;
    const db::StoredCategory *database = plan.database;
    std::map<std::string, const db::StoredUnit *> byName;
    std::optional<Bridge> bridge;
    // A new category keeps the file's own base, so the bridge is the identity.
    if (!database) {
        bridge = Bridge{};
    } else {
        for (const auto &unit : database->Units) {
            byName.emplace(unit.Name, &unit);
            plan.taken.insert(unit.Name);
            plan.taken.insert(unit.Aliases.begin(), unit.Aliases.end());
        }
        const std::string baseName = database->Units.empty() ? "" : database->Units.front().Name;
        // The file unit named like the database's first unit is tried first.
        for (const auto &unit : file.Units)
            if (unit.Name == baseName)
                bridge = BridgeThrough(unit, database->Units.front());
        // Only if that gives no bridge, the first file unit in file order whose namesake yields
        // one is used.
        for (std::size_t i = 0; !bridge && i < file.Units.size(); ++i)
            if (const auto found = byName.find(file.Units[i].Name); found != byName.end())
                bridge = BridgeThrough(file.Units[i], *found->second);
    }
    for (const auto &unit : file.Units) {
        Step step;
        step.def = &unit;
        step.shown.category = file.Name;
        step.shown.name = unit.Name;
        step.shown.newCategory = database == nullptr;
        const auto found = byName.find(unit.Name);
        // Without a bridge no unit of the category can be converted, so every one is left out.
        if (!bridge) {
            step.shown.status = Status::LeftOut;
            step.shown.reason = "数据库中的同名类别与文件没有定义相同的共同单位，无法换算过来";
        } else {
            step.scale = Map(unit, *bridge);
            if (found == byName.end()) {
                step.shown.status = Status::Added;
                // Added names join taken, so renames chosen below cannot collide with them.
                plan.taken.insert(unit.Name);
            } else {
                step.dbId = found->second->Id;
                step.dbUnit = found->second;
                step.shown.status =
                    Same(step.scale, *found->second) ? Status::Identical : Status::Clash;
            }
        }
        plan.steps.push_back(std::move(step));
    }
    // Renames are picked only after all steps are classified, so they avoid every name the import
    // adds; each rename joins taken so later renames avoid it too.
    for (auto &step : plan.steps) {
        if (step.shown.status != Status::Clash)
            continue;
        const db::StoredUnit &mine = *byName.at(step.shown.name);
        // Both sides are described against the same database base so the user can compare them.
        step.shown.mine = mine.Scale ? Describe(*mine.Scale, database, {}) : "（没有换算系数）";
        step.shown.theirs = Describe(step.scale, database, {});
        step.shown.renameTo = RenameFor(step.shown.name, plan.taken);
        plan.taken.insert(step.shown.renameTo);
    }
}

std::vector<CategoryPlan> PlanAll(const catalogue::Catalogue &file,
                                  const std::vector<db::StoredCategory> &database) {
    std::map<std::string, const db::StoredCategory *> byName;
    for (const auto &category : database)
        byName.emplace(category.Name, &category);
    std::vector<CategoryPlan> plans;
    for (const auto &category : file.Categories) {
        CategoryPlan plan;
        plan.file = &category;
        if (const auto found = byName.find(category.Name); found != byName.end())
            plan.database = found->second;
        PlanCategory(plan);
        plans.push_back(std::move(plan));
    }
    return plans;
}

// A unit as it stands after the import: its id and, for a plain unit, its base factor.
struct Placed {
    int id = 0;
    std::optional<double> factor;
};

Placed PlacedAs(int id, const exact::UnitScale &scale) {
    // Only plain units get a factor; an empty one stops every mixed list that includes the unit.
    return {id, scale.Kind == ScaleKind::Plain ? scale.Factor.NearestDouble() : std::nullopt};
}

// The file's lists of the category over its units as imported (a renamed unit under its new
// name), where every unit is there, plain and smaller than the one before, and the category
// has no list of those units yet. Returns how many were added.
int WriteMixedLists(db::Connection &c, const CategoryPlan &plan, int categoryId,
                    const std::map<std::string, Placed> &placed) {
    if (plan.file->Mixed.empty())
        return 0;
    // An existing category holding any non-plain unit gets no lists at all.
    if (plan.database)
        for (const auto &unit : plan.database->Units)
            if (!unit.Scale || unit.Scale->Kind != ScaleKind::Plain)
                return 0; // no sum of parts on a scale with an offset
    std::set<std::vector<int>> present;
    // Lists already stored, as id vectors, so a list the database holds is not added again.
    for (auto &list : db::SelectMixedLists(c, categoryId))
        present.insert(std::move(list.UnitIds));
    int added = 0;
    for (const auto &list : plan.file->Mixed) {
        std::vector<int> ids;
        std::optional<double> previous;
        for (const auto &name : list.Units) {
            const auto unit = placed.find(name);
            // Names are the file's, looked up in placed, so a renamed unit contributes its new id;
            // the list breaks at a missing, non-plain or not strictly smaller unit, and the size
            // check then drops it.
            if (unit == placed.end() || !unit->second.factor ||
                (previous && !(*previous > *unit->second.factor)))
                break;
            previous = unit->second.factor;
            ids.push_back(unit->second.id);
        }
        if (ids.size() != list.Units.size() || present.count(ids) != 0)
            continue;
        db::CreateMixedListTables(c);
        db::InsertMixedList(c, categoryId, ids);
        present.insert(std::move(ids));
        ++added;
    }
    return added;
}

// Writes one category's plan; the counts go to summary.
void WriteCategory(db::Connection &c, CategoryPlan &plan,
                   const std::map<UnitKey, ClashChoice> &choices, ClashChoice fallback,
                   ImportSummary &summary) {
    const bool arrives = plan.database == nullptr;
    const int categoryId = arrives ? db::InsertCategory(c, plan.file->Name) : plan.database->Id;
    summary.categoriesAdded += arrives ? 1 : 0;
    std::map<std::string, int> idOf; // the file's names -> the database's units
    std::map<std::string, Placed> placed;
    std::vector<std::pair<const Step *, int>> written;
    // For an existing category the base is its first unit; a new category learns its base id when
    // its first file unit is inserted.
    int baseId = arrives || plan.database->Units.empty() ? 0 : plan.database->Units.front().Id;
    for (auto &step : plan.steps) {
        const PlannedUnit &shown = step.shown;
        // id starts as the database's namesake, which Identical and Keep leave in place, so
        // references and lists point to that unit.
        int id = step.dbId;
        bool write = false;
        switch (shown.status) {
        case Status::LeftOut:
            ++summary.leftOut;
            continue;
        case Status::Identical:
            ++summary.identical;
            break;
        case Status::Added:
            // Only the first file unit of a new category is inserted as its base.
            id = db::InsertImportedUnit(c, categoryId, shown.name,
                                        arrives && step.def == &plan.file->Units.front(),
                                        step.scale);
            write = true;
            ++summary.added;
            break;
        case Status::Clash: {
            const auto choice = choices.find({shown.category, shown.name});
            // A choice for this category and name wins; otherwise fallback decides.
            switch (choice == choices.end() ? fallback : choice->second) {
            case ClashChoice::Keep:
                ++summary.kept;
                break;
            case ClashChoice::Replace:
                db::ReplaceUnitScale(c, id, step.scale);
                write = true;
                ++summary.replaced;
                break;
            case ClashChoice::Rename:
                id = db::InsertImportedUnit(c, categoryId, shown.renameTo, false, step.scale);
                write = true;
                ++summary.renamed;
                break;
            }
            break;
        }
        }
        idOf[shown.name] = id;
        // Written units are placed by their new scale, Identical and kept units by the database's
        // own scale, so mixed lists check the factors that will stand.
        placed[shown.name] = write || !step.dbUnit || !step.dbUnit->Scale
                                 ? PlacedAs(id, step.scale)
                                 : PlacedAs(id, *step.dbUnit->Scale);
        if (arrives && step.def == &plan.file->Units.front())
            baseId = id;
        if (write)
            written.emplace_back(&step, id);
    }
    // References are set in a second pass because a unit may refer to one later in the file that
    // had no id yet.
    for (const auto &[step, id] : written) {
        const auto ref = idOf.find(step->def->Reference);
        const bool base = arrives && step->def == &plan.file->Units.front();
        // The base refers to itself; a unit whose reference was not placed, or is itself, refers
        // to the category's base; otherwise to the placed reference, which for an Identical or
        // kept step is the database's unit.
        db::UpdateReferenceUnit(
            c, id,
            base || ref == idOf.end() || ref->second == id ? (base ? id : baseId) : ref->second);
        // Aliases go only with units this import wrote, and only when no name or alias of the
        // category holds them yet.
        for (const auto &alias : step->def->Aliases)
            if (plan.taken.insert(alias).second)
                db::InsertAlias(c, id, alias);
    }
    summary.mixedListsAdded += WriteMixedLists(c, plan, categoryId, placed);
}

} // namespace

// The first table entry contained in the message wins, so order matters; the mixed-list and alias
// texts are checked after the table, and anything else becomes a generic format error.
std::string ChineseReason(const std::string &message) {
    for (const auto &[english, chinese] : kReasons)
        if (message.find(english) != std::string::npos)
            return chinese;
    if (message.find("mixed list") != std::string::npos)
        return "混合单位须是本类别中不重复的至少两个普通单位，从大到小，同一组只写一次";
    if (message.find("alias") != std::string::npos ||
        message.find("also a name") != std::string::npos)
        return "别名与同类别中的单位名称或别名重复";
    return "文件格式不对";
}

catalogue::Catalogue ReadImportFile(std::string_view text) {
    if (!IsUtf8(text))
        throw TransferError("文件不是 UTF-8 文本，没有导入");
    try {
        return catalogue::ParseCatalogue(text);
    } catch (const catalogue::CatalogueError &e) {
        std::string detail = e.what();
        // When the error has a line number, the text after its first ": " is kept as the detail
        // and the line number goes in front in Chinese.
        if (const auto colon = detail.find(": "); e.Line() > 0 && colon != std::string::npos)
            detail = detail.substr(colon + 2);
        throw TransferError(
            (e.Line() > 0 ? "第 " + std::to_string(e.Line()) + " 行：" : std::string()) +
            ChineseReason(e.what()) + "，没有导入（" + detail + "）");
    }
}

// Counts the planned units by status for a preview; nothing is written.
ImportPlan PlanImport(const catalogue::Catalogue &file,
                      const std::vector<db::StoredCategory> &database) {
    ImportPlan plan;
    for (auto &category : PlanAll(file, database))
        for (auto &step : category.steps) {
            switch (step.shown.status) {
            case Status::Added:
                ++plan.added;
                break;
            case Status::Identical:
                ++plan.identical;
                break;
            case Status::Clash:
                ++plan.clashes;
                break;
            case Status::LeftOut:
                ++plan.leftOut;
                break;
            }
            plan.units.push_back(std::move(step.shown));
        }
    return plan;
}

std::string ImportSummary::Text() const {
    std::string text = "新增 " + std::to_string(added) + " 个单位";
    if (categoriesAdded > 0)
        text += "（其中新类别 " + std::to_string(categoriesAdded) + " 个）";
    text += "，相同而跳过 " + std::to_string(identical) + " 个";
    // The clash part appears only when some clash was settled.
    if (replaced + renamed + kept > 0)
        text += "；同名冲突：采用导入的定义 " + std::to_string(replaced) + " 个，以新名称导入 " +
                std::to_string(renamed) + " 个，保留原有的 " + std::to_string(kept) + " 个";
    if (leftOut > 0)
        text += "；无法换算而未导入 " + std::to_string(leftOut) + " 个";
    if (mixedListsAdded > 0)
        text += "；新增混合单位 " + std::to_string(mixedListsAdded) + " 组";
    return text + "。";
}

// The database is read again inside the transaction and the plan rebuilt from it, so the write
// follows the current content; choices are matched by category and name, not by preview position.
// Commit comes only after every category is written.
ImportSummary ApplyImport(db::Connection &connection, const catalogue::Catalogue &file,
                          const std::map<UnitKey, ClashChoice> &choices, ClashChoice fallback) {
    db::Transaction transaction(connection);
    db::EnsureTransferTables(connection);
    const auto database = db::ReadStoredCatalogue(connection);
    auto plans = PlanAll(file, database);
    ImportSummary summary;
    for (auto &plan : plans)
        WriteCategory(connection, plan, choices, fallback, summary);
    transaction.Commit();
    return summary;
}

} // namespace metrivo::transfer
