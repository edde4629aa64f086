/*
 * Tests for the maintenance commands, run against a small catalogue that SetUp builds fresh for
 * each test: 长度 with 米 and two derived units, and 质量 with only its base unit. Dump turns every row
 * into text, so a test can show that a failed command left the database unchanged. FailOn adds a
 * temporary trigger that aborts one kind of statement, which lets EachCommandIsOneTransaction
 * break a command partway through. The alias table and the exact factor table are created only by
 * the tests that need them, so the other tests also cover databases without those tables.
 */
#include "Maintenance.h"
#include "AliasStatements.h"
#include "ExactFactors.h"
#include "Statements.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace metrivo;
using namespace metrivo::db;

namespace {

// Every row of both tables (and of DWBM and DWJQ when present), as text, to see that a failed
// command left the database exactly as it was.
std::vector<std::string> Dump(TDMMain &dm) {
    // Each row becomes one string; the tables are dumped one after another into the same vector.
    std::vector<std::string> rows;
    std::vector<std::string> tables = {"select * from LB order by LBID",
                                       "select * from DW order by DWID"};
    // The optional tables are dumped only when they exist, so Dump works on both shapes of
    // database, and a rollback check also covers alias and exact factor rows.
    if (AliasTableExists(dm))
        tables.push_back("select * from DWBM order by DWID, BM");
    if (HasExactFactorTable(dm.Database()))
        tables.push_back("select * from DWJQ order by DWID");
    // Every query orders by key, so two dumps of the same data compare equal whatever order the
    // engine stores the rows in.
    for (const auto &sql : tables) {
        Statement s(dm.Database(), sql);
        while (s.Step()) {
            std::string row;
            for (int c = 0; c < s.ColumnCount(); ++c)
                row += (s.IsNull(c) ? std::string("<null>") : s.ColumnText(c)) + "|";
            rows.push_back(row);
        }
    }
    return rows;
}

// 长度 with 米 (base), 千米 = 1000 米, X = 2 千米; 质量 with 千克 only.
class MaintenanceTest : public ::testing::Test {
protected:
    // It must be declared before dm, because members are initialised in declaration order and dm
    // is built from dir.DataDir().
    test::EmptyDataDir dir;
    TDMMain dm{dir.DataDir()};
    // These ids stay 0 until SetUp fills them.
    int length = 0, mass = 0, m = 0, km = 0, x = 0, kg = 0;

    void SetUp() override {
        // AddCategory returns both the new category's id and the id of the base unit it creates.
        const auto l = AddCategory(dm, "长度", "米");
        length = l.CategoryId;
        m = l.BaseUnitId;
        km = AddUnit(dm, {"千米", length, 1000, m});
        // X's factor 2000 is stored as given with 千米 as its reference; later tests expect this
        // 2000 to stay unchanged when 千米 is edited or deleted.
        x = AddUnit(dm, {"X", length, 2000, km});
        const auto w = AddCategory(dm, "质量", "千克");
        mass = w.CategoryId;
        kg = w.BaseUnitId;
    }

    // 千米 gets two aliases, so it appears twice in Aliased(); every other unit appears once.
    void AddAliasTable() {
        CreateAliasTable(dm);
        for (const auto &[unit, alias] : std::vector<std::pair<int, std::string>>{
                 {km, "公里"}, {km, "km"}, {x, "叉"}, {m, "m"}, {kg, "kg"}})
            InsertAlias(dm, unit, alias);
    }
    // Returns one DWID per alias row, in DWID order, so a unit with two aliases is listed twice.
    std::vector<int> Aliased() {
        std::vector<int> ids;
        Statement s(dm.Database(), "select DWID from DWBM order by DWID, BM");
        while (s.Step())
            ids.push_back(static_cast<int>(s.ColumnInt(0)));
        return ids;
    }
    // A temporary trigger that makes one kind of statement fail.
    void FailOn(const std::string &event) {
        // The trigger is TEMP, so it exists only on this connection and never appears in Dump.
        // RAISE(ABORT) fails the statement with the text the tests look for. Callers drop it
        // before calling FailOn again, because a second trigger with the same name could not be
        // created.
        dm.Database().Execute("CREATE TEMP TRIGGER fail_once " + event +
                              " BEGIN SELECT RAISE(ABORT, 'forced failure'); END");
    }
};

} // namespace

