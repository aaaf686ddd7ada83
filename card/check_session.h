#pragma once

#include "base/clock.h"
#include "base/fact_table.h"
#include "base/random_source.h"
#include "card/card_book.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kuku::card {

// Who judges the answers.
enum class Judge {
    Listener, // an adult listens: おわり then ticks the misses, or ○ / × per バラ question
    Alone,    // the child types each answer
};

// A listener for あがり and さがり, which are recited; alone for バラ, which needs no adult.
Judge DefaultJudge(CheckOrder order);

enum class CheckPhase {
    Ready,         // the title shown, はじめ awaited
    Reciting,      // a listener's あがり or さがり: the stopwatch runs until おわり
    Marking,       // the listener ticks the facts said wrong, then saves
    Asking,        // a question shown, for ○ / × or for the child's answer
    ShowingAnswer, // alone, after a wrong answer: the right one until the child goes on
    Finished,      // the last answer given; saves
    Saved,
    Abandoned, // やめる: nothing is recorded
};

enum class AnswerOutcome { Right, Wrong, NotANumber, NotAsked };

// One check (けんてい) or practice, from はじめ to its record. Events come from the window's
// buttons with the time the front end's clock read at the tap; an event that does not fit the
// phase is refused (false) and changes nothing, so a double tap cannot skip a question. The time
// is the difference of the readings at the start and at the stop, never counted ticks, so a
// stalled front end cannot stretch or shrink it.
class CheckSession {
public:
    // A check of a card cell; バラ's order is drawn from `random` here. A cell that is not on the
    // card (IsCardCell) gives a check that never starts.
    CheckSession(CardCell cell, Judge judge, const Targets& targets, RandomSource& random);
    // にがてを　れんしゅう: `facts` (PracticeFacts) in a shuffled order, no stamp and no time kept;
    // facts off the card and repeats are left out.
    static CheckSession Practice(const std::vector<FactId>& facts, Judge judge,
                                 RandomSource& random);

    std::u16string Title() const; // 「７のだん　さがり」, 「にがてを　れんしゅう」
    CheckPhase Phase() const { return phase_; }
    Judge JudgedBy() const { return judge_; }
    // Every fact in the order it is asked or recited, with its mark so far.
    const std::vector<AskedFact>& Asked() const { return asked_; }
    // The fact asked now (Asking, ShowingAnswer): its expression, and its product to show after a
    // wrong answer.
    const Fact& Question() const;
    int QuestionIndex() const { return current_; }
    Time Elapsed(Time now) const;

    bool Start(Time now);               // はじめ
    bool Stop(Time now);                // おわり
    bool ToggleMiss(std::size_t index); // a recited fact said wrong, or not after all
    bool Right(Time now);               // ○
    bool Wrong(Time now);               // ×
    AnswerOutcome Answer(std::u16string_view digits, Time now);
    bool Continue(); // on from the right answer shown
    void Abandon();  // やめる
    // The record to hand to Record (card_book.h), once; recordedAtMs and today come from the
    // front end's wall clock and calendar.
    std::optional<CheckRecord> Save(RandomSource& random, std::int64_t recordedAtMs,
                                    LocalDate today);

private:
    CheckSession(std::vector<FactId> facts, CheckMode mode, Judge judge);
    bool Recited() const;
    void Mark(bool right, Time now);
    // The listener's ○ or × for the question shown: false when none is being asked.
    bool Judged(bool right, Time now);

    std::vector<AskedFact> asked_;
    CheckMode mode_;
    Judge judge_;
    CardCell cell_;
    int targetTenths_ = 0;
    CheckPhase phase_ = CheckPhase::Ready;
    int current_ = 0;
    Time start_{};
    Time stop_{};
};

// The stopwatch as the window shows it, cut (not rounded) to tenths, in the window's full-width
// digits: u"６.８びょう" under a minute, u"１:２５.０" from a minute on.
std::u16string StopwatchText(Time elapsed);
// A best time kept in tenths, in the same words.
std::u16string TenthsText(int tenths);

} // namespace kuku::card
