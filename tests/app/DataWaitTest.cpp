// The main window built while its data opens on another thread: the window waits for the
// data before its first use of it, once, and a failed opening stops the window unbuilt.

#include "DataWait.h"
#include "Exceptions.h"
#include "GlobalScopes.h"
#include "Statements.h"
#include "TestSupport.h"
#include "UnitListView.h"
#include "UntDM.h"
#include "UntMain.h"

#include <QComboBox>

#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <optional>

using namespace metrivo;

namespace {

struct WaitScope {
    explicit WaitScope(std::function<void()> wait) { SetDataWait(std::move(wait)); }
    ~WaitScope() { SetDataWait({}); }
};

TEST(DataWait, TheMainWindowTakesItsDataFromAWorkerBeforeItsFirstUse) {
    test::TempDataDir dir;
    test::ProgramDirScope programDir(dir.Root());
    ASSERT_EQ(db::DMMain, nullptr);
    std::future<std::unique_ptr<db::TDMMain>> opening = std::async(
        std::launch::async, [data = dir.DataDir()] { return std::make_unique<db::TDMMain>(data); });
    std::unique_ptr<db::TDMMain> dm;
    std::optional<test::DataModuleScope> module;
    int waits = 0;
    WaitScope wait([&] {
        ++waits;
        dm = opening.get();
        module.emplace(*dm);
    });

    auto window = std::make_unique<TFrmMain>();
    EXPECT_EQ(waits, 1);
    ASSERT_NE(db::DMMain, nullptr);
    // The window as it would show: every category, the first category's units.
    auto *categories = window->findChild<QComboBox *>(QStringLiteral("FlatComboBoxLb"));
    ASSERT_NE(categories, nullptr);
    EXPECT_EQ(static_cast<std::size_t>(categories->count()),
              db::ReadCategoryTable(*db::DMMain).size());
    auto *units = window->findChild<UnitListView *>(QStringLiteral("RzListBoxDw1"));
    ASSERT_NE(units, nullptr);
    EXPECT_GT(units->model()->rowCount(), 0);
    // The wait is spent: a later call does not run it again.
    AwaitData();
    EXPECT_EQ(waits, 1);
    window.reset();
}

TEST(DataWait, AFailedOpeningStopsTheWindowAndIsNotRunAgain) {
    test::TempDataDir dir;
    test::ProgramDirScope programDir(dir.Root());
    int waits = 0;
    WaitScope wait([&] {
        ++waits;
        throw EDBEngineError("file is not a database");
    });
    EXPECT_THROW(TFrmMain{}, EDBEngineError);
    EXPECT_EQ(waits, 1);
    EXPECT_EQ(db::DMMain, nullptr);
    EXPECT_NO_THROW(AwaitData());
    EXPECT_EQ(waits, 1);
}

} // namespace
