// The drill timer's rules and rhythm on a hand clock: each case is a list of steps at given
// moments, with the due time expected after each step.

#include "drill/timer_schedule.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace kuku::drill {
namespace {

using namespace std::chrono_literals;

// Checks the timer's schedule without real waiting: each case runs its list of steps on a new
// TimerSchedule, with the moment of every step passed in by hand. RunStep turns one step into
// calls on the timer, and the test then compares Due() with the time the step expects, so a wrong
// schedule shows at the step that made it. The steps of a case share one timer and build on each
// other, so their order matters.
enum class Op {
    Start, // Start(arg)
    Stop,
    Tick,           // a wake-up: StartTick, and FinishTick when it took a tick
    TickRestarting, // a wake-up whose tick handler starts the timer again at arg
    Close,
};

struct Step {
    long long at; // ms on the virtual clock
    Op op;
    int arg = 0;
    std::optional<long long> due; // expected Due() afterwards, ms; none: no tick on its way
    bool ticked = false;          // for Tick and TickRestarting: whether a tick was taken
};

struct Case {
    const char* name;
    std::vector<Step> steps;
};

Time Ms(long long ms) {
    return std::chrono::milliseconds(ms);
}

void RunStep(TimerSchedule& timer, const Step& step) {
    const Time now = Ms(step.at);
    switch (step.op) {
    case Op::Start:
        timer.Start(step.arg, now);
        break;
    case Op::Stop:
        timer.Stop();
        break;
    case Op::Tick:
    case Op::TickRestarting: {
        const bool ticked = timer.StartTick(now);
        EXPECT_EQ(ticked, step.ticked);
        // The restart falls between StartTick and FinishTick, so the timer meets it as a restart
        // inside the tick. The same call after FinishTick would be a plain start, counted from
        // now, as in the case started at 1300 and due at 2300.
        if (ticked && step.op == Op::TickRestarting)
            timer.Start(step.arg, now);
        if (ticked)
            timer.FinishTick();
        break;
    }
    case Op::Close:
        timer.Close();
        break;
    }
}

TEST(TimerScheduleTest, RulesAndRhythm) {
    using enum Op;
    // Due times follow from lateness. A tick due at 1000 and run at 1015 is 15 ms late, so the
    // next stays in rhythm at 2000; run at 1021 it is 21 ms late, so the next is due at 1021 +
    // 1000 = 2021. A restart inside a tick takes the same base: due at 1000, run at 1012, new
    // interval 3000 gives 4000, while due at 2021 and run at 2800 with 1000 gives 3800.
    const Case cases[] = {
        {"starting gives a fresh full interval", {{300, Start, 1000, 1300}}},
        {"starting again restarts the countdown at the new interval",
         {{0, Start, 1000, 1000}, {400, Start, 2000, 2400}}},
        {"starting again restarts the countdown at the same interval",
         {{0, Start, 1000, 1000}, {400, Start, 1000, 1400}}},
        {"an interval of 0 gives no ticks",
         {{0, Start, 0, std::nullopt},
          {5000, Tick, 0, std::nullopt, false},
          {6000, Start, 500, 6500}}},
        {"stopping stops the ticks; starting again counts afresh",
         {{0, Start, 1000, 1000},
          {700, Stop, 0, std::nullopt},
          {1000, Tick, 0, std::nullopt, false},
          {1200, Start, 1000, 2200}}},
        {"a wake-up before the due time takes no tick",
         {{0, Start, 1000, 1000}, {999, Tick, 0, 1000, false}}},
        {"each tick is scheduled from when it was due, not from when it ran",
         {{0, Start, 1000, 1000},
          {1015, Tick, 0, 2000, true},
          {2020, Tick, 0, 3000, true},
          {3000, Tick, 0, 4000, true}}},
        {"a restart inside an on-time tick counts from its due time",
         {{0, Start, 2000, 2000}, {2012, TickRestarting, 2000, 4000, true}}},
        {"a restart at a new interval inside an on-time tick counts from its due time",
         {{0, Start, 1000, 1000}, {1012, TickRestarting, 3000, 4000, true}}},
        {"a tick more than 20 ms late counts from when it ran",
         {{0, Start, 1000, 1000},
          {1021, Tick, 0, 2021, true},
          {2800, TickRestarting, 1000, 3800, true}}},
        {"a stall of several intervals gives one late tick, not a burst",
         {{0, Start, 1000, 1000},
          {4500, Tick, 0, 5500, true},
          {4500, Tick, 0, 5500, false},
          {5500, Tick, 0, 6500, true}}},
        {"a restart outside a tick counts from now",
         {{0, Start, 1000, 1000},
          {1000, Tick, 0, 2000, true},
          {1300, Stop, 0, std::nullopt},
          {1300, Start, 1000, 2300}}},
        {"nothing after close",
         {{0, Start, 1000, 1000},
          {500, Close, 0, std::nullopt},
          {1000, Tick, 0, std::nullopt, false},
          {1100, Start, 300, std::nullopt}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TimerSchedule timer;
        for (std::size_t i = 0; i < c.steps.size(); ++i) {
            // The index names the failing step, since several steps of one case may have the same
            // operation.
            SCOPED_TRACE(i);
            const Step& step = c.steps[i];
            RunStep(timer, step);
            const std::optional<Time> expected =
                step.due ? std::optional<Time>(Ms(*step.due)) : std::nullopt;
            EXPECT_EQ(timer.Due(), expected);
        }
    }
}

} // namespace
} // namespace kuku::drill
