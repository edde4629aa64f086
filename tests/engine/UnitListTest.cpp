// The engine's units read a page at a time: only the pages asked for are read, ids and
// positions need no row, a row gone from the database converts to nothing, and a failed read
// keeps nothing.

#include "UnitList.h"
#include "ConversionEngine.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace metrivo {
namespace {

// A category of `count` units with ids 1000 + i, named u<i>, factor i + 1; the reads are
// recorded, and the ids in `gone` have no row any more.
struct Catalogue {
    int count = 0;
    std::vector<int> gone;
    bool fail = false;
    std::vector<std::vector<int>> reads;

    std::vector<int> Ids() const {
        std::vector<int> ids;
        for (int i = 0; i < count; ++i)
            ids.push_back(1000 + i);
        return ids;
    }
    UnitList List() {
        return UnitList(Ids(), [this](const std::vector<int> &ids) {
            reads.push_back(ids);
            if (fail)
                throw std::runtime_error("disk gone");
            std::vector<db::UnitRow> rows;
            // Backwards, as an IN list may come: the list puts them in place.
            for (auto id = ids.rbegin(); id != ids.rend(); ++id)
                if (std::find(gone.begin(), gone.end(), *id) == gone.end())
                    rows.push_back({*id, "u" + std::to_string(*id - 1000), *id - 999.0});
            return rows;
        });
    }
};

TEST(UnitList, ReadsOnlyThePagesAskedFor) {
    Catalogue catalogue{1000};
    const UnitList list = catalogue.List();
    EXPECT_EQ(list.size(), 1000u);
    EXPECT_EQ(list.IdAt(999), 1999);
    EXPECT_EQ(list.PositionOf(1500), 500);
    EXPECT_TRUE(catalogue.reads.empty()) << "ids and positions need no row";

    EXPECT_EQ(list[500].Name, "u500");
    EXPECT_EQ(list[500].Factor, 501.0);
    ASSERT_EQ(catalogue.reads.size(), 1u);
    EXPECT_EQ(catalogue.reads[0].size(), UnitList::kPageRows);
    const db::UnitRow *row = &list[500];
    EXPECT_EQ(list[510].Name, "u510"); // the same page
    EXPECT_EQ(list[999].Name, "u999"); // the last, short page
    EXPECT_EQ(catalogue.reads.size(), 2u);
    EXPECT_EQ(catalogue.reads[1].size(), 1000 % UnitList::kPageRows);
    EXPECT_EQ(&list[500], row) << "a row handed out stays where it is";
}

TEST(UnitList, RowGoneSinceTheIdsWereReadConvertsToNothing) {
    Catalogue catalogue{10, {1003}};
    ConversionEngine engine;
    engine.SetUnits(catalogue.List());
    EXPECT_EQ(engine.Units[3].Id, 1003);
    EXPECT_EQ(engine.Units[3].Name, "");
    EXPECT_EQ(engine.Convert("2", 1, 0).Text, "4");
    EXPECT_THROW(engine.Convert("2", 3, 0), std::exception);
}

TEST(UnitList, FailedReadKeepsNothingAndIsTriedAgain) {
    Catalogue catalogue{100};
    const UnitList list = catalogue.List();
    catalogue.fail = true;
    EXPECT_THROW((void)list[70], std::runtime_error);
    catalogue.fail = false;
    EXPECT_EQ(list[70].Name, "u70");
    EXPECT_EQ(catalogue.reads.size(), 2u);
}

TEST(UnitList, CopiesAndGrowsLikeTheRowsItHolds) {
    Catalogue catalogue{130};
    UnitList list = catalogue.List();
    (void)list[0];
    const UnitList copy = list;
    EXPECT_EQ(copy[0].Name, "u0");
    EXPECT_EQ(copy[129].Name, "u129");
    list.push_back({7, "extra", 1});
    ASSERT_EQ(list.size(), 131u);
    EXPECT_EQ(list[129].Name, "u129");
    EXPECT_EQ(list.back().Name, "extra");
    EXPECT_EQ(copy.size(), 130u);
    std::vector<std::string> names;
    for (const auto &unit : UnitList{{1, "米", 1}, {2, "千米", 1000}})
        names.push_back(unit.Name);
    EXPECT_EQ(names, (std::vector<std::string>{"米", "千米"}));
}

} // namespace
} // namespace metrivo
