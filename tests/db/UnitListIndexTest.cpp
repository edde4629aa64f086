// The covering index of the unit lists: in every new database, added to an older writable
// one when it is opened, never written into a read-only one, and never a reason to fail.
#include "UnitListIndex.h"
#include "Statements.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

using namespace metrivo;
using namespace metrivo::db;

namespace {

// A database as builds before the covering index made it: its own salt, the single-column
// index.
class OlderDatabase : public ::testing::Test {
protected:
    void SetUp() override {
        Connection c(file, TablePassword(), Connection::Mode::CreateNew);
        c.Execute("CREATE TABLE LB (LBID INTEGER PRIMARY KEY AUTOINCREMENT, LBMC VARCHAR(50), "
                  "DW1 VARCHAR(50), DW2 VARCHAR(50))");
        c.Execute("CREATE TABLE DW (DWID INTEGER PRIMARY KEY AUTOINCREMENT, DWMC VARCHAR(50), "
                  "SSLBID INTEGER, JBBZ DOUBLE, Jbdw BOOLEAN, DYJLDWID INTEGER)");
        c.Execute("CREATE INDEX DW_SSLBID ON DW (SSLBID)");
        c.Execute("INSERT INTO LB (LBMC) VALUES ('长度')");
        c.Execute("INSERT INTO DW (DWMC, SSLBID, JBBZ, Jbdw) VALUES ('米', 1, 1, 1)");
        c.Execute("INSERT INTO DW (DWMC, SSLBID, JBBZ, Jbdw) VALUES ('千米', 1, 1000, 0)");
        EXPECT_FALSE(HasUnitListIndex(c));
    }
    std::string Bytes() const {
        std::ifstream in(file, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    QTemporaryDir tmp;
    std::filesystem::path dataDir = tmp.path().toStdString();
    std::filesystem::path file = TDMMain::DatabaseFile(dataDir);
};

// The plan of a unit list statement names the index it reads.
std::string UnitListPlan(Connection &c,
                         const char *sql = "select DWID, DWMC, JBBZ from DW where SSLBID = 1") {
    Statement plan(c, std::string("explain query plan ") + sql);
    std::string text;
    while (plan.Step())
        text += plan.ColumnText(plan.ColumnCount() - 1) + "\n";
    return text;
}

} // namespace

TEST(UnitListIndex, ShippedAndNewDatabasesHaveIt) {
    test::TempDataDir shipped;
    Connection c(TDMMain::DatabaseFile(shipped.DataDir()), TablePassword(),
                 Connection::Mode::OpenReadOnly);
    EXPECT_TRUE(HasUnitListIndex(c));
    test::EmptyDataDir empty;
    TDMMain dm(empty.DataDir());
    EXPECT_TRUE(HasUnitListIndex(dm.Database()));
}

TEST_F(OlderDatabase, OpeningAddsTheIndexAndTheListUsesIt) {
    TDMMain dm(dataDir);
    EXPECT_TRUE(HasUnitListIndex(dm.Database()));
    EXPECT_NE(UnitListPlan(dm.Database()).find(std::string("COVERING INDEX ") + kUnitListIndex),
              std::string::npos)
        << UnitListPlan(dm.Database());
    const char *ids = "select DWID from DW where SSLBID = 1 order by DWID";
    EXPECT_NE(UnitListPlan(dm.Database(), ids).find(std::string("INDEX ") + kUnitIdIndex + " "),
              std::string::npos)
        << UnitListPlan(dm.Database(), ids);
    EXPECT_EQ(SelectUnitIds(dm.Database(), 1), (std::vector<int>{1, 2}));
    // A page of rows by id: only the category's, whatever else is asked for.
    std::vector<std::string> page;
    for (const auto &row : SelectUnitRows(dm.Database(), 1, {2, 99, 1}))
        page.push_back(row.Name + "=" + row.FactorText());
    std::sort(page.begin(), page.end());
    EXPECT_EQ(page, (std::vector<std::string>{"千米=1000", "米=1"}));
    EXPECT_TRUE(SelectUnitRows(dm.Database(), 2, {1, 2}).empty());
    std::vector<std::string> names;
    for (const auto &row : SelectUnits(dm, 1))
        names.push_back(row.Name);
    EXPECT_EQ(names, (std::vector<std::string>{"米", "千米"}));
}

TEST_F(OlderDatabase, ReadOnlyConnectionIsLeftAsItIs) {
    const std::string before = Bytes();
    {
        Connection c(file, TablePassword(), Connection::Mode::OpenReadOnly);
        EXPECT_TRUE(c.ReadOnly());
        EXPECT_FALSE(AddUnitListIndexIfMissing(c));
        EXPECT_FALSE(HasUnitListIndex(c));
    }
    EXPECT_EQ(Bytes(), before);
}

TEST_F(OlderDatabase, LockedDatabaseStillOpensAndGetsTheIndexLater) {
    {
        Connection other(file, TablePassword(), Connection::Mode::OpenExisting);
        other.Execute("PRAGMA journal_mode = WAL");
        other.Execute("BEGIN EXCLUSIVE");
        TDMMain dm(dataDir); // waits out the lock retries, then goes on without the index
        EXPECT_FALSE(HasUnitListIndex(dm.Database()));
        EXPECT_EQ(SelectUnits(dm, 1).size(), 2u);
        other.Execute("COMMIT");
    }
    TDMMain dm(dataDir);
    EXPECT_TRUE(HasUnitListIndex(dm.Database()));
}
