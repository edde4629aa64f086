// The two search dialogs on a small database of their own: the LIKE search with its match
// modes, wildcards and blank texts, the count, and what the dialogs hand back however they
// close.

#include "AliasStatements.h"
#include "SearchTestSupport.h"
#include "UntDwJs.h"
#include "UntFlJs.h"

#include <QTest>

using namespace metrivo;
using namespace metrivo::test;

namespace {

// 长度: 米 厘米 千米 " 米尺" 分; 速度: 米/秒; 质量: 千克 分 市斤 (alias 斤)
class SearchDialogTest : public SearchFixture<EmptyDataDir> {
protected:
    // The fourth argument of InsertUnit is true for exactly one unit per category here (米, 米/秒,
    // 千克). The insertion order is the order in which the opening list shows the units.
    void SetUp() override {
        SearchFixture::SetUp();
        const int length = db::InsertCategory(*dm, "长度");
        // " 米尺" keeps its leading blank so that the row " 米" can show that a typed leading blank
        // stays in the pattern.
        for (const char *name : {"米", "厘米", "千米", " 米尺", "分"})
            db::InsertUnit(*dm, name, length, 1, std::string(name) == "米", {});
        // 米/秒 sits in a category of its own, so a start-of-name search for 米 finds hits in two
        // categories.
        db::InsertUnit(*dm, "米/秒", db::InsertCategory(*dm, "速度"), 1, true, {});
        const int mass = db::InsertCategory(*dm, "质量");
        db::InsertUnit(*dm, "千克", mass, 1, true, {});
        // A second 分, under 质量, makes one name occur in two categories. The close rows then pick
        // the category by the line chosen.
        db::InsertUnit(*dm, "分", mass, 1, false, {});
        // The id returned for 市斤 ties the alias 斤 to it once the alias table exists.
        const int jin = db::InsertUnit(*dm, "市斤", mass, 0.5, false, {});
        db::CreateAliasTable(*dm);
        db::InsertAlias(*dm, jin, "斤");
        db::WriteDataVersion(*dm, "2026-12-14");
    }
};

// With no text typed, all nine units are listed, both 分 included. The count matches, any-part mode
// is checked and the text box has the focus.
TEST_F(SearchDialogTest, OpensListingEveryUnitWithItsCount) {
    auto w = OpenShown<TFrmDwJs>();
    EXPECT_EQ(w->windowTitle(), "单位检索");
    EXPECT_EQ(Lines(w.get()),
              QStringList({"米", "厘米", "千米", " 米尺", "分", "米/秒", "千克", "分", "市斤"}));
    EXPECT_EQ(Count(w.get())->text(), "一共搜索到9条记录");
    EXPECT_TRUE(AnyPart(w.get())->isChecked());
    EXPECT_EQ(QApplication::focusWidget(), TextBox(w.get()));
}

struct LikeRow {
    const char *what;
    const char *text;
    bool startOfName;
    QStringList lines;
};

// Failures and test names show what the row guards.
void PrintTo(const LikeRow &row, std::ostream *out) {
    *out << row.what;
}

// In any-part mode the exact name 米 comes first, then the prefix match 米/秒, then the remaining
// hits in insertion order. With start-of-name, "_米" needs exactly one character before 米. So 厘米,
// 千米 and " 米尺" (a blank, then 米) match, and 米 alone does not.
const LikeRow kLikeRows[] = {
    {"start of name: 米 and 米/秒, not 厘米", "米", true, {"米", "米/秒"}},
    {"any part: the name, its prefix, then the rest",
     "米",
     false,
     {"米", "米/秒", "厘米", "千米", " 米尺"}},
    {"a leading blank stays in the pattern", " 米", true, {" 米尺"}},
    {"underscore is one character", "_米", true, {"厘米", "千米", " 米尺"}},
    {"percent is any run", "米%秒", true, {"米/秒"}},
    {"nothing found", "吨", false, {}},
    {"a name in two categories twice", "分", true, {"分", "分"}},
    {"found by name and by alias: listed once", "斤", false, {"市斤"}},
};

class LikeSearchTest : public SearchDialogTest, public ::testing::WithParamInterface<LikeRow> {};

// The dialog opens in any-part mode, so only start-of-name rows click the mode button, and they do
// it before typing. The count must equal the number of expected lines, 0 included.
TEST_P(LikeSearchTest, ListsTheLikeMatchesAndCountsThem) {
    const LikeRow &row = GetParam();
    auto w = OpenShown<TFrmDwJs>();
    if (row.startOfName)
        QTest::mouseClick(StartOfName(w.get()), Qt::LeftButton);
    TypeText(TextBox(w.get()), QString::fromUtf8(row.text));
    EXPECT_EQ(Lines(w.get()), row.lines) << row.what;
    EXPECT_EQ(Count(w.get())->text(), QString("一共搜索到%1条记录").arg(row.lines.size()))
        << row.what;
}

INSTANTIATE_TEST_SUITE_P(Rows, LikeSearchTest, ::testing::ValuesIn(kLikeRows));

// ShownLines gives the lines as displayed, where Lines gives the bare names. 分 spans 长度 and 质量, so
// both lines carry their category. 斤 finds only 市斤, so no category is shown. 米 spans 长度 and 速度, so
// the category comes back.
TEST_F(SearchDialogTest, LinesNameTheCategoryOnlyWhenTheHitsSpanSeveral) {
    auto w = OpenShown<TFrmDwJs>();
    TypeText(TextBox(w.get()), "分");
    EXPECT_EQ(ShownLines(w.get()), QStringList({"分（长度）", "分（质量）"}));
    Retype(w.get(), "斤");
    EXPECT_EQ(ShownLines(w.get()), QStringList({"市斤"}));
    Retype(w.get(), "米");
    EXPECT_EQ(ShownLines(w.get()).first(), "米（长度）");
}

// Blank or empty text does not search again. The two hits for 千 and their count stay listed.
TEST_F(SearchDialogTest, BlankTextKeepsTheLastResults) {
    auto w = OpenShown<TFrmDwJs>();
    TypeText(TextBox(w.get()), "千");
    const QStringList found = Lines(w.get());
    ASSERT_EQ(found, QStringList({"千米", "千克"}));
    Retype(w.get(), "   ");
    EXPECT_EQ(Lines(w.get()), found);
    Retype(w.get(), "");
    EXPECT_EQ(TextBox(w.get())->text(), "");
    EXPECT_EQ(Lines(w.get()), found);
    EXPECT_EQ(Count(w.get())->text(), "一共搜索到2条记录");
}

// A mode switch reruns the current text: five any-part hits, two start-of-name hits (米, 米/秒), then
// five again.
TEST_F(SearchDialogTest, SwitchingTheModeSearchesAgain) {
    auto w = OpenShown<TFrmDwJs>();
    TypeText(TextBox(w.get()), "米");
    ASSERT_EQ(Lines(w.get()).size(), 5);
    QTest::mouseClick(StartOfName(w.get()), Qt::LeftButton);
    EXPECT_EQ(Lines(w.get()), QStringList({"米", "米/秒"}));
    QTest::mouseClick(AnyPart(w.get()), Qt::LeftButton);
    EXPECT_EQ(Lines(w.get()).size(), 5);
}

// How the dialog is closed, and what it hands back.
struct CloseRow {
    const char *what;
    const char *text;     // typed before closing; empty: the opening list
    int row;              // line chosen before closing; -1: none
    int key;              // key pressed, or 0 to click the button below
    bool clickOk;         // which button when no key
    int result;           // modal result
    const char *unit;     // SelectedUnitName
    const char *category; // SelectedCategoryName
};

// Failures and test names show what the row guards.
void PrintTo(const CloseRow &row, std::ostream *out) {
    *out << row.what;
}

// With no line chosen, OK returns the first line. Cancel and Esc still fill the names from the
// chosen line: row 1 of 千 is 千克, and row 0 is 千米. Row 1 of 分 is the 质量 one, because 长度's 分 was
// inserted first.
const CloseRow kCloseRows[] = {
    {"OK without a choice gives the first line", "米", -1, 0, true, 1, "米", "长度"},
    {"Enter gives the chosen line", "米", 1, Qt::Key_Return, false, 1, "米/秒", "速度"},
    {"second occurrence gives the second category", "分", 1, 0, true, 1, "分", "质量"},
    {"no results give empty names", "吨", -1, 0, true, 1, "", ""},
    {"Cancel fills the fields all the same", "千", 1, 0, false, 2, "千克", "质量"},
    {"Esc is Cancel", "千", 0, Qt::Key_Escape, false, 2, "千米", "长度"},
};

class CloseTest : public SearchDialogTest, public ::testing::WithParamInterface<CloseRow> {};

// The key goes to whichever widget holds the focus after the choice, so Enter and Esc are tested
// where the user would press them.
TEST_P(CloseTest, FillsThePublicFieldsHoweverItCloses) {
    const CloseRow &row = GetParam();
    auto w = OpenShown<TFrmDwJs>();
    TypeText(TextBox(w.get()), QString::fromUtf8(row.text));
    if (row.row >= 0)
        ChooseRow(w.get(), row.row);
    if (row.key)
        QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(row.key));
    else
        QTest::mouseClick(row.clickOk ? OkButton(w.get()) : CancelButton(w.get()), Qt::LeftButton);
    EXPECT_FALSE(w->isVisible()) << row.what;
    EXPECT_EQ(w->result(), row.result) << row.what;
    EXPECT_EQ(w->SelectedUnitName, QString::fromUtf8(row.unit)) << row.what;
    EXPECT_EQ(w->SelectedCategoryName, QString::fromUtf8(row.category)) << row.what;
}

