// Start-up time and peak memory of the kuku window against the toolkit's floor: a minimal Qt
// Widgets window with one Japanese label. Runs each alternately and prints medians and ratios.
//
//   startup [RUNS]     (default 20 runs of each; uses the display it is given, else offscreen)
//
// The time is from just before exec to the window's first paint; the memory is the peak
// resident set at that moment.

#include "appearance.h"
#include "form4.h"

#include <QApplication>
#include <QLabel>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

double Now() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return double(ts.tv_sec) * 1e3 + double(ts.tv_nsec) / 1e6;
}

// Reports once the window has painted, then ends the process.
class FirstPaint : public QObject {
public:
    explicit FirstPaint(double start)
        : start_(start) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint && !done_) {
            done_ = true;
            rusage usage{};
            getrusage(RUSAGE_SELF, &usage);
            std::printf("%.3f %ld\n", Now() - start_, usage.ru_maxrss);
            std::fflush(stdout);
            QMetaObject::invokeMethod(qApp, &QCoreApplication::quit, Qt::QueuedConnection);
        }
        return false;
    }

private:
    double start_;
    bool done_ = false;
};

int Probe(int argc, char* argv[], bool floor) {
    const double start = std::atof(std::getenv("KUKU_BENCH_START"));
    QApplication app(argc, argv);
    FirstPaint watcher(start);
    if (floor) {
        QLabel label(QStringLiteral("３×４　＝　１２"));
        label.installEventFilter(&watcher);
        label.show();
        return app.exec();
    }
    kuku::ApplyAppearance(app);
    kuku::TForm4 form;
    form.installEventFilter(&watcher);
    form.show();
    return app.exec();
}

struct Sample {
    double milliseconds;
    long peakKilobytes;
};

Sample RunOnce(const char* mode) {
    int pipeFds[2];
    if (pipe(pipeFds) != 0)
        std::exit(1);
    char start[64];
    std::snprintf(start, sizeof start, "%.6f", Now());
    const pid_t child = fork();
    if (child == 0) {
        dup2(pipeFds[1], STDOUT_FILENO);
        close(pipeFds[0]);
        setenv("KUKU_BENCH_START", start, 1);
        execl("/proc/self/exe", "startup", mode, static_cast<char*>(nullptr));
        _exit(127);
    }
    close(pipeFds[1]);
    char buffer[128] = {};
    const ssize_t got = read(pipeFds[0], buffer, sizeof buffer - 1);
    close(pipeFds[0]);
    waitpid(child, nullptr, 0);
    Sample sample{};
    if (got <= 0 ||
        std::sscanf(buffer, "%lf %ld", &sample.milliseconds, &sample.peakKilobytes) != 2)
        std::exit(1);
    return sample;
}

template <class T> T Median(std::vector<T> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc > 1 && (std::strcmp(argv[1], "kuku") == 0 || std::strcmp(argv[1], "floor") == 0))
        return Probe(argc, argv, std::strcmp(argv[1], "floor") == 0);

    if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr)
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
    std::vector<double> kukuTime, floorTime;
    std::vector<long> kukuMemory, floorMemory;
    RunOnce("kuku"); // warm the file cache for both
    RunOnce("floor");
    for (int run = 0; run < runs; ++run) {
        const Sample floor = RunOnce("floor");
        const Sample kuku = RunOnce("kuku");
        floorTime.push_back(floor.milliseconds);
        floorMemory.push_back(floor.peakKilobytes);
        kukuTime.push_back(kuku.milliseconds);
        kukuMemory.push_back(kuku.peakKilobytes);
    }
    std::vector<double> timeRatios;
    for (int run = 0; run < runs; ++run)
        timeRatios.push_back(kukuTime[run] / floorTime[run]);
    std::printf("%d alternating runs, platform %s\n", runs,
                std::getenv("QT_QPA_PLATFORM") ? std::getenv("QT_QPA_PLATFORM") : "default");
    std::printf("start-up to first paint: kuku %.1f ms, floor %.1f ms, ratio %.2f (median of "
                "per-run ratios)\n",
                Median(kukuTime), Median(floorTime), Median(timeRatios));
    std::printf("peak memory: kuku %.1f MiB, floor %.1f MiB, ratio %.2f\n",
                Median(kukuMemory) / 1024.0, Median(floorMemory) / 1024.0,
                double(Median(kukuMemory)) / double(Median(floorMemory)));
    return 0;
}
