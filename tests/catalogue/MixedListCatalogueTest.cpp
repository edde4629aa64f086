// Mixed lists in the catalogue: the line kind, the lists the build refuses, the lists the
// shipped catalogue offers and the rows the build writes for them.
#include "CatalogueTestSupport.h"
#include "MixedLists.h"
#include "SqlCipher.h"
#include "TestSupport.h"
#include "UntDM.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace metrivo;
using namespace metrivo::catalogue;

namespace {

// Lines 1-6; a list line added after them is line 7.
constexpr const char *kHead = "version: 2026-12-14\n[长度]\n米 = 1 米 | SI\n"
                              "厘米 = 1/100 米 | SI\n英尺 = 0.3048 米 | x\n英寸 = 1/12 英尺 | x\n";

// A list the parser must accept: What labels the case in the failure trace, Line is the text
// appended to kHead, and Units is the order in which the parsed list must hold its unit names.
struct GoodList {
    const char *What;
    std::string Line;
    std::vector<std::string> Units;
};

// A catalogue the parser must refuse: Text is the whole catalogue, Line is the line the error must
// name, and Message is a substring the error text must contain.
struct BadList {
    const char *What;
    std::string Text;
    int Line;
    const char *Message;
};

} // namespace

TEST(MixedListLine, ReadsTheUnitsLargestFirst) {
    const GoodList cases[] = {
        {"two units", "mixed: 米;厘米", {"米", "厘米"}},
        {"blanks around names", "mixed:  英尺 ; 英寸 ", {"英尺", "英寸"}},
        {"three units, not adjacent in the file", "mixed: 米;英尺;英寸", {"米", "英尺", "英寸"}},
        {"a list need not start at the largest unit", "mixed: 英寸;厘米", {"英寸", "厘米"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        // Each case parses a fresh catalogue of its own, so the list under test is always the only
        // one in the first category.
        const Catalogue parsed = ParseCatalogue(std::string(kHead) + c.Line + "\n");
        ASSERT_EQ(parsed.Categories[0].Mixed.size(), 1u);
        EXPECT_EQ(parsed.Categories[0].Mixed[0].Units, c.Units);
        EXPECT_EQ(parsed.Categories[0].Mixed[0].Line, 7);
    }
}

TEST(MixedListLine, BelongsToTheCategoryItFollows) {
    // The first list line follows [长度] and the second follows [质量], so each list is attached to
    // the category header most recently read, not to the first one.
    const Catalogue parsed =
        ParseCatalogue(std::string(kHead) + "mixed: 米;厘米\n[质量]\n千克 = 1 千克 | SI\n"
                                            "克 = 1/1000 千克 | SI\nmixed: 千克;克\n");
    ASSERT_EQ(parsed.Categories.size(), 2u);
    ASSERT_EQ(parsed.Categories[0].Mixed.size(), 1u);
    ASSERT_EQ(parsed.Categories[1].Mixed.size(), 1u);
    EXPECT_EQ(parsed.Categories[1].Mixed[0].Units, (std::vector<std::string>{"千克", "克"}));
}

TEST(MixedListLine, RefusesABadListNamingItsLine) {
    const std::string head = kHead;
    const BadList cases[] = {
        {"one unit", head + "mixed: 米\n", 7, "at least two units"},
        {"empty name between separators", head + "mixed: 米;;厘米\n", 7, "empty unit name"},
        {"trailing separator", head + "mixed: 米;厘米;\n", 7, "empty unit name"},
        {"unknown unit", head + "mixed: 米;公分\n", 7, "unknown unit 公分"},
        {"unit of another category", head + "[质量]\n千克 = 1 千克 | SI\nmixed: 千克;厘米\n", 9,
         "unknown unit 厘米"},
        {"smallest first", head + "mixed: 厘米;米\n", 7,
         "from the largest unit to the smallest: 米 is not smaller than 厘米"},
        {"order broken in the middle", head + "mixed: 米;英寸;英尺\n", 7,
         "英尺 is not smaller than 英寸"},
        {"unit twice", head + "mixed: 米;厘米;米\n", 7, "unit 米 twice"},
        {"same list twice", head + "mixed: 米;厘米\nmixed: 米;厘米\n", 8, "repeated"},
        {"before any category", "version: 2026-12-14\nmixed: 米;厘米\n", 2,
         "mixed list outside a category"},
        {"temperature scale",
         head + "[温度]\n开尔文 = 1 开尔文 | SI\n摄氏度 = 1 开尔文 + 273.15 | SI\n"
                "mixed: 摄氏度;开尔文\n",
         10, "no mixed list in 温度"},
        {"reciprocal units",
         head + "[油耗]\n升每百千米 = 1 升每百千米 | x\n千米每升 = 100 / 升每百千米 | x\n"
                "升每千米 = 100 升每百千米 | x\nmixed: 升每千米;升每百千米\n",
         11, "no mixed list in 油耗"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.What);
        try {
            ParseCatalogue(c.Text);
            // Reached only if parsing threw nothing, which fails the case.
            ADD_FAILURE() << "accepted";
        } catch (const CatalogueError &e) {
            EXPECT_EQ(e.Line(), c.Line) << e.what();
            // The message is matched as a substring, so each case needs only the part of the error
            // text it names.
            EXPECT_NE(std::string(e.what()).find(c.Message), std::string::npos) << e.what();
        }
    }
}

// Each expected list must appear somewhere among its category's lists; neither the position nor
// the number of other lists is checked.
TEST(ShippedMixedLists, OfferTheEverydayListsOfTheirCategories) {
    struct Expected {
        const char *Category;
        std::vector<std::string> Units;
    };
    const Expected expected[] = {
        {"长度", {"米", "厘米"}},
        {"长度", {"市丈", "市尺", "市寸"}},
        {"长度", {"英尺", "英寸"}},
        {"长度", {"英里", "码", "英尺"}},
        {"质量", {"市斤", "市两", "市钱"}},
        {"质量", {"台斤", "台两"}},
        {"质量", {"港斤", "港两"}},
        {"质量", {"磅", "盎司"}},
        {"时间", {"天", "小时", "分钟", "秒"}},
        {"角度", {"度", "角分", "角秒"}},
    };
    const Catalogue &shipped = test::ShippedCatalogue();
    for (const auto &e : expected) {
        // The first unit is added to the trace because one category has several expected lists.
        SCOPED_TRACE(std::string(e.Category) + " " + e.Units.front());
        bool found = false;
        for (const auto &category : shipped.Categories)
            for (const auto &list : category.Mixed)
                found = found || (category.Name == e.Category && list.Units == e.Units);
        EXPECT_TRUE(found);
    }
}

// The database is a copy opened with the table password, and the named rows returned by
// SelectNamedMixedLists are compared with the shipped catalogue.
TEST(ShippedMixedLists, AreStoredByUnitIdInTheBuiltDatabase) {
    test::TempDataDir data;
    db::Connection connection(db::TDMMain::DatabaseFile(data.DataDir()), db::TablePassword(),
                              db::Connection::Mode::OpenExisting);
    const auto named = db::SelectNamedMixedLists(connection);
    std::size_t written = 0;
    for (const auto &category : test::ShippedCatalogue().Categories)
        written += category.Mixed.size();
    // The counts must match before the loop below indexes named[i], which keeps i inside the
    // vector.
    ASSERT_EQ(named.size(), written);
    std::size_t i = 0;
    for (const auto &category : test::ShippedCatalogue().Categories)
        for (const auto &list : category.Mixed) {
            // Rows must come back in catalogue order: categories in file order, and each
            // category's lists in the order they were written.
            EXPECT_EQ(named[i].Category, category.Name);
            EXPECT_EQ(named[i].Units, list.Units);
            ++i;
        }
}
