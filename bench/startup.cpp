// Start-up time and peak memory of the real kuku program against a floor program
// (startup_floor.cpp, a minimal Qt Widgets window built on its own), both measured from outside.
//
//   startup [RUNS [KUKU]]   (default 9 alternating pairs of this build's kuku and the floor;
//                            offscreen, and on X11 too when DISPLAY is set)
//
// Each run starts the unmodified program with fork and exec and takes the time from just before
// the fork to
//   - the window's map, seen as a MapNotify on the X server's root window (X11 only), and
//   - the window's first paint, the first backing store Qt hands to the window system, reported
//     by startup_probe, a small library loaded into both programs with LD_PRELOAD, which also
//     reports the CPU time the process has used by then (a figure that a busy machine disturbs
//     far less than the elapsed times).
// The peak resident set (VmHWM) is read from /proc 200 ms after both, then the program is ended.
// Figures are medians over the runs; the ratio is kuku's median over the floor's.

#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <fstream>
#include <optional>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

double Now() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

struct Sample {
    double mapMs = 0;
    double paintMs = 0;
    double cpuMs = 0;
    double peakMiB = 0;
};

double PeakMiB(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmHWM:", 0) == 0)
            return std::atof(line.c_str() + 6) / 1024.0;
    return 0;
}

// Watches the X server's root window for windows being mapped.
class MapWatcher {
public:
    MapWatcher() {
        connection_ = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(connection_)) {
            std::fprintf(stderr, "startup: cannot connect to the X server\n");
            std::exit(1);
        }
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(connection_, root, XCB_CW_EVENT_MASK, &mask);
        xcb_flush(connection_);
    }
    ~MapWatcher() { xcb_disconnect(connection_); }
    int Fd() const { return xcb_get_file_descriptor(connection_); }
    // Whether a window has been mapped since the last call; drains every pending event.
    bool Mapped() {
        bool mapped = false;
        while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
            mapped = mapped || (event->response_type & 0x7f) == XCB_MAP_NOTIFY;
            std::free(event);
        }
        return mapped;
    }

private:
    xcb_connection_t* connection_ = nullptr;
};

Sample RunOnce(const std::string& program, const std::string& probe, MapWatcher* x11) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        std::exit(1);
    if (x11)
        x11->Mapped();
    const double start = Now();
    const pid_t child = fork();
    if (child == 0) {
        close(pipeFds[0]);
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, STDERR_FILENO);
        setenv("KUKU_BENCH_FD", std::to_string(pipeFds[1]).c_str(), 1);
        setenv("LD_PRELOAD", probe.c_str(), 1);
        if (!x11)
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
        execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipeFds[1]);

    Sample sample;
    bool painted = false, mapped = x11 == nullptr;
    std::string line;
    while (!painted || !mapped) {
        pollfd fds[2] = {{pipeFds[0], POLLIN, 0}, {x11 ? x11->Fd() : -1, POLLIN, 0}};
        if (poll(fds, 2, 10000) <= 0) {
            std::fprintf(stderr, "startup: %s showed no window within 10 s\n", program.c_str());
            std::exit(1);
        }
        const double now = Now();
        if (x11 && !mapped && x11->Mapped()) {
            mapped = true;
            sample.mapMs = now - start;
        }
        if (fds[0].revents & (POLLIN | POLLHUP)) {
            char buffer[64];
            const ssize_t got = read(pipeFds[0], buffer, sizeof buffer);
            if (got <= 0) {
                std::fprintf(stderr, "startup: %s ended before its first paint\n", program.c_str());
                std::exit(1);
            }
            line.append(buffer, std::size_t(got));
            if (!painted && line.find('\n') != std::string::npos) {
                painted = true;
                double paintedAt = 0;
                std::sscanf(line.c_str(), "%lf %lf", &paintedAt, &sample.cpuMs);
                sample.paintMs = paintedAt - start;
            }
        }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    sample.peakMiB = PeakMiB(child);
    kill(child, SIGTERM);
    waitpid(child, nullptr, 0);
    close(pipeFds[0]);
    return sample;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void Compare(const char* platform, const std::vector<Sample>& kuku,
             const std::vector<Sample>& floor, bool x11) {
    auto column = [](const std::vector<Sample>& samples, double Sample::*field) {
        std::vector<double> values;
        for (const Sample& sample : samples)
            values.push_back(sample.*field);
        return Median(values);
    };
    auto row = [&](const char* figure, double Sample::*field, const char* unit) {
        const double k = column(kuku, field), f = column(floor, field);
        std::printf("| %s, %s | %.1f %s | %.1f %s | %.2f |\n", figure, platform, k, unit, f, unit,
                    k / f);
    };
    if (x11)
        row("exec → window mapped", &Sample::mapMs, "ms");
    row("exec → first paint", &Sample::paintMs, "ms");
    row("CPU time to first paint", &Sample::cpuMs, "ms");
    row("peak memory 200 ms after", &Sample::peakMiB, "MiB");
}

std::string Sibling(const char* self, const char* name) {
    std::string path = self;
    const std::size_t slash = path.rfind('/');
    return (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + name;
}

} // namespace

int main(int argc, char* argv[]) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    const std::string kuku = argc > 2 ? argv[2] : KUKU_PROGRAM;
    const std::string floor = Sibling(argv[0], "startup_floor");
    char probe[4096];
    if (!realpath(Sibling(argv[0], "libstartup_probe.so").c_str(), probe)) {
        std::fprintf(stderr, "startup: libstartup_probe.so not found beside the benchmark\n");
        return 1;
    }

    std::printf("%d alternating runs of %s and %s; medians\n\n", runs, kuku.c_str(), floor.c_str());
    std::printf("| figure | kuku | floor | ratio |\n|---|---|---|---|\n");
    std::vector<const char*> platforms = {"offscreen"};
    if (std::getenv("DISPLAY"))
        platforms.push_back("Xvfb");
    for (const char* platform : platforms) {
        const bool x11 = std::strcmp(platform, "Xvfb") == 0;
        std::optional<MapWatcher> x11Watcher;
        if (x11)
            x11Watcher.emplace();
        MapWatcher* watcher = x11Watcher ? &*x11Watcher : nullptr;
        RunOnce(kuku, probe, watcher); // warm the file cache for both
        RunOnce(floor, probe, watcher);
        std::vector<Sample> kukuSamples, floorSamples;
        for (int run = 0; run < runs; ++run) {
            floorSamples.push_back(RunOnce(floor, probe, watcher));
            kukuSamples.push_back(RunOnce(kuku, probe, watcher));
        }
        Compare(platform, kukuSamples, floorSamples, x11);
    }
    return 0;
}
