#pragma once
// The set-up of the window tests: a data module over a test database folder (Dir: one of
// the folders of TestSupport.h) as the program's DMMain, and every error that reaches the
// application's handler recorded in `errors` rather than shown.

#include "GlobalScopes.h"
#include "TApplication.h"
#include "UntDM.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace metrivo::test {

template <class Dir> class DataModuleFixture : public ::testing::Test {
protected:
    Dir dir;
    std::unique_ptr<db::TDMMain> dm;
    std::optional<DataModuleScope> module; // dm as DMMain; ends before dm does
    std::vector<std::string> errors;       // what reached the application's handler

    void SetUp() override {
        dm = std::make_unique<db::TDMMain>(dir.DataDir());
        module.emplace(*dm);
        TApplication::Instance()->SetExceptionHook(
            [this](QObject *, const std::exception &e) { errors.push_back(e.what()); });
    }
    void TearDown() override {
        TApplication::Instance()->SetExceptionHook({});
        module.reset();
    }
};

} // namespace metrivo::test
