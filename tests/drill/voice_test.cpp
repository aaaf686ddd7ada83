// What the voice says at each step of every kind of drill, and when it stops: the core decides
// every word, so these cases hold for both front ends.

#include "drill/voice.h"
#include "tests/drill/fake_window.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace kuku::drill {
namespace {

using test_support::FakeFrontEnd;
using test_support::FakeWindow;
using test_support::HandClock;
using Speech = std::vector<std::string>;

const std::string Stop = FakeWindow::Stopped;
const std::string Goodbye = "ぜんぶ\u3000おしまいです";

void ChooseOnlyRow(FakeFrontEnd& ui, int row) {
    ui.ChooseOnlyRow(row);
}

// The words of a whole drill of one row in ascending order, question and answer by turn, then
// the goodbye.
Speech WholeRow(int row, bool reverse) {
    Speech speech;
    for (int multiplier = 1; multiplier <= 9; ++multiplier) {
        const Fact& fact = Facts()[row][multiplier];
        if (reverse) {
            speech.push_back(Utf8(fact.ProductReading));
            speech.push_back(Utf8(fact.ExpressionReading + u'\u3000' + fact.ProductReading));
        } else {
            speech.push_back(Utf8(fact.ExpressionReading));
            speech.push_back(Utf8(fact.ProductReading));
        }
    }
    speech.push_back(Goodbye);
    return speech;
}

// Steps a timed drill on by its ticks, or a step drill by presses, `count` times.
void Advance(FakeFrontEnd& ui, bool timed, int count) {
    for (int step = 0; step < count; ++step) {
        if (timed)
            ASSERT_TRUE(ui.RunToNextTick());
        else
            ui.core.Step();
    }
}
void Start(FakeFrontEnd& ui, bool timed) {
    if (timed)
        ui.core.StartTimedDrill();
    else
        ui.core.Step();
}

struct Case {
    const char* name;
    // Run on a window whose voice is on and has said nothing yet; returns what it should have
    // said by the end.
    std::function<Speech(FakeFrontEnd&)> run;
};

TEST(VoiceTest, EachStepSaysWhatItRevealed) {
    const Case cases[] = {
        {"a whole drill of ３のだん",
         [](FakeFrontEnd& ui) {
             ChooseOnlyRow(ui, 3);
             return WholeRow(3, false);
         }},
        {"the same with the reading line shown",
         [](FakeFrontEnd& ui) {
             ChooseOnlyRow(ui, 3);
             ui.SetBox(Box::ShowReading, true);
             return WholeRow(3, false);
         }},
        {"the reverse quiz: the product, then the whole reading",
         [](FakeFrontEnd& ui) {
             ChooseOnlyRow(ui, 2);
             ui.SetBox(Box::ReverseQuiz, true);
             return WholeRow(2, true);
         }},
        {"the reverse quiz with the reading line",
         [](FakeFrontEnd& ui) {
             ChooseOnlyRow(ui, 2);
             ui.SetBox(Box::ReverseQuiz, true);
             ui.SetBox(Box::ShowReading, true);
             return WholeRow(2, true);
         }},
        {"no row: the empty question stops, the goodbye is said",
         [](FakeFrontEnd& ui) {
             ChooseOnlyRow(ui, 0);
             return Speech{Stop, Goodbye};
         }},
    };
    // Each case runs timed and by steps: the words are the same.
    for (const Case& c : cases) {
        for (const bool timed : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (timed ? ", timed" : ", by steps"));
            FakeFrontEnd ui;
            ui.core.VoiceToggled(true);
            ui.window.speech.clear();
            const Speech expected = c.run(ui);
            Start(ui, timed);
            // The drill ends with the goodbye: run to it and no further.
            Advance(ui, timed, static_cast<int>(expected.size()) - 1);
            EXPECT_EQ(ui.window.speech, expected);
            EXPECT_EQ(Utf8(ui.window.Text(Label::Reading)), Goodbye);
            EXPECT_FALSE(ui.window.wakeUp) << "the drill has ended";
        }
    }
}

TEST(VoiceTest, ReverseTickedMidQuestionDoesNotChangeItsReveal) {
    FakeFrontEnd ui;
    ui.core.VoiceToggled(true);
    ChooseOnlyRow(ui, 2);
    ui.core.Step(); // ２×１ asked as an expression
    ui.SetBox(Box::ReverseQuiz, true);
    ui.core.Step();
    ui.core.Step(); // ２×２ asked by its product
    ui.SetBox(Box::ReverseQuiz, false);
    ui.core.Step();
    EXPECT_EQ(ui.window.speech,
              (Speech{"こえを\u3000だします", "にいちが", "に", "し", "ににんが\u3000し"}));
}

