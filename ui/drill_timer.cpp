#include "drill_timer.h"

#include <QSocketNotifier>

#ifdef __linux__
#include <sys/timerfd.h>
#include <unistd.h>
#endif

namespace kuku {

DrillTimer::DrillTimer(QObject* parent)
    : QObject(parent) {
#ifdef __linux__
    // std::chrono::steady_clock is CLOCK_MONOTONIC, so due times carry over as they are.
    timerFd_ = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (timerFd_ >= 0) {
        timerFdNotifier_ = new QSocketNotifier(timerFd_, QSocketNotifier::Read, this);
        connect(timerFdNotifier_, &QSocketNotifier::activated, this, [this] {
            std::uint64_t expirations = 0;
            [[maybe_unused]] const auto got = ::read(timerFd_, &expirations, sizeof expirations);
            OnWakeUp();
        });
    }
#endif
    fallback_.setSingleShot(true);
    fallback_.setTimerType(Qt::PreciseTimer);
    connect(&fallback_, &QTimer::timeout, this, &DrillTimer::OnWakeUp);
}

DrillTimer::~DrillTimer() {
#ifdef __linux__
    if (timerFd_ >= 0) {
        delete timerFdNotifier_;
        ::close(timerFd_);
    }
#endif
}

void DrillTimer::SetEnabled(bool enabled) {
    if (enabled == enabled_)
        return;
    enabled_ = enabled;
    if (enabled_)
        Restart();
    else
        Disarm();
}

void DrillTimer::SetInterval(int milliseconds) {
    if (milliseconds == interval_)
        return;
    interval_ = milliseconds;
    if (enabled_)
        Restart();
}

void DrillTimer::FireNow() {
    if (!Running())
        return;
    Disarm();
    Deliver(Clock::now());
}

void DrillTimer::SetManualTicks(bool manual) {
    manual_ = manual;
    if (manual_)
        Disarm();
    else if (Running())
        Schedule();
}

void DrillTimer::SetQuiet(bool quiet) {
    if (quiet == quiet_)
        return;
    quiet_ = quiet;
    if (quiet_) {
        Disarm();
        return;
    }
    if (!Running())
        return;
    // The ticks slept through are skipped; the next one keeps the rhythm.
    const auto now = Clock::now();
    const std::chrono::milliseconds interval(interval_);
    if (due_ <= now)
        due_ += ((now - due_) / interval + 1) * interval;
    Schedule();
}

void DrillTimer::Restart() {
    if (!Running()) {
        Disarm();
        return;
    }
    const auto now = Clock::now();
    const std::chrono::milliseconds interval(interval_);
    auto start = tickBeingDelivered_.value_or(now);
    if (start + interval < now)
        start = now; // the tick itself came more than an interval late: do not make up for it
    due_ = start + interval;
    Schedule();
}

void DrillTimer::Schedule() {
    using namespace std::chrono;
    if (manual_ || quiet_)
        return;
    armed_ = true;
#ifdef __linux__
    if (timerFd_ >= 0) {
        const auto sinceBoot = duration_cast<nanoseconds>(due_.time_since_epoch()).count();
        itimerspec alarm = {};
        alarm.it_value.tv_sec = sinceBoot / 1'000'000'000;
        alarm.it_value.tv_nsec = sinceBoot % 1'000'000'000;
        if (alarm.it_value.tv_sec == 0 && alarm.it_value.tv_nsec == 0)
            alarm.it_value.tv_nsec = 1; // zero would disarm
        timerfd_settime(timerFd_, TFD_TIMER_ABSTIME, &alarm, nullptr);
        return;
    }
#endif
    const auto remaining = ceil<milliseconds>(due_ - Clock::now());
    fallback_.start(std::max(remaining, milliseconds(0)));
}

void DrillTimer::Disarm() {
    armed_ = false;
    fallback_.stop();
#ifdef __linux__
    if (timerFd_ >= 0) {
        const itimerspec off = {};
        timerfd_settime(timerFd_, 0, &off, nullptr);
    }
#endif
}

void DrillTimer::OnWakeUp() {
    if (!armed_)
        return; // disarmed after the wake-up was already queued
    if (Clock::now() < due_) {
        Schedule();
        return;
    }
    armed_ = false;
    Deliver(due_);
}

void DrillTimer::Deliver(Clock::time_point dueTime) {
    const std::chrono::milliseconds interval(interval_);
    due_ = dueTime + interval;
    const auto now = Clock::now();
    if (due_ <= now)
        due_ = now + interval; // ticks missed while the program was held up are dropped

    tickBeingDelivered_ = dueTime;
    emit Timeout();
    tickBeingDelivered_.reset();

    // The handler may have stopped or restarted the timer; otherwise the next tick follows on.
    if (Running() && !armed_)
        Schedule();
}

} // namespace kuku
