#include "drill/timer_schedule.h"

namespace kuku {

std::optional<Time> TimerSchedule::Due() const {
    if (!Running())
        return std::nullopt;
    return due_;
}

void TimerSchedule::SetEnabled(bool enabled, Time now) {
    if (enabled == enabled_)
        return;
    enabled_ = enabled;
    if (enabled_)
        Restart(now);
}

void TimerSchedule::SetInterval(int milliseconds, Time now) {
    if (milliseconds == interval_)
        return;
    interval_ = milliseconds;
    if (enabled_)
        Restart(now);
}

// A restart from inside a tick's handler counts from the moment the tick counts as having
// happened, so a drill that re-arms the timer at every question keeps its rhythm.
void TimerSchedule::Restart(Time now) {
    due_ = tickTime_.value_or(now) + std::chrono::milliseconds(interval_);
}

bool TimerSchedule::StartTick(Time now) {
    if (!Running() || now < due_)
        return false;
    const Time tickTime = now - due_ <= KeepRhythmWithin ? due_ : now;
    tickTime_ = tickTime;
    due_ = tickTime + std::chrono::milliseconds(interval_);
    return true;
}

void TimerSchedule::FinishTick() {
    tickTime_.reset();
}

void TimerSchedule::Close() {
    closed_ = true;
    enabled_ = false;
}

} // namespace kuku
