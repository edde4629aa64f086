// Export and import on real copies of the shipped database: the round trip keeps every exact
// definition, the whole catalogue comes back as nothing new, each clash choice does what it
// says, and a damaged file changes nothing and names its line.
#include "TransferFixture.h"

#include "Catalogue.h"
#include "MixedLists.h"

using namespace metrivo;
using namespace metrivo::transfer;
using test::Find;
using Status = PlannedUnit::Status;

namespace {

// The version date each export here writes; the first export test looks for it as the file's
// "version:" line, and the hand-written import files use the same date.
constexpr const char *kDate = "2026-12-14";

// With a default scope and the shipped names, the export keeps only what the shipped record does
// not name, which these tests treat as the user's own units.
std::string ExportUserUnits(db::TDMMain &dm) {
    return ExportCatalogue(test::Stored(dm), test::ShippedNames(), {}, kDate).text;
}

// Whole-catalogue scope with an empty name: shipped units and shipped mixed lists go out too, so
// importing the result back into the same database should find every line already there.
std::string ExportAll(db::TDMMain &dm) {
    return ExportCatalogue(test::Stored(dm), test::ShippedNames(), {ExportScope::What::All, {}},
                           kDate)
        .text;
}

// After AddUserUnits, the length category gains 步 and 庹, and a new category 篮子 holds 个 and 打. The
// shipped base 米 still heads its category as the reference line, while shipped 千米 stays out. A
// category with nothing of the user's, such as 质量, gets no header at all.
TEST(ExportTest, WritesOnlyTheUsersUnitsWithTheirCategoriesBaseUnitFirst) {
    test::TempDataDir dir;
    db::TDMMain dm(dir.DataDir());
    test::AddUserUnits(dm);
    const std::string text = ExportUserUnits(dm);
    EXPECT_NE(text.find("version: 2026-12-14\n"), std::string::npos);
    EXPECT_NE(text.find("[长度]\n米 = 1 米 | 用户"), std::string::npos) << text;
    EXPECT_NE(text.find("步 = 5/3 米 | 用户 | | bu\n"), std::string::npos) << text;
    EXPECT_NE(text.find("庹 = 1.7 米 | 用户\n"), std::string::npos) << text;
    EXPECT_NE(text.find("[篮子]\n个 = 1 个 | 用户\n打 = 12 个 | 用户\n"), std::string::npos);
    EXPECT_EQ(text.find("千米"), std::string::npos) << "a shipped unit was exported";
    EXPECT_EQ(text.find("[质量]"), std::string::npos) << "a category without own units";
}

// Both calls must throw instead of writing. With no shipped record (nullopt), nothing can be told
// apart; with a record but an untouched database, there is nothing of the user's to write.
TEST(ExportTest, RefusesToGuessTheUsersUnitsWithoutAShippedRecord) {
    test::TempDataDir dir;
    db::TDMMain dm(dir.DataDir());
    EXPECT_THROW(ExportCatalogue(test::Stored(dm), std::nullopt, {}, kDate), TransferError);
    EXPECT_THROW(ExportCatalogue(test::Stored(dm), test::ShippedNames(), {}, kDate), TransferError)
        << "nothing of the user's: nothing to export";
}

// A category scope writes every unit of that category, shipped or not. Temperature lines therefore
// show the offset form "factor reference + offset" and fuel lines the reciprocal form "factor /
// reference". An unknown category name throws rather than exporting nothing.
TEST(ExportTest, OneCategoryKeepsItsOffsetAndReciprocalLineKinds) {
    test::TempDataDir dir;
    db::TDMMain dm(dir.DataDir());
    const auto temperature = ExportCatalogue(test::Stored(dm), test::ShippedNames(),
                                             {ExportScope::What::Category, "温度"}, kDate);
    EXPECT_NE(temperature.text.find("摄氏度 = 1 开尔文 + 5463/20 | 用户"), std::string::npos)
        << temperature.text;
    EXPECT_NE(temperature.text.find("华氏度 = 5/9 开尔文 + 45967/180 | 用户"), std::string::npos)
        << temperature.text;
    const auto fuel = ExportCatalogue(test::Stored(dm), test::ShippedNames(),
                                      {ExportScope::What::Category, "油耗"}, kDate);
    EXPECT_NE(fuel.text.find("千米每升 = 100 / 升每百千米"), std::string::npos) << fuel.text;
    EXPECT_THROW(ExportCatalogue(test::Stored(dm), test::ShippedNames(),
                                 {ExportScope::What::Category, "没有这个类别"}, kDate),
                 TransferError);
}

// One row: the unit's scale, the scale of the unit it is written against, and the text expected
// for a reference called 参照, or nullopt where no line form can hold the definition.
struct DefinitionCase {
    const char *name;
    exact::UnitScale unit;
    exact::UnitScale reference;
    std::optional<std::string> expected;
};

// Dereferences the parse result directly, so it is only for literals the rows know to parse.
ExactFactor F(const char *text) {
    return *ExactFactor::Parse(text);
}

// Worked rows: 1/3 against 1/30 gives 1/3 ÷ 1/30 = 10, hence "10 参照". An offset of 0 against a
// reference offset of 5463/20 comes out as "- 5463/20". A zero offset is still written "+ 0" so
// the line keeps its offset kind. π² and a reciprocal against a reciprocal have no line form and
// must give nullopt.
TEST(ExportTest, DefinitionTextTable) {
    using K = exact::ScaleKind;
    const DefinitionCase cases[] = {
        {"plain ratio", {K::Plain, F("201168/125"), 0}, {K::Plain, F("1"), 0}, "201168/125 参照"},
        {"against a plain reference", {K::Plain, F("1/3"), 0}, {K::Plain, F("1/30"), 0}, "10 参照"},
        {"π over", {K::Plain, F("1/180*π^1"), 0}, {K::Plain, F("1"), 0}, "π/180 参照"},
        {"π under", {K::Plain, F("648000*π^-1"), 0}, {K::Plain, F("1"), 0}, "648000/π 参照"},
        {"π squared has no number", {K::Plain, F("1*π^2"), 0}, {K::Plain, F("1"), 0}, std::nullopt},
        {"offset up",
         {K::Offset, F("1"), mpq_class(5463, 20)},
         {K::Offset, F("1"), 0},
         "1 参照 + 5463/20"},
        {"offset down against an offset reference",
         {K::Offset, F("1"), 0},
         {K::Offset, F("1"), mpq_class(5463, 20)},
         "1 参照 - 5463/20"},
        {"zero offset stays an offset",
         {K::Offset, F("5/9"), 0},
         {K::Offset, F("1"), 0},
         "5/9 参照 + 0"},
        {"reciprocal", {K::Reciprocal, F("100"), 0}, {K::Plain, F("1"), 0}, "100 / 参照"},
        {"reciprocal against a reciprocal",
         {K::Reciprocal, F("100"), 0},
         {K::Reciprocal, F("1"), 0},
         std::nullopt},
    };
    for (const auto &row : cases)
        EXPECT_EQ(DefinitionText(row.unit, row.reference, "参照"), row.expected) << row.name;
}

// Exports from one copy, reads the text back, then plans and applies it into a fresh copy. The 米
// line is already in the fresh copy, so it counts neither as added nor as a clash.
TEST(ImportTest, RoundTripIntoAFreshCopyKeepsEveryExactDefinition) {
    test::TempDataDir mine;
    db::TDMMain from(mine.DataDir());
    test::AddUserUnits(from);
    const auto file = ReadImportFile(ExportUserUnits(from));

    test::TempDataDir fresh;
    db::TDMMain to(fresh.DataDir());
    const auto plan = PlanImport(file, test::Stored(to));
    EXPECT_EQ(plan.added, 4); // 步, 庹, and 篮子 with 个 and 打
    EXPECT_EQ(plan.clashes, 0);
    EXPECT_EQ(plan.leftOut, 0);
    // No clashes are planned here, so the Keep fallback and the empty choice map never come into
    // play.
    const auto summary = ApplyImport(to.Database(), file, {}, ClashChoice::Keep);
    EXPECT_EQ(summary.added, 4);
    EXPECT_EQ(summary.categoriesAdded, 1);

    const auto before = test::Stored(from);
    const auto after = test::Stored(to);
    // For each imported unit, both the stored double and the exact scale (factor and kind) must
    // equal those of the source copy, so nothing was rounded on its way through text.
    for (const auto &[category, unit] : std::vector<std::pair<std::string, std::string>>{
             {"长度", "步"}, {"长度", "庹"}, {"篮子", "个"}, {"篮子", "打"}}) {
        const auto *a = Find(before, category, unit);
        const auto *b = Find(after, category, unit);
        ASSERT_TRUE(a && b) << unit;
        EXPECT_EQ(a->Factor, b->Factor) << unit << ": the double, bit for bit";
        EXPECT_EQ(a->Scale->Factor, b->Scale->Factor) << unit;
        EXPECT_EQ(a->Scale->Kind, b->Scale->Kind) << unit;
    }
    EXPECT_EQ(Find(after, "长度", "步")->Aliases, std::vector<std::string>{"bu"});
    // 个 is the first line of the new 篮子 category and must arrive as its base unit.
    EXPECT_TRUE(Find(after, "篮子", "个")->IsBase);
    // Importing the same file again finds everything there.
    const auto again = PlanImport(file, after);
    EXPECT_EQ(again.added, 0);
    EXPECT_EQ(again.clashes, 0);
}

// Two files are checked against one database: its own whole-catalogue export and the shipped
// catalogue file. Each must plan every one of its units (more than 500) as identical, and applying
// it must add no unit and no mixed list.
TEST(ImportTest, TheWholeCatalogueComesBackAsNothingNew) {
    test::TempDataDir dir;
    db::TDMMain dm(dir.DataDir());
    const std::string all = ExportAll(dm);
    EXPECT_NE(all.find("mixed: 英尺;英寸\n"), std::string::npos) << "the shipped lists go out";
    const auto exported = ReadImportFile(all);
    const auto shipped = ReadImportFile(test::ReadText(METRIVO_CATALOGUE_FILE));
    // Counted once before both imports, so the final check covers both applies.
    const auto listsBefore = db::SelectNamedMixedLists(dm.Database()).size();
    // The files run in turn on the same database, so the second plan already sees whatever the
    // first apply wrote, which must be nothing.
    for (const auto *file : {&exported, &shipped}) {
        const auto plan = PlanImport(*file, test::Stored(dm));
        EXPECT_EQ(plan.added, 0);
        EXPECT_EQ(plan.clashes, 0);
        EXPECT_EQ(plan.leftOut, 0);
        EXPECT_GT(plan.identical, 500);
        const auto summary = ApplyImport(dm.Database(), *file, {}, ClashChoice::Keep);
        EXPECT_EQ(summary.added, 0);
        EXPECT_EQ(summary.mixedListsAdded, 0) << "an identical list is skipped";
    }
    EXPECT_EQ(db::SelectNamedMixedLists(dm.Database()).size(), listsBefore);
}

// The user's lists: 庹;步 over two own units, 打;个 in the own category, and 千米;步 whose
// 千米 is shipped, so that a user's export leaves it out.
void AddUserLists(db::TDMMain &dm) {
    // A snapshot taken before any list is added. id dereferences Find's result, so every unit
    // named must already exist, which AddUserUnits ensures for 步, 庹, 个 and 打.
    const auto stored = test::Stored(dm);
    const auto id = [&](const char *category, const char *unit) {
        return Find(stored, category, unit)->Id;
    };
    const int length = test::CategoryId(dm, "长度");
    db::AddMixedList(dm.Database(), length, {id("长度", "庹"), id("长度", "步")});
    db::AddMixedList(dm.Database(), length, {id("长度", "千米"), id("长度", "步")});
    db::AddMixedList(dm.Database(), test::CategoryId(dm, "篮子"),
                     {id("篮子", "打"), id("篮子", "个")});
}

// Matches on category and the exact order of unit names, so 庹;步 and 步;庹 count as different lists.
bool HasList(db::TDMMain &dm, const std::string &category, const std::vector<std::string> &units) {
    for (const auto &list : db::SelectNamedMixedLists(dm.Database()))
        if (list.Category == category && list.Units == units)
            return true;
    return false;
}

// Three lists are stored but only two go out. 千米;步 refers to a unit a user's export does not
// write, and the shipped 英尺;英寸 stays out as well; leftOut is still expected to be empty.
TEST(ImportTest, RoundTripCarriesTheUsersMixedLists) {
    test::TempDataDir mine;
    db::TDMMain from(mine.DataDir());
    test::AddUserUnits(from);
    AddUserLists(from);
    const auto exported = ExportCatalogue(test::Stored(from), test::ShippedNames(), {}, kDate);
    EXPECT_EQ(exported.mixedLists, 2);
    EXPECT_NE(exported.text.find("mixed: 庹;步\n"), std::string::npos) << exported.text;
    EXPECT_NE(exported.text.find("mixed: 打;个\n"), std::string::npos) << exported.text;
    EXPECT_EQ(exported.text.find("千米;步"), std::string::npos) << "a list of an unexported unit";
    EXPECT_EQ(exported.text.find("英尺;英寸"), std::string::npos) << "a shipped list";
    EXPECT_TRUE(exported.leftOut.empty());

    test::TempDataDir fresh;
    db::TDMMain to(fresh.DataDir());
    const auto file = ReadImportFile(exported.text);
    // Into a fresh copy, both lists arrive with the four units, and the summary text reports the
    // list count.
    const auto summary = ApplyImport(to.Database(), file, {}, ClashChoice::Keep);
    EXPECT_EQ(summary.added, 4);
    EXPECT_EQ(summary.mixedListsAdded, 2);
    EXPECT_NE(summary.Text().find("新增混合单位 2 组"), std::string::npos) << summary.Text();
    EXPECT_TRUE(HasList(to, "长度", {"庹", "步"}));
    EXPECT_TRUE(HasList(to, "篮子", {"打", "个"}));
    EXPECT_FALSE(HasList(to, "长度", {"千米", "步"}));
    // The same file again adds no list twice.
    EXPECT_EQ(ApplyImport(to.Database(), file, {}, ClashChoice::Keep).mixedListsAdded, 0);
}

// The database holds the user's 步 = 5/3 米 and 庹 = 1.7 米; the file says 步 = 2 米 and lists
// 步;庹, which reads largest first only with the file's 步.
struct MixedImportCase {
    const char *name;
    const char *file;
    ClashChoice choice;
    bool withoutTable;                 // a database from before mixed lists
    std::vector<std::string> expected; // the list of 长度 afterwards, empty for none added
};

// Worked numbers for the clashing file: my 5/3 米 ≈ 1.667 米 is less than 庹 at 1.7 米, so under Keep
// the list 步;庹 is not added. The file's 2 米 is more than 1.7 米, so Replace adds the list, and
// Rename adds it under the imported name. The 英尺;英寸 row repeats a list the database already holds
// and adds nothing. The last row drops DWHH first and still expects the list to be added.
TEST(ImportTest, MixedListsTable) {
    const char *clashing = "version: 2026-12-14\n[长度]\n米 = 1 米 | 用户\n步 = 2 米 | 用户\n"
                           "庹 = 1.7 米 | 用户\nmixed: 步;庹\n";
    const MixedImportCase cases[] = {
        {"the file's unit replaces mine", clashing, ClashChoice::Replace, false, {"步", "庹"}},
        {"the file's unit beside mine under its new name",
         clashing,
         ClashChoice::Rename,
         false,
         {"步 (导入)", "庹"}},
        {"mine kept no longer reads largest first", clashing, ClashChoice::Keep, false, {}},
        {"a list the category holds already",
         "version: 2026-12-14\n[长度]\n米 = 1 米 | 用户\n英尺 = 0.3048 米 | 用户\n"
         "英寸 = 0.0254 米 | 用户\nmixed: 英尺;英寸\n",
         ClashChoice::Keep,
         false,
         {}},
        {"a database without the list table gets it",
         clashing,
         ClashChoice::Replace,
         true,
         {"步", "庹"}},
    };
    for (const auto &row : cases) {
        // Each row builds its own data folder and database, so no row sees another's writes.
        test::TempDataDir dir;
        db::TDMMain dm(dir.DataDir());
        test::AddUserUnits(dm);
        if (row.withoutTable)
            dm.Database().Execute("DROP TABLE DWHH");
        // Counted per row so the check is on the change only: one more list where a list is
        // expected, none otherwise.
        const auto before = db::SelectNamedMixedLists(dm.Database()).size();
        const auto summary = ApplyImport(dm.Database(), ReadImportFile(row.file), {}, row.choice);
        EXPECT_EQ(summary.mixedListsAdded, row.expected.empty() ? 0 : 1) << row.name;
        EXPECT_EQ(db::SelectNamedMixedLists(dm.Database()).size(),
                  before + (row.expected.empty() ? 0 : 1))
            << row.name;
        if (!row.expected.empty()) {
            EXPECT_TRUE(HasList(dm, "长度", row.expected)) << row.name;
        }
    }
}

// A trigger aborts every insert into DWHH, so the mixed list fails after the import has reached
// its unit 步. The engine error must come out, and the dump must equal the one taken before, units
// included.
TEST(ImportTest, ARefusedListLeavesTheUnitsOfTheImportOutToo) {
    test::TempDataDir dir;
    db::TDMMain dm(dir.DataDir());
    const auto database = db::TDMMain::DatabaseFile(dir.DataDir());
    dm.Database().Execute("CREATE TRIGGER refuse BEFORE INSERT ON DWHH "
                          "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    const std::string before = test::DumpUnitDatabase(database);
    const auto file = ReadImportFile("version: 2026-12-14\n[长度]\n米 = 1 米 | 用户\n"
                                     "步 = 5/3 米 | 用户\nmixed: 步;米\n");
    EXPECT_THROW(ApplyImport(dm.Database(), file, {}, ClashChoice::Keep), EDBEngineError);
    EXPECT_EQ(test::DumpUnitDatabase(database), before);
}

// The database has 步 = 5/3 米 (and 步 (导入) taken for the last row); the file says 0.75 米.
struct ClashCase {
    const char *name;
    std::optional<ClashChoice> choice; // nothing: the fallback decides
    ClashChoice fallback;
    // When true, a unit already named 步 (导入) is added first, so Rename has to go on to 步 (导入2).
    bool renameTaken;
    const char *stepFactor; // 步 afterwards
    const char *importedAs; // the unit holding 0.75 米 afterwards, "" for none
};

// An entry in the choice map, keyed by category and unit name, decides that clash; the fallback
// applies only where the map has none. The file's 0.75 米 is held as the exact 3/4, which is how
// the plan shows it and how Replace and Rename store it.
TEST(ImportTest, ClashChoicesTable) {
    const ClashCase cases[] = {
        {"keep mine", ClashChoice::Keep, ClashChoice::Replace, false, "5/3", ""},
        {"take theirs", ClashChoice::Replace, ClashChoice::Keep, false, "3/4", "步"},
        {"take theirs under a new name", ClashChoice::Rename, ClashChoice::Keep, false, "5/3",
         "步 (导入)"},
        {"the new name is numbered when taken", ClashChoice::Rename, ClashChoice::Keep, true, "5/3",
         "步 (导入2)"},
        {"fallback where no choice was made", std::nullopt, ClashChoice::Replace, false, "3/4",
         "步"},
    };
    const auto file = ReadImportFile("version: 2026-12-14\n[长度]\n米 = 1 米 | 用户\n"
                                     "步 = 0.75 米 | 用户\n");
    for (const auto &row : cases) {
        test::TempDataDir dir;
        db::TDMMain dm(dir.DataDir());
        test::AddUserUnits(dm);
        if (row.renameTaken)
            db::AddUnit(dm, {"步 (导入)", test::CategoryId(dm, "长度"), 2,
                             *test::BaseOf(dm, "长度"), ExactFactor::FromRatioText("2")});
        // Planned against the stored units before any write; the single clash is 步.
        const auto plan = PlanImport(file, test::Stored(dm));
        ASSERT_EQ(plan.clashes, 1) << row.name;
        // units[1] is 步, the file's second line after 米; mine and theirs are both written against
        // 米.
        EXPECT_EQ(plan.units[1].mine, "5/3 米") << row.name;
        EXPECT_EQ(plan.units[1].theirs, "3/4 米") << row.name;
        std::map<UnitKey, ClashChoice> choices;
        if (row.choice)
            choices[{"长度", "步"}] = *row.choice;
        ApplyImport(dm.Database(), file, choices, row.fallback);
        const auto after = test::Stored(dm);
        EXPECT_EQ(Find(after, "长度", "步")->Scale->Factor.Text(), row.stepFactor) << row.name;
        // Rows whose import creates no unit skip the checks on the imported one.
        if (*row.importedAs) {
            const auto *imported = Find(after, "长度", row.importedAs);
            ASSERT_TRUE(imported) << row.name;
            EXPECT_EQ(imported->Scale->Factor.Text(), "3/4") << row.name;
            // Exact comparison of doubles holds here because 0.75 is 3/4 and has an exact binary
            // form.
            EXPECT_EQ(imported->Factor, 0.75) << row.name;
        }
    }
}

// The file's base is 厘米 where the database's is 米, so its lines are compared through 厘米, which
// both share. 千米 = 100000 厘米 = 1000 米 is identical, as is 厘米 itself, giving identical 2. 步 = 500/3
// 厘米 divided by 100 is 5/3 米, which is what gets stored.
TEST(ImportTest, DefinitionsCarryOverThroughASharedUnitWhenTheBasesDiffer) {
    test::TempDataDir dir;
    db::TDMMain dm(dir.DataDir());
    // Against 厘米 as base: 千米 is the same unit, 步 is new at 5/3 米.
    const auto file = ReadImportFile("version: 2026-12-14\n[长度]\n厘米 = 1 厘米 | 用户\n"
                                     "千米 = 100000 厘米 | 用户\n步 = 500/3 厘米 | 用户\n");
    const auto plan = PlanImport(file, test::Stored(dm));
    EXPECT_EQ(plan.identical, 2);
    EXPECT_EQ(plan.added, 1);
    ApplyImport(dm.Database(), file, {}, ClashChoice::Keep);
    EXPECT_EQ(Find(test::Stored(dm), "长度", "步")->Scale->Factor.Text(), "5/3");
}

// Four units are imported into two categories, one of them new. The trigger lets the earlier rows
// through and aborts only 打, the last one. The dump must equal the one taken before the import, so
// every earlier write in the same apply was undone.
TEST(ImportTest, AFailureHalfwayLeavesTheDatabaseAsItWas) {
    test::TempDataDir dir;
    const auto file = ReadImportFile("version: 2026-12-14\n[长度]\n米 = 1 米 | 用户\n"
                                     "步 = 5/3 米 | 用户 | | bu\n[篮子]\n个 = 1 个 | 用户\n"
                                     "打 = 12 个 | 用户\n");
    const auto database = db::TDMMain::DatabaseFile(dir.DataDir());
    db::TDMMain dm(dir.DataDir());
    // The engine refuses the last row, as a full disk would.
    dm.Database().Execute("CREATE TRIGGER refuse BEFORE INSERT ON DW WHEN NEW.DWMC = '打' "
                          "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    const std::string before = test::DumpUnitDatabase(database);
    EXPECT_THROW(ApplyImport(dm.Database(), file, {}, ClashChoice::Keep), EDBEngineError);
    EXPECT_EQ(test::DumpUnitDatabase(database), before);
}

struct DamagedCase {
    const char *name;
    const char *text;
    const char *says; // the line and the Chinese reason
};

// Each text is refused by ReadImportFile alone, before any database is touched. Messages are
// matched as substrings, so the cycle row checks only the reason without a line number. The last
// row's list 米;步 puts 1 米 before 5/3 米, smaller first.
TEST(ImportTest, DamagedFileIsRefusedNamingTheLineAndChangesNothing) {
    const DamagedCase cases[] = {
        {"bad line", "version: 2026-12-14\n[长度]\n米 = 1 米 | 用户\n步 5/3 米 | 用户\n",
         "第 4 行：格式不对"},
        {"unknown reference", "version: 2026-12-14\n[长度]\n米 = 1 米 | 用户\n步 = 5 尺子 | 用户\n",
         "第 4 行：参照单位不存在"},
        {"cycle",
         "version: 2026-12-14\n[长度]\n米 = 1 米 | 用户\n甲 = 2 乙 | 用户\n乙 = 3 甲 | 用户\n",
         "行：定义循环"},
        {"no version", "[长度]\n米 = 1 米 | 用户\n", "缺少 version 行"},
        {"not UTF-8", "version: 2026-12-14\n[\xB3\xA4\xB6\xC8]\n", "不是 UTF-8"},
        {"zero factor", "version: 2026-12-14\n[长度]\n米 = 1 米 | 用户\n步 = 0 米 | 用户\n",
         "第 4 行：换算系数必须是正数"},
        {"mixed list not largest first",
         "version: 2026-12-14\n[长度]\n米 = 1 米 | 用户\n步 = 5/3 米 | 用户\nmixed: 米;步\n",
         "第 5 行：混合单位"},
    };
    for (const auto &row : cases) {
        try {
            ReadImportFile(row.text);
            // ADD_FAILURE records the accepted row and lets the loop go on to the others.
            ADD_FAILURE() << row.name << ": accepted";
        } catch (const TransferError &e) {
            EXPECT_NE(std::string(e.what()).find(row.says), std::string::npos)
                << row.name << ": " << e.what();
        }
    }
}

} // namespace
