// A check from はじめ to its record in each way it can run: a listener for a recited row, a
// listener for バラ, the child alone, practice, and やめる; the stopwatch's time taken from two
// readings of a hand-moved clock.

#include "card/check_session.h"
#include "tests/card/seeded_random.h"
#include "tests/support/hand_clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>

namespace kuku::card {
namespace {

using namespace std::chrono_literals;
using test_support::HandClock;
using test_support::SeededRandom;

// Save takes the time and the date as arguments, so a record can be compared with these two values
// exactly, whatever day the test runs.
constexpr LocalDate Today{2026, 12, 16};
constexpr std::int64_t NowUtcMs = 1'797'400'000'000;

// Keeps the order of asking and drops the marks, so a session's questions and a record's can be
// compared with the same list of facts.
std::vector<FactId> FactsOf(const std::vector<AskedFact>& asked) {
    std::vector<FactId> facts;
    for (const AskedFact& a : asked)
        facts.push_back(a.fact);
    return facts;
}

// Orders by row, then by times within the row. The list is taken by value, so the caller's copy
// keeps its asked order.
std::vector<FactId> Sorted(std::vector<FactId> facts) {
    std::sort(facts.begin(), facts.end(), [](FactId a, FactId b) {
        return std::pair(a.row, a.times) < std::pair(b.row, b.times);
    });
    return facts;
}

// The mark at index i belongs to the question asked at position i, not to the fact i+1 of the row.
// The two differ for a descending or shuffled cell.
std::vector<bool> Marks(const CheckRecord& record) {
    std::vector<bool> marks;
    for (const AskedFact& a : record.asked)
        marks.push_back(a.right);
    return marks;
}

// Each test gets a new fixture, so clock and random start the same in all of them. Within a test
// that loops over cases both carry on from case to case, so the tests depend on differences
// between readings and not on the reading itself.
class CheckSessionTest : public ::testing::Test {
protected:
    HandClock clock;
    // Must stay declared above book: members are initialized in order of declaration, and book's
    // initializer already draws on this source.
    SeededRandom random{25};
    Targets targets;
    CardBook book = AddChild(CardBook{}, u"たろう", random, 1'800'000'000'000).Value();

