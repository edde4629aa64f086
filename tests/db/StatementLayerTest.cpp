// The statement layer under the windows: names go in and come out as they are, a unit of
// work lands whole or not at all, and every table is made in one place the shipped file
// agrees with.

#include "AliasStatements.h"
#include "ExactFactors.h"
#include "Maintenance.h"
#include "MixedLists.h"
#include "NameLookupIndex.h"
#include "Schema.h"
#include "SearchStatements.h"
#include "ShippedMerge.h"
#include "Statements.h"
#include "TestSupport.h"
#include "Transaction.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using namespace metrivo;
using namespace metrivo::db;

namespace {

class StatementLayerTest : public ::testing::Test {
protected:
    test::EmptyDataDir dir;
    TDMMain dm{dir.DataDir()};

    // Every row of every table, as text.
    std::vector<std::string> Dump() {
        std::vector<std::string> rows;
        std::vector<std::string> tables;
        Statement names(dm, "select name from sqlite_master where type = 'table' order by name");
        while (names.Step())
            tables.push_back(names.ColumnText(0));
        for (const auto &table : tables) {
            // A table name from the schema itself, not from any input.
            Statement s(dm, "select * from \"" + table + "\" order by rowid");
            while (s.Step()) {
                std::string row = table + ":";
                for (int c = 0; c < s.ColumnCount(); ++c)
                    row += (s.IsNull(c) ? std::string("<null>") : s.ColumnText(c)) + "|";
                rows.push_back(row);
            }
        }
        return rows;
    }
    long long Count(const std::string &sql) {
        Statement s(dm, sql);
        return s.Step() ? s.ColumnInt(0) : -1;
    }
};

// A name, and a different one that would match it were the name read as a LIKE pattern or
// pasted into the statement's text.
struct NameCase {
    const char *what;
    std::string name;
    std::string lookalike;
};

const NameCase kNames[] = {
    {"single quote", "O'Brien", "OBrien"},
    {"doubled quote", "a''b", "a'b"},
    {"double quote", "\"米\"", "米"},
    {"percent", "100%", "1000"},
    {"underscore", "a_b", "axb"},
    {"percent alone", "%", "千米"},
    {"statement in a name", "'); delete from DW; --", "x"},
    {"backslash", "a\\b", "a\\\\b"},
    {"question mark", "?", "1"},
    {"trailing space", "千米 ", "千米"},
};

} // namespace

TEST_F(StatementLayerTest, NamesAreStoredAndComparedLiterally) {
    CreateAliasTable(dm);
    for (const NameCase &c : kNames) {
        SCOPED_TRACE(c.what);
        const std::string base = c.name + "基";
        const auto category = AddCategory(dm, c.name, base);
        const int unit = AddUnit(dm, {c.name, category.CategoryId, 2, category.BaseUnitId});
        InsertAlias(dm, unit, c.name);
        UpdateUnitPair(dm, category.CategoryId, c.name, base);
        WriteDataVersion(dm, c.name);

        EXPECT_EQ(SelectCategoryList(dm).back().CategoryName, c.name);
        EXPECT_EQ(SelectCategoryList(dm).back().BaseUnitName, base);
        EXPECT_EQ(SelectUnits(dm, category.CategoryId).back().Name, c.name);
        EXPECT_EQ(SelectAllAliases(dm).back().Alias, c.name);
        EXPECT_EQ(SelectUnitPair(dm, category.CategoryId)->Source, c.name);
        EXPECT_EQ(SelectDataVersion(dm), c.name);

        EXPECT_TRUE(CategoryNameTaken(dm, c.name));
        EXPECT_FALSE(CategoryNameTaken(dm, c.name, category.CategoryId));
        EXPECT_FALSE(CategoryNameTaken(dm, c.lookalike));
        EXPECT_TRUE(UnitNameTaken(dm, c.name, category.CategoryId, std::nullopt));
        EXPECT_FALSE(UnitNameTaken(dm, c.name, category.CategoryId, unit));
        EXPECT_FALSE(UnitNameTaken(dm, c.lookalike, category.CategoryId, std::nullopt));

        const std::string renamed = c.name + c.name;
        RenameCategory(dm, category.CategoryId, category.BaseUnitId, renamed, renamed);
        UpdateUnit(dm, unit, {renamed, category.CategoryId, 3, category.BaseUnitId});
        EXPECT_EQ(ReadCategoryTable(dm).back().Name, renamed);
        EXPECT_EQ(SelectListedUnits(dm, category.CategoryId).back().Name, renamed);
        EXPECT_EQ(SelectReferenceUnits(dm, category.CategoryId, unit).back().Name, renamed);
    }
    EXPECT_EQ(Count("select count(*) from LB"), static_cast<long long>(std::size(kNames)));
    EXPECT_EQ(Count("select count(*) from DW where SSLBID > 0"),
              2 * static_cast<long long>(std::size(kNames)));
}

