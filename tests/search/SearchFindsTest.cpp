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
    Results(&w)->setCurrentRow(line);
    OkButton(&w)->click();
    EXPECT_EQ(w.SelectedUnitName, QString::fromUtf8(row.unit)) << row.what;
    EXPECT_EQ(w.SelectedCategoryName, QString::fromUtf8(row.category)) << row.what;
}

INSTANTIATE_TEST_SUITE_P(Rows, FindTest, ::testing::ValuesIn(kFindRows));

TEST_F(ShippedSearchTest, AliasLineShowsTheAliasItMatched) {
    TFrmDwJs w;
    TypeText(TextBox(&w), "公里");
    ASSERT_GT(Results(&w)->count(), 0);
    EXPECT_EQ(Results(&w)->item(0)->text(), "千米");
    EXPECT_EQ(Results(&w)->item(0)->toolTip(), "别名：公里");
}

TEST_F(ShippedSearchTest, LikeLinesComeFirstInTheirOrder) {
    TFrmDwJs w;
    TypeText(TextBox(&w), "m");
    const auto like = db::SelectUnitsLike(*dm, "%m%");
    ASSERT_FALSE(like.empty());
    ASSERT_GT(Results(&w)->count(), static_cast<int>(like.size())); // and pinyin after them
    for (std::size_t i = 0; i < like.size(); ++i)
        EXPECT_EQ(Results(&w)->item(static_cast<int>(i))->text().toStdString(), like[i].UnitName);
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

const CategoryRow kCategoryRows[] = {
    {"chang of length", "cd", true, "长度"},      {"zhi liang of mass", "zl", true, "质量"},
    {"u for the umlaut", "gonglu", true, "功率"}, {"traditional 長度", "長度", false, "长度"},
    {"traditional 壓強", "壓強", false, "压强"},
};

class CategoryFindTest : public ShippedSearchTest,
                         public ::testing::WithParamInterface<CategoryRow> {};

TEST_P(CategoryFindTest, FindsTheCategoryFirst) {
    const CategoryRow &row = GetParam();
    TFrmFlJs w;
    w.show();
    if (row.startOfName)
        QTest::mouseClick(StartOfName(&w), Qt::LeftButton);
    TypeText(TextBox(&w), QString::fromUtf8(row.text));
    ASSERT_GT(Results(&w)->count(), 0) << row.what;
    EXPECT_EQ(Results(&w)->item(0)->text(), QString::fromUtf8(row.category)) << row.what;
    QTest::keyClick(TextBox(&w), Qt::Key_Return);
    EXPECT_EQ(w.SelectedCategoryName, QString::fromUtf8(row.category)) << row.what;
}

INSTANTIATE_TEST_SUITE_P(Rows, CategoryFindTest, ::testing::ValuesIn(kCategoryRows));

} // namespace
