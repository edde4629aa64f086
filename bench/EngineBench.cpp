// Speed of what runs on every keystroke (Calculate: target under 1 us) and on every
// category change (LoadUnits of a 50-unit category).
#include "BenchFolder.h"
#include "ConversionEngine.h"
#include "NumberText.h"
#include "Statements.h"

#include <benchmark/benchmark.h>

#include <filesystem>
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
        benchmark::DoNotOptimize(engine.Units.data());
    }
}
BENCHMARK(BM_LoadUnits50);

} // namespace

BENCHMARK_MAIN();
