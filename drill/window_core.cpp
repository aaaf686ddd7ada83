#include "drill/window_core.h"

namespace kuku {

WindowCore::WindowCore(WindowPort& window, const Clock& clock, RandomSource& random)
    : window_(window)
    , clock_(clock)
    , voice_(window)
    , drill_(window, timer_, clock, random, voice_)
    , rules_(window) {
    // The reverse quiz is offered only once the rows allow it; the box has no change handler.
    window_.SetChecked(Box::ReverseQuiz, false);
    window_.SetVisible(Box::ReverseQuiz, false);
}

void WindowCore::StartTimedDrill() {
    drill_.StartTimedDrill();
    UpdateWakeUp();
}

void WindowCore::Step() {
    drill_.Step();
    UpdateWakeUp();
}

void WindowCore::BoxChanged(Box box) {
    if (box == Box::AllRows)
        rules_.AllRowsChanged();
    else if (box == Box::AllRowsWithZero)
        rules_.AllRowsWithZeroChanged();
    else if (const int row = RowOf(box); row != 0)
        rules_.RowChanged(row);
}

void WindowCore::IntervalChanged() {
    drill_.IntervalChanged();
}

void WindowCore::TimerWakeUp() {
    wakeUp_.reset(); // the front end's wake-up is spent, even if it came early
    if (timer_.StartTick(clock_.Now())) {
        drill_.TimerTick();
        timer_.FinishTick();
    }
    UpdateWakeUp();
}

void WindowCore::Close() {
    voice_.Stop();
    timer_.Close();
    UpdateWakeUp();
}

void WindowCore::SetVoice(bool on) {
    voice_.Switch(on);
}

void WindowCore::RestoreVoice(bool on) {
    voice_.Restore(on);
}

// Only a timed drill runs the timer, so an idle window costs no CPU at all.
std::optional<Time> WindowCore::NextWakeUp() const {
    return timer_.Due();
}

void WindowCore::UpdateWakeUp() {
    const std::optional<Time> next = NextWakeUp();
    if (next == wakeUp_)
        return;
    wakeUp_ = next;
    window_.WakeTimerAt(next);
}

} // namespace kuku
