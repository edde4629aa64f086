// Mixed lists in a user's copy: an older copy gains the shipped lists, the user's deletions
// stay deleted, and deleting a unit or a category takes its lists along.

#include "MixedLists.h"
#include "Maintenance.h"
#include "ShippedMerge.h"
#include "Statements.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace metrivo;
using namespace metrivo::db;
namespace fs = std::filesystem;

namespace {

using Names = std::vector<std::string>;

// The names must match in order, not only as a set; one test relies on this to reject a list whose
// units are out of order.
bool Holds(const std::vector<NamedMixedList> &lists, const std::string &category,
           const Names &units) {
    return std::any_of(lists.begin(), lists.end(), [&](const NamedMixedList &l) {
        return l.Category == category && l.Units == units;
    });
}

// Two copies of the shipped database: the user's copy and a shipped one to merge from.
class MixedListUpgrade : public ::testing::Test {
protected:
    test::TempDataDir user;
    test::TempDataDir shippedDir;
    fs::path copyFile = TDMMain::DatabaseFile(user.DataDir());
    fs::path shippedFile = TDMMain::DatabaseFile(shippedDir.DataDir());

    // Each call opens a new connection to an existing file; it closes when the returned pointer is
    // destroyed.
    std::unique_ptr<Connection> Open(const fs::path &file) {
        return std::make_unique<Connection>(file, TablePassword(), Connection::Mode::OpenExisting);
    }
    std::vector<NamedMixedList> ListsOf(const fs::path &file) {
        return SelectNamedMixedLists(*Open(file));
    }
    // Both connections exist only for the merge, so the files are closed again before a test reads
    // them.
    MergeResult Merge() {
        auto copy = Open(copyFile);
        auto shipped = Open(shippedFile);
        return MergeShipped(*copy, *shipped);
    }
    // Writes a later data version into the shipped file, so the next merge sees it as newer than
    // the copy.
    void MakeShippedNewer() {
        TDMMain dm(shippedDir.DataDir());
        WriteDataVersion(dm, "2099-01-01");
    }
};

} // namespace

TEST_F(MixedListUpgrade, AnOlderCopyGainsTheListsWhoseUnitsItHolds) {
    const auto shipped = ListsOf(shippedFile);
    // Checks that the shipped file holds the list the copy will later lose a unit of.
    ASSERT_TRUE(Holds(shipped, "质量", {"台斤", "台两"}));
    {
        // The copy is changed inside a scope so its connection closes before the dump and the
        // merge.
        auto copy = Open(copyFile);
        // A copy made before mixed lists, where the user deleted 台两 and made 市两 larger
        // than 市斤.
        copy->Execute("DROP TABLE DWHH");
        copy->Execute("DROP TABLE HHJL");
        copy->Execute("delete from DW where DWMC = '台两'");
        copy->Execute("update DW set JBBZ = 1 where DWMC = '市两'");
        // The names are recorded as offered, so a later merge can tell which lists have already
        // been offered.
        RecordOfferedNames(*copy); // as the copy's first start does
    }
    // A dump taken before the merge lets the test show that the user's unit rows are unchanged
    // afterwards.
    const std::string before = test::DumpUnitDatabase(copyFile);
    const MergeResult result = Merge();
    EXPECT_FALSE(result.merged); // the same data version: only the lists come
    // Exactly two shipped lists are left out: the one that needs the deleted 台两 and the one whose
    // units are no longer in decreasing size.
    EXPECT_EQ(result.mixedListsAdded, static_cast<int>(shipped.size()) - 2);
    const auto lists = ListsOf(copyFile);
    EXPECT_FALSE(Holds(lists, "质量", {"台斤", "台两"})) << "a unit is missing";
    EXPECT_FALSE(Holds(lists, "质量", {"市斤", "市两", "市钱"})) << "not in decreasing size";
    EXPECT_TRUE(Holds(lists, "长度", {"英尺", "英寸"}));
    EXPECT_TRUE(Holds(lists, "时间", {"天", "小时", "分钟", "秒"}));
    EXPECT_TRUE(test::DumpUnitDatabase(copyFile) == before) << "the user's rows are untouched";
    // Once offered, a second check brings nothing twice.
    MakeShippedNewer();
    // Lists already offered are not offered again, even by a newer shipped file.
    EXPECT_EQ(Merge().mixedListsAdded, 0);
    EXPECT_EQ(ListsOf(copyFile).size(), lists.size());
}

TEST_F(MixedListUpgrade, ANewerVersionBringsOnlyListsNeverOffered) {
    {
        auto copy = Open(copyFile);
        // Deletes from the copy the DWHH row that joins to 厘米 with XH = 1; the test later expects
        // the 米, 厘米 list to be absent from the copy.
        Statement s(*copy, "delete from DWHH where HHID = (select HHID from DWHH join DW on "
                           "DW.DWID = DWHH.DWID where DWMC = '厘米' and XH = 1)");
        // Stepping the statement is what runs the delete.
        s.Step();
    }
    {
        // The newer shipped file adds 千米;米.
        TDMMain dm(shippedDir.DataDir());
        const auto units = SelectUnits(dm, ReadCategoryTable(dm).at(0).Id);
        // The list is built from the units at positions 1 and 0 of the first category; the comment
        // above says this is 千米 then 米.
        InsertMixedList(dm.Database(), ReadCategoryTable(dm).at(0).Id,
                        {units.at(1).Id, units.at(0).Id});
        // The list is also recorded as offered in the shipped file, in the same unit order, using
        // names rather than ids.
        RecordOfferedMixedList(dm.Database(), "长度", {units.at(1).Name, units.at(0).Name});
    }
    MakeShippedNewer();
    const MergeResult result = Merge();
    // The shipped file is newer, so a full merge runs, yet it adds only the new list and does not
    // restore the one the user deleted.
    EXPECT_TRUE(result.merged);
    EXPECT_EQ(result.mixedListsAdded, 1);
    const auto lists = ListsOf(copyFile);
    EXPECT_TRUE(Holds(lists, "长度", {"千米", "米"}));
    EXPECT_FALSE(Holds(lists, "长度", {"米", "厘米"})) << "the user deleted it";
}

TEST(MixedListMaintenance, DeletingAUnitOrACategoryDeletesItsLists) {
    test::TempDataDir data;
    TDMMain dm(data.DataDir());
    const auto categories = ReadCategoryTable(dm);
    const int length = categories.at(0).Id;
    int inch = 0;
    for (const UnitRow &unit : SelectUnits(dm, length))
        inch = unit.Name == "英寸" ? unit.Id : inch;
    ASSERT_NE(inch, 0);
    // Only the list that holds 英寸 goes; the other lists of 长度 stay.
    DeleteUnit(dm, length, inch);
    auto lists = SelectNamedMixedLists(dm.Database());
    EXPECT_FALSE(Holds(lists, "长度", {"英尺", "英寸"}));
    EXPECT_TRUE(Holds(lists, "长度", {"英里", "码", "英尺"}));
    EXPECT_TRUE(Holds(lists, "长度", {"米", "厘米"}));

    const auto mass = std::find_if(categories.begin(), categories.end(),
                                   [](const CategoryRow &c) { return c.Name == "质量"; });
    ASSERT_NE(mass, categories.end());
    // Deleting 质量 removes its lists but leaves those of 长度.
    DeleteCategory(dm, mass->Id);
    EXPECT_TRUE(SelectMixedLists(dm.Database(), mass->Id).empty());
    EXPECT_FALSE(SelectMixedLists(dm.Database(), length).empty());
}