TEST_F(MaintenanceTest, NewCategoryHasOneBaseUnitThatRefersToItself) {
    const auto rows = SelectCategoryList(dm);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[1].CategoryName, "质量");
    EXPECT_EQ(rows[1].BaseUnitName, "千克");
    // Reads the single DW row of 质量: the test expects 1 in the first two columns and the unit's
    // own id as its reference.
    Statement s(dm.Database(), "select JBBZ, Jbdw, DYJLDWID, SSLBID from DW where SSLBID = " +
                                   std::to_string(mass));
    ASSERT_TRUE(s.Step());
    EXPECT_EQ(s.ColumnDouble(0), 1);
    EXPECT_EQ(s.ColumnInt(1), 1);
    EXPECT_EQ(s.ColumnInt(2), kg);
    // A new category holds exactly one unit.
    EXPECT_FALSE(s.Step());
    const auto pair = SelectUnitPair(dm, mass);
    ASSERT_TRUE(pair);
    // A new category's pair has an empty Source.
    EXPECT_EQ(pair->Source, "");
}

TEST_F(MaintenanceTest, UnitListAndReferences) {
    // Of the three units in 长度, only two are listed, so the base unit is left out; 质量, which has
    // only its base unit, lists none.
    const auto listed = SelectListedUnits(dm, length);
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0].Name, "千米");
    EXPECT_EQ(listed[1].ReferenceId, km);
    EXPECT_EQ(listed[1].Factor, 2000);
    EXPECT_TRUE(SelectListedUnits(dm, mass).empty());
    EXPECT_EQ(SelectBaseUnitId(dm, length), m);
    // An unknown category id gives an empty result rather than an error.
    EXPECT_FALSE(SelectBaseUnitId(dm, 999));

    std::vector<int> ids;
    // The unit passed as the second argument is left out of the candidates; -1 leaves none out, so
    // all three units of 长度 come back.
    for (const auto &row : SelectReferenceUnits(dm, length, km))
        ids.push_back(row.Id);
    EXPECT_EQ(ids, (std::vector<int>{m, x}));
    EXPECT_EQ(SelectReferenceUnits(dm, length, -1).size(), 3u);
}

TEST_F(MaintenanceTest, DuplicateNamesAreTestedAsTyped) {
    // Names are compared exactly as typed, within one category only. The id passed last is the
    // unit being edited, which is not counted against itself.
    EXPECT_TRUE(UnitNameTaken(dm, "米", length, {})); // the base unit counts
    EXPECT_TRUE(UnitNameTaken(dm, "X", length, {}));
    EXPECT_FALSE(UnitNameTaken(dm, "X", length, x)); // the edited unit itself does not
    // Excluding 千米 still finds X, because only the given id is skipped.
    EXPECT_TRUE(UnitNameTaken(dm, "X", length, km));
    // A leading or trailing space makes a different name; nothing is trimmed.
    EXPECT_FALSE(UnitNameTaken(dm, " X", length, {}));
    EXPECT_FALSE(UnitNameTaken(dm, "X", mass, {}));
    EXPECT_TRUE(CategoryNameTaken(dm, "长度"));
    EXPECT_FALSE(CategoryNameTaken(dm, "长度 "));
}

// Deleting 千米: X now refers to the base unit and keeps its factor.
TEST_F(MaintenanceTest, DeleteUnitRepointsItsDependantsAndDropsItsAliases) {
    // The aliases are added first, so the delete has alias rows to remove.
    AddAliasTable();
    DeleteUnit(dm, length, km);
    const auto listed = SelectListedUnits(dm, length);
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].Id, x);
    EXPECT_EQ(listed[0].ReferenceId, m);
    EXPECT_EQ(listed[0].Factor, 2000);
    // Both aliases of 千米 are gone, while those of 米, X and 千克 remain.
    EXPECT_EQ(Aliased(), (std::vector<int>{m, x, kg}));
}

TEST_F(MaintenanceTest, DeleteWorksWithoutTheAliasTable) {
    // Guards the point of the test: the delete commands must not touch DWBM when it does not
    // exist.
    ASSERT_FALSE(AliasTableExists(dm));
    DeleteUnit(dm, length, x);
    DeleteCategory(dm, mass);
    // 长度 had 千米 and X listed; with X deleted only 千米 is left.
    EXPECT_EQ(SelectListedUnits(dm, length).size(), 1u);
    EXPECT_EQ(SelectCategoryList(dm).size(), 1u);
}

TEST_F(MaintenanceTest, DeleteCategoryRemovesItsRowsAndAliases) {
    AddAliasTable();
    EXPECT_TRUE(CategoryHasUnits(dm, length));
    // 质量 holds only its base unit and reports no units, so the base unit is not counted.
    EXPECT_FALSE(CategoryHasUnits(dm, mass));
    DeleteCategory(dm, mass);
    EXPECT_EQ(ReadCategoryTable(dm).size(), 1u);
    EXPECT_TRUE(SelectUnits(dm, mass).empty());
    // Only the alias of 千克 is removed; 长度's five aliases remain.
    EXPECT_EQ(Aliased(), (std::vector<int>{m, km, km, x}));
}

