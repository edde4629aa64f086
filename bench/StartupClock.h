#pragma once
// Time stamps shared by the start-up probes and their driver: the monotonic clock in
// nanoseconds, which every process of the machine reads alike, so a probe can measure from
// the moment its parent started it (passed as METRIVO_BENCH_LAUNCHED).

#include <QByteArray>

#include <cstdint>
#include <cstdio>
#include <ctime>

namespace metrivo::bench {

inline std::int64_t ClockNs(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return std::int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}
inline std::int64_t NowNs() {
    return ClockNs(CLOCK_MONOTONIC);
}

// When the driver started this process; 0 when run by hand.
inline std::int64_t LaunchedNs() {
    return qgetenv("METRIVO_BENCH_LAUNCHED").toLongLong();
}

// One line on standard output: "PHASES name=wall/cpu ..." in microseconds, in the order
// marked; cpu is this process's CPU time in the phase (the truer figure on a loaded machine).
struct PhaseReport {
    std::int64_t last = LaunchedNs();
    std::int64_t lastCpu = 0; // the process's CPU time counts from its start
    QByteArray line = "PHASES";
    void Mark(const char *name) {
        const std::int64_t now = NowNs();
        const std::int64_t cpu = ClockNs(CLOCK_PROCESS_CPUTIME_ID);
        line += ' ' + QByteArray(name) + '=' + QByteArray::number((now - last) / 1000) + '/' +
                QByteArray::number((cpu - lastCpu) / 1000);
        last = now;
        lastCpu = cpu;
    }
    void Print() const {
        std::printf("%s\n", line.constData());
        std::fflush(stdout);
    }
};

} // namespace metrivo::bench
