/*
 * Drives the drill's WindowCore through a fake front end and checks the question, answer and
 * reading labels after each press or timer tick. Time is the fake clock's: a timed drill asks for
 * its next wake-up through the window, RunToNextTick brings the test to it, and an empty wakeUp
 * means that no timer is wanted. A step drill moves on by calls of Step alone. The fixture begins
 * each test with only row 3 chosen, and the interval is one second until a test picks another.
 */
#include "drill/drill.h"
#include "tests/drill/fake_window.h"

#include <gtest/gtest.h>

#include <string>

namespace kuku::drill {
namespace {

using test_support::FakeFrontEnd;

// The ideographic space that stands between the reading of the expression and that of the product.
constexpr std::u16string_view Space = u"\u3000";

// The texts expected on the Question, Answer and Reading labels, in that order.
struct Screen {
    std::u16string label1, label3, label4;
};

class SequencerTest : public ::testing::Test {
protected:
    SequencerTest() { ChooseOnlyRow(3); }

    void ChooseOnlyRow(int row) { ui.ChooseOnlyRow(row); }
    void SetReading(bool on) { ui.SetBox(Box::ShowReading, on); }
    void SetReverse(bool on) { ui.SetBox(Box::ReverseQuiz, on); }

    // Compares all three labels each time, so text left over from an earlier step fails the test
    // as well.
    void ExpectScreen(const Screen& expected) const {
        EXPECT_EQ(Utf8(window.Text(Label::Question)), Utf8(expected.label1));
        EXPECT_EQ(Utf8(window.Text(Label::Answer)), Utf8(expected.label3));
        EXPECT_EQ(Utf8(window.Text(Label::Reading)), Utf8(expected.label4));
    }

    // Indexed by the factors themselves, with no offset: FactOf(3, 1) is 3×1.
    const Fact& FactOf(int row, int multiplier) const { return facts[row][multiplier]; }
    // FillFactTable writes into a table it is given; returning the filled table lets the member
    // facts be const.
    static FactTable FilledTable() {
        FactTable table;
        FillFactTable(table);
        return table;
    }
    // How long after now the core asked to be woken next, in ms; -1 for not at all.
    long long NextWakeUpIn() const {
        if (!window.wakeUp)
            return -1;
        return std::chrono::duration_cast<std::chrono::milliseconds>(*window.wakeUp - ui.clock.now)
            .count();
    }

    bool RunToNextTick() { return ui.RunToNextTick(); }
    void RunFor(long long milliseconds) { ui.RunFor(milliseconds); }
    long long Now() const { return ui.NowMs(); }

