#pragma once

#include "clock.h"

#include <QObject>
#include <QTimer>

#include <optional>

class QSocketNotifier;

namespace kuku {

// The program's steady clock: std::chrono::steady_clock, which on Linux is CLOCK_MONOTONIC, the
// clock DrillTimer's timerfd counts on.
class SteadyClock : public Clock {
public:
    Time Now() const override;
};

// Wakes the program at the moments the core asks for, and does nothing else: Timer1's rules and
// rhythm live in the core's TimerSchedule. On Linux the wake-up is a timerfd set to the absolute
// due time, which the event loop sees within microseconds; elsewhere a precise QTimer, good to a
// millisecond or two. Due times are on SteadyClock.
class DrillTimer : public QObject {
    Q_OBJECT
public:
    explicit DrillTimer(QObject* parent = nullptr);
    ~DrillTimer() override;

    // Replaces any earlier wake-up; no value cancels it.
    void WakeAt(std::optional<Time> due);
    std::optional<Time> WakeUpTime() const { return due_; }

    // From now on nothing wakes the program by itself; a test delivers each wake-up with
    // WakeNow(), on a clock of its own.
    void SetManualWakeUps(bool manual);
    void WakeNow();

signals:
    void WokeUp();

private:
    void Arm();
    void Disarm();
    void OnWakeUp();

    int timerFd_ = -1;
    QSocketNotifier* timerFdNotifier_ = nullptr;
    QTimer fallback_;
    bool manual_ = false;
    std::optional<Time> due_;
};

} // namespace kuku
