#pragma once

#include "base/clock.h"

#include <optional>

namespace kuku::drill {

// The rhythm of a timed drill's repeating timer, told the time at every call:
// - starting it (again) restarts the countdown: the next tick one full interval away;
// - with an interval of 0 there are no ticks;
// - once closed, it never ticks again.
//
// A front end wakes up at Due() and calls StartTick(). A tick that runs at most KeepRhythmWithin
// after its due time counts as on time: the next interval, and any restart from inside its
// handler, is measured from the due time, so small delays of the event loop never add up. A later
// tick (the program was held up) counts from when it ran, so the step it shows still stays a
// full interval on screen; the ticks missed meanwhile are dropped, never made up in a burst.
class TimerSchedule {
public:
    static constexpr Time KeepRhythmWithin = std::chrono::milliseconds(20);

    // When the next tick is due, while one is on its way.
    std::optional<Time> Due() const;

    // Ticks every `milliseconds` from now on, the first one a full interval from now (or, inside
    // a tick's handler, from the moment that tick counts as having happened).
    void Start(int milliseconds, Time now);
    void Stop();

    // Whether a tick is due at `now`. If so it is taken, and the next one scheduled: the caller
    // runs the tick's handler and then calls FinishTick().
    bool StartTick(Time now);
    void FinishTick();

    void Close();

private:
    bool Running() const { return running_ && interval_ > 0 && !closed_; }

    bool running_ = false;
    int interval_ = 0;
    bool closed_ = false;
    Time due_{};
    // While a tick's handler runs: the moment the tick counts as having happened.
    std::optional<Time> tickTime_;
};

} // namespace kuku::drill