    // The clock started well away from zero, so no test passes by reading the time since zero.
    void SetUp() override { clock.now = 1234s; }
};

// Takes a recited row through its phases in order, Reciting, Marking, Saved, and tries calls out
// of turn on the way. Each of those must be refused without disturbing the record checked at the
// end.
TEST_F(CheckSessionTest, ListenerRecitedRow) {
    struct Case {
        CardCell cell;
        std::u16string title;
        std::vector<FactId> order;
    };
    const Case cases[] = {
        {{7, CheckOrder::Ascending},
         u"７のだん　あがり",
         {{7, 1}, {7, 2}, {7, 3}, {7, 4}, {7, 5}, {7, 6}, {7, 7}, {7, 8}, {7, 9}}},
        {{7, CheckOrder::Descending},
         u"７のだん　さがり",
         {{7, 9}, {7, 8}, {7, 7}, {7, 6}, {7, 5}, {7, 4}, {7, 3}, {7, 2}, {7, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.cell.order == CheckOrder::Ascending ? "あがり" : "さがり"));
        EXPECT_EQ(DefaultJudge(c.cell.order), Judge::Listener);
        CheckSession check(c.cell, Judge::Listener, targets, random);
        EXPECT_EQ(check.Title(), c.title);
        EXPECT_EQ(FactsOf(check.Asked()), c.order);
        // There is nothing to stop before Start, and facts can be ticked as missed once the
        // reciting has stopped, not earlier.
        EXPECT_FALSE(check.Stop(clock.now));
        EXPECT_FALSE(check.ToggleMiss(0));

        ASSERT_TRUE(check.Start(clock.now));
        EXPECT_EQ(check.Phase(), CheckPhase::Reciting);
        // 3250 ms reads as 3.2, not 3.3, because the text is cut to tenths and not rounded.
        clock.now += 3250ms;
        EXPECT_EQ(StopwatchText(check.Elapsed(clock.now)), u"３.２びょう");
        // A recited row is judged as a whole afterwards, so neither a listener's judgement nor a
        // typed answer is taken while the child recites.
        EXPECT_FALSE(check.Right(clock.now));
        EXPECT_EQ(check.Answer(u"7", clock.now), AnswerOutcome::NotAsked);
        clock.now += 3589ms;
        ASSERT_TRUE(check.Stop(clock.now));
        // The second Stop comes with a later time. It must not replace the first one, or the
        // duration below would be 7839 and not 3250 + 3589 = 6839.
        EXPECT_FALSE(check.Stop(clock.now + 1s));
        clock.now += 5s; // the listener takes time to tick; the stopwatch has stopped
        EXPECT_EQ(StopwatchText(check.Elapsed(clock.now)), u"６.８びょう");

        EXPECT_EQ(check.Phase(), CheckPhase::Marking);
        EXPECT_TRUE(check.ToggleMiss(2));
        EXPECT_TRUE(check.ToggleMiss(5));
        EXPECT_TRUE(check.ToggleMiss(5)); // ticked by mistake, then unticked
        // Nine facts have the indexes 0 to 8, so 9 is the first one out of range and is refused.
        EXPECT_FALSE(check.ToggleMiss(9));

        const std::optional<CheckRecord> record = check.Save(random, NowUtcMs, Today);
        ASSERT_TRUE(record);
        EXPECT_EQ(check.Phase(), CheckPhase::Saved);
        // A check gives its record once. A second Save returns nothing, so the same check cannot
        // be entered twice.
        EXPECT_FALSE(check.Save(random, NowUtcMs, Today));
        EXPECT_EQ(record->mode, CheckMode::Listener);
        EXPECT_EQ(record->cell, c.cell);
        EXPECT_EQ(record->durationMs, 6839);
        EXPECT_EQ(record->targetTenths, TargetFor(targets, c.cell));
        EXPECT_EQ(record->recordedAtMs, NowUtcMs);
        EXPECT_EQ(record->date, Today);
        EXPECT_EQ(FactsOf(record->asked), c.order);
        // Index 2 is the one miss left, since index 5 was ticked and then unticked. It stands for
        // 7×3 in the ascending case and for 7×7 in the descending one.
        const std::vector<bool> marks = {true, true, false, true, true, true, true, true, true};
        EXPECT_EQ(Marks(*record), marks);
        // A record with a miss in it is still accepted into the book; it just does not count as a
        // pass.
        EXPECT_TRUE(Record(book, *record).Ok());
        EXPECT_FALSE(Passed(*record));
    }
}

// Nine rows of nine facts make 81. Marking is left without a single tick, which means that all
// were right, so Save may follow Stop directly.
TEST_F(CheckSessionTest, ListenerWholeTableNothingTickedPasses) {
    CheckSession check({AllRows, CheckOrder::Ascending}, Judge::Listener, targets, random);
    EXPECT_EQ(check.Title(), u"ぜんぶ　あがり");
    EXPECT_EQ(check.Asked().size(), 81u);
    check.Start(clock.now);
    clock.now += 84'950ms;
    check.Stop(clock.now);
    // 84,950 ms is 1 minute 24.95 seconds. Cutting gives 24.9, where rounding would have given
    // 25.0.
    EXPECT_EQ(StopwatchText(check.Elapsed(clock.now)), u"１:２４.９");
    const std::optional<CheckRecord> record = check.Save(random, NowUtcMs, Today);
    ASSERT_TRUE(record);
    EXPECT_TRUE(Passed(*record));
}

// The default judge for a shuffled cell is the child alone, but a listener may be chosen too.
// Facts are then asked and judged one at a time, with no Reciting or Marking phase.
TEST_F(CheckSessionTest, ListenerShuffledRightAndWrong) {
    const CardCell cell{4, CheckOrder::Shuffled};
    EXPECT_EQ(DefaultJudge(cell.order), Judge::Alone);
    CheckSession check(cell, Judge::Listener, targets, random);
    // Equal once sorted means that each fact of the row is asked exactly once, none lost or
    // doubled.
    EXPECT_EQ(Sorted(FactsOf(check.Asked())), CellFacts(cell));
    // A shuffle may by chance leave the row in order. The fixed seed makes the outcome repeatable,
    // but a change to the seed, or to the draws made before this point, gives another shuffle.
    EXPECT_NE(FactsOf(check.Asked()), CellFacts(cell));

    ASSERT_TRUE(check.Start(clock.now));
    // A check asked fact by fact ends with its last judgement, so there is no stopping it by hand.
    EXPECT_FALSE(check.Stop(clock.now));
    const std::vector<bool> judged = {true, false, true, true, true, true, false, true, true};
    for (std::size_t i = 0; i < judged.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(check.Phase(), CheckPhase::Asking);
        // Read before the judgement below, which moves the session on to the next question.
        const FactId fact = check.Asked()[i].fact;
        // The factors are shown in full-width digits, counted up from u'０'. One character is
        // enough for each, as both lie between 1 and 9: 4 and 7 give ４×７.
        EXPECT_EQ(check.Question().Expression, std::u16string(1, char16_t(u'０' + fact.row)) +
                                                   u"×" +
                                                   std::u16string(1, char16_t(u'０' + fact.times)));
        clock.now += 1100ms;
        EXPECT_TRUE(judged[i] ? check.Right(clock.now) : check.Wrong(clock.now));
    }
    EXPECT_EQ(check.Phase(), CheckPhase::Finished);
    EXPECT_FALSE(check.Right(clock.now));
    // The clock stopped at the ninth judgement, 9 × 1100 = 9900 ms after the start. The ten
    // seconds that pass before saving must not be counted.
    clock.now += 10s;
    EXPECT_EQ(StopwatchText(check.Elapsed(clock.now)), u"９.９びょう");
    const std::optional<CheckRecord> record = check.Save(random, NowUtcMs, Today);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->durationMs, 9900);
    EXPECT_EQ(Marks(*record), judged);
    EXPECT_TRUE(IsValidRecord(*record));
}

// The order comes from the source passed in and nothing else, which is what makes the other
// shuffle tests repeatable.
TEST_F(CheckSessionTest, ShuffleFollowsTheRandomSource) {
    const CardCell cell{9, CheckOrder::Shuffled};
    // Two separate sources with one seed are needed: asking a single source twice would go on with
    // its later draws and not repeat the first ones.
    SeededRandom a(1), sameAsA(1), b(2);
    const auto order = [&](RandomSource& source) {
        // The session is a temporary that ends with this statement, so the facts are copied out
        // into a new vector here.
        return FactsOf(CheckSession(cell, Judge::Alone, targets, source).Asked());
    };
    EXPECT_EQ(order(a), order(sameAsA));
    EXPECT_NE(order(a), order(b));
}

// Types eleven entries for nine questions. The two that are not numbers leave the question
// standing, and the two wrong ones hold the session in ShowingAnswer until Continue is called.
TEST_F(CheckSessionTest, AloneWrongAnswerShowsTheRightOne) {
    const CardCell cell{3, CheckOrder::Ascending};
    CheckSession check(cell, Judge::Alone, targets, random);
    ASSERT_TRUE(check.Start(clock.now));
    // With the child alone nobody else judges, so Right is refused even while a question is being
    // asked.
    EXPECT_FALSE(check.Right(clock.now));

    struct Step {
        std::u16string typed;
        AnswerOutcome outcome;
    };
    // The empty text and 9a both fall on the third question, which ９ then answers. 13 is given for
    // 3×4 and 12345 for 3×9. ASCII and full-width digits count alike.
    const Step steps[] = {
        {u"3", AnswerOutcome::Right},     {u"６", AnswerOutcome::Right},
        {u"", AnswerOutcome::NotANumber}, {u"9a", AnswerOutcome::NotANumber},
        {u"９", AnswerOutcome::Right},    {u"13", AnswerOutcome::Wrong},
        {u"15", AnswerOutcome::Right},    {u"１８", AnswerOutcome::Right},
        {u"21", AnswerOutcome::Right},    {u"24", AnswerOutcome::Right},
        {u"12345", AnswerOutcome::Wrong},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(step.typed.begin(), step.typed.end()));
        clock.now += 1s;
        const int before = check.QuestionIndex();
        ASSERT_EQ(check.Answer(step.typed, clock.now), step.outcome);
        if (step.outcome != AnswerOutcome::Wrong)
            continue;
        EXPECT_EQ(check.Phase(), CheckPhase::ShowingAnswer);
        EXPECT_EQ(check.QuestionIndex(), before);
        // The two wrong answers come at index 3, where 3×4 is 12, and at index 8, where 3×9 is 27.
        EXPECT_EQ(check.Question().Product, before == 3 ? u"１２" : u"２７");
        // Typing the right product while it is on show is not taken as an answer, so the mark for
        // this fact stays wrong.
        EXPECT_EQ(check.Answer(u"12", clock.now), AnswerOutcome::NotAsked);
        clock.now += 2s; // the right answer stays up as long as the child needs
        EXPECT_TRUE(check.Continue());
    }
    // After the last question it is Continue that finishes the check. The 2 seconds spent looking
    // at that last product come after the final answer and stay out of the duration.
    EXPECT_EQ(check.Phase(), CheckPhase::Finished);
    const std::optional<CheckRecord> record = check.Save(random, NowUtcMs, Today);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->mode, CheckMode::Alone);
    // From はじめ to the last answer: 11 answers a second apart and one right answer shown.
    EXPECT_EQ(record->durationMs, 13000);
    const std::vector<bool> marks = {true, true, true, false, true, true, true, true, false};
    EXPECT_EQ(Marks(*record), marks);
    EXPECT_TRUE(IsValidRecord(*record));
    EXPECT_FALSE(Passed(*record));
}

