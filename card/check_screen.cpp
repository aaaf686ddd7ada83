/*
 * Drives one check or practice from opening to close and rebuilds the whole view as events come
 * in. Taps, keys and typed text pass the guards here, move the session on, and end in Update(),
 * which derives the view from the session and a few flags. A change of step goes through
 * Stepped(), which also restarts the minimum showing time. Saving takes two calls: a press on Save
 * hands out a record and holds off further presses, then Saved() closes the screen or SaveFailed()
 * gives the result back.
 */
#include "card/check_screen.h"

#include "base/fact_table.h"
#include "base/full_width.h"
#include "card/check_texts.h"

#include <algorithm>
#include <chrono>

namespace kuku::card {
namespace {

std::u16string Text(CheckText text) {
    return std::u16string(CheckTextOf(text));
}

CheckControl Button(CheckText text, bool shown) {
    CheckControl control;
    control.shown = shown;
    control.text = Text(text);
    control.name = control.text;
    return control;
}

// Empty text hides the control whatever `shown` says, so Update() can pass an empty string for a
// line that does not apply, such as the target of a practice.
CheckControl Line(std::u16string text, bool shown = true) {
    CheckControl control;
    control.shown = shown && !text.empty();
    // The name is copied before the move below, which leaves `text` without a dependable value.
    control.name = text;
    control.text = std::move(text);
    return control;
}

// Relies on Digit0 to Digit9 standing next to each other in ascending order in CheckKey.
std::optional<int> DigitOf(CheckKey key) {
    if (key >= CheckKey::Digit0 && key <= CheckKey::Digit9)
        return int(key) - int(CheckKey::Digit0);
    return std::nullopt;
}

constexpr std::size_t MaxAnswerDigits = 3;

} // namespace

CheckScreen::CheckScreen(const CheckRequest& request, const Clock& clock,
                         const WallClock& wallClock, RandomSource& random)
    : request_(request)
    , clock_(clock)
    , wallClock_(wallClock)
    , random_(random) {
    // Comes last because it reads request_ and random_ and draws the first view, so View() is
    // ready once the constructor returns. A practice has no cell whose order could choose the
    // judge, so it starts alone.
    NewSession(request_.cell ? DefaultJudge(request_.cell->order) : Judge::Alone);
}

// Replaces the session and whatever belonged to the one before. pending_ has to go with it,
// because Save() hands out a pending record again instead of making a new one.
void CheckScreen::NewSession(Judge judge) {
    if (request_.cell)
        session_.emplace(*request_.cell, judge, request_.targets, random_);
    else
        session_.emplace(CheckSession::Practice(request_.practice, judge, random_));
    answer_.clear();
    focusedMiss_ = 0;
    focusOnMiss_ = false;
    pending_.reset();
    saveFailed_ = false;
    Stepped();
}

// A step's screen is up from the moment it is drawn; the next tap counts once it has been seen.
void CheckScreen::Stepped() {
    // Events that leave the step as it is, such as a digit or a frame, call Update() directly. If
    // frames came through here, the wait would restart at each one and a tap on Stop would not get
    // to count.
    shownAt_ = clock_.Now();
    Update();
}

bool CheckScreen::Shown() {
    // The limit itself counts: a tap at 500 ms is taken, one at 499 ms is dropped, not kept for
    // later.
    return clock_.Now() - shownAt_ >= MinStepShown;
}

bool CheckScreen::TooFast() const {
    if (!request_.cell)
        return false;
    const CheckPhase phase = session_->Phase();
    if (phase != CheckPhase::Marking && phase != CheckPhase::Finished)
        return false;
    // Nine facts give a floor of 9 * 300 = 2700 ms: 2699 ms is too fast, 2700 ms is not. With no
    // facts the floor is 0, which no elapsed time falls below.
    return session_->Elapsed(clock_.Now()) <
           FloorPerFact * static_cast<long long>(session_->Asked().size());
}

// The record as it would be kept, without spending the session: the result is worked out from
// it by the card's own rules, so what the screen promises is what the card will show.
std::optional<CheckRecord> CheckScreen::Draft() const {
    if (session_->Phase() != CheckPhase::Marking && session_->Phase() != CheckPhase::Finished)
        return std::nullopt;
    // The date and time of saving are not filled in here, so a draft serves to work out the result
    // and must not be handed out; Save() makes the record to keep.
    CheckRecord record;
    // The missing cell is tested before the judge, so a practice done alone is still recorded as
    // Practice.
    record.mode = !request_.cell                            ? CheckMode::Practice
                  : session_->JudgedBy() == Judge::Listener ? CheckMode::Listener
                                                            : CheckMode::Alone;
    if (request_.cell) {
        record.cell = *request_.cell;
        record.targetTenths = TargetFor(request_.targets, *request_.cell);
    }
    record.durationMs =
        std::chrono::duration_cast<std::chrono::milliseconds>(session_->Elapsed(clock_.Now()))
            .count();
    record.asked = session_->Asked();
    return record;
}

std::optional<CheckRecord> CheckScreen::Press(CheckButton button) {
    // Abandon is refused too while saving: the record is already handed out, and Saved() or
    // SaveFailed() still has to find the session in place.
    if (closed_ || saving_)
        return std::nullopt;
    const Time now = clock_.Now();
    if (button == CheckButton::Abandon) {
        session_->Abandon();
        closed_ = true;
        Update();
        return std::nullopt;
    }
    // Erasing and abandoning are handled before the Shown() test, so they work at once. Erasing is
    // no step and does not restart the wait; the test for an empty answer is needed because
    // pop_back() on an empty string is undefined.
    if (button == CheckButton::PadErase) {
        if (session_->Phase() == CheckPhase::Asking && !answer_.empty()) {
            answer_.pop_back();
            Update();
        }
        return std::nullopt;
    }
    if (!Shown())
        return std::nullopt;
    // Set from what the session answers. On false nothing is redrawn and the wait is not
    // restarted.
    bool stepped = false;
    switch (button) {
    case CheckButton::Start:
        stepped = session_->Start(now);
        break;
    case CheckButton::Stop:
        stepped = session_->Stop(now);
        break;
    case CheckButton::Right:
        stepped = session_->Right(now);
        break;
    case CheckButton::Wrong:
        stepped = session_->Wrong(now);
        break;
    case CheckButton::Next:
        // A wrong answer stays in the field beside the correction until this step, so it is
        // cleared here and not in Submit().
        stepped = session_->Continue();
        if (stepped)
            answer_.clear();
        break;
    case CheckButton::PadEnter:
        Submit();
        return std::nullopt;
    case CheckButton::Save:
        return Save();
    case CheckButton::Again:
        // Starts over with the same judge, and only from a time that was too fast; otherwise the
        // button does nothing.
        if (TooFast()) {
            NewSession(session_->JudgedBy());
            return std::nullopt;
        }
        break;
    case CheckButton::Abandon:
    case CheckButton::PadErase:
        break;
    }
    if (stepped)
        Stepped();
    return std::nullopt;
}

void CheckScreen::Submit() {
    // Key() calls this directly on Enter without going through Press(), so the wait is tested here
    // as well.
    if (!Shown())
        return;
    const AnswerOutcome outcome = session_->Answer(answer_, clock_.Now());
    // Neither outcome is a step: the typed text stays and the child can go on at once. Of the
    // others, Right empties the field for the next question, and the rest leave the answer to be
    // seen.
    if (outcome == AnswerOutcome::NotANumber || outcome == AnswerOutcome::NotAsked)
        return;
    if (outcome == AnswerOutcome::Right)
        answer_.clear();
    Stepped();
}

std::optional<CheckRecord> CheckScreen::Save() {
    const CheckPhase phase = session_->Phase();
    if ((phase != CheckPhase::Marking && phase != CheckPhase::Finished) || TooFast())
        return std::nullopt;
    // The session stays as it is until the store has kept the record, so that a failed save is
    // tried again with the same record: the same id, which the card keeps once however often
    // it arrives.
    if (!pending_) {
        // Saving spends a session, so a copy is spent. session_ keeps its phase, and the result
        // can come back if the store fails.
        CheckSession copy = *session_;
        pending_ = copy.Save(random_, wallClock_.NowMs(), wallClock_.Today());
        if (!pending_)
            return std::nullopt;
    }
    const std::optional<CheckRecord> record = pending_;
    // Set before Stepped(), since Update() reads the flag to choose the Saving step.
    saving_ = true;
    saveFailed_ = false;
    Stepped();
    return record;
}

void CheckScreen::Saved() {
    if (!saving_)
        return;
    saving_ = false;
    // Now the session itself is spent, with the time and date already in the record. The return
    // value is dropped, because the record the store kept is pending_.
    session_->Save(random_, pending_->recordedAtMs, pending_->date);
    closed_ = true;
    Update();
}

void CheckScreen::SaveFailed(std::optional<Refusal> why) {
    if (!saving_)
        return;
    saving_ = false;
    saveFailed_ = true;
    // Update() says RecordsNotSaved for every failed save, so keeping it as the reason too would
    // say it twice. pending_ stays set for the next try.
    saveRefusal_ = why == Refusal::RecordsNotSaved ? std::nullopt : why;
    Stepped();
}

void CheckScreen::PadDigit(int digit) {
    if (closed_ || saving_ || digit < 0 || digit > 9 || session_->Phase() != CheckPhase::Asking ||
        session_->JudgedBy() != Judge::Alone || answer_.size() >= MaxAnswerDigits)
        return;
    // answer_ holds only the plain digits 0 to 9, at most three, though the pad's labels are full
    // width. AnswerTyped() keeps to the same form.
    answer_ += char16_t(u'0' + digit);
    Update();
}

// The text replaces the answer instead of adding to it. Full-width digits become plain ones and
// other characters are skipped without counting towards the limit: 「５a６」 becomes 56, and 1２3４
// becomes 123.
void CheckScreen::AnswerTyped(std::u16string_view text) {
    if (closed_ || saving_ || session_->Phase() != CheckPhase::Asking ||
        session_->JudgedBy() != Judge::Alone)
        return;
    std::u16string digits;
    for (char16_t c : text) {
        if (digits.size() == MaxAnswerDigits)
            break;
        if (c >= u'0' && c <= u'9')
            digits += c;
        else if (c >= u'０' && c <= u'９')
            digits += char16_t(u'0' + (c - u'０'));
    }
    answer_ = digits;
    Update();
}

void CheckScreen::ToggleMiss(std::size_t index) {
    // The session's own ToggleMiss() stands last because it changes a mark; the tests before it
    // must have let the call through first.
    if (closed_ || saving_ || TooFast() || !session_->ToggleMiss(index))
        return;
    focusedMiss_ = index;
    Update();
}

void CheckScreen::MissFocused(std::size_t index) {
    // Keeps focusedMiss_ inside the list. Moving the focus changes no mark, so this is not held
    // off while saving.
    if (index >= session_->Asked().size())
        return;
    focusedMiss_ = index;
    focusOnMiss_ = true;
    Update();
}

void CheckScreen::AloneToggled(bool alone) {
    if (closed_ || session_->Phase() != CheckPhase::Ready)
        return;
    // The judge is given when a session is made, so switching means a new session. That is why it
    // is allowed only before the start, when no marks or time can be lost.
    NewSession(alone ? Judge::Alone : Judge::Listener);
}

void CheckScreen::Frame() {
    Update();
}

// The order of the branches decides who gets a key: first the closed or saving screen, then
// Escape, the child's typing, the walk through the misses, and last the step keys. Held keys are
// dropped only before the step keys, so Backspace and the arrows may repeat.
KeyResult CheckScreen::Key(KeyPress press) {
    const CheckKey key = press.key;
    const bool enterOrSpace = key == CheckKey::Enter || key == CheckKey::Space;
    KeyResult result;
    result.outcome = enterOrSpace ? KeyOutcome::Taken : KeyOutcome::Passed;
    if (closed_ || saving_) {
        // While saving, Escape is taken but does nothing, so the front end's default action cannot
        // close the check before the store answers.
        if (key == CheckKey::Escape && !closed_)
            result.outcome = KeyOutcome::Taken;
        return result;
    }
    const CheckPhase phase = session_->Phase();
    const bool alone = session_->JudgedBy() == Judge::Alone;
    const bool marking = phase == CheckPhase::Marking && !TooFast();
    auto take = [&result] { result.outcome = KeyOutcome::Taken; };

    if (key == CheckKey::Escape) {
        take();
        Press(CheckButton::Abandon);
        return result;
    }
    // Returns for every key, so X, Right or PageDown cannot judge an answer the child is typing.
    // Space is taken without effect, and a held digit is taken but entered once.
    if (phase == CheckPhase::Asking && alone) {
        if (const std::optional<int> digit = DigitOf(key)) {
            take();
            if (!press.repeat)
                PadDigit(*digit);
        } else if (key == CheckKey::Backspace) {
            take();
            Press(CheckButton::PadErase);
        } else if (key == CheckKey::Enter && !press.repeat) {
            Submit();
        }
        return result;
    }
    // The misses of a recitation: the arrows walk the list, Space ticks the one in focus.
    if (marking && !session_->Asked().empty() &&
        (key == CheckKey::Left || key == CheckKey::Right || key == CheckKey::Up ||
         key == CheckKey::Down)) {
        take();
        const std::size_t count = session_->Asked().size();
        // Taken from the view last drawn, so Up and Down follow the rows on screen. In nine
        // columns Down goes from 20 to 29; with nine facts in three columns it stays at 7, since 7
        // + 3 is past the end. Left and Right run on across row ends.
        const std::size_t columns = std::size_t(view_.missColumns);
        std::size_t at = focusedMiss_;
        // The first arrow only brings the focus to the first miss; later ones move it.
        if (!focusOnMiss_)
            at = 0;
        else if (key == CheckKey::Left && at > 0)
            --at;
        else if (key == CheckKey::Right && at + 1 < count)
            ++at;
        else if (key == CheckKey::Up && at >= columns)
            at -= columns;
        else if (key == CheckKey::Down && at + columns < count)
            at += columns;
        focusedMiss_ = at;
        focusOnMiss_ = true;
        Update();
        return result;
    }
    if (press.repeat)
        return result;
    const bool go = enterOrSpace || key == CheckKey::PageDown || key == CheckKey::Right;
    switch (phase) {
    case CheckPhase::Ready:
        if (go) {
            take();
            Press(CheckButton::Start);
        }
        break;
    case CheckPhase::Reciting:
        if (go) {
            take();
            Press(CheckButton::Stop);
        }
        break;
    case CheckPhase::Asking:
        if (go) {
            take();
            Press(CheckButton::Right);
        } else if (key == CheckKey::X) {
            take();
            Press(CheckButton::Wrong);
        }
        break;
    case CheckPhase::ShowingAnswer:
        if (go) {
            take();
            Press(CheckButton::Next);
        }
        break;
    case CheckPhase::Marking:
    case CheckPhase::Finished:
        // Only Enter acts as a button here, not the wider `go`, so the Space or PageDown that
        // stopped a recitation cannot also save it. Enter is already marked as taken at the top.
        if (TooFast()) {
            if (key == CheckKey::Enter)
                Press(CheckButton::Again);
        } else if (key == CheckKey::Enter) {
            // The record has to travel back in the result, or the front end would have nothing to
            // give the store.
            result.record = Press(CheckButton::Save);
        } else if (key == CheckKey::Space && marking && focusOnMiss_) {
            ToggleMiss(focusedMiss_);
        }
        break;
    case CheckPhase::Saved:
    case CheckPhase::Abandoned:
        break;
    }
    return result;
}

// Fills a fresh view from its defaults, so a control not set for this step is hidden and nothing
// lingers from the step before.
void CheckScreen::Update() {
    const CheckSession& session = *session_;
    const CheckPhase phase = session.Phase();
    const bool practice = !request_.cell;
    const bool alone = session.JudgedBy() == Judge::Alone;
    // `practice` must be tested before the cell is read, since a practice has none.
    const bool recited = !alone && !practice && request_.cell->order != CheckOrder::Shuffled;
    const bool tooFast = TooFast();
    const Time now = clock_.Now();

    CheckScreenView view;
    // The flags outrank the phase: while the store is awaited the session is still Marking or
    // Finished and would otherwise show as Result.
    if (closed_)
        view.step = CheckStep::Closed;
    else if (saving_)
        view.step = CheckStep::Saving;
    else if (tooFast)
        view.step = CheckStep::TooFast;
    else {
        switch (phase) {
        case CheckPhase::Ready:
            view.step = CheckStep::Ready;
            break;
        case CheckPhase::Reciting:
            view.step = CheckStep::Reciting;
            break;
        case CheckPhase::Asking:
            view.step = CheckStep::Asking;
            break;
        case CheckPhase::ShowingAnswer:
            view.step = CheckStep::ShowingAnswer;
            break;
        case CheckPhase::Marking:
        case CheckPhase::Finished:
            view.step = CheckStep::Result;
            break;
        case CheckPhase::Saved:
        case CheckPhase::Abandoned:
            view.step = CheckStep::Closed;
            break;
        }
    }
    const CheckStep step = view.step;
    // Saving counts as ended so that the result, the misses and the Save button stay in view,
    // disabled, until the store answers.
    const bool ended = step == CheckStep::Result || step == CheckStep::Saving;
    const bool questioning = step == CheckStep::Asking || step == CheckStep::ShowingAnswer;

    const std::u16string title = session.Title();
    view.windowTitle = title;
    view.title = Line(title);
    view.child = Line(ChildLine(request_.childName, practice));
    const std::u16string target =
        practice ? std::u16string() : TenthsText(TargetFor(request_.targets, *request_.cell));
    view.target = Line(practice ? std::u16string() : TargetLine(target));

    view.alone = Button(CheckText::Alone, true);
    view.alone.enabled = step == CheckStep::Ready;
    view.alone.tip = Text(CheckText::AloneTip);
    view.aloneOn = alone;

    const std::u16string reading = StopwatchText(session.Elapsed(now));
    view.time = Line(reading, !practice);
    view.time.name = Text(CheckText::Time) + u"　" + reading;
    // After a wrong answer the clock runs on only if another question follows. With nine facts,
    // index 7 gives 8 < 9 and runs; index 8 gives 9 < 9 and stands still. A practice shows no time
    // and needs no frames.
    view.running = !practice && (phase == CheckPhase::Reciting || phase == CheckPhase::Asking ||
                                 (phase == CheckPhase::ShowingAnswer &&
                                  session.QuestionIndex() + 1 < int(session.Asked().size())));
    view.keepAwake = phase == CheckPhase::Reciting || phase == CheckPhase::Asking ||
                     phase == CheckPhase::ShowingAnswer;

    // The starting value matters only for Closed, whose hint is replaced by an empty line below.
    CheckText hint = CheckText::Finished;
    switch (step) {
    case CheckStep::Ready:
        hint = recited ? CheckText::ReadyRecited
               : alone ? CheckText::ReadyAlone
                       : CheckText::ReadyListener;
        break;
    case CheckStep::Reciting:
        hint = CheckText::Reciting;
        break;
    case CheckStep::Asking:
        hint = alone ? CheckText::AskingAlone : CheckText::AskingListener;
        break;
    case CheckStep::ShowingAnswer:
        hint = CheckText::ShowingAnswer;
        break;
    case CheckStep::Result:
        hint = phase == CheckPhase::Marking ? CheckText::Marking : CheckText::Finished;
        break;
    case CheckStep::TooFast:
        hint = CheckText::TooFast;
        break;
    case CheckStep::Saving:
        hint = CheckText::Saving;
        break;
    case CheckStep::Closed:
        break;
    }
    view.hint = Line(step == CheckStep::Closed ? std::u16string() : Text(hint));

    if (questioning) {
        const Fact& fact = session.Question();
        view.question = Line(fact.Expression);
        // The text is filled in while the question is still open; only `shown` holds it back, so a
        // front end must test that before drawing or reading it.
        view.correction = Line(Text(CheckText::CorrectionPrefix) + fact.Product,
                               step == CheckStep::ShowingAnswer);
    }
    // True through ShowingAnswer as well: the field and pad stay visible with the wrong answer,
    // but only Asking enables them.
    const bool typing = alone && questioning;
    view.answer.shown = typing;
    view.answer.enabled = step == CheckStep::Asking;
    view.answer.text = answer_;
    view.answer.name = Text(CheckText::Answer);
    for (int digit = 0; digit <= 9; ++digit) {
        CheckControl& key = view.padDigits[std::size_t(digit)];
        key.shown = typing;
        key.enabled = step == CheckStep::Asking;
        key.text = FullWidthNumber(digit);
        key.name = key.text;
    }
    view.padErase = Button(CheckText::Erase, typing);
    view.padErase.enabled = step == CheckStep::Asking;
    view.padEnter = Button(CheckText::Enter, typing);
    view.padEnter.enabled = step == CheckStep::Asking;

    const bool judging = !alone && step == CheckStep::Asking;
    view.right = Button(CheckText::Right, judging);
    view.right.name = Text(CheckText::RightName);
    view.right.tip = Text(CheckText::RightTip);
    view.wrong = Button(CheckText::Wrong, judging);
    view.wrong.name = Text(CheckText::WrongName);
    view.wrong.tip = Text(CheckText::WrongTip);

    const bool marking = phase == CheckPhase::Marking && ended;
    view.misses.shown = marking;
    view.misses.enabled = step == CheckStep::Result;
    view.misses.name = Text(CheckText::Misses);
    // Nine facts or fewer stand in rows of three, more in rows of nine. Key() steps by this
    // number, so the drawn list must use it too.
    view.missColumns = session.Asked().size() > 9 ? 9 : 3;
    for (const AskedFact& asked : session.Asked())
        view.missList.push_back(
            {asked.fact, Facts()[asked.fact.row][asked.fact.times].Expression, !asked.right});

    view.next = Button(CheckText::Next, step == CheckStep::ShowingAnswer);
    view.start = Button(CheckText::Start, step == CheckStep::Ready);
    view.start.enabled = !session.Asked().empty();
    view.stop = Button(CheckText::Stop, step == CheckStep::Reciting);
    view.save = Button(CheckText::Save, ended);
    view.save.enabled = step == CheckStep::Result;
    view.again = Button(CheckText::Again, step == CheckStep::TooFast);
    view.abandon = Button(CheckText::Abandon, step != CheckStep::Closed);
    view.abandon.enabled = step != CheckStep::Saving;

    if (ended || tooFast) {
        // In these steps the phase is Marking or Finished, for which Draft() gives a record; the
        // tests for an empty one are only a fallback.
        const std::optional<CheckRecord> draft = Draft();
        const int missed = draft ? int(std::count_if(draft->asked.begin(), draft->asked.end(),
                                                     [](const AskedFact& a) { return !a.right; }))
                                 : 0;
        if (tooFast) {
            view.result = Line(TooFastLine(reading));
        } else if (practice) {
            view.result = Line(PracticeResultLine(missed));
        } else if (draft) {
            // Set only for a check that was not too fast, so `stamped` keeps its default false for
            // a practice or a rejected time. A time equal to the target counts as within it in the
            // line below.
            view.stamped = Passed(*draft);
            view.result =
                Line(CheckResultLine(missed, reading, target,
                                     DurationTenths(*draft) <= draft->targetTenths, view.stamped));
        }
    }

    // saveRefusal_ is read only while saveFailed_ is set, so Save() need clear just the flag to
    // take the message away.
    if (saveFailed_ && step == CheckStep::Result) {
        std::u16string said = std::u16string(RefusalText(Refusal::RecordsNotSaved)) + u"。";
        if (saveRefusal_)
            said += std::u16string(RefusalText(*saveRefusal_)) + u"。";
        view.message = Line(said + Text(CheckText::SaveAgain));
        view.messageIsError = true;
    }

    view.focusedMiss = focusedMiss_;
    if (typing)
        view.focus = CheckFocus::Answer;
    else if (marking && focusOnMiss_)
        view.focus = CheckFocus::Miss;
    else
        view.focus = CheckFocus::Screen;
    // View() returns a reference to this same object, so a front end holding it sees the new
    // state, but pointers into its old strings or list must not be kept across events.
    view_ = std::move(view);
}

} // namespace kuku::card