INSTANTIATE_TEST_SUITE_P(Rows, CloseTest, ::testing::ValuesIn(kCloseRows));

// In the opening list row 2 is 千米 (after 米 and 厘米). The single click selects it, and the double
// click then closes the dialog with OK.
TEST_F(SearchDialogTest, DoubleClickReturnsThatLineWithOk) {
    auto w = OpenShown<TFrmDwJs>();
    QListView *list = Results(w.get());
    const QRect rect = list->visualRect(Row(w.get(), 2));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, rect.center());
    EXPECT_EQ(w->result(), TFrmDwJs::mrOk);
    EXPECT_EQ(w->SelectedUnitName, "千米");
    EXPECT_EQ(w->SelectedCategoryName, "长度");
}

// Closing from the title bar counts as Cancel. With nothing chosen, the name is still filled from
// the first line, 米.
TEST_F(SearchDialogTest, TitleBarCloseIsCancelWithTheFieldsFilled) {
    auto w = OpenShown<TFrmDwJs>();
    w->close();
    EXPECT_EQ(w->result(), TFrmDwJs::mrCancel);
    EXPECT_EQ(w->SelectedUnitName, "米");
}

// 度 in any part matches 长度 and 速度, but as a start of name it matches nothing and the count drops
// to 0. "s" at the start of a name then matches 速度 through its pinyin. Enter with no line chosen
// returns that first line.
TEST_F(SearchDialogTest, CategorySearchFindsAndReturnsCategories) {
    TFrmFlJs w;
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_EQ(w.windowTitle(), "类别检索");
    EXPECT_EQ(Lines(&w), QStringList({"长度", "速度", "质量"}));
    EXPECT_EQ(Count(&w)->text(), "一共搜索到3条记录");
    TypeText(TextBox(&w), "度");
    EXPECT_EQ(Lines(&w), QStringList({"长度", "速度"}));
    QTest::mouseClick(StartOfName(&w), Qt::LeftButton);
    EXPECT_EQ(Lines(&w), QStringList());
    EXPECT_EQ(Count(&w)->text(), "一共搜索到0条记录");
    Retype(&w, "s");
    EXPECT_EQ(Lines(&w), QStringList({"速度"})); // su du
    QTest::keyClick(TextBox(&w), Qt::Key_Enter);
    EXPECT_EQ(w.result(), TFrmFlJs::mrOk);
    EXPECT_EQ(w.SelectedCategoryName, "速度");
}

// Esc with no hits gives Cancel and an empty category name.
TEST_F(SearchDialogTest, CategorySearchWithoutResultsReturnsEmpty) {
    TFrmFlJs w;
    w.show();
    TypeText(TextBox(&w), "吨");
    QTest::keyClick(TextBox(&w), Qt::Key_Escape);
    EXPECT_EQ(w.result(), TFrmFlJs::mrCancel);
    EXPECT_EQ(w.SelectedCategoryName, "");
}

// A single quote typed into the box is matched as a character. Only o'clock% is listed, so the
// quote neither breaks the search nor widens it.
TEST_F(SearchDialogTest, TextWithQuoteAndPercentIsNoStatementText) {
    db::InsertUnit(*dm, "o'clock%", 1, 1, false, {});
    auto w = OpenShown<TFrmDwJs>();
    TypeText(TextBox(w.get()), "'");
    EXPECT_EQ(Lines(w.get()), QStringList({"o'clock%"}));
}

} // namespace
