// The check screen on a hand-moved clock, as the adult and the child meet it: whose check it is
// and its target before はじめ, taps too quick to be steps, a time no one recites in, the result in
// words before anything is kept, the keys, practice without a stopwatch, the screen kept awake
// while the check runs, and a save the store refused, tried again.

#include "card/check_screen.h"
#include "tests/card/seeded_random.h"
#include "tests/support/hand_clock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace kuku::card {
namespace {

using namespace std::chrono_literals;
using test_support::HandClock;
using test_support::SeededRandom;

// The wall clock stands still however far the hand clock is moved, so a test can compare the date
// and time in a record with plain literals. How long a step lasted comes from the hand clock
// alone.
class FixedWallClock : public WallClock {
public:
    // Read as milliseconds since the Unix epoch, this is 05:46:40 UTC on 16 December 2026, the
    // date Today gives. Change the two together, or a record's time and date will disagree.
    std::int64_t NowMs() const override { return 1'797'400'000'000; }
    LocalDate Today() const override { return {2026, 12, 16}; }
};

// Targets stay at the request's defaults. The result lines further down count on a default of
// １２.０びょう for the descending row of seven, so a new default has to be carried into those texts.
CheckRequest CellRequest(CardCell cell) {
    CheckRequest request;
    request.child = ChildId{1, 2};
    request.childName = u"たろう";
    request.cell = cell;
    return request;
}

// Leaves the cell unset and fills the practice facts instead, which is what turns the screen into
// a practice. The list is taken by value and moved in, so a braced list at the call is not copied
// twice.
CheckRequest PracticeRequest(std::vector<FactId> facts) {
    CheckRequest request;
    request.child = ChildId{1, 2};
    request.childName = u"はなこ";
    request.practice = std::move(facts);
    return request;
}

// The order also decides how the check opens: a descending row starts with the alone switch off
// and is recited against the watch, while a shuffled row starts with it on and asks question by
// question.
constexpr CardCell SevenDown{7, CheckOrder::Descending};
constexpr CardCell SevenShuffled{7, CheckOrder::Shuffled};

// One screen on its own hand clock, opened at a moment well past the clock's origin.
class CheckScreenTest : public ::testing::Test {
protected:
    // Can be called again within one test: emplace destroys the earlier screen and builds a new
    // one, so the loops below start each case from Ready. The clock is set first so that the new
    // screen opens at 100 s, but random_ runs on from where the last case left it.
    void Open(const CheckRequest& request) {
        clock_.now = 100s;
        screen_.emplace(request, clock_, wall_, random_);
    }
    // The clock moves before the frame, so the screen sees the new time at once. A long wait is
    // one jump with a single frame at its end, not a run of small ones.
    void Wait(Time time) {
        clock_.now += time;
        screen_->Frame();
    }
    // A value in the result is a record handed over to be stored; other presses give nothing. The
    // test then plays the store and answers with Saved or SaveFailed.
    std::optional<CheckRecord> Tap(CheckButton button) { return screen_->Press(button); }
    KeyResult Key(CheckKey key, bool repeat = false) { return screen_->Key({key, repeat}); }
    // Gives a reference to the screen's view, so a test that compares before with after has to
    // copy the part it wants to keep.
    const CheckScreenView& View() const { return screen_->View(); }
    // The product asked now, typed on the pad.
    void TypeRight() {
        // Relies on the question having one full-width digit at index 0 and another at index 2,
        // with the sign between them. For ７×８ the differences from ０ are 7 and 8, the product is
        // 56, and the pad gets 5 and then 6.
        const std::u16string& question = View().question.text;
        const int product = (question[0] - u'０') * (question[2] - u'０');
        for (char c : std::to_string(product))
            screen_->PadDigit(c - '0');
    }
    // A recitation of the cell from はじめ, each step shown long enough, taking `recited`.
    void Recite(Time recited) {
        // Lets the opening hold pass, or はじめ would be ignored. For the same reason `recited` must
        // be at least MinStepShown, or おわり is ignored and the watch runs on. The last wait lies
        // outside the measured time and lets a test save straight away.
        Wait(1s);
        Tap(CheckButton::Start);
        Wait(recited);
        Tap(CheckButton::Stop);
        Wait(1s);
    }

