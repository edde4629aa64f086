// Lines per second of a metrivo batch (cli::Run over files, the shipped database), side by
// side: good lines, pairs of several categories in turn, one bad name over and over (remembered
// after its first line), a new bad name on every line (each looked up and offered its nearest
// names), blank and tab lines; and one huge line of each kind, whose time should grow with its
// length only. Compare items_per_second between the rows.
#include <benchmark/benchmark.h>

#include "Program.h"

#include <cstdio>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

using namespace metrivo;

namespace {

const std::filesystem::path &DataDir() {
    static const std::filesystem::path dir = std::filesystem::path(METRIVO_STAGE_DIR) / "data";
    return dir;
}

// Runs the batch over `input` again and again. Answers and messages go to one file
// (/dev/null), as with 2>&1: the ordered way, a write for each message.
void RunBatch(benchmark::State &state, const std::string &input, std::int64_t lines) {
    std::FILE *in = std::tmpfile();
    std::FILE *sink = std::fopen("/dev/null", "w");
    if (!in || !sink) {
        state.SkipWithError("no temporary file");
        return;
    }
    std::fwrite(input.data(), 1, input.size(), in);
    for (auto _ : state) {
        std::rewind(in);
        benchmark::DoNotOptimize(cli::Run({}, DataDir(), in, sink, sink));
    }
    state.SetItemsProcessed(state.iterations() * lines);
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(input.size()));
    std::fclose(in);
    std::fclose(sink);
}

template <typename MakeLine> void Lines(benchmark::State &state, MakeLine line) {
    const auto count = state.range(0);
    std::string input;
    for (std::int64_t i = 0; i < count; ++i)
        input += line(i) + "\n";
    RunBatch(state, input, count);
}

void GoodLines(benchmark::State &state) {
    Lines(state, [](std::int64_t i) { return std::to_string(i) + " 市斤 千克"; });
}

// Pairs of several categories in turn, as bench/metrivo-vs-units.sh gives them.
void MixedPairs(benchmark::State &state) {
    static const char *const kPairs[] = {
        "千米 米",   "英里 千米", "英尺 米",       "千克 克",          "磅 千克",
        "海里 千米", "升 毫升",   "小时 分钟",     "千帕 帕",          "千瓦时 兆焦",
        "千瓦 瓦",   "盎司 克",   "平方千米 公顷", "千米每小时 米每秒"};
    Lines(state, [](std::int64_t i) {
        return std::to_string(i % 997) + "." + std::to_string(i % 89) + " " +
               kPairs[i % std::size(kPairs)];
    });
}

// Every line a pair not seen before (each ordered pair of units of a few categories once):
// the cost of finding a pair's two names and units, paid at its first line.
void NewPairs(benchmark::State &state) {
    static const std::vector<std::vector<const char *>> kGroups = {
        {"千米", "米", "英里", "英尺", "海里", "分米", "毫米", "码", "纳米"},
        {"千克", "克", "磅", "盎司", "吨", "毫克"},
        {"升", "毫升", "立方米", "加仑（美制）"},
        {"小时", "分钟", "秒", "天"}};
    std::string input;
    std::int64_t lines = 0;
    for (const auto &group : kGroups)
        for (const char *from : group)
            for (const char *to : group)
                if (from != to) {
                    input += std::string("1.5 ") + from + " " + to + "\n";
                    ++lines;
                }
    RunBatch(state, input, lines);
}

void SameBadName(benchmark::State &state) {
    Lines(state, [](std::int64_t i) { return std::to_string(i) + " 市斤斤 千克"; });
}

void NewBadNames(benchmark::State &state) {
    Lines(state, [](std::int64_t i) { return "1 市斤" + std::to_string(i) + " 千克"; });
}

void BlankAndTabLines(benchmark::State &state) {
    Lines(state, [](std::int64_t i) { return i % 2 ? std::string(" \t ") : std::string("\t"); });
}

// One line whose unit name (or value) is range(0) bytes long.
void HugeName(benchmark::State &state) {
    RunBatch(state, "1 " + std::string(static_cast<std::size_t>(state.range(0)), 'x') + " 米\n", 1);
}

void HugePinyinName(benchmark::State &state) {
    RunBatch(state, "1 米 " + std::string(static_cast<std::size_t>(state.range(0)), 'a') + "\n", 1);
}

void HugeValue(benchmark::State &state) {
    RunBatch(state, std::string(static_cast<std::size_t>(state.range(0)), '1') + " 米 千米\n", 1);
}

} // namespace

BENCHMARK(GoodLines)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(MixedPairs)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(NewPairs)->Unit(benchmark::kMillisecond);
BENCHMARK(SameBadName)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(NewBadNames)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BlankAndTabLines)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(HugeName)->Arg(1 << 20)->Arg(10 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(HugePinyinName)->Arg(1 << 20)->Arg(10 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(HugeValue)->Arg(1 << 20)->Arg(10 << 20)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
