// The name index the search windows and the quick-find box share: read once, kept while the
// database is unchanged (a category switch writes only the unit pair), read again after any
// change to the names, whether made through the data module or through another connection.

#include "AliasStatements.h"
#include "DatabaseBackup.h"
#include "LoadNameIndex.h"
#include "Maintenance.h"
#include "Statements.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <sqlcipher/sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <future>
#include <stop_token>
#include <thread>

using namespace metrivo;

namespace {

bool HasUnit(const names::NameIndex &index, const std::string &name) {
    return std::any_of(index.Units().begin(), index.Units().end(),
                       [&](const names::UnitEntry &unit) { return unit.Name == name; });
}

bool HasCategory(const names::NameIndex &index, const std::string &name) {
    return std::any_of(index.Categories().begin(), index.Categories().end(),
                       [&](const names::CategoryEntry &category) { return category.Name == name; });
}

bool HasAlias(const names::NameIndex &index, const std::string &alias) {
    for (std::size_t i = 0; i < index.Units().size(); ++i) {
        const auto &aliases = index.AliasesOf(i);
        if (std::find(aliases.begin(), aliases.end(), alias) != aliases.end())
            return true;
    }
    return false;
}

// Everything an index answers from: units, categories and aliases, in their order.
void ExpectSameNames(const names::NameIndex &actual, const names::NameIndex &expected) {
    ASSERT_EQ(actual.Units().size(), expected.Units().size());
    for (std::size_t i = 0; i < expected.Units().size(); ++i) {
        const auto &a = actual.Units()[i];
        const auto &e = expected.Units()[i];
        EXPECT_EQ(std::tie(a.Id, a.Name, a.CategoryId, a.CategoryName),
                  std::tie(e.Id, e.Name, e.CategoryId, e.CategoryName));
        EXPECT_EQ(actual.AliasesOf(i), expected.AliasesOf(i)) << e.Name;
    }
    ASSERT_EQ(actual.Categories().size(), expected.Categories().size());
    for (std::size_t i = 0; i < expected.Categories().size(); ++i)
        EXPECT_EQ(std::tie(actual.Categories()[i].Id, actual.Categories()[i].Name),
                  std::tie(expected.Categories()[i].Id, expected.Categories()[i].Name));
}

// Counts the reads of every unit that run on a connection (the statement that fills an index).
class UnitReads {
public:
    explicit UnitReads(db::TDMMain &dm) : db_(dm.Database().Handle()) {
        sqlite3_trace_v2(db_, SQLITE_TRACE_STMT, &UnitReads::Trace, this);
    }
    ~UnitReads() { sqlite3_trace_v2(db_, 0, nullptr, nullptr); }
    int Count() const { return count_; }

private:
    static int Trace(unsigned, void *self, void *, void *sql) {
        if (std::strstr(static_cast<const char *>(sql), "from DW, LB"))
            ++static_cast<UnitReads *>(self)->count_;
        return 0;
    }
    sqlite3 *db_;
    int count_ = 0;
};

class SharedNameIndexTest : public ::testing::Test {
protected:
    test::TempDataDir dir;
    std::unique_ptr<db::TDMMain> dm = std::make_unique<db::TDMMain>(dir.DataDir());
    int categoryId = db::ReadCategoryTable(*dm).at(0).Id;

    void SetUp() override { names::ForgetSharedNameIndex(); }
    void TearDown() override { names::ForgetSharedNameIndex(); }