TEST_F(StatementLayerTest, ATransactionLandsWholeOrNotAtAll) {
    const int length = AddCategory(dm, "长度", "米").CategoryId;
    const struct {
        const char *what;
        std::function<void()> work; // throws after some of its statements ran
    } cases[] = {
        {"a statement fails",
         [&] {
             InsertCategory(dm, "质量");
             Statement(dm, "insert into no_such_table values (1)").Run();
         }},
        {"the caller gives up",
         [&] {
             const int lb = InsertCategory(dm, "质量");
             InsertUnit(dm, "千克", lb, 1, /*isBase=*/true, {});
             throw std::runtime_error("given up");
         }},
        {"a constraint fails",
         [&] {
             WriteDataVersion(dm, "2026-01-01");
             Statement(dm, "insert into LB (LBID, LBMC) values (?, ?)").Bind(length, "重复").Run();
         }},
        {"a command inside fails",
         [&] {
             InsertCategory(dm, "质量");
             DeleteUnit(dm, 999, 999); // a category without a base unit
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const auto before = Dump();
        try {
            Transaction transaction(dm);
            c.work();
            transaction.Commit();
            ADD_FAILURE() << "no error";
        } catch (const std::exception &) {
        }
        EXPECT_EQ(Dump(), before);
    }
    // The connection is usable afterwards, and a committed one stays.
    {
        Transaction transaction(dm);
        InsertCategory(dm, "质量");
        transaction.Commit();
    }
    EXPECT_EQ(ReadCategoryTable(dm).back().Name, "质量");
}

// The maintenance commands open their own transaction; inside a caller's they are part of it.
TEST_F(StatementLayerTest, CommandsNestInACallersTransaction) {
    const auto before = Dump();
    try {
        Transaction outer(dm);
        const auto length = AddCategory(dm, "长度", "米");
        AddUnit(dm, {"千米", length.CategoryId, 1000, length.BaseUnitId});
        throw std::runtime_error("the caller gives up after two commands");
    } catch (const std::runtime_error &) {
    }
    EXPECT_EQ(Dump(), before);

    // A failed inner command undoes only its own statements; the caller may go on.
    Transaction outer(dm);
    const auto length = AddCategory(dm, "长度", "米");
    dm.Database().Execute("CREATE TEMP TRIGGER fail BEFORE UPDATE ON DW "
                          "BEGIN SELECT RAISE(ABORT, 'forced failure'); END");
    EXPECT_THROW(AddCategory(dm, "质量", "千克"), EDBEngineError);
    dm.Database().Execute("DROP TRIGGER fail");
    outer.Commit();
    EXPECT_EQ(ReadCategoryTable(dm).size(), 1u);
    EXPECT_EQ(SelectCategoryList(dm).at(0).BaseUnitId, length.BaseUnitId);
    EXPECT_EQ(Count("select count(*) from DW where SSLBID > 0"), 1);
}

// Each Create function makes its table in a database that lacks it and leaves one that has
// it as it is.
TEST_F(StatementLayerTest, TablesAreMadeOnceAndLeftAlone) {
    const struct {
        const char *table;
        std::function<void(Connection &)> create;
        const char *row;      // a row it then takes
        bool inEveryDatabase; // else an older database lacks it
    } cases[] = {
        {kAliasTable, CreateAliasTable, "insert into DWBM values (1, '公里')", false},
        {kExactFactorTable, CreateExactFactorTable, "insert into DWJQ values (1, 0, '1000', NULL)",
         false},
        {kOfferedTable, CreateOfferedTable, "insert into GXJL values ('长度', '米')", false},
        {kCategoryTable, CreateCategoryTable, "insert into LB (LBMC) values ('长度')", true},
        {kUnitTable, CreateUnitTable, "insert into DW (DWMC) values ('米')", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.table);
        EXPECT_EQ(TableExists(dm, c.table), c.inEveryDatabase);
        c.create(dm);
        EXPECT_TRUE(TableExists(dm, c.table));
        dm.Database().Execute(c.row);
        const auto before = Dump();
        c.create(dm);
        EXPECT_EQ(Dump(), before);
    }
    EXPECT_FALSE(TableExists(dm, "DWX"));
}

// A table another program adds while this one runs (a merge from the command line) is seen.
TEST_F(StatementLayerTest, ATableAnotherConnectionAddedCounts) {
    EXPECT_FALSE(HasExactFactorTable(dm));
    EXPECT_FALSE(TableExists(dm, kAliasTable));
    {
        TDMMain other(dir.DataDir());
        CreateExactFactorTable(other);
        CreateAliasTable(other);
        InsertAlias(other, 1, "公里");
    }
    EXPECT_TRUE(HasExactFactorTable(dm));
    EXPECT_EQ(SelectAllAliases(dm).size(), 1u);
}

// The catalogue build writes its tables through the same functions: the shipped file's
// schema is the one they make.
TEST(Schema, TheShippedFileHasTheTablesTheCreateFunctionsMake) {
    const auto schema = [](Connection &c) {
        std::vector<std::string> rows;
        Statement s(c, "select type, name, tbl_name, sql from sqlite_master "
                       "where name not like 'sqlite_%' order by name");
        while (s.Step())
            rows.push_back(s.ColumnText(0) + "|" + s.ColumnText(1) + "|" + s.ColumnText(2) + "|" +
                           s.ColumnText(3));
        return rows;
    };
    const auto shipped = OpenUnitDatabaseReadOnly(TDMMain::DatabaseFile(test::StageDir() / "data"));
    test::EmptyDataDir dir;
    TDMMain fresh(dir.DataDir());
    CreateAliasTable(fresh);
    CreateExactFactorTable(fresh);
    CreateMixedListTables(fresh);
    CreateNameLookupIndexes(fresh);
    EXPECT_EQ(schema(*shipped), schema(fresh));
}

// One unit read by its id, and one category's aliases, are the rows the whole reads give:
// factor, exact factor, kind and offset alike, aliases in their order.
TEST(UnitRows, OneUnitAndOneCategorysAliasesAsTheWholeReadsGiveThem) {
    test::TempDataDir data;
    TDMMain dm(data.DataDir());
    const std::vector<AliasRow> everyAlias = SelectAllAliases(dm);
    int largestId = 0;
    for (const CategoryRow &category : ReadCategoryTable(dm)) {
        SCOPED_TRACE(category.Name);
        std::vector<int> ids;
        for (const UnitRow &row : SelectUnits(dm, category.Id)) {
            SCOPED_TRACE(row.Name);
            ids.push_back(row.Id);
            largestId = std::max(largestId, row.Id);
            const std::optional<UnitRow> one = SelectUnit(dm, row.Id);
            ASSERT_TRUE(one);
            EXPECT_EQ(one->Id, row.Id);
            EXPECT_EQ(one->Name, row.Name);
            EXPECT_EQ(one->Factor, row.Factor);
            EXPECT_EQ(one->Exact, row.Exact);
            EXPECT_EQ(one->Kind, row.Kind);
            EXPECT_EQ(one->Offset, row.Offset);
        }
        std::vector<std::pair<int, std::string>> expected;
        for (const AliasRow &alias : everyAlias)
            if (std::find(ids.begin(), ids.end(), alias.UnitId) != ids.end())
                expected.emplace_back(alias.UnitId, alias.Alias);
        std::vector<std::pair<int, std::string>> read;
        for (const AliasRow &alias : SelectCategoryAliases(dm, category.Id))
            read.emplace_back(alias.UnitId, alias.Alias);
        EXPECT_EQ(read, expected);
    }
    EXPECT_FALSE(SelectUnit(dm, largestId + 1)) << "no such unit";
    EXPECT_TRUE(SelectCategoryAliases(dm, -1).empty());
}

// A category read for its lists, each row's exact definition read after, is the category
// SelectUnits reads: offsets included, where the shipped units have them (temperatures).
TEST(UnitRows, TheListsRowsWithTheirScaleReadLaterAreTheWholeRows) {
    test::TempDataDir data;
    TDMMain dm(data.DataDir());
    int withOffset = 0;
    for (const CategoryRow &category : ReadCategoryTable(dm)) {
        SCOPED_TRACE(category.Name);
        const std::vector<UnitRow> whole = SelectUnits(dm, category.Id);
        std::vector<UnitRow> listed = SelectUnitList(dm, category.Id);
        ASSERT_EQ(listed.size(), whole.size());
        for (std::size_t i = 0; i < whole.size(); ++i) {
            SCOPED_TRACE(whole[i].Name);
            ReadUnitScale(dm, listed[i]);
            EXPECT_TRUE(listed[i].ScaleRead);
            EXPECT_EQ(listed[i].Id, whole[i].Id);
            EXPECT_EQ(listed[i].Name, whole[i].Name);
            EXPECT_EQ(listed[i].Factor, whole[i].Factor);
            EXPECT_EQ(listed[i].Exact, whole[i].Exact);
            EXPECT_EQ(listed[i].Kind, whole[i].Kind);
            EXPECT_EQ(mpq_class(listed[i].Offset), mpq_class(whole[i].Offset));
            withOffset += whole[i].Offset != 0;
        }
    }
    EXPECT_GT(withOffset, 0) << "the shipped units have offsets to compare";
}

// A row's offset is its own: a copy keeps it when the original changes, and a row read
// without one reads zero.
TEST(UnitRows, ACopiedRowKeepsItsOwnOffset) {
    const struct {
        const char *name;
        mpq_class offset;
    } cases[] = {
        {"none", mpq_class(0)},
        {"a fraction", mpq_class(5463, 20)},
        {"negative", mpq_class(-45967, 100)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        UnitRow row;
        EXPECT_EQ(mpq_class(row.Offset), 0);
        if (c.offset != 0)
            row.Offset = c.offset;
        UnitRow copy = row;
        UnitRow assigned;
        assigned = row;
        row.Offset = c.offset * 2 + 1;
        EXPECT_EQ(mpq_class(copy.Offset), c.offset);
        EXPECT_EQ(mpq_class(assigned.Offset), c.offset);
        EXPECT_EQ(mpq_class(row.Offset), c.offset * 2 + 1);
        UnitRow moved = std::move(copy);
        EXPECT_EQ(mpq_class(moved.Offset), c.offset);
    }
}
