// The unit search window over many units: it lists a screenful of hits at once and the
// rest as the list scrolls to its end, in the order of the full ranking; the count line
// says what is listed until every hit is, and the lines name their categories as soon as
// a hit of a second category is listed.

#include "LoadNameIndex.h"
#include "SearchTestSupport.h"
#include "UntDwJs.h"

#include <QScrollBar>

using namespace metrivo;
using namespace metrivo::test;

namespace {

constexpr int kLengths = 6000;

// 长度: 米尺0 ... 米尺5999; 质量: 米克 (listed after every 米尺), 千克
class LazyListTest : public SearchFixture<EmptyDataDir> {
protected:
    void SetUp() override {
        SearchFixture::SetUp();
        dm->Database().Execute("BEGIN");
        const int length = db::InsertCategory(*dm, "长度");
        for (int i = 0; i < kLengths; ++i)
            db::InsertUnit(*dm, "米尺" + std::to_string(i), length, 1, i == 0, {});
        const int mass = db::InsertCategory(*dm, "质量");
        db::InsertUnit(*dm, "米克", mass, 1, true, {});
        db::InsertUnit(*dm, "千克", mass, 1, false, {});
        dm->Database().Execute("COMMIT");
        db::WriteDataVersion(*dm, "2026-12-14");
    }

    // Scrolls the list to its end until nothing more comes.
    static void ScrollToTheEnd(QWidget *w) {
        QListView *list = Results(w);
        for (int rows = -1; rows != RowCount(w);) {
            rows = RowCount(w);
            list->scrollToBottom();
            QCoreApplication::processEvents();
        }
    }

    // The names of the full ranking's hits, in its order.
    QStringList Ranked(const char *text) const {
        const auto index = names::LoadNameIndex(*dm);
        QStringList names;
        for (const names::RankedHit &hit : index->RankUnits(text))
            names << QString::fromStdString(index->Units()[hit.Index].Name);
        return names;
    }
};

TEST_F(LazyListTest, ListsAScreenfulThenTheRestAsTheListScrolls) {
    auto w = OpenShown<TFrmDwJs>();
    Retype(w.get(), QStringLiteral("米"));
    const int first = RowCount(w.get());
    ASSERT_GT(first, 0);
    ASSERT_LT(first, kLengths);
    const QStringList ranked = Ranked("米");
    ASSERT_EQ(ranked.size(), kLengths + 1);
    EXPECT_EQ(Lines(w.get()), ranked.mid(0, first));
    EXPECT_EQ(Count(w.get())->text(), QString("已列出%1条记录，向下滚动列出更多").arg(first));
    // Every hit listed so far is a length: no category named yet.
    EXPECT_EQ(Row(w.get(), 0).data().toString(), "米尺0");

    ScrollToTheEnd(w.get());
    EXPECT_EQ(Lines(w.get()), ranked);
    EXPECT_EQ(Count(w.get())->text(), QString("一共搜索到%1条记录").arg(kLengths + 1));
    // 米克 of 质量 came last: now every line names its category.
    EXPECT_EQ(Row(w.get(), 0).data().toString(), "米尺0（长度）");
    EXPECT_EQ(Row(w.get(), kLengths).data().toString(), "米克（质量）");
}

TEST_F(LazyListTest, OpensWithTheCountOfEveryUnitAndListsThemAsTheListScrolls) {
    auto w = OpenShown<TFrmDwJs>();
    EXPECT_LT(RowCount(w.get()), kLengths);
    EXPECT_EQ(Count(w.get())->text(), QString("一共搜索到%1条记录").arg(kLengths + 2));
    ScrollToTheEnd(w.get());
    EXPECT_EQ(RowCount(w.get()), kLengths + 2);
}

TEST_F(LazyListTest, ChoosingALineFarDownHandsBackItsUnit) {
    auto w = OpenShown<TFrmDwJs>();
    Retype(w.get(), QStringLiteral("米"));
    ScrollToTheEnd(w.get());
    ChooseRow(w.get(), kLengths);
    OkButton(w.get())->click();
    EXPECT_EQ(w->SelectedUnitName, "米克");
    EXPECT_EQ(w->SelectedCategoryName, "质量");
}

} // namespace