// Practice asks a given list of facts, which may span several rows, and asks them one at a time
// with either judge. The list here is already sorted, so it can be compared with Sorted as it is.
TEST_F(CheckSessionTest, PracticeOfTheMissedFacts) {
    const std::vector<FactId> missed = {{3, 4}, {6, 7}, {7, 8}, {8, 6}};
    for (Judge judge : {Judge::Listener, Judge::Alone}) {
        SCOPED_TRACE(judge == Judge::Listener ? "listener" : "alone");
        CheckSession check = CheckSession::Practice(missed, judge, random);
        EXPECT_EQ(check.Title(), u"にがてを　れんしゅう");
        EXPECT_EQ(Sorted(FactsOf(check.Asked())), missed);
        check.Start(clock.now);
        for (std::size_t i = 0; i < missed.size(); ++i) {
            clock.now += 2s;
            const FactId fact = check.Asked()[i].fact;
            // The typed answer is built digit by digit behind a leading zero, so 3×4 goes in as
            // 012 and 8×6 as 048. The zero must not make it wrong.
            if (judge == Judge::Listener)
                check.Right(clock.now);
            else
                check.Answer(std::u16string(u"0") + char16_t(u'0' + fact.row * fact.times / 10) +
                                 char16_t(u'0' + fact.row * fact.times % 10),
                             clock.now);
        }
        const std::optional<CheckRecord> record = check.Save(random, NowUtcMs, Today);
        ASSERT_TRUE(record);
        EXPECT_EQ(record->mode, CheckMode::Practice);
        // Practice has no target time, and so does not count as a pass even with all marks right.
        EXPECT_EQ(record->targetTenths, 0);
        EXPECT_EQ(Marks(*record), std::vector<bool>(missed.size(), true));
        EXPECT_TRUE(IsValidRecord(*record));
        EXPECT_FALSE(Passed(*record));
    }
    // With no facts there is nothing to ask, and Start refuses.
    EXPECT_FALSE(CheckSession::Practice({}, Judge::Alone, random).Start(clock.now));
    // A repeated fact is asked once, and facts with a factor outside 1 to 9 are dropped. Of these
    // five only 7×3 is left, so the shuffle cannot affect the comparison.
    const CheckSession odd =
        CheckSession::Practice({{7, 3}, {0, 5}, {7, 3}, {10, 1}, {3, 0}}, Judge::Alone, random);
    EXPECT_EQ(FactsOf(odd.Asked()), (std::vector<FactId>{{7, 3}}));
}

