#include "drill/timer_schedule.h"

namespace kuku::drill {

std::optional<Time> TimerSchedule::Due() const {
    if (!Running())
        return std::nullopt;
    return due_;
}

// A start from inside a tick's handler counts from the moment the tick counts as having happened,
// so a drill that restarts the timer at every question keeps its rhythm.
void TimerSchedule::Start(int milliseconds, Time now) {
    running_ = true;
    interval_ = milliseconds;
    due_ = tickTime_.value_or(now) + std::chrono::milliseconds(interval_);
}

void TimerSchedule::Stop() {
    running_ = false;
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
    running_ = false;
}

} // namespace kuku::drill