    HandClock clock_;
    FixedWallClock wall_;
    SeededRandom random_{7};
    // Declared last so that it is destroyed first, since the screen is built on the clocks and the
    // random source above. It is optional because the request is not known until Open.
    std::optional<CheckScreen> screen_;
};

TEST_F(CheckScreenTest, BeforeTheStartShowsWhoseCheckItIsTheCellAndItsTarget) {
    CheckRequest request = CellRequest(SevenDown);
    // Targets are in tenths of a second, so 95 reads ９.５びょう. The cell is descending, so this is
    // the target that applies.
    request.targets.descendingTenths = 95;
    Open(request);
    EXPECT_EQ(View().step, CheckStep::Ready);
    EXPECT_EQ(View().title.text, u"７のだん　さがり");
    EXPECT_TRUE(View().child.shown);
    EXPECT_EQ(View().child.text, u"たろうの　けんてい");
    EXPECT_TRUE(View().target.shown);
    EXPECT_EQ(View().target.text, u"めやす　９.５びょう");
    EXPECT_TRUE(View().start.shown);
    EXPECT_EQ(View().start.text, u"はじめ");
    EXPECT_EQ(View().hint.text, u"「はじめ」を　おしたら、みないで　となえてね");
    EXPECT_FALSE(View().keepAwake);
    EXPECT_FALSE(View().result.shown);
}

// Taps 120 ms apart on the one place where はじめ, おわり and きろくする follow each other.
TEST_F(CheckScreenTest, QuickTapsAreNotSteps) {
    Open(CellRequest(SevenDown));
    Wait(1s);
    EXPECT_FALSE(Tap(CheckButton::Start)); // no record from はじめ
    EXPECT_EQ(View().step, CheckStep::Reciting);
    Wait(120ms);
    Tap(CheckButton::Stop);
    EXPECT_EQ(View().step, CheckStep::Reciting) << "おわり 120 ms after はじめ stopped the watch";
    Wait(120ms);
    EXPECT_FALSE(Tap(CheckButton::Save));
    EXPECT_EQ(View().step, CheckStep::Reciting);
    // Just under the figure, then on it.
    Wait(MinStepShown - 240ms - 1ms);
    // The waits since はじめ add up to 120 + 120 + (MinStepShown - 241) ms, one millisecond short of
    // the hold. The next millisecond reaches it exactly and the tap counts, so the bound is
    // inclusive and the ignored taps did not start the hold over.
    Tap(CheckButton::Stop);
    EXPECT_EQ(View().step, CheckStep::Reciting);
    Wait(1ms);
    Tap(CheckButton::Stop);
    // Only leaving the recitation is checked here. Whether so short a time is kept is for the
    // floor to decide, which has its own test.
    EXPECT_NE(View().step, CheckStep::Reciting);
}

TEST_F(CheckScreenTest, AStartTapRightAfterTheScreenOpensIsNotAStep) {
    Open(CellRequest(SevenDown));
    // Opening the screen starts a hold just as a step does, and 100 ms falls inside it.
    Wait(100ms);
    Tap(CheckButton::Start);
    EXPECT_EQ(View().step, CheckStep::Ready);
}

// A double Enter or Space at each step goes one step only.
TEST_F(CheckScreenTest, ADoubledKeyGoesOneStep) {
    for (CheckKey key : {CheckKey::Enter, CheckKey::Space}) {
        SCOPED_TRACE(int(key));
        Open(CellRequest(SevenDown));
        Wait(1s);
        EXPECT_EQ(Key(key).outcome, KeyOutcome::Taken);
        Wait(80ms);
        EXPECT_EQ(Key(key).outcome, KeyOutcome::Taken);
        EXPECT_EQ(View().step, CheckStep::Reciting);
        // Five seconds is above the floor for nine facts, so the next key ends in Result and not
        // in TooFast.
        Wait(5s);
        Key(key);
        Wait(80ms);
        EXPECT_FALSE(Key(key).record) << "the second key saved at once";
        EXPECT_EQ(View().step, CheckStep::Result);
    }
}

TEST_F(CheckScreenTest, AHeldKeyIsNoStep) {
    Open(CellRequest(SevenDown));
    Wait(1s);
    // The wait has already cleared the opening hold, so it is the repeat flag alone that stops the
    // step. The key still counts as Taken.
    EXPECT_EQ(Key(CheckKey::Space, true).outcome, KeyOutcome::Taken);
    EXPECT_EQ(View().step, CheckStep::Ready);
}

TEST_F(CheckScreenTest, ARecitationUnderTheFloorIsNotKeptAndCanBeDoneAgain) {
    // The floor grows with the number of facts, and a row has nine. A time equal to the floor is
    // kept; 100 ms less is refused.
    const Time floor = FloorPerFact * 9;
    struct Case {
        Time recited;
        bool tooFast;
    };
    for (const Case c :
         {Case{1300ms, true}, Case{floor - 100ms, true}, Case{floor, false}, Case{6800ms, false}}) {
        SCOPED_TRACE(c.recited.count());
        Open(CellRequest(SevenDown));
        Recite(c.recited);
        EXPECT_EQ(View().step, c.tooFast ? CheckStep::TooFast : CheckStep::Result);
        EXPECT_EQ(View().save.shown, !c.tooFast);
        EXPECT_EQ(View().again.shown, c.tooFast);
        EXPECT_EQ(View().misses.shown, !c.tooFast);
        if (!c.tooFast)
            continue;
        EXPECT_FALSE(View().stamped);
        EXPECT_EQ(View().result.text,
                  StopwatchText(c.recited) +
                      u"は　はやすぎて、となえた　じかんに　なりません。きろくは　しません");
        EXPECT_FALSE(Tap(CheckButton::Save));
        // もういちど goes back to Ready with the watch at zero and hands over no record, so the refused
        // time leaves nothing behind.
        EXPECT_FALSE(Key(CheckKey::Enter).record);
        EXPECT_EQ(View().step, CheckStep::Ready) << "Enter is もういちど";
        EXPECT_EQ(View().time.text, u"０.０びょう");
    }
}

TEST_F(CheckScreenTest, TheResultIsSaidInWordsBeforeAnythingIsKept) {
    struct Case {
        const char* name;
        Time recited;
        std::vector<std::size_t> missed;
        std::u16string line;
        bool stamped;
    };
    // The target is judged on whole tenths, cut and not rounded, so the words and the stamp agree
    // with the time shown. 12099 ms reads 12.0 and is still in time; 12100 ms reads 12.1 and is
    // late. A single miss withholds the stamp even when the time is good.
    const Case cases[] = {
        {"clean and in time",
         6800ms,
         {},
         u"まちがい　なし。６.８びょうで、めやすの　１２.０びょう　いない。はなまる！",
         true},
        {"on the target",
         12099ms,
         {},
         u"まちがい　なし。１２.０びょうで、めやすの　１２.０びょう　いない。はなまる！",
         true},
        {"too slow",
         12100ms,
         {},
         u"まちがい　なし。１２.１びょうで、めやすの　１２.０びょうより　おそい。はなまるは　まだ",
         false},
        {"a miss",
         6800ms,
         {3},
         u"まちがい　１こ。６.８びょうで、めやすの　１２.０びょう　いない。はなまるは　まだ",
         false},
        {"two misses, slow",
         20s,
         {0, 8},
         u"まちがい　２こ。２０.０びょうで、めやすの　１２.０びょうより　おそい。はなまるは　まだ",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Open(CellRequest(SevenDown));
        Recite(c.recited);
        for (std::size_t index : c.missed)
            screen_->ToggleMiss(index);
        EXPECT_TRUE(View().result.shown);
        EXPECT_EQ(View().result.text, c.line);
        EXPECT_EQ(View().stamped, c.stamped);
        EXPECT_TRUE(View().save.shown);
        // What the screen promised is what the card will see in the record.
        const std::optional<CheckRecord> record = Tap(CheckButton::Save);
        ASSERT_TRUE(record);
        EXPECT_EQ(Passed(*record), c.stamped);
    }
}

TEST_F(CheckScreenTest, UntickingAMissTakesItBackFromTheResult) {
    Open(CellRequest(SevenDown));
    // Well within the default target, so the ticks alone decide the stamp.
    Recite(5s);
    screen_->ToggleMiss(2);
    screen_->ToggleMiss(2);
    EXPECT_TRUE(View().stamped);
    EXPECT_FALSE(View().missList[2].missed);
}

TEST_F(CheckScreenTest, AloneTheResultFollowsTheLastAnswer) {
    Open(CellRequest(SevenShuffled));
    EXPECT_TRUE(View().aloneOn);
    Wait(1s);
    Tap(CheckButton::Start);
    for (int i = 0; i < 9; ++i) {
        Wait(1s);
        EXPECT_EQ(View().focus, CheckFocus::Answer);
        if (i == 4) { // a wrong answer: the right one shown until つぎへ
            // No product in the row of seven is 0, so this answer is wrong whichever fact the
            // shuffle puts fifth.
            screen_->PadDigit(0);
            Tap(CheckButton::PadEnter);
            EXPECT_EQ(View().step, CheckStep::ShowingAnswer);
            EXPECT_TRUE(View().correction.shown);
            Wait(1s);
            // つぎへ moves on to the next fact and does not ask the missed one again, so nine rounds
            // still end the check, with no おわり pressed.
            Tap(CheckButton::Next);
            continue;
        }
        TypeRight();
        EXPECT_EQ(Key(CheckKey::Enter).outcome, KeyOutcome::Taken);
    }
    EXPECT_EQ(View().step, CheckStep::Result);
    EXPECT_FALSE(View().misses.shown) << "typed answers need no ticks";
    EXPECT_EQ(View().result.text.substr(0, 8), u"まちがい　１こ。");
    EXPECT_FALSE(View().stamped);
}

TEST_F(CheckScreenTest, AnAnswerSubmittedTooSoonAfterTheQuestionWaits) {
    Open(CellRequest(SevenShuffled));
    Wait(1s);
    Tap(CheckButton::Start);
    Wait(1s);
    TypeRight();
    Tap(CheckButton::PadEnter);
    // A copy, not a reference, because the view will show another question by the last line.
    const std::u16string second = View().question.text;
    Wait(100ms);
    // The hold stops an answer from being submitted, not from being typed: these digits go in only
    // 100 ms after the question appeared.
    TypeRight();
    Tap(CheckButton::PadEnter);
    EXPECT_EQ(View().question.text, second);
    EXPECT_FALSE(View().answer.text.empty()) << "the answer waits in its field";
    Wait(MinStepShown);
    // Nothing is typed again. The answer left in the field is the one submitted now.
    Tap(CheckButton::PadEnter);
    EXPECT_NE(View().question.text, second);
}

TEST_F(CheckScreenTest, TheChildsKeysTypeEraseAndAnswer) {
    Open(CellRequest(SevenShuffled));
    Wait(1s);
    Key(CheckKey::Enter);
    Wait(1s);
    EXPECT_EQ(Key(CheckKey::Digit4).outcome, KeyOutcome::Taken);
    Key(CheckKey::Digit2);
    Key(CheckKey::Digit1);
    Key(CheckKey::Digit9);
    EXPECT_EQ(View().answer.text, u"421") << "three digits at most";
    Key(CheckKey::Backspace);
    EXPECT_EQ(View().answer.text, u"42");
    EXPECT_EQ(Key(CheckKey::Space).outcome, KeyOutcome::Taken);
    EXPECT_EQ(View().step, CheckStep::Asking) << "Space is no answer";
    // Text typed into the field replaces what was there, 42 here. Full-width digits become plain
    // ones and the x is dropped, leaving 56.
    screen_->AnswerTyped(u"５６x");
    EXPECT_EQ(View().answer.text, u"56");
    // A key the check has no use for is Passed, unlike Space above, which is Taken although it
    // does nothing.
    EXPECT_EQ(Key(CheckKey::Other).outcome, KeyOutcome::Passed);
}

TEST_F(CheckScreenTest, TheListenersKeys) {
    CheckRequest request = CellRequest(SevenShuffled);
    Open(request);
    // With the switch off, someone listens and marks each answer, so ○ and × take the place of the
    // answer field.
    screen_->AloneToggled(false);
    EXPECT_FALSE(View().aloneOn);
    EXPECT_EQ(View().hint.text, u"「はじめ」で　もんだいが　でます。○か　×を　おしてね");
    Wait(1s);
    Key(CheckKey::PageDown);
    EXPECT_TRUE(View().right.shown);
    EXPECT_EQ(View().right.tip, u"あってる（スペース、エンター）");
    for (int i = 0; i < 9; ++i) {
        Wait(600ms);
        // Ｘ marks the first answer wrong and Space marks the other eight right, which gives the
        // one miss counted below.
        Key(i == 0 ? CheckKey::X : CheckKey::Space);
    }
    EXPECT_EQ(View().step, CheckStep::Result);
    EXPECT_EQ(View().result.text.substr(0, 8), u"まちがい　１こ。");
    EXPECT_EQ(Key(CheckKey::Space).outcome, KeyOutcome::Taken);
    EXPECT_EQ(View().step, CheckStep::Result) << "Space does not save";
    // No time has passed since the ninth mark, so an Enter meant as one more ○ cannot save the
    // result. Once MinStepShown has gone by, the same key saves.
    EXPECT_FALSE(Key(CheckKey::Enter).record) << "the result not yet seen";
    Wait(MinStepShown);
    EXPECT_TRUE(Key(CheckKey::Enter).record);
}

TEST_F(CheckScreenTest, TheArrowsWalkTheMissesAndSpaceTicksOne) {
    Open(CellRequest(CardCell{AllRows, CheckOrder::Ascending}));
    Recite(60s);
    EXPECT_EQ(View().missColumns, 9);
    EXPECT_EQ(View().focus, CheckFocus::Screen);
    Key(CheckKey::Right); // into the list, on its first fact
    Key(CheckKey::Down);
    Key(CheckKey::Right);
    EXPECT_EQ(View().focus, CheckFocus::Miss);
    // Right enters at 0, Down adds a row of nine to make 9, and Right makes 10. The way back goes
    // from 10 up to 1, stays at 1, then left to 0.
    EXPECT_EQ(View().focusedMiss, 10u);
    Key(CheckKey::Space);
    EXPECT_TRUE(View().missList[10].missed);
    Key(CheckKey::Up);
    Key(CheckKey::Up); // stays on the top row
    Key(CheckKey::Left);
    EXPECT_EQ(View().focusedMiss, 0u);
    screen_->MissFocused(80);
    Key(CheckKey::Right);
    Key(CheckKey::Down);
    EXPECT_EQ(View().focusedMiss, 80u) << "the last stays the last";
}

TEST_F(CheckScreenTest, EnterAndSpaceNeverLeaveTheCheck) {
    Open(CellRequest(SevenDown));
    Recite(6s);
    Wait(1s);
    KeyResult saved = Key(CheckKey::Enter);
    ASSERT_TRUE(saved.record);
    EXPECT_EQ(View().step, CheckStep::Saving);
    for (CheckKey key : {CheckKey::Enter, CheckKey::Space}) {
        EXPECT_EQ(Key(key).outcome, KeyOutcome::Taken);
        // While the save is under way the keys are swallowed and give no second record. After
        // closing, Enter is still Taken.
        EXPECT_FALSE(Key(key).record);
    }
    screen_->Saved();
    EXPECT_EQ(View().step, CheckStep::Closed);
    EXPECT_EQ(Key(CheckKey::Enter).outcome, KeyOutcome::Taken);
}

TEST_F(CheckScreenTest, EscapeIsAbandon) {
    Open(CellRequest(SevenDown));
    Wait(1s);
    Tap(CheckButton::Start);
    // Pressed with no wait after はじめ: giving up is not held back as the steps are.
    EXPECT_EQ(Key(CheckKey::Escape).outcome, KeyOutcome::Taken);
    EXPECT_EQ(View().step, CheckStep::Closed);
    EXPECT_FALSE(View().keepAwake);
    EXPECT_FALSE(Tap(CheckButton::Save));
}

TEST_F(CheckScreenTest, PracticeShowsNoStopwatchAndNoTarget) {
    Open(PracticeRequest({{7, 8}, {6, 7}, {9, 6}}));
    EXPECT_EQ(View().title.text, u"にがてを　れんしゅう");
    EXPECT_EQ(View().child.text, u"はなこの　れんしゅう");
    EXPECT_FALSE(View().time.shown);
    EXPECT_FALSE(View().target.shown);
    Wait(1s);
    Tap(CheckButton::Start);
    EXPECT_FALSE(View().time.shown);
    EXPECT_FALSE(View().running);
    // Awake and running are separate flags: practice has no stopwatch to run, yet the screen must
    // not go dark while questions are asked.
    EXPECT_TRUE(View().keepAwake);
    for (int i = 0; i < 3; ++i) {
        Wait(1s);
        TypeRight();
        Tap(CheckButton::PadEnter);
    }
    EXPECT_EQ(View().step, CheckStep::Result);
    EXPECT_FALSE(View().time.shown);
    EXPECT_EQ(View().result.text, u"まちがい　なし。れんしゅう　おしまい");
    EXPECT_FALSE(View().stamped);
    Wait(1s);
    // Practice is handed over as a record too, although it has neither a time nor a stamp.
    EXPECT_TRUE(Tap(CheckButton::Save));
}

TEST_F(CheckScreenTest, TheScreenStaysAwakeFromTheStartToTheEnd) {
    Open(CellRequest(SevenDown));
    EXPECT_FALSE(View().keepAwake);
    Wait(1s);
    Tap(CheckButton::Start);
    EXPECT_TRUE(View().keepAwake);
    EXPECT_TRUE(View().running);
    Wait(40s); // nobody touches the screen
    EXPECT_TRUE(View().keepAwake);
    EXPECT_EQ(View().time.text, u"４０.０びょう");
    EXPECT_EQ(View().time.name, u"じかん　４０.０びょう");
    // Stopping ends both flags at once, so the screen may sleep while the result is being read.
    Tap(CheckButton::Stop);
    EXPECT_FALSE(View().keepAwake);
    EXPECT_FALSE(View().running);
}

TEST_F(CheckScreenTest, AFailedSaveStaysOpenSaysSoAndIsTriedAgainWithTheSameRecord) {
    Open(CellRequest(SevenDown));
    Recite(6s);
    const std::optional<CheckRecord> first = Tap(CheckButton::Save);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->recordedAtMs, 1'797'400'000'000);
    EXPECT_EQ(first->date, (LocalDate{2026, 12, 16}));
    EXPECT_EQ(View().step, CheckStep::Saving);
    EXPECT_FALSE(View().save.enabled);
    EXPECT_FALSE(View().abandon.enabled);
    // Saving waits for the store's answer. Until Saved or SaveFailed is called, a press gives
    // nothing.
    EXPECT_FALSE(Tap(CheckButton::Save)) << "one record at a time";
    screen_->SaveFailed();
    EXPECT_EQ(View().step, CheckStep::Result);
    EXPECT_TRUE(View().message.shown);
    EXPECT_TRUE(View().messageIsError);
    EXPECT_EQ(View().message.text,
              u"きろくを　ほぞんできませんでした。もういちど　「きろくする」を　おしてね");
    EXPECT_TRUE(View().result.shown);
    Wait(1s);
    const std::optional<CheckRecord> second = Tap(CheckButton::Save);
    ASSERT_TRUE(second);
    // The second that passed after the failure must not get into the record: the retry hands over
    // one equal to the first.
    EXPECT_EQ(*second, *first);
    EXPECT_FALSE(View().message.shown);
    // Refused for a reason the card knows (the child removed in another window meanwhile): said.
    screen_->SaveFailed(Refusal::NoSuchChild);
    // The reason is put between the same two sentences as before, so the adult reads both why it
    // failed and what to press.
    EXPECT_EQ(View().message.text, u"きろくを　ほぞんできませんでした。その　なまえの　こは　"
                                   u"いません。もういちど　「きろくする」を　おしてね");
    Wait(1s);
    ASSERT_TRUE(Tap(CheckButton::Save));
    screen_->Saved();
    EXPECT_EQ(View().step, CheckStep::Closed);
}

TEST_F(CheckScreenTest, TheAloneSwitchIsForTheReadyScreenOnly) {
    Open(CellRequest(SevenDown));
    EXPECT_FALSE(View().aloneOn);
    EXPECT_TRUE(View().alone.enabled);
    screen_->AloneToggled(true);
    EXPECT_EQ(View().hint.text, u"「はじめ」で　もんだいが　でます。こたえを　いれてね");
    Wait(1s);
    Tap(CheckButton::Start);
    EXPECT_FALSE(View().alone.enabled);
    // Once the check has started the switch is ignored, not just drawn disabled, so the way of
    // answering cannot change halfway.
    screen_->AloneToggled(false);
    EXPECT_TRUE(View().aloneOn);
    EXPECT_TRUE(View().answer.shown);
    for (const CheckControl& key : View().padDigits)
        EXPECT_TRUE(key.shown);
}

} // namespace
} // namespace kuku::card
