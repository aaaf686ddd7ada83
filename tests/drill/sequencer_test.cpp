/*
 * Runs whole drills against a fake window and checks the three labels, the phase and the timer
 * after each step. The fixture passes the window's ticks to the drill, so running the clock moves
 * a timed drill, while a step drill moves by presses alone. Both show a question, then its answer,
 * and after the last answer a goodbye. The settings are read at different moments: the rows at a
 * start, the reading at each question and reveal, the reverse option at each question, and a
 * changed interval from the next question or the goodbye.
 */
#include "drill.h"
#include "fake_window.h"

#include <gtest/gtest.h>

#include <string>

namespace kuku {
namespace {

using test_support::FakeWindow;
using test_support::Utf8;

// The full-width space that joins the two readings on the answer line.
constexpr std::u16string_view Space = u"\u3000";

// The texts expected together: label1 holds the expression, label3 the product, label4 the
// readings or the goodbye.
struct Screen {
    std::u16string label1, label3, label4;
};

class SequencerTest : public ::testing::Test {
protected:
    SequencerTest() {
        // Without this hook the clock would move but no timed drill would get past its first
        // question.
        window.onTick = [this] { drill.TimerTick(); };
        // Unless a test chooses otherwise, the list is 3×1 to 3×9, nine questions, which the tick
        // and press counts below rely on.
        ChooseOnlyRow(3);
    }

    void ChooseOnlyRow(int row) {
        window.SetChecked(CheckBoxId::CheckBox13, false);
        // Row 0 matches none of the nine boxes, so it leaves no single row ticked.
        for (int other = 1; other <= 9; ++other)
            window.SetChecked(RowBox(other), other == row);
    }
    void SetReading(bool on) { window.SetChecked(CheckBoxId::CheckBox11, on); }
    void SetReverse(bool on) { window.SetChecked(CheckBoxId::CheckBox14, on); }

    void ExpectScreen(const Screen& expected) const {
        // Compared in UTF-8 so that a failure prints readable text.
        EXPECT_EQ(Utf8(window.Label(LabelId::Label1)), Utf8(expected.label1));
        EXPECT_EQ(Utf8(window.Label(LabelId::Label3)), Utf8(expected.label3));
        EXPECT_EQ(Utf8(window.Label(LabelId::Label4)), Utf8(expected.label4));
    }

    const Fact& FactOf(int row, int multiplier) const { return drill.Facts()[row][multiplier]; }

