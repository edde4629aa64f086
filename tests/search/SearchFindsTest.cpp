// The names a user actually types, on the shipped database: pinyin, other names and
// Traditional characters, each line with the real name and category.

#include "SearchStatements.h"
#include "SearchTestSupport.h"
#include "UntDwJs.h"
#include "UntFlJs.h"

using namespace metrivo;
using namespace metrivo::test;

namespace {

using ShippedSearchTest = SearchFixture<TempDataDir>;

// first asks for the unit to be the top line. When it is false, the unit only has to be among the
// hits.
struct FindRow {
    const char *what;
    const char *text;
    bool startOfName;
    const char *unit;     // the line expected
    const char *category; // what choosing it returns
    bool first;           // the line is the first one
};

// Failures and test names show what the row guards.
void PrintTo(const FindRow &row, std::ostream *out) {
    *out << row.what;
}

// The rows cover pinyin initials, full syllables, an inner blank and capitals, as well as aliases
// and Traditional forms. Each row gives the real name and category the choice must return.
const FindRow kFindRows[] = {
    {"pinyin initials", "qm", true, "千米", "长度", true},
    {"pinyin syllables", "qianmi", true, "千米", "长度", true},
    {"pinyin with a blank", "qian mi", true, "千米", "长度", true},
    {"pinyin in capitals", "QM", true, "千米", "长度", true},
    {"pinyin of the market jin", "sj", true, "市斤", "质量", true},
    {"pinyin of an alias", "gl", true, "千米", "长度", false},
    {"pinyin in any part", "kg", false, "千克", "质量", false},
    {"alias 公里", "公里", false, "千米", "长度", true},
    {"alias 公斤", "公斤", true, "千克", "质量", true},
    {"alias 斤", "斤", true, "市斤", "质量", true},
    {"alias 两", "两", true, "市两", "质量", true},
    {"alias 度 of electricity", "度", true, "千瓦时", "能量", false},
    {"alias 大卡", "大卡", true, "千卡", "能量", true},
    {"alias 公尺", "公尺", true, "米", "长度", true},
    {"alias 公分", "公分", true, "厘米", "长度", true},
    {"traditional 英畝", "英畝", false, "英亩", "面积", true},
    {"traditional 千瓦時", "千瓦時", false, "千瓦时", "能量", true},
    {"traditional 兩", "兩", true, "市两", "质量", true},
    {"traditional 達因", "達因", true, "达因", "力", true},
};

class FindTest : public ShippedSearchTest, public ::testing::WithParamInterface<FindRow> {};

// The unit must appear exactly once, even when its name, alias and pinyin all match. Choosing its
// line then returns the real name and category, not the typed alias, pinyin or Traditional form.
TEST_P(FindTest, FindsTheUnitAndReturnsItsRealName) {
    const FindRow &row = GetParam();
    TFrmDwJs w;
    w.show();
    if (row.startOfName)
        QTest::mouseClick(StartOfName(&w), Qt::LeftButton);
    TypeText(TextBox(&w), QString::fromUtf8(row.text));
    const QStringList lines = Lines(&w);
    const int line = lines.indexOf(QString::fromUtf8(row.unit));
    ASSERT_GE(line, 0) << row.what << ": " << lines.join(' ').toStdString();
    if (row.first) {
        EXPECT_EQ(line, 0) << row.what << ": " << lines.join(' ').toStdString();
    }
    EXPECT_EQ(lines.count(QString::fromUtf8(row.unit)), 1) << row.what;
    EXPECT_EQ(Count(&w)->text(), QString("一共搜索到%1条记录").arg(lines.size()));
    ChooseRow(&w, line);
    OkButton(&w)->click();
    EXPECT_EQ(w.SelectedUnitName, QString::fromUtf8(row.unit)) << row.what;
    EXPECT_EQ(w.SelectedCategoryName, QString::fromUtf8(row.category)) << row.what;
}

INSTANTIATE_TEST_SUITE_P(Rows, FindTest, ::testing::ValuesIn(kFindRows));

// A line found through an alias shows the real name as its text and names the matched alias in its
// tooltip. The window is not shown for this.
TEST_F(ShippedSearchTest, AliasLineShowsTheAliasItMatched) {
    TFrmDwJs w;
    TypeText(TextBox(&w), "公里");
    ASSERT_GT(RowCount(&w), 0);
    EXPECT_EQ(Lines(&w).front(), "千米");
    EXPECT_EQ(Row(&w, 0).data(Qt::ToolTipRole).toString(), "别名：公里");
}

// The best match first, in either window: what the first line is for a typed text.
struct RankRow {
    const char *what;
    const char *text;
    bool categories; // the category search, else the unit search
    const char *first;
};

// Failures and test names show what the row guards.
void PrintTo(const RankRow &row, std::ostream *out) {
    *out << row.what;
}

// Each row checks only the first line, in the unit or category window as selected by categories.
const RankRow kRankRows[] = {
    {"an alias beats pinyin initials", "km", false, "千米"},
    {"the exact name beats longer names", "米", false, "米"},
    {"the exact category beats others", "质量", true, "质量"},
    {"a name prefix beats a substring", "长", true, "长度"},
};

class RankTest : public ShippedSearchTest, public ::testing::WithParamInterface<RankRow> {};

TEST_P(RankTest, PutsTheBestMatchFirst) {
    const RankRow &row = GetParam();
    std::unique_ptr<QDialog> w;
    if (row.categories)
        w = std::make_unique<TFrmFlJs>();
    else
        w = std::make_unique<TFrmDwJs>();
    TypeText(TextBox(w.get()), QString::fromUtf8(row.text));
    ASSERT_GT(RowCount(w.get()), 0) << row.what;
    EXPECT_EQ(Lines(w.get()).front(), QString::fromUtf8(row.first)) << row.what;
}

INSTANTIATE_TEST_SUITE_P(Rows, RankTest, ::testing::ValuesIn(kRankRows));

// On the shipped database 厘米 exists in both 长度 and 字号. Choosing the 字号 line by its shown text
// returns 字号, so the result follows the line chosen, not the first line with that name.
TEST_F(ShippedSearchTest, OneNameInTwoCategoriesShowsEachCategory) {
    TFrmDwJs w;
    TypeText(TextBox(&w), "厘米");
    const QStringList shown = ShownLines(&w);
    ASSERT_GE(shown.size(), 2) << shown.join(' ').toStdString();
    EXPECT_TRUE(shown.contains("厘米（长度）")) << shown.join(' ').toStdString();
    EXPECT_TRUE(shown.contains("厘米（字号）")) << shown.join(' ').toStdString();
    const int line = shown.indexOf("厘米（字号）");
    ChooseRow(&w, line);
    OkButton(&w)->click();
    EXPECT_EQ(w.SelectedUnitName, "厘米");
    EXPECT_EQ(w.SelectedCategoryName, "字号");
}

struct CategoryRow {
    const char *what;
    const char *text;
    bool startOfName;
    const char *category;
};

// Failures and test names show what the row guards.
void PrintTo(const CategoryRow &row, std::ostream *out) {
    *out << row.what;
}

// "gonglu" writes the ü of 功率 as a plain u. The Traditional rows use any-part mode.
const CategoryRow kCategoryRows[] = {
    {"chang of length", "cd", true, "长度"},      {"zhi liang of mass", "zl", true, "质量"},
    {"u for the umlaut", "gonglu", true, "功率"}, {"traditional 長度", "長度", false, "长度"},
    {"traditional 壓強", "壓強", false, "压强"},
};

class CategoryFindTest : public ShippedSearchTest,
                         public ::testing::WithParamInterface<CategoryRow> {};

// Enter in the text box with no line chosen returns the first line, which must be the category
// sought.
TEST_P(CategoryFindTest, FindsTheCategoryFirst) {
    const CategoryRow &row = GetParam();
    TFrmFlJs w;
    w.show();
    if (row.startOfName)
        QTest::mouseClick(StartOfName(&w), Qt::LeftButton);
    TypeText(TextBox(&w), QString::fromUtf8(row.text));
    ASSERT_GT(RowCount(&w), 0) << row.what;
    EXPECT_EQ(Lines(&w).front(), QString::fromUtf8(row.category)) << row.what;
    QTest::keyClick(TextBox(&w), Qt::Key_Return);
    EXPECT_EQ(w.SelectedCategoryName, QString::fromUtf8(row.category)) << row.what;
}

INSTANTIATE_TEST_SUITE_P(Rows, CategoryFindTest, ::testing::ValuesIn(kCategoryRows));

} // namespace