// Gives up at a different point in each case, up to the one where all is answered and only saving
// is left. None of them may yield a record afterwards.
TEST_F(CheckSessionTest, AbandonRecordsNothing) {
    struct Case {
        const char* what;
        CardCell cell;
        Judge judge;
        // The first event is Start. One more stops the reciting; four on a shuffled cell mean
        // three judgements out of nine; ten for the child alone mean all nine answers.
        int events; // taken before やめる
    };
    const Case cases[] = {
        {"before はじめ", {2, CheckOrder::Ascending}, Judge::Listener, 0},
        {"while reciting", {2, CheckOrder::Ascending}, Judge::Listener, 1},
        {"while ticking", {2, CheckOrder::Ascending}, Judge::Listener, 2},
        {"mid バラ", {2, CheckOrder::Shuffled}, Judge::Listener, 4},
        {"alone, all answered", {2, CheckOrder::Descending}, Judge::Alone, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CheckSession check(c.cell, c.judge, targets, random);
        for (int i = 0; i < c.events; ++i) {
            clock.now += 1s;
            // The phase is looked at before the judge, because a listener's recited row needs Stop
            // where a listener's shuffled one needs Right. The child alone types 0, which is wrong
            // for each fact of the row, so Continue has to follow each answer.
            if (i == 0)
                check.Start(clock.now);
            else if (check.Phase() == CheckPhase::Reciting)
                check.Stop(clock.now);
            else if (c.judge == Judge::Listener)
                check.Right(clock.now);
            else if (check.Answer(u"0", clock.now) == AnswerOutcome::Wrong)
                check.Continue();
        }
        check.Abandon();
        EXPECT_EQ(check.Phase(), CheckPhase::Abandoned);
        EXPECT_FALSE(check.Start(clock.now));
        EXPECT_FALSE(check.Save(random, NowUtcMs, Today));
    }
}

// Tenths are cut, so 59,999 ms stays at 59.9 and does not become 60.0. From 60,000 ms on the text
// has minutes, with the seconds padded to two digits: 605,430 ms is 10 minutes 5.43 seconds, shown
// as １０:０５.４. A negative time reads as zero.
TEST(StopwatchText, CutToTenths) {
    struct Case {
        Time elapsed;
        std::u16string text;
    };
    const Case cases[] = {
        {0ms, u"０.０びょう"},        {99ms, u"０.０びょう"},       {6899ms, u"６.８びょう"},
        {10'000ms, u"１０.０びょう"}, {59'999ms, u"５９.９びょう"}, {60'000ms, u"１:００.０"},
        {85'000ms, u"１:２５.０"},    {605'430ms, u"１０:０５.４"}, {-5ms, u"０.０びょう"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.elapsed.count());
        EXPECT_EQ(StopwatchText(c.elapsed), c.text);
    }
}

// Whole tenths get the same text as a measured time: 850 tenths are 85 seconds, which passes the
// minute and reads １:２５.０.
TEST(StopwatchText, BestTimesInTenths) {
    struct Case {
        int tenths;
        std::u16string text;
    };
    const Case cases[] = {{81, u"８.１びょう"}, {850, u"１:２５.０"}, {0, u"０.０びょう"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tenths);
        EXPECT_EQ(TenthsText(c.tenths), c.text);
    }
}

} // namespace
} // namespace kuku::card