TEST(VoiceTest, SpeechStopsAtOnce) {
    struct StopCase {
        const char* name;
        bool timed;
        std::function<void(FakeFrontEnd&)> interrupt;
        Speech after;             // said from the interruption on
        bool silentAfter = false; // and nothing ever after it
    };
    const StopCase cases[] = {
        {"おわる mid timed drill", true, [](FakeFrontEnd& ui) { ui.core.Close(); }, {Stop}, true},
        {"おわる mid step drill", false, [](FakeFrontEnd& ui) { ui.core.Close(); }, {Stop}, true},
        {"a new timed drill says its first question",
         false,
         [](FakeFrontEnd& ui) {
             ChooseOnlyRow(ui, 5);
             ui.core.StartTimedDrill();
         },
         {"ごいちが"}},
        {"a new step drill says its first question",
         true,
         [](FakeFrontEnd& ui) {
             ChooseOnlyRow(ui, 4);
             ui.core.Step();
         },
         {"しいちが"}},
        {"a new drill with no row stops",
         true,
         [](FakeFrontEnd& ui) {
             ChooseOnlyRow(ui, 0);
             ui.core.StartTimedDrill();
         },
         {Stop}},
        {"the voice turned off",
         true,
         [](FakeFrontEnd& ui) { ui.core.VoiceToggled(false); },
         {Stop},
         true},
    };
    for (const StopCase& c : cases) {
        SCOPED_TRACE(c.name);
        FakeFrontEnd ui;
        ui.core.VoiceToggled(true);
        ChooseOnlyRow(ui, 3);
        Start(ui, c.timed);
        Advance(ui, c.timed, 2); // ３×２ asked
        ASSERT_EQ(ui.window.speech.back(), "さんにが");
        ui.window.speech.clear();
        c.interrupt(ui);
        EXPECT_EQ(ui.window.speech, c.after);
        if (c.silentAfter) {
            ui.RunFor(30'000);
            EXPECT_EQ(ui.window.speech, c.after);
        }
    }
}

// Whether the voice is on, as the child would find out: a drill started now says its first
// question, or nothing. What the probe said is forgotten again.
bool Speaks(FakeFrontEnd& ui) {
    const Speech before = ui.window.speech;
    ui.core.StartTimedDrill();
    const bool spoke = ui.window.speech.size() > before.size();
    ui.window.speech = before;
    return spoke;
}

TEST(VoiceTest, TheToggle) {
    FakeFrontEnd ui;
    ChooseOnlyRow(ui, 3);
    EXPECT_FALSE(Speaks(ui)) << "off at first";
    ui.core.StartTimedDrill();
    ui.RunFor(30'000);
    ui.core.Close();
    EXPECT_EQ(ui.window.speech, Speech{}) << "with the voice off the core says nothing at all";

    // Each step acts on the same window; `toggle` is the こえ toggle as the window then shows it.
    const VoiceToggle off{};
    const VoiceToggle on{.on = true};
    const VoiceToggle none{.on = false, .offered = false};
    struct ToggleCase {
        const char* name;
        std::function<void(WindowCore&)> act;
        bool speaks;
        VoiceToggle toggle;
        Speech said;
    };
    const ToggleCase steps[] = {
        {"turned on: it says so",
         [](WindowCore& core) { core.VoiceToggled(true); },
         true,
         on,
         {"こえを\u3000だします"}},
        {"on again: nothing", [](WindowCore& core) { core.VoiceToggled(true); }, true, on, {}},
        {"a voice found: nothing changes",
         [](WindowCore& core) { core.VoiceAvailabilityChanged(VoiceAvailability::Available); },
         true,
         on,
         {}},
        {"the voice gone: speech stops, the toggle is disabled and says why",
         [](WindowCore& core) { core.VoiceAvailabilityChanged(VoiceAvailability::Unavailable); },
         false,
         none,
         {Stop}},
        {"a voice back: on again without a word",
         [](WindowCore& core) { core.VoiceAvailabilityChanged(VoiceAvailability::Available); },
         true,
         on,
         {}},
        {"turned off: speech stops",
         [](WindowCore& core) { core.VoiceToggled(false); },
         false,
         off,
         {Stop}},
        {"off again: nothing", [](WindowCore& core) { core.VoiceToggled(false); }, false, off, {}},
        {"the voice gone while off: nothing said",
         [](WindowCore& core) { core.VoiceAvailabilityChanged(VoiceAvailability::Unavailable); },
         false,
         none,
         {}},
        {"a voice back while off: still off",
         [](WindowCore& core) { core.VoiceAvailabilityChanged(VoiceAvailability::Available); },
         false,
         off,
         {}},
        {"then a step is said only once it is on",
         [](WindowCore& core) {
             core.Step();
             core.VoiceToggled(true);
             core.Step();
         },
         true,
         on,
         {"こえを\u3000だします", "さん"}},
    };
    FakeFrontEnd fresh;
    ChooseOnlyRow(fresh, 3);
    for (const ToggleCase& step : steps) {
        SCOPED_TRACE(step.name);
        fresh.window.speech.clear();
        step.act(fresh.core);
        EXPECT_EQ(fresh.window.speech, step.said);
        EXPECT_EQ(fresh.window.shown.voice, step.toggle);
        EXPECT_EQ(Speaks(fresh), step.speaks);
    }
    EXPECT_EQ(Utf8(VoiceOnMessage), "こえを　だします");
}

// The choice the child left is taken when the window opens: on without a word, unless there
// turns out to be no Japanese voice, which the toggle then shows.
TEST(VoiceTest, LeftOnLastTime) {
    FakeWindow window;
    HandClock clock;
    ClockSeeds random{clock};
    WindowCore core{window, window, window, clock, random, /*voiceLeftOn=*/true};
    EXPECT_EQ(window.shown.voice, (VoiceToggle{.on = true}));
    core.Step();
    EXPECT_EQ(window.speech, (Speech{"いんいちが"})) << "no announcement, the step is said";

    window.speech.clear();
    core.VoiceAvailabilityChanged(VoiceAvailability::Unavailable);
    EXPECT_FALSE(window.shown.voice.on);
    EXPECT_FALSE(window.shown.voice.offered);
    EXPECT_EQ(window.speech, Speech{Stop});
}

} // namespace
} // namespace kuku::drill
