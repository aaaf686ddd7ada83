/*
 * Runs one timed check or practice of multiplication facts as a state machine whose phase decides
 * which events are accepted. Start leads to Reciting when a listener hears a cell in order, then
 * through Stop to Marking; otherwise it leads to Asking, where Judged or Answer marks the current
 * fact and Continue moves to the next one or to Finished. The marks, the position and the two
 * clock readings are shared, so the event methods test the phase before touching them. Save turns
 * a marked or finished session into a record. The last functions write times as text for display.
 */
#include "card/check_session.h"

#include <algorithm>
#include <chrono>
#include <utility>

namespace kuku::card {
namespace {

// Works from the back: each step swaps the last open place with one of the first i, itself
// included, so a filled place is not touched again. Lists of none or one draw nothing from random.
void Shuffle(std::vector<FactId>& facts, RandomSource& random) {
    // Fisher–Yates; the modulo's bias over at most 81 places is far below anything a child sees.
    for (std::size_t i = facts.size(); i > 1; --i)
        std::swap(facts[i - 1], facts[random.Next() % i]);
}

std::vector<FactId> AskingOrder(CardCell cell, RandomSource& random) {
    std::vector<FactId> facts = CellFacts(cell);
    if (cell.order == CheckOrder::Shuffled)
        Shuffle(facts, random);
    return facts;
}

// The value of an answer in ASCII or full-width digits, or -1.
int AnswerValue(std::u16string_view digits) {
    // More than three characters count as 1000, above the largest product 81, so a long entry is
    // judged wrong and the sum below stays small. Three digits with a leading zero, such as ０５６,
    // still give 56.
    if (digits.empty() || digits.size() > 3)
        return digits.empty() ? -1 : 1000;
    int value = 0;
    for (char16_t c : digits) {
        if (c >= u'0' && c <= u'9')
            value = value * 10 + (c - u'0');
        else if (c >= u'０' && c <= u'９')
            value = value * 10 + (c - u'０');
        else
            return -1;
    }
    return value;
}

} // namespace

Judge DefaultJudge(CheckOrder order) {
    return order == CheckOrder::Shuffled ? Judge::Alone : Judge::Listener;
}

CheckSession::CheckSession(std::vector<FactId> facts, CheckMode mode, Judge judge)
    : mode_(mode)
    , judge_(judge) {
    // Facts start out as right, so after a recitation only the misses need ticking.
    for (FactId fact : facts)
        asked_.push_back({fact, true});
}

CheckSession::CheckSession(CardCell cell, Judge judge, const Targets& targets, RandomSource& random)
    : CheckSession(AskingOrder(cell, random),
                   judge == Judge::Listener ? CheckMode::Listener : CheckMode::Alone, judge) {
    cell_ = cell;
    targetTenths_ = TargetFor(targets, cell);
}

CheckSession CheckSession::Practice(const std::vector<FactId>& facts, Judge judge,
                                    RandomSource& random) {
    // The list comes from the front end; a fact off the card or asked twice would make a record
    // that Record refuses, after the child had done the work.
    std::vector<FactId> shuffled;
    for (FactId fact : facts)
        if (fact.row >= 1 && fact.row <= 9 && fact.times >= 1 && fact.times <= 9 &&
            std::find(shuffled.begin(), shuffled.end(), fact) == shuffled.end())
            shuffled.push_back(fact);
    Shuffle(shuffled, random);
    return CheckSession(std::move(shuffled), CheckMode::Practice, judge);
}

std::u16string CheckSession::Title() const {
    return mode_ == CheckMode::Practice ? u"にがてを　れんしゅう" : CellTitle(cell_);
}

// A cell in order that the child answers alone is not recited: it goes question by question, as a
// shuffled one does.
bool CheckSession::Recited() const {
    return judge_ == Judge::Listener && mode_ != CheckMode::Practice &&
           cell_.order != CheckOrder::Shuffled;
}

const Fact& CheckSession::Question() const {
    // A reference has to be returned even when there are no facts, so the table's first entry
    // stands in.
    if (asked_.empty())
        return Facts()[0][0];
    const FactId fact = asked_[std::min<std::size_t>(current_, asked_.size() - 1)].fact;
    return Facts()[fact.row][fact.times];
}

Time CheckSession::Elapsed(Time now) const {
    switch (phase_) {
    case CheckPhase::Ready:
    case CheckPhase::Abandoned:
        return Time{};
    case CheckPhase::Reciting:
    case CheckPhase::Asking:
        return now - start_;
    case CheckPhase::ShowingAnswer:
        // After a wrong last answer Mark has already set stop_, so reading the correction costs no
        // time. After an earlier miss the stopwatch runs on.
        return current_ + 1 == int(asked_.size()) ? stop_ - start_ : now - start_;
    case CheckPhase::Marking:
    case CheckPhase::Finished:
    case CheckPhase::Saved:
        return stop_ - start_;
    }
    return Time{};
}

bool CheckSession::Start(Time now) {
    // Without facts the session never reaches Asking, which is why Mark and Answer can index
    // asked_ without a size check.
    if (phase_ != CheckPhase::Ready || asked_.empty())
        return false;
    start_ = now;
    phase_ = Recited() ? CheckPhase::Reciting : CheckPhase::Asking;
    return true;
}

bool CheckSession::Stop(Time now) {
    if (phase_ != CheckPhase::Reciting)
        return false;
    stop_ = now;
    phase_ = CheckPhase::Marking;
    return true;
}

bool CheckSession::ToggleMiss(std::size_t index) {
    if (phase_ != CheckPhase::Marking || index >= asked_.size())
        return false;
    asked_[index].right = !asked_[index].right;
    return true;
}

void CheckSession::Mark(bool right, Time now) {
    asked_[current_].right = right;
    // Question by question there is no Stop event: marking the last fact takes the stop reading,
    // with nine facts at current_ 8.
    if (current_ + 1 == int(asked_.size()))
        stop_ = now;
}

bool CheckSession::Judged(bool right, Time now) {
    if (phase_ != CheckPhase::Asking || judge_ != Judge::Listener)
        return false;
    // Mark comes first, because Continue moves current_ to the next fact.
    Mark(right, now);
    Continue();
    return true;
}

bool CheckSession::Right(Time now) {
    return Judged(true, now);
}

bool CheckSession::Wrong(Time now) {
    return Judged(false, now);
}

AnswerOutcome CheckSession::Answer(std::u16string_view digits, Time now) {
    if (phase_ != CheckPhase::Asking || judge_ != Judge::Alone)
        return AnswerOutcome::NotAsked;
    const int value = AnswerValue(digits);
    // Phase and mark stay as they were, so the child can type again.
    if (value < 0)
        return AnswerOutcome::NotANumber;
    const FactId fact = asked_[current_].fact;
    const bool right = value == fact.row * fact.times;
    // A wrong mark is final: Continue later goes on without asking this fact again.
    Mark(right, now);
    if (right) {
        Continue();
        return AnswerOutcome::Right;
    }
    phase_ = CheckPhase::ShowingAnswer;
    return AnswerOutcome::Wrong;
}

bool CheckSession::Continue() {
    if (phase_ != CheckPhase::Asking && phase_ != CheckPhase::ShowingAnswer)
        return false;
    if (current_ + 1 == int(asked_.size())) {
        phase_ = CheckPhase::Finished;
    } else {
        ++current_;
        phase_ = CheckPhase::Asking;
    }
    return true;
}

void CheckSession::Abandon() {
    // A saved session stays Saved, since its record has already been handed out.
    if (phase_ != CheckPhase::Saved)
        phase_ = CheckPhase::Abandoned;
}

std::optional<CheckRecord> CheckSession::Save(RandomSource& random, std::int64_t recordedAtMs,
                                              LocalDate today) {
    if (phase_ != CheckPhase::Marking && phase_ != CheckPhase::Finished)
        return std::nullopt;
    CheckRecord record;
    record.id = NewCheckId(random);
    record.mode = mode_;
    // A practice belongs to no cell, so its record keeps the defaults for cell and target.
    if (mode_ != CheckMode::Practice) {
        record.cell = cell_;
        record.targetTenths = targetTenths_;
    }
    record.recordedAtMs = recordedAtMs;
    record.date = today;
    record.durationMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(stop_ - start_).count();
    record.asked = asked_;
    // From here a second Save returns nullopt, so one session yields one record.
    phase_ = CheckPhase::Saved;
    return record;
}

std::u16string TenthsText(int tenths) {
    return StopwatchText(std::chrono::milliseconds(std::int64_t(tenths) * 100));
}

std::u16string StopwatchText(Time elapsed) {
    // Integer division does the cutting: 6890 ms gives 68 tenths, shown as ６.８びょう. A negative time
    // counts as 0.
    const long long tenths = std::max<long long>(
        0, std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count() / 100);
    const long long seconds = tenths / 10;
    std::u16string text;
    // 85040 ms gives 850 tenths and so 85 seconds, written １:２５.０ without びょう.
    if (seconds < 60) {
        text = FullWidthNumber(seconds);
    } else {
        text = FullWidthNumber(seconds / 60);
        text += u':';
        text += FullWidthNumber(seconds % 60, 2);
    }
    text += u'.';
    text += FullWidthNumber(tenths % 10);
    if (seconds < 60)
        text += u"びょう";
    return text;
}

} // namespace kuku::card
