// Loaded with LD_PRELOAD into the program whose start-up bench/startup measures, kuku or the floor
// alike, neither of which knows about it. It notes the moment of the window's first paint, the
// first time Qt Widgets hands a painted backing store to the window system, by writing the
// monotonic clock and the CPU time the process has used so far, both in milliseconds, to the file
// descriptor named by KUKU_BENCH_FD.
//
// With KUKU_BENCH_EXIT set, the program ends right after that paint, so that tools such as
// `perf stat -r 20` can count what start-up costs.
//
// It links no Qt: it stands in for QBackingStore::flush under its mangled name and passes each
// call on to Qt's own.

#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <unistd.h>

namespace {

using Flush = void (*)(void*, const void*, void*, const void*);

bool painted = false;

double Milliseconds(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

void NotePaint() {
    const double now = Milliseconds(CLOCK_MONOTONIC);
    const double cpu = Milliseconds(CLOCK_PROCESS_CPUTIME_ID);
    const char* fd = std::getenv("KUKU_BENCH_FD");
    if (fd == nullptr)
        return;
    char line[64];
    const int length = std::snprintf(line, sizeof line, "%.3f %.3f\n", now, cpu);
    [[maybe_unused]] const auto written = write(std::atoi(fd), line, std::size_t(length));
}

} // namespace

// void QBackingStore::flush(const QRegion&, QWindow*, const QPoint&)
extern "C" void _ZN13QBackingStore5flushERK7QRegionP7QWindowRK6QPoint(void* self,
                                                                      const void* region,
                                                                      void* window,
                                                                      const void* offset) {
    static const auto real = reinterpret_cast<Flush>(
        dlvsym(RTLD_NEXT, "_ZN13QBackingStore5flushERK7QRegionP7QWindowRK6QPoint", "Qt_6"));
    real(self, region, window, offset);
    if (!painted) {
        painted = true;
        NotePaint();
        if (std::getenv("KUKU_BENCH_EXIT"))
            _exit(0);
    }
}
