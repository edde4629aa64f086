// What the user feels in the main window, on real widgets: a category switch with the
// repaint that follows it, and one keystroke in the input box with and without its repaint.
// The switch runs on the shipped database and on every database named on the command line
// (bench/make-bench-databases.sh generates large ones); it goes back and forth between the
// two categories with the most units. Google Benchmark prints the median of five runs, in
// wall time and in this process's CPU time (the truer figure on a loaded machine).
//
// KeystrokeTable: one keystroke with its repaint in the largest category of each database,
// with the table of every unit off and on, side by side (the table adds a row's conversion
// per row in view only, whatever the category's size).
//
// Usage: convdesk_gui_bench [name=Units.db ...] [Google Benchmark flags]
// The offscreen platform unless QT_QPA_PLATFORM says otherwise.

#include "ProgramDir.h"
#include "ProgramFiles.h"
#include "Statements.h"
#include "UntMain.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QSettings>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace metrivo;

namespace {

// A program folder holding a copy of a database, its data module and the main window.
class Desk {
public:
    explicit Desk(const std::string &database, bool table = false) {
        QDir(folder_.path()).mkpath(QStringLiteral("data"));
        const std::filesystem::path dataDir = folder_.path().toStdString() + "/data";
        QFile::copy(QString::fromStdString(database),
                    QString::fromStdString(db::TDMMain::DatabaseFile(dataDir).string()));
        SetProgramDir(folder_.path());
        dm_ = std::make_unique<db::TDMMain>(dataDir);
        db::DMMain = dm_.get();
        QSettings(SettingsFilePath(), QSettings::IniFormat)
            .setValue(QStringLiteral("Display/Table"), table);
        window_ = std::make_unique<TFrmMain>();
        window_->show();
        QCoreApplication::processEvents();
    }
    ~Desk() {
        window_.reset();
        db::DMMain = nullptr;
        dm_.reset();
        SetProgramDir(QString());
    }
    TFrmMain &Window() { return *window_; }
    db::TDMMain &Dm() { return *dm_; }

private:
    QTemporaryDir folder_;
    std::unique_ptr<db::TDMMain> dm_;
    std::unique_ptr<TFrmMain> window_;
};

// Box positions of the two categories with the most units.
std::pair<int, int> LargestCategories(db::TDMMain &dm, QComboBox *box) {
    std::vector<std::pair<std::size_t, int>> sizes;
    for (int i = 0; i < box->count(); ++i)
        sizes.emplace_back(db::SelectUnits(dm, box->itemData(i).toInt()).size(), i);
    std::sort(sizes.rbegin(), sizes.rend());
    return {sizes.at(0).second, sizes.at(1).second};
}

void CategorySwitch(benchmark::State &state, const std::string &database) {
    Desk desk(database);
    auto *box = desk.Window().findChild<QComboBox *>(QStringLiteral("FlatComboBoxLb"));
    const auto [first, second] = LargestCategories(desk.Dm(), box);
    bool toFirst = false;
    for (auto _ : state) {
        box->setCurrentIndex(toFirst ? first : second);
        desk.Window().FlatComboBoxLbChange();
        QCoreApplication::processEvents(); // the lists' delayed layout and the update
        desk.Window().repaint();
        toFirst = !toFirst;
    }
    state.counters["units"] = double(db::SelectUnits(desk.Dm(), box->currentData().toInt()).size());
}

// Every category in turn, largest first, so that no switch finds its category's pages
// in the cache: a switch as the first visit to a category pays it.
void CategorySwitchCold(benchmark::State &state, const std::string &database) {
    Desk desk(database);
    auto *box = desk.Window().findChild<QComboBox *>(QStringLiteral("FlatComboBoxLb"));
    std::vector<std::pair<std::size_t, int>> sizes;
    for (int i = 0; i < box->count(); ++i)
        sizes.emplace_back(db::SelectUnits(desk.Dm(), box->itemData(i).toInt()).size(), i);
    std::sort(sizes.rbegin(), sizes.rend());
    // The large ones only (a tenth of the largest at least), except the one shown at first.
    std::vector<int> order;
    std::size_t units = 0;
    for (const auto &[size, index] : sizes)
        if (size * 10 >= sizes.front().first && index != box->currentIndex()) {
            order.push_back(index);
            units += size;
        }
    if (order.empty()) {
        state.SkipWithError("no other category to switch to");
        return;
    }
    std::size_t next = 0;
    for (auto _ : state) {
        box->setCurrentIndex(order[next]);
        desk.Window().FlatComboBoxLbChange();
        QCoreApplication::processEvents();
        desk.Window().repaint();
        next = (next + 1) % order.size();
    }
    state.counters["categories"] = double(order.size());
    state.counters["units"] = double(units) / double(order.size());
}

enum class Keystroke { Handler, Typed, TypedAndPainted };

// Handler: from the input's change to the result text being set (the change handler alone).
// Typed: the input box takes a new text and its change handler runs. TypedAndPainted: and
// the window repaints what changed.
void KeystrokeBench(benchmark::State &state, const std::string &database, Keystroke kind) {
    Desk desk(database);
    auto *input = desk.Window().findChild<QLineEdit *>(QStringLiteral("FlatEdit1"));
    auto *result = desk.Window().findChild<QLineEdit *>(QStringLiteral("FlatEdit2"));
    const QString texts[] = {QStringLiteral("2.5"), QStringLiteral("2.55")};
    input->setText(texts[0]);
    QCoreApplication::processEvents();
    int i = 0;
    for (auto _ : state) {
        if (kind == Keystroke::Handler) {
            desk.Window().FlatEdit1Change();
            continue;
        }
        input->setText(texts[i ^= 1]);
        if (kind == Keystroke::TypedAndPainted)
            QCoreApplication::processEvents();
    }
    if (result->text().isEmpty())
        state.SkipWithError("no result was computed");
}

// A keystroke with its repaint in the database's largest category, the table off or on.
void KeystrokeTable(benchmark::State &state, const std::string &database, bool table) {
    Desk desk(database, table);
    auto *box = desk.Window().findChild<QComboBox *>(QStringLiteral("FlatComboBoxLb"));
    box->setCurrentIndex(LargestCategories(desk.Dm(), box).first);
    desk.Window().FlatComboBoxLbChange();
    auto *input = desk.Window().findChild<QLineEdit *>(QStringLiteral("FlatEdit1"));
    const QString texts[] = {QStringLiteral("2.5"), QStringLiteral("2.55")};
    input->setText(texts[0]);
    QCoreApplication::processEvents();
    int i = 0;
    for (auto _ : state) {
        input->setText(texts[i ^= 1]);
        QCoreApplication::processEvents();
    }
    state.counters["units"] = double(db::SelectUnits(desk.Dm(), box->currentData().toInt()).size());
}

// The offscreen platform's note on every window shown would bury the results.
void QuietHandler(QtMsgType type, const QMessageLogContext &, const QString &message) {
    if (type != QtDebugMsg && !message.contains(QStringLiteral("propagateSizeHints")))
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

} // namespace

int main(int argc, char **argv) {
    qInstallMessageHandler(QuietHandler);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    std::vector<std::pair<std::string, std::string>> databases = {
        {"shipped", METRIVO_STAGE_DIR "/data/Units.db"}};
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const auto eq = arg.find('=');
        if (eq == std::string::npos) {
            std::fprintf(stderr, "usage: convdesk_gui_bench [name=Units.db ...]\n");
            return 2;
        }
        databases.emplace_back(arg.substr(0, eq), arg.substr(eq + 1));
    }
    for (const auto &[name, file] : databases)
        benchmark::RegisterBenchmark(("CategorySwitch/" + name).c_str(), CategorySwitch, file)
            ->Unit(benchmark::kMillisecond)
            ->MinTime(0.5)
            ->Repetitions(5)
            ->ReportAggregatesOnly(true);
    for (const auto &[name, file] : databases)
        benchmark::RegisterBenchmark(("CategorySwitchCold/" + name).c_str(), CategorySwitchCold,
                                     file)
            ->Unit(benchmark::kMillisecond)
            ->Repetitions(5)
            ->ReportAggregatesOnly(true);
    for (const auto &[name, file] : databases)
        for (const bool table : {false, true})
            benchmark::RegisterBenchmark(
                ("KeystrokeTable/" + name + (table ? "/on" : "/off")).c_str(), KeystrokeTable, file,
                table)
                ->Unit(benchmark::kMicrosecond)
                ->Repetitions(5)
                ->ReportAggregatesOnly(true);
    const std::string shipped = databases.front().second;
    for (const auto &[name, kind] :
         {std::pair{"handler", Keystroke::Handler}, std::pair{"typed", Keystroke::Typed},
          std::pair{"typed_repaint", Keystroke::TypedAndPainted}})
        benchmark::RegisterBenchmark((std::string("Keystroke/") + name).c_str(), KeystrokeBench,
                                     shipped, kind)
            ->Unit(benchmark::kMicrosecond)
            ->Repetitions(5)
            ->ReportAggregatesOnly(true);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