    // Declared before the drill, which is constructed with it and so needs it to exist first.
    FakeWindow window;
    Drill drill{window};
};

// Question k is due at (2k-2) intervals and its answer at (2k-1). With 2000 ms, question 3 comes
// at 8000 and its answer at 10000.
TEST_F(SequencerTest, TimedDrillKeepsTheRhythmLabelByLabel) {
    SetReading(true);
    window.SelectListIndex(1); // ２びょうおき
    drill.StartTimedDrill();
    EXPECT_EQ(drill.IntervalSeconds(), 2);

    const long long interval = 2000;
    for (int k = 1; k <= 9; ++k) {
        SCOPED_TRACE(k);
        const Fact& fact = FactOf(3, k);
        // The start itself shows question 1 at time 0, so only the later questions need a tick.
        if (k > 1) {
            ASSERT_TRUE(window.RunToNextTick());
        }
        EXPECT_EQ(window.Now(), (2 * k - 2) * interval);
        ExpectScreen({fact.Expression, u"", fact.ExpressionReading});
        EXPECT_EQ(drill.Phase(), DrillPhase::QuestionShown);
        EXPECT_EQ(window.TimerInterval(), 2000);

        ASSERT_TRUE(window.RunToNextTick());
        EXPECT_EQ(window.Now(), (2 * k - 1) * interval);
        ExpectScreen({fact.Expression, fact.Product,
                      fact.ExpressionReading + std::u16string(Space) + fact.ProductReading});
    }
    EXPECT_EQ(drill.Phase(), DrillPhase::QuestionShown) << "the goodbye is due next";

    ASSERT_TRUE(window.RunToNextTick());
    // Nine questions take two intervals each, so the goodbye comes at 36000.
    EXPECT_EQ(window.Now(), 2 * 9 * interval);
    // The last fact stays on screen with the goodbye.
    ExpectScreen({u"３×９", u"２７", std::u16string(ClosingMessage)});
    EXPECT_EQ(Utf8(ClosingMessage), "ぜんぶ　おしまいです");
    EXPECT_EQ(drill.Phase(), DrillPhase::Idle);
    EXPECT_FALSE(window.TimerEnabled());
    // The goodbye turns the timer off, so there is no further tick to run to.
    EXPECT_FALSE(window.RunToNextTick());
}

TEST_F(SequencerTest, StepDrillTakesOnePressPerStepAndThenStartsAgain) {
    SetReading(false);
    drill.PressStep();
    EXPECT_TRUE(drill.StepMode());
    EXPECT_FALSE(window.TimerEnabled()) << "a step drill never runs the timer";

    for (int k = 1; k <= 9; ++k) {
        SCOPED_TRACE(k);
        const Fact& fact = FactOf(3, k);
        // The press before the loop has already shown question 1.
        if (k > 1)
            drill.PressStep();
        ExpectScreen({fact.Expression, u"", u""});
        drill.PressStep();
        ExpectScreen({fact.Expression, fact.Product, u""});
        EXPECT_FALSE(window.TimerEnabled());
    }
    // The nineteenth press: eighteen went on nine questions and nine answers. The one after it
    // starts a new list at 3×1.
    drill.PressStep();
    ExpectScreen({u"３×９", u"２７", std::u16string(ClosingMessage)});
    EXPECT_EQ(drill.Phase(), DrillPhase::Idle);
    EXPECT_FALSE(drill.StepMode());

    drill.PressStep();
    EXPECT_TRUE(drill.StepMode());
    EXPECT_EQ(drill.Phase(), DrillPhase::QuestionShown);
    ExpectScreen({u"３×１", u"", u""});
}

TEST_F(SequencerTest, ReverseQuizShowsTheProductFirst) {
    struct Case {
        const char* name;
        bool reading;
        bool timed;
        Screen question, answer;
    };
    // With the reading on, a reversed question puts these four spaces where the expression's
    // reading would be, so label4 does not give the answer away.
    const std::u16string fourSpaces(4, u'\u3000');
    const Case cases[] = {
        {"timed, reading",
         true,
         true,
         {u"", u"６", fourSpaces + u"ろく"},
         {u"２×３", u"６", u"にさんが\u3000ろく"}},
        {"timed, no reading", false, true, {u"", u"６", u""}, {u"２×３", u"６", u""}},
        // The press reveal writes the expression too, so it is seen even without the reading.
        {"step, reading",
         true,
         false,
         {u"", u"６", fourSpaces + u"ろく"},
         {u"２×３", u"６", u"にさんが\u3000ろく"}},
        {"step, no reading", false, false, {u"", u"６", u""}, {u"２×３", u"６", u""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ChooseOnlyRow(2);
        SetReverse(true);
        SetReading(c.reading);
        window.SelectRadio(RadioButtonId::RadioButton1);
        // Start on 2×3: the third question.
        if (c.timed) {
            // The start shows question 1; the four ticks bring answer 1, question 2, answer 2 and
            // question 3.
            drill.StartTimedDrill();
            window.RunToNextTick();
            window.RunToNextTick();
            window.RunToNextTick();
            window.RunToNextTick();
        } else {
            // The first press starts the drill, and four more reach question 3 just as the ticks
            // do.
            drill.PressStep();
            for (int press = 0; press < 4; ++press)
                drill.PressStep();
        }
        ExpectScreen(c.question);
        if (c.timed)
            window.RunToNextTick();
        else
            drill.PressStep();
        ExpectScreen(c.answer);
        // A press in the middle of a step drill would only move on to 2×4, while a press during a
        // timed drill starts a new list.
        drill.StartTimedDrill(); // leave step mode for the next case
    }
}

TEST_F(SequencerTest, ReadingOptionIsReadAtEveryQuestionAndReveal) {
    struct Case {
        const char* name;
        bool atQuestion, atReveal;
        Screen answer;
    };
    // A reveal with the reading off leaves label4 as the question left it, and one with the
    // reading on writes the whole line. That is why turning it off late keeps さんいちが.
    const Case cases[] = {
        {"on, then off: the expression reading stays",
         true,
         false,
         {u"３×１", u"３", u"さんいちが"}},
        {"off, then on: the whole line", false, true, {u"３×１", u"３", u"さんいちが\u3000さん"}},
        {"off throughout", false, false, {u"３×１", u"３", u""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetReading(c.atQuestion);
        // Starting over while the last case's drill is still under way goes back to 3×1, so the
        // cases do not affect each other.
        drill.StartTimedDrill();
        SetReading(c.atReveal);
        window.RunToNextTick();
        ExpectScreen(c.answer);
    }
}

TEST_F(SequencerTest, ReverseOptionChangedMidDrillChangesTheNextQuestion) {
    drill.StartTimedDrill();
    window.RunToNextTick(); // answer 1
    SetReverse(true);
    window.RunToNextTick(); // question 2, reversed
    ExpectScreen({u"", u"６", u""});
}

TEST_F(SequencerTest, IntervalChangeTakesEffectFromTheNextQuestion) {
    drill.StartTimedDrill(); // １びょうおき
    window.RunToNextTick();  // answer 1 at 1000
    // Puts the change at 1500, between two ticks. If it restarted the timer with the new interval,
    // question 2 would come at 4500 instead of 2000.
    window.RunFor(500);
    window.SelectListIndex(2); // ３びょうおき
    drill.IntervalListChanged();
    EXPECT_EQ(drill.IntervalSeconds(), 3);

    ASSERT_TRUE(window.RunToNextTick());
    EXPECT_EQ(window.Now(), 2000) << "question 2 still comes after the old interval";
    ExpectScreen({u"３×２", u"", u""});
    // The timer takes the new interval only as question 2 appears, so its answer comes at 2000 +
    // 3000 and question 3 at 8000.
    EXPECT_EQ(window.TimerInterval(), 3000);
    ASSERT_TRUE(window.RunToNextTick());
    EXPECT_EQ(window.Now(), 5000);
    ASSERT_TRUE(window.RunToNextTick());
    EXPECT_EQ(window.Now(), 8000);
    ExpectScreen({u"３×３", u"", u""});
}

TEST_F(SequencerTest, IntervalChangeDuringTheLastQuestionTimesTheGoodbye) {
    drill.StartTimedDrill();
    // Question 9 follows eight questions of two ticks each, so it appears at tick 16.
    for (int step = 0; step < 16; ++step)
        window.RunToNextTick();
    ExpectScreen({u"３×９", u"", u""});
    EXPECT_EQ(window.Now(), 16000);

    window.SelectListIndex(3); // ４びょうおき
    drill.IntervalListChanged();
    window.RunToNextTick();
    EXPECT_EQ(window.Now(), 17000) << "the last answer still comes after the old interval";
    ExpectScreen({u"３×９", u"２７", u""});
    // No tenth question is left to take up the new interval, so the wait for the goodbye does:
    // 17000 + 4000.
    window.RunToNextTick();
    EXPECT_EQ(window.Now(), 21000) << "the goodbye after the new one";
    EXPECT_EQ(Utf8(window.Label(LabelId::Label4)), Utf8(ClosingMessage));
}

TEST_F(SequencerTest, EmptyListShowsEmptyLabelsThenTheGoodbye) {
    ChooseOnlyRow(0); // no row at all
    // Leftover text that the start has to clear even though it has no question to show.
    window.SetLabelText(LabelId::Label1, u"old");
    drill.StartTimedDrill();
    EXPECT_EQ(drill.QuestionCount(), 0);
    ExpectScreen({u"", u"", u""});
    // An empty list has no answer step: one interval, or below one press, leads straight to the
    // goodbye.
    ASSERT_TRUE(window.RunToNextTick());
    EXPECT_EQ(window.Now(), 1000);
    ExpectScreen({u"", u"", std::u16string(ClosingMessage)});
    EXPECT_FALSE(window.TimerEnabled());

    drill.PressStep();
    ExpectScreen({u"", u"", u""});
    drill.PressStep();
    ExpectScreen({u"", u"", std::u16string(ClosingMessage)});
    EXPECT_FALSE(drill.StepMode());
}

TEST_F(SequencerTest, ZeroIntervalFromAStepDrillIsHarmless) {
    // No timed drill has run and the list has not changed, so the interval is still 0.
    EXPECT_EQ(drill.IntervalSeconds(), 0);
    drill.PressStep();
    // Eighteen presses in all, which ends on the last answer, one press before the goodbye.
    for (int press = 0; press < 17; ++press)
        drill.PressStep();
    ExpectScreen({u"３×９", u"２７", u""});
    // An interval of 0 reaches the timer here, so the timer must not be running, or the goodbye
    // could come without a press.
    EXPECT_EQ(window.TimerInterval(), 0);
    EXPECT_FALSE(window.TimerRunning());
    drill.PressStep();
    EXPECT_EQ(Utf8(window.Label(LabelId::Label4)), Utf8(ClosingMessage));

    // A timed start takes its interval from the list, so the 0 does not outlast the step drill.
    drill.StartTimedDrill();
    EXPECT_EQ(window.TimerInterval(), 1000);
    EXPECT_TRUE(window.TimerRunning());
    ASSERT_TRUE(window.RunToNextTick());
    EXPECT_EQ(window.Now(), 1000);
    ExpectScreen({u"３×１", u"３", u""});
}

TEST_F(SequencerTest, TimedDrillDuringAStepDrillStartsAfresh) {
    drill.PressStep();
    drill.PressStep();
    drill.PressStep(); // question 2
    ChooseOnlyRow(5);  // read only when a drill starts
    drill.StartTimedDrill();
    EXPECT_FALSE(drill.StepMode());
    EXPECT_EQ(drill.CurrentIndex(), 1);
    ExpectScreen({u"５×１", u"", u""});
    // Times the first answer from this start, which has to wait a full interval.
    const long long started = window.Now();
    ASSERT_TRUE(window.RunToNextTick());
    EXPECT_EQ(window.Now() - started, 1000);
    ExpectScreen({u"５×１", u"５", u""});
}

TEST_F(SequencerTest, StepDrillDuringATimedDrillStopsTheTimer) {
    drill.StartTimedDrill();
    window.RunToNextTick();
    window.RunToNextTick(); // question 2
    // A press during a timed drill does not reveal the answer to 3×2; it starts a step drill at
    // the first question.
    drill.PressStep();
    EXPECT_TRUE(drill.StepMode());
    EXPECT_FALSE(window.TimerEnabled());
    ExpectScreen({u"３×１", u"", u""});
    // Long enough for ten ticks at the old interval, any of which would change the screen.
    window.RunFor(10000);
    ExpectScreen({u"３×１", u"", u""});
}

// Ticks reach the drill before any start, so an idle drill has to ignore them.
TEST_F(SequencerTest, TicksWhileIdleChangeNothing) {
    EXPECT_TRUE(window.TimerRunning()) << "the timer runs from the start";
    window.RunFor(5000);
    ExpectScreen({u"", u"", u""});
    EXPECT_EQ(drill.Phase(), DrillPhase::Idle);
}

TEST_F(SequencerTest, OptionsChangedMidDrillWaitForTheNextStart) {
    drill.StartTimedDrill();
    window.SetChecked(CheckBoxId::CheckBox12, true);
    window.SelectRadio(RadioButtonId::RadioButton2);
    ChooseOnlyRow(8);
    // Two ticks bring answer 1 and question 2. A list rebuilt from the changed controls would show
    // row 8 here instead of 3×2.
    window.RunToNextTick();
    window.RunToNextTick();
    ExpectScreen({u"３×２", u"", u""});
    EXPECT_EQ(drill.QuestionCount(), 9);
}

} // namespace
} // namespace kuku
