// Speed of the search windows, list included: opening a window until it is painted and
// one keystroke until the list is painted again, on the shipped database and with 100,000
// and 1,000,000 extra units (targets: open 50 ms, keystroke 5 ms at +100,000 and 20 ms at
// +1,000,000), beside the old way of filling the list (an item per line) in the same run.
// The windows share one name index, read at the first open (BM_FirstOpen), or read on a
// worker after the start (BM_FirstOpenPrepared), and kept while the database does not change.
// Also the parts:  one keystroke's search (the LIKE statement, then pinyin,
// aliases and Traditional characters from the name index; target median under 5 ms with
// 10,000 extra units) and the building of the index when a search dialog opens (target
// under 50 ms). Run side by side on the shipped database and on a copy of it with 10,000
// extra units and 2,000 extra aliases.
#include "AliasStatements.h"
#include "BenchFolder.h"
#include "LoadNameIndex.h"
#include "Pinyin.h"
#include "QuickFindBox.h"
#include "SearchStatements.h"
#include "Statements.h"
#include "UnitHitModel.h"
#include "UntDwJs.h"
#include "UntFlJs.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <stop_token>
#include <thread>
#include <unordered_set>

using namespace metrivo;

namespace {

using bench::TempFolder;

// The characters the generated names are made of: those of the shipped names.
std::vector<std::string> Characters(const std::vector<db::UnitSearchRow> &units) {
    std::vector<std::string> chars;
    std::unordered_set<std::string> seen;
    for (const auto &unit : units)
        for (std::size_t i = 0; i + 3 <= unit.UnitName.size(); i += 3)
            if (static_cast<unsigned char>(unit.UnitName[i]) >= 0xE3 &&
                seen.insert(unit.UnitName.substr(i, 3)).second)
                chars.push_back(unit.UnitName.substr(i, 3));
    return chars;
}

void AddUnits(db::TDMMain &dm, int count) {
    const auto shipped = db::SelectAllUnitsWithCategory(dm);
    const auto categories = db::ReadCategoryTable(dm);
    const auto chars = Characters(shipped);
    std::mt19937 random(42);
    dm.Database().Execute("BEGIN");
    for (int i = 0; i < count; ++i) {
        std::string name;
        for (int n = 2 + static_cast<int>(random() % 4); n > 0; --n)
            name += chars[random() % chars.size()];
        name += std::to_string(i);
        const int id =
            db::InsertUnit(dm, name, categories[random() % categories.size()].Id, 1.5, false, {});
        if (i % 5 == 0)
            db::InsertAlias(dm, id,
                            chars[random() % chars.size()] + chars[random() % chars.size()]);
    }
    dm.Database().Execute("COMMIT");
}

// A copy of the shipped database, with `extra` units more.
struct Database {
    TempFolder folder;
    std::unique_ptr<db::TDMMain> dm;
    explicit Database(int extra) {
        std::filesystem::copy_file(
            db::TDMMain::DatabaseFile(std::filesystem::path(METRIVO_STAGE_DIR) / "data"),
            db::TDMMain::DatabaseFile(folder.path));
        dm = std::make_unique<db::TDMMain>(folder.path);
        if (extra > 0)
            AddUnits(*dm, extra);
    }
};

Database &DatabaseWith(int extra) {
    static Database shipped(0), large(10000);
    if (extra == 100000) {
        static Database huge(100000);
        return huge;
    }
    if (extra == 1000000) {
        static Database million(1000000);
        return million;
    }
    return extra ? large : shipped;
}

// The first search of a process: compiling ICU's Hant-Hans rules, once.
void BM_FirstSimplified(benchmark::State &state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(names::ToSimplified("千瓦時"));
}
BENCHMARK(BM_FirstSimplified)->Iterations(1)->Unit(benchmark::kMillisecond);

// What the unit search dialog does on a keystroke, less the list widget.
std::size_t Keystroke(db::TDMMain &dm, const names::NameIndex &index, const std::string &text,
                      names::MatchMode mode) {
    std::unordered_set<int> listed;
    std::size_t lines = 0;
    for (const auto &row : db::SelectUnitsLike(dm, names::LikePattern(text, mode))) {
        listed.insert(row.UnitId);
        ++lines;
    }
    for (const auto &hit : index.SearchUnits(text, mode, names::LikeNames::AlreadyListed))
        lines += listed.insert(index.Units()[hit.Index].Id).second;
    return lines;
}

const char *const kTexts[] = {"米", "qm", "公里", "千瓦時", "s", "m", "shij", "平方"};

void BM_Keystroke(benchmark::State &state) {
    db::TDMMain &dm = *DatabaseWith(static_cast<int>(state.range(0))).dm;
    const auto index = names::LoadNameIndex(dm);
    const std::string text = kTexts[state.range(1)];
    std::size_t lines = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(lines = Keystroke(dm, *index, text, names::MatchMode::AnyPart));
    state.SetLabel(text + " -> " + std::to_string(lines) + " lines");
}
BENCHMARK(BM_Keystroke)
    ->ArgsProduct({{0, 10000}, {0, 1, 2, 3, 4, 5, 6, 7}})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The two halves of a keystroke: the LIKE statement alone, and the name index alone.
void BM_LikeStatement(benchmark::State &state) {
    db::TDMMain &dm = *DatabaseWith(static_cast<int>(state.range(0))).dm;
    const std::string pattern =
        names::LikePattern(kTexts[state.range(1)], names::MatchMode::AnyPart);
    for (auto _ : state)
        benchmark::DoNotOptimize(db::SelectUnitsLike(dm, pattern));
}
BENCHMARK(BM_LikeStatement)
    ->ArgsProduct({{0, 10000}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

void BM_IndexSearch(benchmark::State &state) {
    db::TDMMain &dm = *DatabaseWith(static_cast<int>(state.range(0))).dm;
    const auto index = names::LoadNameIndex(dm);
    const std::string text = kTexts[state.range(1)];
    for (auto _ : state)
        benchmark::DoNotOptimize(
            index->SearchUnits(text, names::MatchMode::AnyPart, names::LikeNames::AlreadyListed));
}
BENCHMARK(BM_IndexSearch)
    ->ArgsProduct({{0, 10000}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// Opening a dialog: reading the names and building their index.
void BM_LoadNameIndex(benchmark::State &state) {
    db::TDMMain &dm = *DatabaseWith(static_cast<int>(state.range(0))).dm;
    names::ToSimplified("預熱"); // the Hant-Hans rules are compiled once per process
    for (auto _ : state)
        benchmark::DoNotOptimize(names::LoadNameIndex(dm));
}
BENCHMARK(BM_LoadNameIndex)
    ->Arg(0)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

// The window on the database of `extra` units, as ConvDesk opens it.
db::TDMMain &UseDatabase(int extra) {
    db::DMMain = DatabaseWith(extra).dm.get();
    return *db::DMMain;
}

// The shared index as a search finds it once the worker has read it, pinyin and sorted names
// included, so that what follows is timed alone.
void ReadNamesForSearch() {
    names::SharedNameIndex(*db::DMMain)->PrepareForSearch(std::stop_token());
}

void Paint(QDialog &dialog) {
    dialog.findChild<QListView *>(QStringLiteral("RzListBoxJg"))->viewport()->repaint();
    QCoreApplication::processEvents();
}

// Whether the window lists its hits (not the line that tells the names are being read).
bool Listed(QDialog &dialog) {
    return !dialog.findChild<QLabel *>(QStringLiteral("LabelJrs"))
                ->text()
                .startsWith(QStringLiteral("正在读取"));
}

// The first open after a change of the database: the shared index is read (on a worker for
// a large database). range(1) 0: until the window is painted; 1: until it lists every unit.
template <class Dialog> void BM_FirstOpen(benchmark::State &state) {
    UseDatabase(static_cast<int>(state.range(0)));
    names::ToSimplified("預熱");
    for (auto _ : state) {
        state.PauseTiming();
        names::ForgetSharedNameIndex();
        state.ResumeTiming();
        Dialog dialog;
        dialog.show();
        Paint(dialog);
        if (state.range(1)) {
            while (!Listed(dialog))
                QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            Paint(dialog);
        }
        state.PauseTiming();
        names::StopPreparingSharedNameIndex();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.SetLabel(state.range(1) ? "until listed" : "until shown");
}
BENCHMARK(BM_FirstOpen<TFrmDwJs>)
    ->ArgsProduct({{0, 100000, 1000000}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3);
BENCHMARK(BM_FirstOpen<TFrmFlJs>)
    ->ArgsProduct({{100000, 1000000}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3);

// The first open of a session with the names read on a worker since the start (a user who
// opens the search a second or more after the window is up), beside BM_FirstOpen's own read.
template <class Dialog> void BM_FirstOpenPrepared(benchmark::State &state) {
    db::TDMMain &dm = UseDatabase(static_cast<int>(state.range(0)));
    names::ToSimplified("預熱");
    for (auto _ : state) {
        state.PauseTiming();
        names::ForgetSharedNameIndex();
        names::PrepareSharedNameIndex(dm);
        names::WaitForPreparedNameIndex();
        state.ResumeTiming();
        Dialog dialog;
        dialog.show();
        Paint(dialog);
    }
}
BENCHMARK(BM_FirstOpenPrepared<TFrmDwJs>)
    ->Arg(0)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3);

// The process's resident set in MB.
double ResidentMB() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

// How long after the start the worker has the names read (its connection, its read, the
// index), and how much the resident set grows by the index it hands over.
void BM_PrepareOnWorker(benchmark::State &state) {
    db::TDMMain &dm = UseDatabase(static_cast<int>(state.range(0)));
    double grown = 0;
    for (auto _ : state) {
        state.PauseTiming();
        names::ForgetSharedNameIndex();
        malloc_trim(0);
        const double before = ResidentMB();
        state.ResumeTiming();
        names::PrepareSharedNameIndex(dm);
        names::WaitForPreparedNameIndex();
        state.PauseTiming();
        names::SharedNameIndex(dm);
        grown = ResidentMB() - before;
        state.ResumeTiming();
    }
    state.counters["index_MB"] = grown;
    names::ForgetSharedNameIndex();
}
BENCHMARK(BM_PrepareOnWorker)
    ->Arg(0)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->UseRealTime();

// What quitting waits for when the worker is still reading: the stop, `delay` ms into the
// preparation, until its thread has ended.
void BM_StopWhilePreparing(benchmark::State &state) {
    db::TDMMain &dm = UseDatabase(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        names::ForgetSharedNameIndex();
        names::PrepareSharedNameIndex(dm);
        std::this_thread::sleep_for(std::chrono::milliseconds(state.range(1)));
        state.ResumeTiming();
        names::StopPreparingSharedNameIndex();
    }
}
BENCHMARK(BM_StopWhilePreparing)
    ->ArgsProduct({{100000, 1000000}, {20, 150, 1000}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3)
    ->UseRealTime();

template <class Dialog> void BM_OpenWindow(benchmark::State &state) {
    UseDatabase(static_cast<int>(state.range(0)));
    names::ToSimplified("預熱");
    ReadNamesForSearch();
    for (auto _ : state) {
        Dialog dialog;
        dialog.show();
        Paint(dialog);
    }
}
BENCHMARK(BM_OpenWindow<TFrmDwJs>)
    ->Arg(0)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_OpenWindow<TFrmFlJs>)
    ->Arg(0)
    ->Arg(100000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

// Chinese, pinyin initials, alias, Traditional, full pinyin, one letter matching everything.
const char *const kQueries[] = {"米", "qm", "公里", "千瓦時", "qianmi", "s"};

template <class Dialog> void BM_WindowKeystroke(benchmark::State &state) {
    UseDatabase(static_cast<int>(state.range(0)));
    ReadNamesForSearch();
    Dialog dialog;
    dialog.show();
    Paint(dialog);
    auto *box = dialog.template findChild<QLineEdit *>(QStringLiteral("FlatEditNr"));
    const QString text = QString::fromUtf8(kQueries[state.range(1)]);
    const QString other = QStringLiteral("千");
    bool flip = false;
    for (auto _ : state) {
        box->setText((flip = !flip) ? text : other);
        Paint(dialog);
    }
    state.SetLabel(kQueries[state.range(1)]);
}
BENCHMARK(BM_WindowKeystroke<TFrmDwJs>)
    ->ArgsProduct({{0, 100000, 1000000}, {0, 1, 2, 3, 4, 5}})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_WindowKeystroke<TFrmFlJs>)
    ->ArgsProduct({{0, 100000, 1000000}, {1, 5}})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

// The ranking alone, side by side: every hit ranked (the command line's -s) against the
// first screenful of the list (100 hits), on the shared index.
void BM_RankEveryHit(benchmark::State &state) {
    UseDatabase(static_cast<int>(state.range(0)));
    const auto index = names::SharedNameIndex(*db::DMMain);
    index->RankUnits("預熱");
    std::size_t hits = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(hits = index->RankUnits(kQueries[state.range(1)]).size());
    state.SetLabel(std::string(kQueries[state.range(1)]) + " -> " + std::to_string(hits));
}
void BM_RankScreenful(benchmark::State &state) {
    UseDatabase(static_cast<int>(state.range(0)));
    const auto index = names::SharedNameIndex(*db::DMMain);
    names::UnitRanking(*index, "預熱");
    std::vector<names::RankedHit> hits;
    for (auto _ : state) {
        hits.clear();
        names::UnitRanking ranking(*index, kQueries[state.range(1)]);
        ranking.Next(hits, 100);
        benchmark::DoNotOptimize(hits.data());
    }
    state.SetLabel(std::string(kQueries[state.range(1)]) + " -> " + std::to_string(hits.size()));
}
BENCHMARK(BM_RankEveryHit)
    ->ArgsProduct({{0, 100000, 1000000}, {0, 1, 2, 3, 4, 5}})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_RankScreenful)
    ->ArgsProduct({{0, 100000, 1000000}, {0, 1, 2, 3, 4, 5}})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

// A window with the main window's quick-find box over the shared index, shown.
struct QuickFindWindow {
    QWidget window;
    QuickFindBox *box = new QuickFindBox(&window);
    QuickFindWindow() {
        window.resize(640, 480);
        box->setGeometry(10, 10, 300, 24);
        box->SetIndexSource([] { return names::SharedNameIndex(*db::DMMain); });
        window.show();
    }
};

// The main window's quick-find box over the shared index: one keystroke until its list is
// painted again.
void BM_QuickFindKeystroke(benchmark::State &state) {
    UseDatabase(static_cast<int>(state.range(0)));
    ReadNamesForSearch();
    QuickFindWindow shown;
    QWidget &window = shown.window;
    QuickFindBox *box = shown.box;
    box->setText(QStringLiteral("米"));
    const QString text = QString::fromUtf8(kQueries[state.range(1)]);
    const QString other = QStringLiteral("千");
    bool flip = false;
    for (auto _ : state) {
        box->setText((flip = !flip) ? text : other);
        window.repaint();
        QCoreApplication::processEvents();
    }
    state.SetLabel(kQueries[state.range(1)]);
}
BENCHMARK(BM_QuickFindKeystroke)
    ->ArgsProduct({{0, 100000, 1000000}, {0, 1, 2, 3, 4, 5}})
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(3)
    ->ReportAggregatesOnly(true);

// The quick-find box's first keystroke of a session until its hits show: nothing read
// before (range(1) 0), read on a worker before with its pinyin and sorted names (1), or read before
// without them, the pinyin left to the first keystroke (2).
void BM_QuickFindFirstKeystroke(benchmark::State &state) {
    db::TDMMain &dm = UseDatabase(static_cast<int>(state.range(0)));
    names::ToSimplified("預熱");
    for (auto _ : state) {
        state.PauseTiming();
        names::ForgetSharedNameIndex();
        if (state.range(1) == 1) {
            names::PrepareSharedNameIndex(dm);
            names::WaitForPreparedNameIndex();
        } else if (state.range(1) == 2) {
            names::SharedNameIndex(dm);
        }
        QuickFindWindow shown;
        QWidget &window = shown.window;
        QuickFindBox *box = shown.box;
        QCoreApplication::processEvents();
        state.ResumeTiming();
        box->setText(QString::fromUtf8(kQueries[state.range(2)]));
        // Nothing read before: the hits come when the worker is done.
        while (box->Hits()->rowCount() == 0)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        window.repaint();
        QCoreApplication::processEvents();
    }
    static const char *const kHow[] = {"nothing read ", "prepared ", "read, no pinyin "};
    state.SetLabel(std::string(kHow[state.range(1)]) + kQueries[state.range(2)]);
}
BENCHMARK(BM_QuickFindFirstKeystroke)
    ->ArgsProduct({{100000, 1000000}, {0, 1, 2}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(3);

// The old way, side by side: the LIKE rows and the index's other hits, each line an item of
// a list widget, then painted.
void BM_OldItemList(benchmark::State &state) {
    db::TDMMain &dm = UseDatabase(static_cast<int>(state.range(0)));
    const auto index = names::LoadNameIndex(dm);
    const std::string text = state.range(1) < 0 ? std::string() : kQueries[state.range(1)];
    QListWidget list;
    list.setUniformItemSizes(true);
    list.show();
    for (auto _ : state) {
        list.clear();
        std::unordered_set<int> listed;
        for (const auto &row :
             db::SelectUnitsLike(dm, names::LikePattern(text, names::MatchMode::AnyPart))) {
            new QListWidgetItem(QString::fromStdString(row.UnitName), &list);
            listed.insert(row.UnitId);
        }
        for (const auto &hit :
             index->SearchUnits(text, names::MatchMode::AnyPart, names::LikeNames::AlreadyListed))
            if (listed.insert(index->Units()[hit.Index].Id).second)
                new QListWidgetItem(QString::fromStdString(index->Units()[hit.Index].Name), &list);
        list.viewport()->repaint();
        QCoreApplication::processEvents();
    }
    state.SetLabel(text.empty() ? std::string("(open)") : text);
}
BENCHMARK(BM_OldItemList)
    ->ArgsProduct({{0, 100000}, {-1, 0, 5}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

} // namespace

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
