// Process start to first paint of ConvDesk, phase by phase, beside the floor: the smallest
// Qt Widgets program showing one empty window. Each round starts every probe once, in turn,
// so that all of them see the same load; prints the median of each phase and the ratios.
//
// Usage: startup_bench [runs] [name=Units.db ...]
//   runs      rounds to measure (default 21; one more round first warms the caches)
//   name=...  another database to start ConvDesk on, e.g. extra100000=/tmp/x/Units.db
// Run it on the display the user has (X11, or xvfb-run) or with QT_QPA_PLATFORM=offscreen.

#include "StartupClock.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr unsigned long kSettleMs = 100;

struct Subject {
    QString name;
    QString program;
    QStringList arguments;
    QMap<QString, std::vector<double>> phases; // milliseconds, wall clock
    QMap<QString, std::vector<double>> cpu;    // milliseconds of the probe's CPU time
    QStringList order;
};

// A program folder with data/Units.db copied from database and today's LoadDate.
std::unique_ptr<QTemporaryDir> ProgramFolder(const QString &database) {
    auto dir = std::make_unique<QTemporaryDir>();
    QDir(dir->path()).mkpath(QStringLiteral("data"));
    if (!QFile::copy(database, dir->path() + QStringLiteral("/data/Units.db")))
        qFatal("cannot copy %s", qPrintable(database));
    QSettings ini(dir->path() + QStringLiteral("/syscfg.ini"), QSettings::IniFormat);
    ini.setValue(QStringLiteral("Last/LoadDate"),
                 QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    return dir;
}

bool RunOnce(Subject &subject, bool keep) {
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    const std::int64_t launched = metrivo::bench::NowNs();
    env.insert(QStringLiteral("METRIVO_BENCH_LAUNCHED"), QString::number(launched));
    process.setProcessEnvironment(env);
    process.start(subject.program, subject.arguments);
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        std::fprintf(stderr, "%s failed\n", qPrintable(subject.name));
        return false;
    }
    for (const QByteArray &line : process.readAllStandardOutput().split('\n')) {
        if (!line.startsWith("PHASES"))
            continue;
        double total = 0, totalCpu = 0;
        for (const QByteArray &field : line.mid(7).split(' ')) {
            const auto parts = field.split('=');
            const QString phase = QString::fromLatin1(parts.value(0));
            const auto times = parts.value(1).split('/');
            const double ms = times.value(0).toDouble() / 1000.0;
            const double cpuMs = times.value(1).toDouble() / 1000.0;
            total += ms;
            totalCpu += cpuMs;
            if (!subject.order.contains(phase))
                subject.order << phase;
            if (keep) {
                subject.phases[phase].push_back(ms);
                subject.cpu[phase].push_back(cpuMs);
            }
        }
        if (keep) {
            subject.phases[QStringLiteral("total")].push_back(total);
            subject.cpu[QStringLiteral("total")].push_back(totalCpu);
        }
        return true;
    }
    std::fprintf(stderr, "%s printed no phases\n", qPrintable(subject.name));
    return false;
}

double Median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    int runs = 21;
    if (!args.isEmpty() && args.first().toInt() > 0)
        runs = args.takeFirst().toInt();

    const QString here = QCoreApplication::applicationDirPath();
    std::vector<std::unique_ptr<QTemporaryDir>> folders;
    std::vector<Subject> subjects;
    subjects.push_back(
        {QStringLiteral("qt-floor"), here + QStringLiteral("/qt_floor_probe"), {}, {}, {}, {}});
    QStringList databases = {QStringLiteral("shipped=") + QStringLiteral(METRIVO_STAGE_DIR) +
                             QStringLiteral("/data/Units.db")};
    databases += args;
    for (const QString &entry : databases) {
        const QString name = entry.section(QLatin1Char('='), 0, 0);
        folders.push_back(ProgramFolder(entry.section(QLatin1Char('='), 1)));
        subjects.push_back({QStringLiteral("convdesk-") + name,
                            here + QStringLiteral("/convdesk_start_probe"),
                            {folders.back()->path()},
                            {},
                            {},
                            {}});
    }

    // A pause before each start, and each round begun by the next probe: otherwise a probe
    // pays for the exit of the one before it (the display server still freeing its windows,
    // the kernel its memory), and always the same probe pays.
    for (int round = 0; round <= runs; ++round)
        for (std::size_t i = 0; i < subjects.size(); ++i) {
            QThread::msleep(kSettleMs);
            if (!RunOnce(subjects[(round + i) % subjects.size()], round > 0))
                return 1;
        }

    const QStringList phases = subjects[1].order + QStringList{QStringLiteral("total")};
    const auto table = [&](const char *title, QMap<QString, std::vector<double>> Subject::*times) {
        std::printf("%s, medians of %d runs in ms (platform %s)\n", title, runs,
                    qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")
                        ? "default"
                        : qgetenv("QT_QPA_PLATFORM").constData());
        std::printf("%-22s", "");
        for (const QString &phase : phases)
            std::printf("%9s", qPrintable(phase));
        std::printf("\n");
        for (const Subject &subject : subjects) {
            std::printf("%-22s", qPrintable(subject.name));
            for (const QString &phase : phases)
                std::printf("%9.1f", Median((subject.*times).value(phase)));
            std::printf("\n");
        }
        const auto total = [&](std::size_t i) {
            return Median((subjects[i].*times).value(QStringLiteral("total")));
        };
        std::printf("ratio convdesk-shipped / qt-floor: %.2f (target at most 1.3)\n",
                    total(1) / total(0));
        for (std::size_t i = 2; i < subjects.size(); ++i)
            std::printf("ratio %s / convdesk-shipped: %.2f (target at most 1.1 with 100,000 "
                        "extra units, 1.3 with 1,000,000)\n",
                        qPrintable(subjects[i].name), total(i) / total(1));
    };
    table("Start to first paint, wall clock", &Subject::phases);
    table("Start to first paint, CPU time of the process", &Subject::cpu);
    return 0;
}
