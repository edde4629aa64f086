#pragma once
// A copy of the shipped database with units of the user's own, made through the unit
// editor's own statements: 步 (5/3 米, with an alias), 庹 (a double only), and the new
// category 篮子 with 个 and 打 (12 个).

#include "ExportUnits.h"
#include "ImportUnits.h"
#include "Maintenance.h"
#include "TestSupport.h"
#include "UntDM.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace metrivo::test {

inline int CategoryId(db::TDMMain &dm, const std::string &name) {
    for (const auto &row : db::SelectCategoryList(dm))
        if (row.CategoryName == name)
            return row.CategoryId;
    return -1;
}

inline std::optional<int> BaseOf(db::TDMMain &dm, const std::string &category) {
    return db::SelectBaseUnitId(dm, CategoryId(dm, category));
}

inline void AddUserUnits(db::TDMMain &dm) {
    const int length = CategoryId(dm, "长度");
    const int meter = *BaseOf(dm, "长度");
    const int step =
        db::AddUnit(dm, {"步", length, 5.0 / 3.0, meter, ExactFactor::FromRatioText("5/3")});
    dm.Database().Execute("insert into DWBM (DWID, BM) values (" + std::to_string(step) +
                          ", 'bu')");
    db::AddUnit(dm, {"庹", length, 1.7, meter, std::nullopt});
    const auto basket = db::AddCategory(dm, "篮子", "个");
    db::AddUnit(dm,
                {"打", basket.CategoryId, 12, basket.BaseUnitId, ExactFactor::FromRatioText("12")});
}

inline std::vector<db::StoredCategory> Stored(db::TDMMain &dm) {
    return db::ReadStoredCatalogue(dm.Database());
}

// The names of the pristine shipped database.
inline db::UnitNames ShippedNames() {
    const auto shipped =
        db::OpenUnitDatabaseReadOnly(db::TDMMain::DatabaseFile(StageDir() / "data"));
    return db::ReadUnitNames(*shipped);
}

inline const db::StoredUnit *Find(const std::vector<db::StoredCategory> &catalogue,
                                  const std::string &category, const std::string &unit) {
    for (const auto &c : catalogue)
        if (c.Name == category)
            for (const auto &u : c.Units)
                if (u.Name == unit)
                    return &u;
    return nullptr;
}

inline std::string ReadText(const std::filesystem::path &file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace metrivo::test