TEST_F(MaintenanceTest, RenameChangesOnlyTheTwoNames) {
    UpdateUnitPair(dm, mass, "千克", "千克");
    // kg is passed as the base unit to rename. The command accepts a name another category already
    // uses; the duplicate check is a separate call (CategoryNameTaken).
    RenameCategory(dm, mass, kg, "长度", "公斤"); // another category's name is allowed
    const auto rows = SelectCategoryList(dm);
    EXPECT_EQ(rows[1].CategoryName, "长度");
    EXPECT_EQ(rows[1].BaseUnitName, "公斤");
    // Renaming leaves the pair's Source and the base unit's factor as they were.
    EXPECT_EQ(SelectUnitPair(dm, mass)->Source, "千克");
    EXPECT_EQ(SelectUnits(dm, mass).at(0).Factor, 1);
}

TEST_F(MaintenanceTest, UpdateWritesTheWholeDefinition) {
    // UpdateUnit overwrites the name, factor and reference together; the units that refer to 千米
    // are not recomputed.
    UpdateUnit(dm, km, {"千米", length, 500, m});
    const auto listed = SelectListedUnits(dm, length);
    EXPECT_EQ(listed[0].Factor, 500);
    EXPECT_EQ(listed[1].Factor, 2000); // X keeps its factor and its reference
    EXPECT_EQ(listed[1].ReferenceId, km);
    // The reference may be changed to any unit of the category; 1.0 / 3 is compared with
    // EXPECT_EQ, so it is expected back as exactly the same double.
    UpdateUnit(dm, km, {"千米", length, 1.0 / 3, x});
    EXPECT_EQ(SelectListedUnits(dm, length)[0].Factor, 1.0 / 3);
    EXPECT_EQ(SelectListedUnits(dm, length)[0].ReferenceId, x);
}

// When the second (or a later) statement of a command fails, nothing of it stays, and the
// engine's error comes out.
TEST_F(MaintenanceTest, EachCommandIsOneTransaction) {
    // Both optional tables are given rows first, so every case has alias and exact factor rows
    // that a partial command could lose.
    AddAliasTable();
    CreateExactFactorTable(dm);
    const ExactFactor mile(mpq_class(201168, 125), 0);
    // 千米 gets an exact factor so that updating or deleting it has a DWJQ row to remove.
    WriteExactFactor(dm, km, ExactFactor(1000, 0));
    // Each case pairs a trigger event with a command that runs a statement of that kind after an
    // earlier one has already succeeded.
    const struct {
        const char *what;
        const char *trigger;
        std::function<void()> command;
    } cases[] = {
        {"unit delete, re-pointing fails", "BEFORE UPDATE ON DW",
         [&] { DeleteUnit(dm, length, km); }},
        {"unit delete, alias delete fails", "BEFORE DELETE ON DWBM",
         [&] { DeleteUnit(dm, length, km); }},
        {"category add, base unit fails", "BEFORE INSERT ON DW",
         [&] { AddCategory(dm, "时间", "秒"); }},
        {"category add, self reference fails", "BEFORE UPDATE ON DW",
         [&] { AddCategory(dm, "时间", "秒"); }},
        {"category delete, LB row fails", "BEFORE DELETE ON LB", [&] { DeleteCategory(dm, mass); }},
        {"category rename, base unit fails", "BEFORE UPDATE ON DW",
         [&] { RenameCategory(dm, mass, kg, "重量", "公斤"); }},
        {"unit add, exact factor fails", "BEFORE INSERT ON DWJQ",
         [&] {
             // Only a unit with an exact factor causes an insert into DWJQ, so this case fails at
             // that insert.
             AddUnit(dm, {"英里", length, 1609.344, m, mile});
         }},
        {"unit update, exact factor fails", "BEFORE INSERT ON DWJQ",
         [&] {
             UpdateUnit(dm, x, {"英里", length, 1609.344, m, mile});
         }},
        {"unit update, stale exact factor delete fails", "BEFORE DELETE ON DWJQ",
         [&] {
             // An update without an exact factor must delete 千米's existing DWJQ row, and that
             // delete is what fails here.
             UpdateUnit(dm, km, {"千米", length, 999, m});
         }},
        {"unit delete, exact factor delete fails", "BEFORE DELETE ON DWJQ",
         [&] { DeleteUnit(dm, length, km); }},
        {"category delete, exact factor delete fails", "BEFORE DELETE ON DWJQ",
         [&] { DeleteCategory(dm, length); }},
    };
    // Each case starts from the data the previous one left. Because every failed command rolls
    // back, 千米 and 质量 are still present for the next case.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const auto before = Dump(dm);
        FailOn(c.trigger);
        try {
            c.command();
            // Reached only when the command returned normally.
            ADD_FAILURE() << "no error";
        } catch (const EDBEngineError &e) {
            // The engine's own message must come through inside the exception.
            EXPECT_NE(e.Message().find("forced failure"), std::string::npos) << e.Message();
        }
        // The trigger is dropped before the next case, which creates another one with the same
        // name.
        dm.Database().Execute("DROP TRIGGER fail_once");
        // An identical dump shows that the statements that succeeded before the failure were
        // rolled back too.
        EXPECT_EQ(Dump(dm), before);
    }
    // and the connection is usable afterwards
    DeleteUnit(dm, length, km);
    // After the successful delete, only X is listed in 长度.
    EXPECT_EQ(SelectListedUnits(dm, length).size(), 1u);
}

