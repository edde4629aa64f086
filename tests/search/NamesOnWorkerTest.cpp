// The search windows and the quick-find box over a database large enough for its names to be
// read on a worker: they open at once, list what was typed meanwhile when the names are
// there, and may go before that.

#include "LoadNameIndex.h"
#include "QuickFindBox.h"
#include "SearchLines.h"
#include "SearchTestSupport.h"
#include "UntDwJs.h"
#include "UntFlJs.h"

#include <QApplication>
#include <QTest>

#include <functional>
#include <string>

using namespace metrivo;
using namespace metrivo::test;

namespace {

// 长度: 米 千米; 批量: 30,000 units, so that the names are read on a worker.
class NamesOnWorkerTest : public SearchFixture<EmptyDataDir> {
protected:
    void SetUp() override {
        SearchFixture::SetUp();
        names::ForgetSharedNameIndex();
        const int length = db::InsertCategory(*dm, "长度");
        db::InsertUnit(*dm, "米", length, 1, true, {});
        db::InsertUnit(*dm, "千米", length, 1000, false, {});
        const int many = db::InsertCategory(*dm, "批量");
        dm->Database().Execute(
            "insert into DW (DWMC, SSLBID, JBBZ) with recursive n(i) as (select 1 union all "
            "select i + 1 from n where i < 30000) select '批量单位' || i, " +
            std::to_string(many) + ", 1.5 from n");
        ASSERT_FALSE(names::NamesAreQuickToRead(*dm));
    }
    void TearDown() override {
        names::ForgetSharedNameIndex();
        SearchFixture::TearDown();
    }

    // Until the worker's report has been delivered (a generous bound, not a timing).
    static bool NamesArrive(const std::function<bool()> &arrived) {
        return QTest::qWaitFor(arrived, 60000);
    }
};

struct WindowRow {
    const char *what;
    std::function<std::unique_ptr<QDialog>()> open;
    const char *reading;
    const char *typed;
    const char *first;
    const char *firstOfAll; // the first line with no text typed
};

void PrintTo(const WindowRow &row, std::ostream *out) {
    *out << row.what;
}

const WindowRow kWindows[] = {
    {"unit search", [] { return std::make_unique<TFrmDwJs>(); }, "正在读取单位名称…", "千米",
     "千米", "米"},
    {"category search", [] { return std::make_unique<TFrmFlJs>(); }, "正在读取类别名称…", "长度",
     "长度", "长度"},
};

class NamesOnWorkerWindowTest : public NamesOnWorkerTest,
                                public ::testing::WithParamInterface<WindowRow> {};

TEST_P(NamesOnWorkerWindowTest, OpensAtOnceAndListsWhatWasTypedMeanwhile) {
    const WindowRow &row = GetParam();
    const auto w = row.open();
    // No event has been handled yet: the worker's report cannot have arrived.
    EXPECT_EQ(Count(w.get())->text(), QString::fromUtf8(row.reading));
    EXPECT_EQ(RowCount(w.get()), 0);
    w->show();
    TypeText(TextBox(w.get()), QString::fromUtf8(row.typed));
    ASSERT_TRUE(NamesArrive([&] { return RowCount(w.get()) > 0; }));
    EXPECT_EQ(Lines(w.get()).value(0), QString::fromUtf8(row.first));
    EXPECT_TRUE(Count(w.get())->text().startsWith(QStringLiteral("一共搜索到"))) << row.what;
    EXPECT_TRUE(names::SharedNameIndex(*dm)->ReadyForSearch());
}

// Closed before the names arrive, the window, gone or not, takes nothing and breaks nothing;
// the next window finds the names read.
TEST_P(NamesOnWorkerWindowTest, ClosingBeforeTheNamesArriveIsSafe) {
    const WindowRow &row = GetParam();
    for (const bool gone : {true, false}) {
        names::ForgetSharedNameIndex();
        auto w = row.open();
        w->show();
        TypeText(TextBox(w.get()), QString::fromUtf8(row.typed));
        w->reject();
        if (gone)
            w.reset();
        names::WaitForPreparedNameIndex();
        QCoreApplication::processEvents(); // the worker's report
        if (!gone) {
            EXPECT_EQ(RowCount(w.get()), 0);
            EXPECT_EQ(Count(w.get())->text(), QString::fromUtf8(row.reading));
        }
        const auto again = row.open();
        EXPECT_EQ(Lines(again.get()).value(0), QString::fromUtf8(row.firstOfAll))
            << "gone: " << gone;
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, NamesOnWorkerWindowTest, ::testing::ValuesIn(kWindows),
                         [](const auto &info) {
                             return std::string(info.param.what[0] == 'u' ? "Units" : "Categories");
                         });

// The quick-find box in a window of its own, its hits over the shared index.
class QuickFindOnWorkerTest : public NamesOnWorkerTest {
protected:
    QWidget host;
    QuickFindBox *box = nullptr;
    QLineEdit *other = nullptr;

    void SetUp() override {
        NamesOnWorkerTest::SetUp();
        host.resize(400, 300);
        other = new QLineEdit(&host);
        box = new QuickFindBox(&host);
        box->move(0, 40);
        box->SetIndexSource([this] { return names::SharedNameIndex(*dm); });
        host.show();
        QApplication::setActiveWindow(&host);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
        other->setFocus();
    }
};

struct FocusRow {
    const char *what;
    Qt::FocusReason reason;
    bool prepares;
};

void PrintTo(const FocusRow &row, std::ostream *out) {
    *out << row.what;
}

const FocusRow kFocus[] = {
    {"Ctrl+L", Qt::ShortcutFocusReason, true},
    {"a click", Qt::MouseFocusReason, true},
    {"Tab", Qt::TabFocusReason, true},
    {"the window coming up", Qt::ActiveWindowFocusReason, false},
};

class QuickFindFocusTest : public QuickFindOnWorkerTest,
                           public ::testing::WithParamInterface<FocusRow> {};

TEST_P(QuickFindFocusTest, TheUserComingToTheBoxStartsReadingTheNames) {
    box->setFocus(GetParam().reason);
    ASSERT_TRUE(box->hasFocus());
    names::WaitForPreparedNameIndex();
    // Read on the worker, the pinyin with it; read in place, not yet.
    EXPECT_EQ(names::SharedNameIndex(*dm)->ReadyForSearch(), GetParam().prepares);
}

std::string FocusName(const ::testing::TestParamInfo<FocusRow> &info) {
    static const char *const kNames[] = {"Shortcut", "Click", "Tab", "WindowUp"};
    return kNames[info.index];
}

INSTANTIATE_TEST_SUITE_P(Reasons, QuickFindFocusTest, ::testing::ValuesIn(kFocus), FocusName);

TEST_F(QuickFindOnWorkerTest, AKeystrokeBeforeTheNamesArriveShowsItsHitsWhenTheyDo) {
    box->setFocus(Qt::ShortcutFocusReason);
    TypeText(box, QStringLiteral("千米"));
    ASSERT_TRUE(NamesArrive([&] { return box->Hits()->rowCount() > 0; }));
    EXPECT_EQ(box->Hits()->UnitAt(0)->Name, "千米");
    EXPECT_TRUE(box->HitList()->isVisible());
}

} // namespace
