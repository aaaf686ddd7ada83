#pragma once

#include "base/clock.h"
#include "ui/wake_up_source.h"

#include <QTimer>

#include <optional>

class QSocketNotifier;

namespace kuku::ui {

// The program's steady clock: std::chrono::steady_clock, which on Linux is CLOCK_MONOTONIC, the
// clock DrillTimer's timerfd counts on.
class SteadyClock : public Clock {
public:
    Time Now() const override;
};

// Wakes the program at the moments the core asks for, and does nothing else: the drill timer's
// rules and rhythm live in the core's TimerSchedule. On Linux the wake-up is a timerfd set to the
// absolute due time, which the event loop sees within microseconds; elsewhere a precise QTimer,
// good to a millisecond or two. Due times are on SteadyClock.
class DrillTimer : public WakeUpSource {
    Q_OBJECT
public:
    explicit DrillTimer(QObject* parent = nullptr);
    ~DrillTimer() override;

    void WakeAt(std::optional<Time> due) override;

private:
    void Arm();
    void Disarm();
    void OnWakeUp();

    int timerFd_ = -1;
    QSocketNotifier* timerFdNotifier_ = nullptr;
    QTimer fallback_;
    std::optional<Time> due_;
};

} // namespace kuku::ui