    FakeFrontEnd ui;
    // These two refer into ui, which has to stay declared before them, as members are initialised
    // in the order of their declaration.
    test_support::FakeWindow& window = ui.window;
    WindowCore& core = ui.core;
    const FactTable facts = FilledTable();
};

TEST_F(SequencerTest, TimedDrillKeepsTheRhythmLabelByLabel) {
    SetReading(true);
    core.IntervalChosen(1); // ２びょうおき
    core.StartTimedDrill();
    EXPECT_EQ(NextWakeUpIn(), 2000);

    const long long interval = 2000;
    for (int k = 1; k <= 9; ++k) {
        SCOPED_TRACE(k);
        const Fact& fact = FactOf(3, k);
        // The start has already put question 1 on screen, so only the later questions need a tick.
        if (k > 1) {
            ASSERT_TRUE(RunToNextTick());
        }
        // Questions fall on the even intervals and answers on the odd ones: k = 2 asks at 4000 and
        // answers at 6000, k = 9 asks at 32000 and answers at 34000, which puts the goodbye at
        // 36000.
        EXPECT_EQ(Now(), (2 * k - 2) * interval);
        ExpectScreen({fact.Expression, u"", fact.ExpressionReading});
        EXPECT_EQ(NextWakeUpIn(), 2000) << "the answer is due one interval later";

        ASSERT_TRUE(RunToNextTick());
        EXPECT_EQ(Now(), (2 * k - 1) * interval);
        ExpectScreen({fact.Expression, fact.Product,
                      fact.ExpressionReading + std::u16string(Space) + fact.ProductReading});
    }
    EXPECT_EQ(NextWakeUpIn(), 2000) << "the goodbye is due next";

    ASSERT_TRUE(RunToNextTick());
    EXPECT_EQ(Now(), 2 * 9 * interval);
    // The last fact stays on screen with the goodbye.
    ExpectScreen({u"３×９", u"２７", std::u16string(ClosingMessage)});
    EXPECT_EQ(Utf8(ClosingMessage), "ぜんぶ　おしまいです");
    EXPECT_FALSE(window.wakeUp) << "the drill has ended";
    EXPECT_FALSE(RunToNextTick());
}

TEST_F(SequencerTest, StepDrillTakesOnePressPerStepAndThenStartsAgain) {
    SetReading(false);
    core.Step();
    EXPECT_FALSE(window.wakeUp) << "a step drill never runs the timer";

    // Press 2k - 1 asks question k and press 2k answers it, so the nine facts take 18 presses and
    // the goodbye is the 19th. The press for question 1 was made above.
    for (int k = 1; k <= 9; ++k) {
        SCOPED_TRACE(k);
        const Fact& fact = FactOf(3, k);
        if (k > 1)
            core.Step();
        ExpectScreen({fact.Expression, u"", u""});
        core.Step();
        ExpectScreen({fact.Expression, fact.Product, u""});
        EXPECT_FALSE(window.wakeUp);
    }
    core.Step();
    ExpectScreen({u"３×９", u"２７", std::u16string(ClosingMessage)});

    // The next press starts the drill again, and the one after that reveals its first answer.
    core.Step();
    ExpectScreen({u"３×１", u"", u""});
    core.Step();
    ExpectScreen({u"３×１", u"３", u""});
    EXPECT_FALSE(window.wakeUp);
}

TEST_F(SequencerTest, ReverseQuizShowsTheProductFirst) {
    struct Case {
        const char* name;
        bool reading;
        bool timed;
        Screen question, answer;
    };
    // Until the reveal, four spaces stand in the reading where にさんが will be, so the product's
    // reading shows without giving the expression away.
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
        core.OrderChosen(Order::Ascending);
        // Start on 2×3: the third question.
        if (c.timed) {
            // The start shows question 1, and the four ticks bring answer 1, question 2, answer 2
            // and question 3. The step branch gets there with one press and four more.
            core.StartTimedDrill();
            RunToNextTick();
            RunToNextTick();
            RunToNextTick();
            RunToNextTick();
        } else {
            core.Step();
            for (int press = 0; press < 4; ++press)
                core.Step();
        }
        ExpectScreen(c.question);
        if (c.timed)
            RunToNextTick();
        else
            core.Step();
        ExpectScreen(c.answer);
        // Without this the first press of a following step case would go on to question 4 of this
        // drill. A press during a timed drill begins a step drill at its first question.
        core.StartTimedDrill(); // leave step mode for the next case
    }
}

TEST_F(SequencerTest, ReadingOptionIsReadAtEveryQuestionAndReveal) {
    struct Case {
        const char* name;
        bool atQuestion, atReveal;
        Screen answer;
    };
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
        // Starting while the last case's drill still runs goes back to 3×1, so the cases need no
        // clean-up between them.
        core.StartTimedDrill();
        // The question is already on screen, so this setting can only act on the reveal: switched
        // off, it leaves the label as the question wrote it; switched on, it writes the whole
        // line.
        SetReading(c.atReveal);
        RunToNextTick();
        ExpectScreen(c.answer);
    }
}

TEST_F(SequencerTest, ReverseOptionChangedMidDrillChangesTheNextQuestion) {
    core.StartTimedDrill();
    RunToNextTick(); // answer 1
    // Set while answer 1 is showing. The option is read when question 2 comes up, so 3×2 appears
    // as its product, 6, without a new start.
    SetReverse(true);
    RunToNextTick(); // question 2, reversed
    ExpectScreen({u"", u"６", u""});
}

TEST_F(SequencerTest, IntervalChangeTakesEffectFromTheNextQuestion) {
    core.StartTimedDrill(); // １びょうおき
    RunToNextTick();        // answer 1 at 1000
    // Puts the clock at 1500, halfway through the wait that ends at 2000, so a wait restarted by
    // the change would show up as something other than 500.
    RunFor(500);
    core.IntervalChosen(2); // ３びょうおき
    EXPECT_EQ(NextWakeUpIn(), 500) << "the step on screen keeps its interval";

    ASSERT_TRUE(RunToNextTick());
    EXPECT_EQ(Now(), 2000) << "question 2 still comes after the old interval";
    ExpectScreen({u"３×２", u"", u""});
    // The new interval is in force once question 2 is up: its answer comes at 2000 + 3000 = 5000
    // and question 3 at 8000.
    EXPECT_EQ(NextWakeUpIn(), 3000);
    ASSERT_TRUE(RunToNextTick());
    EXPECT_EQ(Now(), 5000);
    ASSERT_TRUE(RunToNextTick());
    EXPECT_EQ(Now(), 8000);
    ExpectScreen({u"３×３", u"", u""});
}

TEST_F(SequencerTest, IntervalChangeDuringTheLastQuestionTimesTheGoodbye) {
    core.StartTimedDrill();
    // Sixteen ticks after question 1 are eight answers and eight more questions, which ends on
    // question 9 at 16 × 1000.
    for (int step = 0; step < 16; ++step)
        RunToNextTick();
    ExpectScreen({u"３×９", u"", u""});
    EXPECT_EQ(Now(), 16000);

    core.IntervalChosen(3); // ４びょうおき
    RunToNextTick();
    EXPECT_EQ(Now(), 17000) << "the last answer still comes after the old interval";
    ExpectScreen({u"３×９", u"２７", u""});
    // The wait that was already running ended at 17000; the next one is 4000 long, which gives
    // 21000.
    RunToNextTick();
    EXPECT_EQ(Now(), 21000) << "the goodbye after the new one";
    EXPECT_EQ(Utf8(window.Text(Label::Reading)), Utf8(ClosingMessage));
}

