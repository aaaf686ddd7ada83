#include "drill_timer.h"

namespace kuku {

DrillTimer::DrillTimer(QObject* parent)
    : QObject(parent) {
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &DrillTimer::OnFired);
}

void DrillTimer::SetEnabled(bool enabled) {
    if (enabled == enabled_)
        return;
    enabled_ = enabled;
    if (enabled_)
        Restart();
    else
        timer_.stop();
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
    timer_.stop();
    Deliver(Clock::now());
}

void DrillTimer::SetManualTicks(bool manual) {
    manual_ = manual;
    if (manual_)
        timer_.stop();
    else if (Running())
        Schedule();
}

void DrillTimer::Restart() {
    if (!Running()) {
        timer_.stop();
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
    if (manual_)
        return;
    const auto remaining = ceil<milliseconds>(due_ - Clock::now());
    timer_.start(std::max(remaining, milliseconds(0)));
}

void DrillTimer::OnFired() {
    if (Clock::now() < due_) {
        Schedule();
        return;
    }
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
    if (Running() && !timer_.isActive())
        Schedule();
}

} // namespace kuku
