// Start to the first map of a top-level window, as an outside observer sees it: the X
// server's MapNotify on the root window (no window manager, so a program's top-level windows
// are the root's children). Starts each program in turn, round after round, so that all of
// them see the same load, and prints medians and spread of:
//   map    exec to the first MapNotify of a top-level window (wall clock)
//   cpu    the program's CPU time, all threads, when the map was seen
//   rss    the program's VmRSS once the window has been shown and has settled
// and which window mapped first (its title and size).
//
// Usage: map_probe [--runs N] [--settle MS] NAME=PROGRAM[,unlink=FILE][,ARG...] ...
//   --runs N      rounds to measure (default 21; one more round first warms the caches)
//   --settle MS   wait after the map before reading VmRSS and ending the program (300)
//   unlink=FILE   removed before every start (a settings file: the start of a new day)
// Needs a display without a window manager (xvfb-run). The first subject is the reference
// of the ratios; the second the reference of the later ones.

#include <xcb/xcb.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char **environ;

namespace {

struct Subject {
    std::string name;
    std::vector<std::string> argv;
    std::string unlinkFirst;
    std::vector<double> mapMs, cpuMs, rssMb;
    std::string firstWindow;
};

std::int64_t NowNs() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return std::int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// CPU time of every thread of pid so far, from the scheduler's own nanosecond count.
double CpuMs(pid_t pid) {
    const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
    DIR *dir = opendir(tasks.c_str());
    if (!dir)
        return 0;
    double total = 0;
    while (const dirent *entry = readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        std::ifstream in(tasks + "/" + entry->d_name + "/schedstat");
        double ns = 0;
        if (in >> ns)
            total += ns / 1e6;
    }
    closedir(dir);
    return total;
}

double RssMb(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::strtod(line.c_str() + 6, nullptr) / 1024.0;
    return 0;
}

std::string WindowTitle(xcb_connection_t *x, xcb_window_t window) {
    const char *name = "_NET_WM_NAME";
    xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(
        x, xcb_intern_atom(x, 0, std::uint16_t(std::strlen(name)), name), nullptr);
    std::string title;
    for (xcb_atom_t property :
         {atom ? atom->atom : xcb_atom_t(XCB_ATOM_NONE), xcb_atom_t(XCB_ATOM_WM_NAME)}) {
        if (property == XCB_ATOM_NONE)
            continue;
        xcb_get_property_reply_t *reply = xcb_get_property_reply(
            x, xcb_get_property(x, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 256),
            nullptr);
        if (reply && xcb_get_property_value_length(reply) > 0)
            title.assign(static_cast<const char *>(xcb_get_property_value(reply)),
                         std::size_t(xcb_get_property_value_length(reply)));
        std::free(reply);
        if (!title.empty())
            break;
    }
    std::free(atom);
    xcb_get_geometry_reply_t *geometry =
        xcb_get_geometry_reply(x, xcb_get_geometry(x, window), nullptr);
    if (geometry)
        title +=
            " (" + std::to_string(geometry->width) + "x" + std::to_string(geometry->height) + ")";
    std::free(geometry);
    return title.empty() ? "(no title)" : title;
}

// Waits up to timeoutMs for the first MapNotify of a child of the root; returns its window,
// or 0 on timeout or when the program ended first.
xcb_window_t WaitForMap(xcb_connection_t *x, xcb_window_t root, pid_t pid, int timeoutMs) {
    const std::int64_t deadline = NowNs() + std::int64_t(timeoutMs) * 1'000'000;
    pollfd fd{xcb_get_file_descriptor(x), POLLIN, 0};
    while (NowNs() < deadline) {
        while (xcb_generic_event_t *event = xcb_poll_for_event(x)) {
            const bool mapped = (event->response_type & 0x7f) == XCB_MAP_NOTIFY &&
                                reinterpret_cast<xcb_map_notify_event_t *>(event)->event == root;
            const xcb_window_t window =
                mapped ? reinterpret_cast<xcb_map_notify_event_t *>(event)->window : 0;
            std::free(event);
            if (window)
                return window;
        }
        if (xcb_connection_has_error(x) || waitpid(pid, nullptr, WNOHANG) == pid)
            return 0;
        poll(&fd, 1, 20);
    }
    return 0;
}

// Drops the events of the last start (its windows unmapped and destroyed).
void Drain(xcb_connection_t *x) {
    free(xcb_get_input_focus_reply(x, xcb_get_input_focus(x), nullptr));
    while (xcb_generic_event_t *event = xcb_poll_for_event(x))
        std::free(event);
}

bool RunOnce(xcb_connection_t *x, xcb_window_t root, Subject &subject, int settleMs, bool keep) {
    if (!subject.unlinkFirst.empty())
        unlink(subject.unlinkFirst.c_str());
    std::vector<char *> argv;
    for (std::string &arg : subject.argv)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    Drain(x);
    pid_t pid = 0;
    const std::int64_t started = NowNs();
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
        std::fprintf(stderr, "%s: cannot start %s\n", subject.name.c_str(), argv[0]);
        return false;
    }
    const xcb_window_t window = WaitForMap(x, root, pid, 60000);
    const std::int64_t mapped = NowNs();
    const double cpu = window ? CpuMs(pid) : 0;
    if (window) {
        if (subject.firstWindow.empty())
            subject.firstWindow = WindowTitle(x, window);
        usleep(useconds_t(settleMs) * 1000);
    }
    const double rss = RssMb(pid);
    kill(pid, SIGTERM);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!window) {
        std::fprintf(stderr, "%s: no window mapped\n", subject.name.c_str());
        return false;
    }
    if (keep) {
        subject.mapMs.push_back(double(mapped - started) / 1e6);
        subject.cpuMs.push_back(cpu);
        subject.rssMb.push_back(rss);
    }
    return true;
}

