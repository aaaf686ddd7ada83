#include "drill/window_core.h"

namespace kuku::drill {

WindowCore::WindowCore(WindowPort& window, WakeUpPort& wakeUps, SpeechPort& speech,
                       const Clock& clock, RandomSource& random, bool voiceLeftOn)
    : window_(window)
    , wakeUps_(wakeUps)
    , clock_(clock)
    , view_{.choices = StartChoices(), .labels = {}, .voice = {}}
    , voice_(speech, voiceLeftOn)
    , drill_(view_.choices, view_, timer_, clock, random, voice_) {
    Update();
}

void WindowCore::StartTimedDrill() {
    drill_.StartTimedDrill();
    Update();
}

void WindowCore::Step() {
    drill_.Step();
    Update();
}

void WindowCore::BoxClicked(Box box, bool ticked) {
    view_.choices = AfterClick(view_.choices, box, ticked);
    Update();
}

void WindowCore::OrderChosen(Order order) {
    view_.choices.order = order;
    Update();
}

void WindowCore::IntervalChosen(int index) {
    if (index == view_.choices.intervalIndex)
        return;
    view_.choices.intervalIndex = index;
    Update();
}

void WindowCore::TimerWakeUp() {
    wakeUp_.reset(); // the front end's wake-up is spent, even if it came early
    if (timer_.StartTick(clock_.Now())) {
        drill_.TimerTick();
        timer_.FinishTick();
    }
    Update();
}

void WindowCore::Close() {
    voice_.Stop();
    timer_.Close();
    Update();
}

void WindowCore::VoiceToggled(bool on) {
    voice_.Toggled(on);
    Update();
}

void WindowCore::VoiceAvailabilityChanged(VoiceAvailability availability) {
    voice_.AvailabilityChanged(availability);
    Update();
}

// Only a timed drill runs the timer, so an idle window costs no CPU at all.
std::optional<Time> WindowCore::NextWakeUp() const {
    return timer_.Due();
}

void WindowCore::Update() {
    view_.voice = voice_.Toggle();
    if (view_ != shown_) {
        shown_ = view_;
        window_.Show(view_);
    }
    const std::optional<Time> next = NextWakeUp();
    if (next != wakeUp_) {
        wakeUp_ = next;
        wakeUps_.WakeAt(next);
    }
    // Only a timed drill runs the timer: the screen stays on exactly while one runs. A wake-up
    // being delivered is no change: the drill asks for its next one at once.
    const bool awake = timer_.Due().has_value();
    if (awake != awake_) {
        awake_ = awake;
        wakeUps_.KeepScreenAwake(awake);
    }
}

} // namespace kuku::drill
