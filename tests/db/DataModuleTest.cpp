#include "Statements.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

using namespace metrivo;
using namespace metrivo::db;

namespace {

class DataModuleTest : public ::testing::Test {
protected:
    test::EmptyDataDir dir;
    TDMMain dm{dir.DataDir()};
};

} // namespace

TEST(UnitDatabaseFile, ShippedDatabaseIsEncrypted) {
    // Linking plain SQLite by mistake builds fine and writes a readable file.
    std::ifstream file(TDMMain::DatabaseFile(test::StageDir() / "data"), std::ios::binary);
    char header[16] = {};
    ASSERT_TRUE(file.read(header, sizeof header));
    EXPECT_NE(std::string(header, 15), "SQLite format 3");
}

TEST(UnitDatabaseFile, WrongPasswordFailsWithTheEnginesError) {
    test::TempDataDir dir;
    try {
        TDMMain dm(dir.DataDir(), "not the password");
        FAIL() << "opened with a wrong password";
    } catch (const EDBEngineError &e) {
        EXPECT_EQ(e.ClassName(), "EDBEngineError");
        EXPECT_NE(e.Message().find("file is encrypted or is not a database"), std::string::npos)
            << e.Message();
    }
}

TEST(UnitDatabaseFile, MissingFileFailsAndIsNotCreated) {
    QTemporaryDir empty;
    const std::filesystem::path dataDir = empty.path().toStdString();
    EXPECT_THROW(TDMMain dm(dataDir), EDBEngineError);
    EXPECT_FALSE(std::filesystem::exists(TDMMain::DatabaseFile(dataDir)));
}

TEST(UnitDatabaseFile, DamagedFileFailsWithoutBeingChanged) {
    QTemporaryDir tmp;
    const std::filesystem::path dataDir = tmp.path().toStdString();
    const std::string junk(4096, 'x');
    std::ofstream(TDMMain::DatabaseFile(dataDir), std::ios::binary) << junk;
    EXPECT_THROW(TDMMain dm(dataDir), EDBEngineError);
    std::ifstream in(TDMMain::DatabaseFile(dataDir), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), junk);
}

TEST_F(DataModuleTest, FactorsReadAsGeneralNumberText) {
    const int lb = InsertCategory(dm, "长度");
    InsertUnit(dm, "米", lb, 1, true, {});
    InsertUnit(dm, "千米", lb, 1000, false, {});
    InsertUnit(dm, "三分之一", lb, 1.0 / 3, false, {});
    InsertUnit(dm, "微小", lb, 0.00005, false, {});
    InsertUnit(dm, "巨大", lb, 2.5e20, false, {});
    dm.SharedQuery.SetSql("insert into DW (DWMC, SSLBID) values ('空', " + std::to_string(lb) +
                          ")");
    dm.SharedQuery.ExecSQL();

    std::vector<std::pair<std::string, std::string>> read;
    for (const auto &row : SelectUnits(dm, lb))
        read.emplace_back(row.Name, row.FactorText());
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"米", "1"},      {"千米", "1000"},   {"三分之一", "0.333333333333333"},
        {"微小", "5E-5"}, {"巨大", "2.5E20"}, {"空", ""}};
    EXPECT_EQ(read, expected);
}

TEST_F(DataModuleTest, NamesRoundTripExactlyAsBoundParameters) {
    const std::vector<std::string> names = {"O'Brien", "100%", "a_b",  "'; drop table DW; --",
                                            "Mm",      "mm",   "千米 "};
    const int lb = InsertCategory(dm, names[0]);
    for (const auto &name : names)
        InsertUnit(dm, name, lb, 2, false, {});
    std::vector<std::string> read;
    for (const auto &row : SelectUnits(dm, lb))
        read.push_back(row.Name);
    EXPECT_EQ(read, names);
    EXPECT_EQ(ReadCategoryTable(dm).at(0).Name, "O'Brien");

    UpdateUnitPair(dm, lb, "100%", "a_b");
    const auto pair = SelectUnitPair(dm, lb);
    ASSERT_TRUE(pair);
    EXPECT_EQ(pair->Source, "100%");
    EXPECT_EQ(pair->Target, "a_b");
}

TEST_F(DataModuleTest, CategoryTableInCreationOrder) {
    EXPECT_TRUE(ReadCategoryTable(dm).empty());
    const int a = InsertCategory(dm, "长度");
    const int b = InsertCategory(dm, "质量");
    const int c = InsertCategory(dm, "面积");
    const auto rows = ReadCategoryTable(dm);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].Id, a);
    EXPECT_EQ(rows[1].Id, b);
    EXPECT_EQ(rows[2].Id, c);
    EXPECT_EQ(rows[1].Name, "质量");
    EXPECT_LT(a, b);
}

TEST_F(DataModuleTest, NewCategoryHasAnEmptyPairAndUnknownOneHasNone) {
    const int lb = InsertCategory(dm, "长度");
    const auto pair = SelectUnitPair(dm, lb);
    ASSERT_TRUE(pair);
    EXPECT_EQ(pair->Source, "");
    EXPECT_EQ(pair->Target, "");
    EXPECT_FALSE(SelectUnitPair(dm, lb + 100));
}

TEST_F(DataModuleTest, DataVersionRowIsNoUnitOfAnyCategory) {
    EXPECT_FALSE(SelectDataVersion(dm));
    WriteDataVersion(dm, "2026-12-14");
    WriteDataVersion(dm, "2026-12-15");
    EXPECT_EQ(SelectDataVersion(dm), "2026-12-15");
    EXPECT_TRUE(SelectUnits(dm, -100).size() == 1); // only the version row itself
    EXPECT_TRUE(ReadCategoryTable(dm).empty());
}

TEST(DataModuleLocks, LockHeldByAnotherCopyFailsAfterTheRetries) {
    test::TempDataDir dir;
    TDMMain dm(dir.DataDir());
    const int lb = ReadCategoryTable(dm).at(0).Id;
    TDMMain other(dir.DataDir());
    other.Database().Execute("BEGIN EXCLUSIVE");

    const auto start = std::chrono::steady_clock::now();
    try {
        UpdateUnitPair(dm, lb, "米", "米");
        FAIL() << "wrote through another copy's lock";
    } catch (const EDBEngineError &e) {
        EXPECT_NE(e.Message().find("locked"), std::string::npos) << e.Message();
    }
    // 15 retries, 100 ms apart, before giving up.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1400));

    other.Database().Execute("COMMIT");
    UpdateUnitPair(dm, lb, "米", "米");
    EXPECT_EQ(SelectUnitPair(dm, lb)->Source, "米");
}

TEST(DataModuleLocks, ReadersDoNotWaitForAWriter) {
    test::TempDataDir dir;
    TDMMain dm(dir.DataDir());
    TDMMain other(dir.DataDir());
    other.Database().Execute("BEGIN IMMEDIATE");
    EXPECT_FALSE(ReadCategoryTable(dm).empty());
    other.Database().Execute("COMMIT");
}
