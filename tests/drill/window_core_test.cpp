// The rhythm of whole timed drills through the core, on a virtual clock, with the front end's
// wake-ups delivered late as a busy or stalled program would deliver them.

#include "tests/drill/fake_window.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace kuku::drill {
namespace {

using namespace std::chrono_literals;
using test_support::FakeFrontEnd;

struct RhythmCase {
    const char* name;
    // How late the wake-up for step k (1 = the first answer) is delivered.
    std::function<Time(int step)> lateness;
    Time shortestStep;  // no step may stay on screen less than this
    Time largestOffset; // nor land further than this from its place in the rhythm
};

// Runs rows 0 to 9 with ×0 (100 questions) at １びょうおき and returns when each step appeared.
std::vector<Time> StepTimes(FakeFrontEnd& ui, const std::function<Time(int)>& lateness) {
    ui.SetBox(Box::AllRowsWithZero, true);
    ui.SetBox(Box::TimesZero, true);
    ui.clock.now = 10s;
    std::vector<Time> times = {ui.clock.now};
    ui.core.StartTimedDrill();
    for (int step = 1; ui.window.wakeUp; ++step) {
        ui.Wake(*ui.window.wakeUp + lateness(step));
        times.push_back(ui.clock.now);
    }
    return times;
}

TEST(WindowCoreTest, NoStepIsCutShortAndTheRhythmHolds) {
    const RhythmCase cases[] = {
        {"on time", [](int) { return Time(0); }, 1000ms, 0ms},
        {"every wake-up up to 20 ms late keeps the rhythm",
         [](int step) { return Time(std::chrono::milliseconds(step * 7 % 21)); }, 980ms, 20ms},
        {"an 800 ms stall while a question's tick is due",
         [](int step) { return step == 37 ? Time(800ms) : Time(0); }, 1000ms, 800ms},
        {"a stall of several intervals",
         [](int step) { return step == 50 ? Time(4500ms) : Time(0); }, 1000ms, 4500ms},
        {"stalls again and again",
         [](int step) {
             return step % 10 == 3 ? Time(std::chrono::milliseconds(25 * step)) : Time(0);
         },
         1000ms, 5000ms},
    };
    for (const RhythmCase& c : cases) {
        SCOPED_TRACE(c.name);
        FakeFrontEnd ui;
        const std::vector<Time> times = StepTimes(ui, c.lateness);
        ASSERT_EQ(times.size(), 201u) << "100 questions, 100 answers and the goodbye";
        EXPECT_EQ(Utf8(ui.window.Text(Label::Reading)), Utf8(ClosingMessage));
        EXPECT_FALSE(ui.window.wakeUp) << "the drill has ended";

        Time shortest = Time::max();
        for (std::size_t k = 1; k < times.size(); ++k)
            shortest = std::min(shortest, times[k] - times[k - 1]);
        EXPECT_GE(shortest, c.shortestStep);

        // Each step lands within the tolerance of its place, counted from the step before it
        // that kept the rhythm: a late step moves the rhythm, it never speeds it up to catch up.
        for (std::size_t k = 1; k < times.size(); ++k) {
            const Time gap = times[k] - times[k - 1];
            EXPECT_LE(gap - 1000ms, c.largestOffset) << "step " << k;
        }
    }
}

TEST(WindowCoreTest, SmallDelaysDoNotDrift) {
    FakeFrontEnd ui;
    const std::vector<Time> times =
        StepTimes(ui, [](int step) { return Time(std::chrono::milliseconds(step % 2 ? 19 : 3)); });
    ASSERT_EQ(times.size(), 201u);
    for (std::size_t k = 0; k < times.size(); ++k) {
        const Time place = times[0] + std::chrono::seconds(k);
        EXPECT_LE(times[k] - place, 20ms) << "step " << k;
        EXPECT_GE(times[k] - place, 0ms) << "step " << k;
    }
}

TEST(WindowCoreTest, AStallGivesOneLateStepNotABurst) {
    FakeFrontEnd ui;
    ui.SetBox(Box::Row3, true);
    ui.core.StartTimedDrill(); // ３×１ at 0
    ui.RunToNextTick();        // its answer at 1 s
    ASSERT_EQ(Utf8(ui.window.Text(Label::Answer)), Utf8(u"３"));
    // The program is held up for five intervals; then the wake-up comes, once.
    ui.Wake(*ui.window.wakeUp + 4s);
    EXPECT_EQ(Utf8(ui.window.Text(Label::Question)), Utf8(u"３×２"));
    EXPECT_EQ(Utf8(ui.window.Text(Label::Answer)), Utf8(u""));
    const Time shown = ui.clock.now;
    // More wake-ups right away (a queue of stale events) take no step.
    ui.core.TimerWakeUp();
    ui.core.TimerWakeUp();
    EXPECT_EQ(Utf8(ui.window.Text(Label::Answer)), Utf8(u""));
    ASSERT_TRUE(ui.window.wakeUp);
    EXPECT_EQ(*ui.window.wakeUp, shown + 1s) << "the question stays one full interval";
}

TEST(WindowCoreTest, WakeUpsOnlyWhileADrillRuns) {
    FakeFrontEnd ui;
    EXPECT_FALSE(ui.window.wakeUp) << "idle: nothing needs waking";

    ui.SetBox(Box::Row3, true);
    ui.core.Step();
    EXPECT_FALSE(ui.window.wakeUp) << "a step drill never uses the timer";

    ui.core.StartTimedDrill();
    ASSERT_TRUE(ui.window.wakeUp);
    EXPECT_EQ(*ui.window.wakeUp, ui.clock.now + 1s);
    ui.RunFor(18'000);
    EXPECT_EQ(Utf8(ui.window.Text(Label::Reading)), Utf8(ClosingMessage));
    EXPECT_FALSE(ui.window.wakeUp) << "the drill has ended";
}

// The screen stays on from a timed drill's start until it ends by itself, a step drill takes over
// or the window closes; nothing else turns it on or off.
TEST(WindowCoreTest, TheScreenStaysOnWhileATimedDrillRuns) {
    struct Case {
        const char* name;
        std::function<void(FakeFrontEnd&)> run;
        std::vector<bool> awake; // every change the core told, in order
    };
    const Case cases[] = {
        {"idle, and a step drill: never",
         [](FakeFrontEnd& ui) {
             ui.core.Step();
             ui.core.Step();
             ui.RunFor(5000);
         },
         {}},
        {"a timed drill to its goodbye",
         [](FakeFrontEnd& ui) {
             ui.core.StartTimedDrill();
             ui.RunFor(17'000);
             EXPECT_EQ(ui.window.awake, std::vector<bool>{true}) << "on until the goodbye";
             ui.RunFor(1000);
         },
         {true, false}},
        {"restarted mid-drill: still on",
         [](FakeFrontEnd& ui) {
             ui.core.StartTimedDrill();
             ui.RunFor(3000);
             ui.core.StartTimedDrill();
             ui.RunFor(3000);
         },
         {true}},
        {"a step drill takes over",
         [](FakeFrontEnd& ui) {
             ui.core.StartTimedDrill();
             ui.RunFor(2500);
             ui.core.Step();
             ui.RunFor(30'000);
         },
         {true, false}},
        {"the window closes",
         [](FakeFrontEnd& ui) {
             ui.core.StartTimedDrill();
             ui.RunFor(1000);
             ui.core.Close();
         },
         {true, false}},
        {"a new interval mid-drill: still on",
         [](FakeFrontEnd& ui) {
             ui.core.StartTimedDrill();
             ui.core.IntervalChosen(3);
             ui.RunFor(10'000);
         },
         {true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeFrontEnd ui;
        ui.ChooseOnlyRow(3);
        c.run(ui);
        EXPECT_EQ(ui.window.awake, c.awake);
    }
}

TEST(WindowCoreTest, NothingAfterClose) {
    FakeFrontEnd ui;
    ui.SetBox(Box::Row3, true);
    ui.core.StartTimedDrill();
    ui.RunToNextTick();
    ui.core.Close();
    EXPECT_FALSE(ui.window.wakeUp);
    ui.clock.now += 10s;
    ui.core.TimerWakeUp(); // a wake-up already on its way when the window closed
    EXPECT_EQ(Utf8(ui.window.Text(Label::Question)), Utf8(u"３×１"));
    EXPECT_EQ(Utf8(ui.window.Text(Label::Answer)), Utf8(u"３"));
    EXPECT_FALSE(ui.window.wakeUp);
}

} // namespace
} // namespace kuku::drill