struct Spread {
    double median, low, high;
};

Spread SpreadOf(std::vector<double> values) {
    if (values.empty())
        return {0, 0, 0};
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    const double median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    // The quartiles: the spread without the one start the machine got in the way of.
    return {median, values[n / 4], values[(3 * n) / 4]};
}

Subject ParseSubject(const std::string &argument) {
    Subject subject;
    const std::size_t equals = argument.find('=');
    subject.name = argument.substr(0, equals);
    std::stringstream rest(argument.substr(equals + 1));
    std::string part;
    while (std::getline(rest, part, ',')) {
        if (part.rfind("unlink=", 0) == 0)
            subject.unlinkFirst = part.substr(7);
        else
            subject.argv.push_back(part);
    }
    return subject;
}

} // namespace

int main(int argc, char **argv) {
    int runs = 21, settleMs = 300;
    std::vector<Subject> subjects;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--runs" && i + 1 < argc)
            runs = std::atoi(argv[++i]);
        else if (arg == "--settle" && i + 1 < argc)
            settleMs = std::atoi(argv[++i]);
        else if (arg.find('=') != std::string::npos)
            subjects.push_back(ParseSubject(arg));
    }
    if (subjects.empty() || runs < 1) {
        std::fprintf(stderr, "usage: map_probe [--runs N] [--settle MS] NAME=PROGRAM[,ARG] ...\n");
        return 2;
    }
    int screenNumber = 0;
    xcb_connection_t *x = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(x)) {
        std::fprintf(stderr, "map_probe: no display\n");
        return 1;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(x));
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&screens);
    const xcb_window_t root = screens.data->root;
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    free(xcb_request_check(
        x, xcb_change_window_attributes_checked(x, root, XCB_CW_EVENT_MASK, &mask)));

    // Each round begun by the next subject and a pause before each start: otherwise one
    // subject always pays for the exit of the one before it.
    for (int round = 0; round <= runs; ++round)
        for (std::size_t i = 0; i < subjects.size(); ++i) {
            usleep(100'000);
            if (!RunOnce(x, root, subjects[(std::size_t(round) + i) % subjects.size()], settleMs,
                         round > 0))
                return 1;
        }
    xcb_disconnect(x);

    std::printf("Start to first map (X MapNotify), %d interleaved starts; median [quartiles]\n",
                runs);
    std::printf("%-22s %24s %24s %22s  first window\n", "", "map wall ms", "CPU ms at map",
                "VmRSS MB");
    for (const Subject &s : subjects) {
        const Spread map = SpreadOf(s.mapMs), cpu = SpreadOf(s.cpuMs), rss = SpreadOf(s.rssMb);
        std::printf("%-22s %8.1f [%5.1f-%6.1f] %8.1f [%5.1f-%6.1f] %6.1f [%5.1f-%5.1f]  %s\n",
                    s.name.c_str(), map.median, map.low, map.high, cpu.median, cpu.low, cpu.high,
                    rss.median, rss.low, rss.high, s.firstWindow.c_str());
    }
    const auto ratio = [&](std::size_t a, std::size_t b) {
        std::printf("map ratio %s / %s: %.2f wall, %.2f CPU\n", subjects[a].name.c_str(),
                    subjects[b].name.c_str(),
                    SpreadOf(subjects[a].mapMs).median / SpreadOf(subjects[b].mapMs).median,
                    SpreadOf(subjects[a].cpuMs).median / SpreadOf(subjects[b].cpuMs).median);
    };
    if (subjects.size() > 1)
        ratio(1, 0);
    for (std::size_t i = 2; i < subjects.size(); ++i) {
        ratio(i, 1);
        ratio(i, 0);
    }
    return 0;
}
