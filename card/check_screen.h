#pragma once

// The check screen: one check (けんてい) of a card cell, or the practice of the にがて facts, as a
// value the front ends draw. The card screen opens it with a CheckRequest (whose check, of what,
// against which targets); from then on every tap, key and typed answer reaches it as a value, and
// it answers with the whole screen (CheckScreenView): every text, every control's state, the
// message, the focus and whether the screen must stay awake. A front end keeps no text, rule,
// key or phase of its own: it draws View() after each event, and while View().running it calls
// Frame() at each frame so that the stopwatch reads the clock again.
//
// A CheckSession (check_session.h) keeps the marks and the time; this screen adds what makes its
// result trustworthy: a tap counts only once the step before it has been on screen for
// MinStepShown, a recitation faster than FloorPerFact a fact is not stamped, and the result is
// said in words before anything is saved. Saving hands a CheckRecord back to the front end, which
// passes it to the card screen; the store's answer comes back as Saved() or SaveFailed(), and
// until then the check stays on screen.

#include "base/clock.h"
#include "base/random_source.h"
#include "card/card_book.h"
#include "card/check_request.h"
#include "card/check_session.h"

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kuku::card {

// A tap is a step only once the screen of the step before has been up this long: long enough for
// an adult to see that はじめ started the stopwatch before おわり stops it. Buttons that follow
// one another in one place (はじめ, おわり, きろくする) cannot then be run through by a double
// tap, a bouncing key or a double Space.
constexpr std::chrono::milliseconds MinStepShown{500};

// The fastest anyone recites one fact. Children who are quick at the whole table say ぜんぶ in
// about 35 s, some 0.4 s a fact; below 0.3 s a fact nobody has said the facts at all, and the time
// is a mistaken tap, so it is not stamped (a row of nine under 2.7 s, ぜんぶ under 24.3 s).
constexpr std::chrono::milliseconds FloorPerFact{300};

// The wall clock and calendar of the device, read when a check is saved: its record carries
// when and on which day it was done.
class WallClock {
public:
    virtual ~WallClock() = default;
    virtual std::int64_t NowMs() const = 0; // UTC milliseconds since 1970
    virtual LocalDate Today() const = 0;    // the device's calendar day
};

// The buttons of the check screen.
enum class CheckButton {
    Start,   // はじめ
    Stop,    // おわり
    Right,   // ○
    Wrong,   // ×
    Next,    // つぎへ, on from the right answer shown
    Save,    // きろくする
    Again,   // もういちど, after a time too fast to be a recitation
    Abandon, // やめる
    PadErase,
    PadEnter, // こたえる
};

// The keys the check takes. A front end maps its own key codes to these and hands on every key
// press while the check is open; the screen says whether it took the key.
enum class CheckKey {
    Enter,
    Space,
    Backspace,
    Escape,
    Left,
    Right,
    Up,
    Down,
    PageDown,
    X,
    Digit0,
    Digit1,
    Digit2,
    Digit3,
    Digit4,
    Digit5,
    Digit6,
    Digit7,
    Digit8,
    Digit9,
    Other,
};

struct KeyPress {
    CheckKey key = CheckKey::Other;
    bool repeat = false; // held down: the system's repeat, never a step
    friend bool operator==(const KeyPress&, const KeyPress&) = default;
};

// What a front end does with a key beyond drawing the view again.
enum class KeyOutcome {
    Taken,  // the check took it: the front end stops it there (no default action, no bubbling)
    Passed, // not the check's (Tab, a shortcut of the system): the front end's default applies
};

struct KeyResult {
    KeyOutcome outcome = KeyOutcome::Passed;
    std::optional<CheckRecord> record; // an Enter that saved: as Press(CheckButton::Save) gives
};

// A control as drawn: whether it is there at all, whether it may be used, what it says, and what
// an assistive tool reads for it, state included.
struct CheckControl {
    bool shown = false;
    bool enabled = true;
    std::u16string text;
    std::u16string name; // the accessible name
    std::u16string tip;  // a tooltip, with the keys that press it
    friend bool operator==(const CheckControl&, const CheckControl&) = default;
};

// A fact of the recitation, to tick when it was said wrong.
struct CheckMiss {
    FactId fact;
    std::u16string text; // 「７×８」
    bool missed = false;
    friend bool operator==(const CheckMiss&, const CheckMiss&) = default;
};

enum class CheckFocus {
    Screen, // the check itself: the step keys work from anywhere on it
    Answer, // the answer field, while the child types
    Miss,   // one of the misses (CheckScreenView::focusedMiss)
};

enum class CheckStep {
    Ready,         // whose check, of what, its target; はじめ awaited
    Reciting,      // the stopwatch runs until おわり
    Asking,        // a question, for ○ / × or the child's answer
    ShowingAnswer, // after a wrong answer typed alone: the right one, until つぎへ
    Result,        // the result in words; the misses to tick after a recitation; きろくする
    TooFast,       // a time no one recites in: not kept, もういちど offered
    Saving,        // handed to the store, its answer awaited
    Closed,        // saved, or やめる: the front end closes the check
};

struct CheckScreenView {
    CheckStep step = CheckStep::Ready;
    std::u16string windowTitle;
    CheckControl title;  // check-title: the cell, 「７のだん　さがり」
    CheckControl child;  // check-child: whose check it is
    CheckControl target; // check-target: めやす, for a check (not for practice)
    CheckControl alone;  // check-alone: ひとりで, a switch while Ready
    bool aloneOn = false;
    CheckControl time; // check-time: the stopwatch, never for practice
    CheckControl hint; // check-hint: what to do now
    CheckControl question;
    CheckControl correction;                // the right answer after a wrong one
    CheckControl answer;                    // check-answer: the typed digits in `text`
    std::array<CheckControl, 10> padDigits; // check-pad-0 .. check-pad-9, shown with the field
    CheckControl padErase;
    CheckControl padEnter;
    CheckControl right;  // ○
    CheckControl wrong;  // ×
    CheckControl misses; // the list of facts to tick (its legend in `name`)
    std::vector<CheckMiss> missList;
    int missColumns = 3; // the arrows move through the list in rows of this many
    CheckControl next;
    CheckControl start;
    CheckControl stop;
    CheckControl save;
    CheckControl again;
    CheckControl abandon;
    // check-result: the result in words before anything is kept: what was missed, the time
    // against めやす, whether it earns はなまる.
    CheckControl result;
    bool stamped = false; // the result earns はなまる
    // check-message: a message in view; an error is read out at once (role=alert), others
    // politely.
    CheckControl message;
    bool messageIsError = false;
    CheckFocus focus = CheckFocus::Screen;
    std::size_t focusedMiss = 0;
    bool keepAwake = false; // from はじめ to the end of the check: the screen must not sleep
    bool running = false;   // the stopwatch runs: call Frame() at each frame
    friend bool operator==(const CheckScreenView&, const CheckScreenView&) = default;
};

class CheckScreen {
public:
    // The screen shows the request's child, cell and target; a listener for あがり and さがり,
    // alone for バラ and practice. The clock is read at every event; the wall clock when saving;
    // バラ's order and the record's id are drawn from `random`. All three must outlive the screen.
    CheckScreen(const CheckRequest& request, const Clock& clock, const WallClock& wallClock,
                RandomSource& random);

    const CheckScreenView& View() const { return view_; }

    // A tap on a button. Save gives the record to hand to the card screen (then Saved() or
    // SaveFailed() with the store's answer); every other tap gives none.
    std::optional<CheckRecord> Press(CheckButton button);
    void PadDigit(int digit); // a digit key of the pad, 0 to 9
    // A key anywhere on the check. Enter and Space are always taken: they never leave the check.
    KeyResult Key(KeyPress key);
    // The answer field's text as the child left it (an input method's digits, a paste): only
    // digits are kept, at most three.
    void AnswerTyped(std::u16string_view text);
    void ToggleMiss(std::size_t index);
    // The focus moved onto a miss by the front end's own means (Tab, a tap).
    void MissFocused(std::size_t index);
    void AloneToggled(bool alone);
    // The store's answer to the record Save gave.
    void Saved();
    // `why` is the store's or the card's refusal, said after the failure itself.
    void SaveFailed(std::optional<Refusal> why = std::nullopt);
    // A frame while View().running: the stopwatch reads the clock again.
    void Frame();

private:
    void NewSession(Judge judge);
    bool Shown(); // the step on screen has been up for MinStepShown
    void Stepped();
    std::optional<CheckRecord> Save();
    void Submit();
    void Update();
    std::optional<CheckRecord> Draft() const;
    bool TooFast() const;

    CheckRequest request_;
    const Clock& clock_;
    const WallClock& wallClock_;
    RandomSource& random_;
    std::optional<CheckSession> session_;
    Time shownAt_{};
    std::u16string answer_;
    std::size_t focusedMiss_ = 0;
    bool focusOnMiss_ = false;
    std::optional<CheckRecord> pending_; // handed to the store, kept until it answers
    bool saving_ = false;
    bool saveFailed_ = false;
    std::optional<Refusal> saveRefusal_;
    bool closed_ = false;
    CheckScreenView view_;
};

} // namespace kuku::card