TEST_F(SequencerTest, EmptyListShowsEmptyLabelsThenTheGoodbye) {
    core.Step(); // something on the labels from before
    ExpectScreen({u"３×１", u"", u""});
    // With no row chosen the drill has no questions. Its start still clears the 3×1 left by the
    // press, the labels stay empty for one interval, and the goodbye ends it.
    ChooseOnlyRow(0); // no row at all
    core.StartTimedDrill();
    ExpectScreen({u"", u"", u""});
    ASSERT_TRUE(RunToNextTick());
    EXPECT_EQ(Now(), 1000);
    ExpectScreen({u"", u"", std::u16string(ClosingMessage)});
    EXPECT_FALSE(window.wakeUp);

    // The same by presses: one for the empty labels, one for the goodbye.
    core.Step();
    ExpectScreen({u"", u"", u""});
    core.Step();
    ExpectScreen({u"", u"", std::u16string(ClosingMessage)});
    // The drill is over: the next press starts it again.
    core.Step();
    ExpectScreen({u"", u"", u""});
    EXPECT_FALSE(window.wakeUp);
}

TEST_F(SequencerTest, AStepDrillBeforeAnyTimedDrillArmsNothing) {
    core.Step();
    // With the press above these make 18, which ends on the answer to question 9.
    for (int press = 0; press < 17; ++press)
        core.Step();
    ExpectScreen({u"３×９", u"２７", u""});
    EXPECT_FALSE(window.wakeUp);
    core.Step();
    EXPECT_EQ(Utf8(window.Text(Label::Reading)), Utf8(ClosingMessage));

    core.StartTimedDrill();
    // The presses did not move the clock, so the first answer is due at 1000.
    EXPECT_EQ(NextWakeUpIn(), 1000);
    ASSERT_TRUE(RunToNextTick());
    EXPECT_EQ(Now(), 1000);
    ExpectScreen({u"３×１", u"３", u""});
}

TEST_F(SequencerTest, TimedDrillDuringAStepDrillStartsAfresh) {
    core.Step();
    core.Step();
    core.Step();      // question 2
    ChooseOnlyRow(5); // read only when a drill starts
    core.StartTimedDrill();
    ExpectScreen({u"５×１", u"", u""});
    EXPECT_EQ(NextWakeUpIn(), 1000) << "timed from its first question";
    const long long started = Now();
    ASSERT_TRUE(RunToNextTick());
    EXPECT_EQ(Now() - started, 1000);
    ExpectScreen({u"５×１", u"５", u""});
}

TEST_F(SequencerTest, StepDrillDuringATimedDrillStopsTheTimer) {
    core.StartTimedDrill();
    RunToNextTick();
    RunToNextTick(); // question 2
    // The press does not go on from question 2: it begins a step drill at 3×1 and takes back the
    // wake-up, so the ten seconds below change nothing.
    core.Step();
    EXPECT_FALSE(window.wakeUp);
    ExpectScreen({u"３×１", u"", u""});
    RunFor(10000);
    ExpectScreen({u"３×１", u"", u""});
    core.Step();
    ExpectScreen({u"３×１", u"３", u""});
}

TEST_F(SequencerTest, TicksWhileIdleChangeNothing) {
    EXPECT_FALSE(window.wakeUp) << "nothing needs waking while no drill runs";
    for (int second = 1; second <= 5; ++second) {
        // The clock is set and the wake-up delivered by hand, because with none asked for
        // RunToNextTick has nothing to run to.
        ui.clock.now = std::chrono::seconds(second);
        core.TimerWakeUp(); // a wake-up the front end had no need to deliver
    }
    ExpectScreen({u"", u"", u""});
    EXPECT_FALSE(window.wakeUp);
}

TEST_F(SequencerTest, OptionsChangedMidDrillWaitForTheNextStart) {
    core.StartTimedDrill();
    ui.SetBox(Box::TimesZero, true);
    core.OrderChosen(Order::Descending);
    ChooseOnlyRow(8);
    RunToNextTick();
    RunToNextTick();
    ExpectScreen({u"３×２", u"", u""});
    // With the two ticks above these make 17, which is the answer to question 9. The facts are
    // still those of row 3 in ascending order.
    for (int step = 0; step < 15; ++step)
        RunToNextTick();
    ExpectScreen({u"３×９", u"２７", u""});
    // The 18th tick is already the goodbye: switching on times zero has not added a tenth question
    // to the running drill.
    RunToNextTick();
    EXPECT_EQ(Utf8(window.Text(Label::Reading)), Utf8(ClosingMessage)) << "nine questions in all";
}

} // namespace
} // namespace kuku::drill