TEST_F(MaintenanceTest, DeletingFromACategoryWithoutBaseUnitDeletesNothing) {
    // Clearing Jbdw on 米 leaves 长度 without a base unit.
    dm.Database().Execute("update DW set Jbdw = 0 where DWID = " + std::to_string(m));
    const auto before = Dump(dm);
    // The earlier delete test shows dependants being re-pointed to the base unit; with no base
    // unit the delete is expected to throw EDatabaseError and change nothing.
    EXPECT_THROW(DeleteUnit(dm, length, km), EDatabaseError);
    EXPECT_EQ(Dump(dm), before);
}

// A unit's DWJQ row is written with it, follows its edits and goes with it.
TEST_F(MaintenanceTest, ExactFactorsFollowTheirUnits) {
    // An older database: no exact factor asks for no table.
    UpdateUnit(dm, x, {"X", length, 2000, km});
    // An update that carries no exact factor does not create the DWJQ table.
    EXPECT_FALSE(HasExactFactorTable(dm.Database()));

    const ExactFactor mile(mpq_class(201168, 125), 0);
    // The first unit given an exact factor causes the table to be created.
    const int mi = AddUnit(dm, {"英里", length, 1609.344, m, mile});
    AddUnit(dm, {"磅", mass, 0.45359237, kg, ExactFactor(mpq_class(45359237, 100000000), 0)});
    ASSERT_TRUE(HasExactFactorTable(dm.Database()));
    // Gives nullopt both when the unit is not listed and when its listed Exact is empty.
    const auto exactOf = [&](int category, int unit) -> std::optional<ExactFactor> {
        for (const auto &row : SelectListedUnits(dm, category))
            if (row.Id == unit)
                return row.Exact;
        return std::nullopt;
    };
    EXPECT_EQ(exactOf(length, mi), mile);
    // The last reference candidate here is 英里, the most recently added unit, and it carries its
    // exact factor too.
    EXPECT_EQ(SelectReferenceUnits(dm, length, -1).back().Exact, mile);

    // Writing a new exact factor replaces the unit's row rather than adding a second one.
    UpdateUnit(dm, mi, {"英里", length, 1609.344 * 2, m, ExactFactor(mpq_class(402336, 125), 0)});
    EXPECT_EQ(exactOf(length, mi), ExactFactor(mpq_class(402336, 125), 0));
    // Redefined against a unit without an exact factor: the row goes.
    UpdateUnit(dm, mi, {"英里", length, 1609.344, km});
    EXPECT_EQ(exactOf(length, mi), std::nullopt);
    // Counts DWJQ rows, or gives -1 if the count query returns no row.
    const auto rows = [&] {
        Statement s(dm.Database(), "select count(*) from DWJQ");
        return s.Step() ? s.ColumnInt(0) : -1;
    };
    // Only 磅's row is left.
    EXPECT_EQ(rows(), 1);

    // Exact factors are written directly for 英里 and 千米, so each later delete has its own row to
    // remove.
    WriteExactFactor(dm, mi, mile);
    WriteExactFactor(dm, km, ExactFactor(1000, 0));
    DeleteUnit(dm, length, mi);
    // Deleting 英里 removes only its own row.
    EXPECT_EQ(rows(), 2); // 千米 and 磅
    // Deleting the category removes the rows of its units, here 千米's.
    DeleteCategory(dm, length);
    EXPECT_EQ(rows(), 1); // 磅
    DeleteCategory(dm, mass);
    EXPECT_EQ(rows(), 0);
}
