// The unit lists of the main window on the shipped database: every category shows its units
// in the catalogue's order, in lists that lay out without measuring every item.
#include "CatalogueTestSupport.h"
#include "GlobalScopes.h"
#include "ProgramDir.h"
#include "TestSupport.h"
#include "UnitListView.h"
#include "UntDM.h"
#include "UntMain.h"

#include <QComboBox>
#include <QHeaderView>

#include <gtest/gtest.h>

using namespace metrivo;

TEST(UnitLists, EveryCategoryShowsItsUnitsInCatalogueOrder) {
    test::TempDataDir dir;
    const test::ProgramDirScope programDir(dir.Root());
    db::TDMMain dm(dir.DataDir());
    const test::DataModuleScope module(dm);
    {
        TFrmMain window;
        auto *box = window.findChild<QComboBox *>(QStringLiteral("FlatComboBoxLb"));
        const QList<UnitListView *> lists = {
            window.findChild<UnitListView *>(QStringLiteral("RzListBoxDw1")),
            window.findChild<UnitListView *>(QStringLiteral("RzListBoxDw2"))};
        const auto &categories = test::ShippedCatalogue().Categories;
        ASSERT_EQ(box->count(), static_cast<int>(categories.size()));
        for (int i = 0; i < box->count(); ++i) {
            SCOPED_TRACE(categories[i].Name);
            EXPECT_EQ(box->itemText(i).toStdString(), categories[i].Name);
            box->setCurrentIndex(i);
            window.FlatComboBoxLbChange();
            std::vector<std::string> expected;
            for (const auto &unit : categories[i].Units)
                expected.push_back(unit.Name);
            // The target list goes on with the category's mixed lists.
            std::vector<std::string> targets = expected;
            for (const auto &mixed : categories[i].Mixed) {
                std::string name;
                for (const auto &unit : mixed.Units)
                    name += (name.empty() ? "" : ";") + unit;
                targets.push_back(name);
            }
            for (UnitListView *list : lists) {
                ASSERT_GT(list->count(), 0);
                EXPECT_EQ(list->verticalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
                std::vector<std::string> shown;
                for (int row = 0; row < list->count(); ++row)
                    shown.push_back(list->text(row).toStdString());
                EXPECT_EQ(shown, list == lists.front() ? expected : targets);
            }
        }
    }
}
