// Speed of what runs on every keystroke (Calculate: target under 1 us) and on every
// category change (LoadUnits of a 50-unit category). Calculate over the shipped pairs runs
// twice side by side: with the exact factors the database holds, and with the doubles alone.
#include "BenchFolder.h"
#include "ConversionEngine.h"
#include "NumberText.h"
#include "SearchStatements.h"
#include "Statements.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <random>

using namespace metrivo;

namespace {

using bench::TempFolder;

void BM_Calculate(benchmark::State &state) {
    ConversionEngine engine;
    engine.Units = {{1, "米", 1}, {2, "千米", 1000}, {3, "厘米", 0.01}, {4, "英寸", 0.0254}};
    for (auto _ : state)
        benchmark::DoNotOptimize(engine.Calculate("2.5", 1, 3));
}
BENCHMARK(BM_Calculate);

// Every ordered pair of units of every shipped category, each with a typed value of its own
// (whole, short and long decimals, exponents, negatives), in a fixed random order.
struct ShippedPairs {
    std::vector<std::unique_ptr<ConversionEngine>> engines;
    struct Call {
        const ConversionEngine *engine;
        int from, to;
        const char *text;
    };
    std::vector<Call> calls;

    explicit ShippedPairs(bool exact) {
        db::TDMMain dm(std::filesystem::path(METRIVO_STAGE_DIR) / "data",
                       db::TDMMain::Access::ReadOnly);
        static const char *const kTexts[] = {
            "1", "3", "0.1", "12345.678", "-2.5e-3", "123456789.123456789", "2.5", "1e3"};
        std::size_t t = 0;
        for (const auto &category : db::ReadCategoryTable(dm)) {
            auto engine = std::make_unique<ConversionEngine>();
            engine->SetUnits(db::SelectUnits(dm, category.Id));
            if (!exact)
                for (auto &unit : engine->Units)
                    unit.Exact.reset();
            const int n = static_cast<int>(engine->Units.size());
            for (int from = 0; from < n; ++from)
                for (int to = 0; to < n; ++to)
                    calls.push_back({engine.get(), from, to, kTexts[t++ % std::size(kTexts)]});
            engines.push_back(std::move(engine));
        }
        std::shuffle(calls.begin(), calls.end(), std::mt19937(20261214));
    }
};

void BM_CalculateShipped(benchmark::State &state) {
    static const ShippedPairs exact(true), doubles(false);
    const auto &calls = state.range(0) ? exact.calls : doubles.calls;
    std::size_t i = 0;
    for (auto _ : state) {
        const auto &call = calls[i++ % calls.size()];
        benchmark::DoNotOptimize(call.engine->Calculate(call.text, call.from, call.to));
    }
    state.SetLabel(state.range(0) ? "exact factors" : "doubles only");
}
BENCHMARK(BM_CalculateShipped)->Arg(1)->Arg(0);

// A keystroke with an amount in named units (target under 50 us): the shipped 长度 with its
// names and aliases, 市尺;市寸 and 米;厘米 as mixed lists, side by side with an expression
// without units and a plain number through the same Convert.
void BM_ConvertTyped(benchmark::State &state) {
    static const auto engine = [] {
        db::TDMMain dm(std::filesystem::path(METRIVO_STAGE_DIR) / "data",
                       db::TDMMain::Access::ReadOnly);
        auto loaded = std::make_unique<ConversionEngine>();
        loaded->SetUnits(db::SelectUnits(dm, db::ReadCategoryTable(dm).at(0).Id));
        auto names = std::make_shared<UnitNames>();
        std::map<int, int> position;
        std::map<std::string, int> ids;
        for (std::size_t i = 0; i < loaded->Units.size(); ++i) {
            names->Add(loaded->Units[i].Name, static_cast<int>(i));
            position[loaded->Units[i].Id] = static_cast<int>(i);
            ids[loaded->Units[i].Name] = loaded->Units[i].Id;
        }
        for (const auto &row : db::SelectAllAliases(dm))
            if (const auto unit = position.find(row.UnitId); unit != position.end())
                names->Add(row.Alias, unit->second);
        loaded->Names = names;
        loaded->MixedLists = {{{ids.at("市尺"), ids.at("市寸")}}, {{ids.at("米"), ids.at("厘米")}}};
        return loaded;
    }();
    static const char *const kInputs[] = {"5尺3寸", "1米75", "1/3+2.5万", "2.5"};
    const char *input = kInputs[state.range(0)];
    for (auto _ : state)
        benchmark::DoNotOptimize(engine->Convert(input, 0, 1));
    state.SetLabel(input);
}
BENCHMARK(BM_ConvertTyped)->DenseRange(0, 3);

void BM_GeneralNumberText(benchmark::State &state) {
    const double values[] = {250000, 0.333333333333333, 5e-7, 98.6, 1.23456789012345e20};
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(GeneralNumberText(values[i++ % std::size(values)]));
}
BENCHMARK(BM_GeneralNumberText);

void BM_LoadUnits50(benchmark::State &state) {
    TempFolder folder;
    db::CreateUnitDatabase(db::TDMMain::DatabaseFile(folder.path), db::TablePassword());
    db::TDMMain dm(folder.path);
    const int category = db::InsertCategory(dm, "长度");
    for (int i = 0; i < 50; ++i)
        db::InsertUnit(dm, "单位" + std::to_string(i), category, 1.0 / (i + 1), i == 0, {});
    ConversionEngine engine;
    for (auto _ : state) {
        engine.SetUnits(db::SelectUnits(dm, category));
        benchmark::DoNotOptimize(&engine.Units);
    }
}
BENCHMARK(BM_LoadUnits50);

// A shipped category loaded with its exact factors, and from a copy without table DWJQ (an
// older database): what the exact factors add to a category change and to a command-line call.
void BM_LoadShippedLength(benchmark::State &state) {
    TempFolder folder;
    std::filesystem::copy_file(
        db::TDMMain::DatabaseFile(std::filesystem::path(METRIVO_STAGE_DIR) / "data"),
        db::TDMMain::DatabaseFile(folder.path));
    db::TDMMain dm(folder.path);
    if (state.range(0) == 0)
        dm.Database().Execute("DROP TABLE DWJQ");
    const int length = db::ReadCategoryTable(dm).at(0).Id;
    ConversionEngine engine;
    for (auto _ : state) {
        engine.SetUnits(db::SelectUnits(dm, length));
        benchmark::DoNotOptimize(&engine.Units);
    }
    state.SetLabel(state.range(0) ? "exact factors" : "no table DWJQ");
}
BENCHMARK(BM_LoadShippedLength)->Arg(1)->Arg(0);

} // namespace

BENCHMARK_MAIN();