    // The names read on the worker, the read over before the test goes on.
    void Prepare() {
        names::PrepareSharedNameIndex(*dm);
        names::WaitForPreparedNameIndex();
    }
};

TEST_F(SharedNameIndexTest, ThePreparedIndexIsTakenAndEqualsAFreshRead) {
    db::InsertAlias(*dm, db::SelectUnits(*dm, categoryId).at(0).Id, "试验别名");
    Prepare();
    UnitReads reads(*dm);
    const auto prepared = names::SharedNameIndex(*dm);
    EXPECT_EQ(reads.Count(), 0) << "the data module read the names itself";
    ExpectSameNames(*prepared, *names::LoadNameIndex(*dm));
    EXPECT_EQ(names::SharedNameIndex(*dm), prepared);
}

// Asked while the worker may still be reading: the search waits for it, never reads twice.
TEST_F(SharedNameIndexTest, AskingWhilePreparingWaitsForTheWorker) {
    names::PrepareSharedNameIndex(*dm);
    UnitReads reads(*dm);
    const auto index = names::SharedNameIndex(*dm);
    EXPECT_EQ(reads.Count(), 0);
    ExpectSameNames(*index, *names::LoadNameIndex(*dm));
}

TEST_F(SharedNameIndexTest, NothingIsPreparedInsideAnOpenTransaction) {
    dm->Database().Execute("BEGIN");
    db::InsertUnit(*dm, "未提交的单位", categoryId, 2.0, false, {});
    Prepare();
    dm->Database().Execute("COMMIT");
    EXPECT_TRUE(HasUnit(*names::SharedNameIndex(*dm), "未提交的单位"));
}

TEST_F(SharedNameIndexTest, AStoppedPreparationLeavesTheSearchReadingItself) {
    names::PrepareSharedNameIndex(*dm);
    names::StopPreparingSharedNameIndex();
    db::InsertUnit(*dm, "停止后的单位", categoryId, 2.0, false, {});
    EXPECT_TRUE(HasUnit(*names::SharedNameIndex(*dm), "停止后的单位"));
}

// A database the worker cannot open (another password) just leaves nothing prepared.
TEST_F(SharedNameIndexTest, AFailedPreparationLeavesTheSearchReadingItself) {
    test::TempDataDir other;
    const auto file = db::TDMMain::DatabaseFile(other.DataDir());
    std::filesystem::remove(file);
    db::CreateUnitDatabase(file, "另一个口令");
    db::TDMMain foreign(other.DataDir(), "另一个口令");
    db::InsertUnit(foreign, "试验基本单位", db::InsertCategory(foreign, "试验类别"), 1.0, true, {});
    names::PrepareSharedNameIndex(foreign);
    names::WaitForPreparedNameIndex();
    EXPECT_TRUE(HasUnit(*names::SharedNameIndex(foreign), "试验基本单位"));
}

// The worker reads the pinyin and sorts the names: the first keystroke does neither.
TEST_F(SharedNameIndexTest, ThePreparedIndexNeedsNoReadingAtTheFirstSearch) {
    Prepare();
    EXPECT_TRUE(names::SharedNameIndex(*dm)->ReadyForSearch());
    const auto read = names::LoadNameIndex(*dm);
    EXPECT_FALSE(read->ReadyForSearch()) << "an index read in place reads its pinyin lazily";
    names::UnitRanking ranking(*read, "mi"); // what a keystroke in a search list asks
    EXPECT_TRUE(read->ReadyForSearch());
}

TEST_F(SharedNameIndexTest, TheWorkerSaysWhenItIsOver) {
    std::promise<std::thread::id> over;
    names::PrepareSharedNameIndex(*dm, [&over] { over.set_value(std::this_thread::get_id()); });
    auto told = over.get_future();
    ASSERT_EQ(told.wait_for(std::chrono::seconds(60)), std::future_status::ready);
    EXPECT_NE(told.get(), std::this_thread::get_id()) << "told on the worker, not here";
    EXPECT_FALSE(names::IsPreparingSharedNameIndex());
    EXPECT_TRUE(names::SharedNameIndex(*dm)->ReadyForSearch());
}

// Asked again for the same database state while reading: the read under way goes on.
TEST_F(SharedNameIndexTest, PreparingAgainKeepsTheReadUnderWay) {
    int told = 0;
    names::PrepareSharedNameIndex(*dm, [&told] { ++told; });
    names::PrepareSharedNameIndex(*dm, [&told] { told += 100; });
    names::WaitForPreparedNameIndex();
    names::StopPreparingSharedNameIndex(); // joins the worker: its report has been made
    EXPECT_EQ(told, 1);
}

// A stop before the pinyin is read leaves an index that reads it itself and ranks the same.
TEST_F(SharedNameIndexTest, AStoppedPreparationForSearchLeavesTheIndexAnsweringAsBefore) {
    db::InsertAlias(*dm, db::SelectUnits(*dm, categoryId).at(0).Id, "试验别名");
    const auto stopped = names::LoadNameIndex(*dm);
    std::stop_source stop;
    stop.request_stop();
    EXPECT_FALSE(stopped->PrepareForSearch(stop.get_token()));
    EXPECT_FALSE(stopped->ReadyForSearch());
    const auto fresh = names::LoadNameIndex(*dm);
    for (const char *text : {"shiyan", "sy", "试验", "别名"}) {
        const auto a = stopped->RankUnits(text);
        const auto b = fresh->RankUnits(text);
        ASSERT_EQ(a.size(), b.size()) << text;
        for (std::size_t i = 0; i < a.size(); ++i)
            EXPECT_EQ(std::tie(a[i].Index, a[i].Level, a[i].Alias),
                      std::tie(b[i].Index, b[i].Level, b[i].Alias))
                << text;
    }
    EXPECT_TRUE(stopped->PrepareForSearch({}));
    EXPECT_TRUE(stopped->ReadyForSearch());
}

TEST_F(SharedNameIndexTest, AStopRequestedBeforeTheReadGivesNoIndex) {
    std::stop_source stop;
    stop.request_stop();
    EXPECT_EQ(
        names::ReadNameIndexSnapshot(transfer::DatabaseFileOf(dm->Database()), stop.get_token()),
        nullptr);
}

// Many units, so that the read is still under way when the program quits.
TEST_F(SharedNameIndexTest, QuittingWhilePreparingReturnsPromptly) {
    dm->Database().Execute(
        "insert into DW (DWMC, SSLBID, JBBZ) with recursive n(i) as (select 1 union all "
        "select i + 1 from n where i < 300000) select '批量单位' || i, " +
        std::to_string(categoryId) + ", 1.5 from n");
    names::PrepareSharedNameIndex(*dm);
    const auto start = std::chrono::steady_clock::now();
    names::StopPreparingSharedNameIndex();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    EXPECT_TRUE(HasUnit(*names::SharedNameIndex(*dm), "批量单位300000"));
}

TEST_F(SharedNameIndexTest, AskedAgainUnchangedIsTheSameIndex) {
    const auto first = names::SharedNameIndex(*dm);
    EXPECT_EQ(names::SharedNameIndex(*dm), first);
}

TEST_F(SharedNameIndexTest, SavingTheUnitPairKeepsTheIndex) {
    const auto first = names::SharedNameIndex(*dm);
    const auto units = db::SelectUnits(*dm, categoryId);
    db::UpdateUnitPair(*dm, categoryId, units.at(1).Name, units.at(0).Name);
    EXPECT_EQ(names::SharedNameIndex(*dm), first);
}

std::string deletedUnit; // the shipped unit the DeletedUnit row deletes

struct Change {
    const char *name;
    std::function<void(db::TDMMain &, int)> make;
    std::function<bool(const names::NameIndex &)> seen;
};

const Change kChanges[] = {
    {"NewUnit",
     [](db::TDMMain &dm, int category) {
         db::InsertUnit(dm, "试验新单位", category, 2.0, false, {});
     },
     [](const names::NameIndex &index) { return HasUnit(index, "试验新单位"); }},
    {"NewAlias",
     [](db::TDMMain &dm, int category) {
         db::InsertAlias(dm, db::SelectUnits(dm, category).at(0).Id, "试验别名");
     },
     [](const names::NameIndex &index) { return HasAlias(index, "试验别名"); }},
    {"RenamedCategory",
     [](db::TDMMain &dm, int category) {
         const int base = db::SelectBaseUnitId(dm, category).value();
         db::RenameCategory(dm, category, base, "试验类别", "试验基本单位");
     },
     [](const names::NameIndex &index) {
         return HasCategory(index, "试验类别") && HasUnit(index, "试验基本单位");
     }},
    {"AliasesEmptied", [](db::TDMMain &dm, int) { dm.Database().Execute("DELETE FROM DWBM"); },
     [](const names::NameIndex &index) { return !HasAlias(index, "km"); }},
    {"DeletedUnit",
     [](db::TDMMain &dm, int category) {
         const auto last = db::SelectUnits(dm, category).back();
         deletedUnit = last.Name;
         db::DeleteUnit(dm, category, last.Id);
     },
     [](const names::NameIndex &index) { return !HasUnit(index, deletedUnit); }},
};

class SharedNameIndexChangeTest : public SharedNameIndexTest,
                                  public ::testing::WithParamInterface<Change> {};

TEST_P(SharedNameIndexChangeTest, AChangeThroughTheDataModuleIsSeen) {
    const auto before = names::SharedNameIndex(*dm);
    GetParam().make(*dm, categoryId);
    const auto after = names::SharedNameIndex(*dm);
    EXPECT_NE(after, before);
    EXPECT_TRUE(GetParam().seen(*after));
}

TEST_P(SharedNameIndexChangeTest, AChangeThroughAnotherConnectionIsSeen) {
    names::SharedNameIndex(*dm);
    {
        db::TDMMain other(dir.DataDir());
        GetParam().make(other, categoryId);
    }
    EXPECT_TRUE(GetParam().seen(*names::SharedNameIndex(*dm)));
}

// The worker has read the names when the change comes: the search must not take its index.
TEST_P(SharedNameIndexChangeTest, AChangeAfterPreparingIsSeen) {
    Prepare();
    GetParam().make(*dm, categoryId);
    EXPECT_TRUE(GetParam().seen(*names::SharedNameIndex(*dm)));
}

TEST_P(SharedNameIndexChangeTest, AnotherConnectionsCommitAfterPreparingIsSeen) {
    Prepare();
    {
        db::TDMMain other(dir.DataDir());
        GetParam().make(other, categoryId);
    }
    EXPECT_TRUE(GetParam().seen(*names::SharedNameIndex(*dm)));
}

INSTANTIATE_TEST_SUITE_P(Rows, SharedNameIndexChangeTest, ::testing::ValuesIn(kChanges),
                         [](const auto &info) { return std::string(info.param.name); });

// A restore copies the backup's pages into the open connection: no row passes the update
// hook and no other connection commits. The unit gone is neither the last unit nor in a
// category of its own, so only the restore itself can tell.
class SharedNameIndexRestoreTest : public SharedNameIndexTest,
                                   public ::testing::WithParamInterface<bool> {};

TEST_P(SharedNameIndexRestoreTest, ARestoreIntoTheOpenConnectionIsSeen) {
    const bool prepared = GetParam();
    test::TempDataDir older;
    std::string gone;
    std::filesystem::path backup;
    {
        db::TDMMain other(older.DataDir());
        const auto units = db::SelectUnits(other, categoryId);
        const int base = db::SelectBaseUnitId(other, categoryId).value();
        const auto middle = std::find_if(units.begin() + 1, units.end() - 1,
                                         [&](const auto &unit) { return unit.Id != base; });
        ASSERT_NE(middle, units.end() - 1);
        gone = middle->Name;
        db::DeleteUnit(other, categoryId, middle->Id);
        backup = transfer::DatabaseFileOf(other.Database());
    }
    if (prepared)
        Prepare();
    else
        ASSERT_TRUE(HasUnit(*names::SharedNameIndex(*dm), gone));
    transfer::RestoreDatabase(dm->Database(), transfer::DatabaseFileOf(dm->Database()), backup,
                              "2026-01-02");
    EXPECT_FALSE(HasUnit(*names::SharedNameIndex(*dm), gone));
}

INSTANTIATE_TEST_SUITE_P(Index, SharedNameIndexRestoreTest, ::testing::Bool(),
                         [](const auto &info) {
                             return std::string(info.param ? "PreparedBefore" : "ReadBefore");
                         });

TEST_F(SharedNameIndexTest, AnotherDatabaseGetsItsOwnIndex) {
    db::InsertUnit(*dm, "只在第一份", categoryId, 2.0, false, {});
    ASSERT_TRUE(HasUnit(*names::SharedNameIndex(*dm), "只在第一份"));
    dm.reset();
    test::TempDataDir second;
    db::TDMMain other(second.DataDir());
    EXPECT_FALSE(HasUnit(*names::SharedNameIndex(other), "只在第一份"));
}

} // namespace
