#pragma once

#include "drill/clock.h"

#include <optional>

namespace kuku {

// The rules and the rhythm of the window's repeating timer, told the time at every call:
// - enabling a disabled timer starts a fresh full interval;
// - changing the interval of an enabled timer restarts its countdown;
// - writing the value a property already has does nothing;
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

    bool Enabled() const { return enabled_; }
    int Interval() const { return interval_; }
    // Whether a tick is on its way: enabled with a positive interval, and not closed.
    bool Running() const { return enabled_ && interval_ > 0 && !closed_; }
    // When the next tick is due, while one is on its way.
    std::optional<Time> Due() const;

    void SetEnabled(bool enabled, Time now);
    void SetInterval(int milliseconds, Time now);

    // Whether a tick is due at `now`. If so it is taken, and the next one scheduled: the caller
    // runs the tick's handler and then calls FinishTick().
    bool StartTick(Time now);
    void FinishTick();

    void Close();

private:
    void Restart(Time now);

    bool enabled_ = false;
    int interval_ = 0;
    bool closed_ = false;
    Time due_{};
    // While a tick's handler runs: the moment the tick counts as having happened.
    std::optional<Time> tickTime_;
};

} // namespace kuku
