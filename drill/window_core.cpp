#include "window_core.h"

namespace kuku {

WindowCore::WindowCore(WindowPort& window, const Clock& clock)
    : window_(window)
    , clock_(clock)
    , drill_(window, timer_, clock)
    , rules_(window) {
    // The reverse quiz is offered only once the rows allow it; the box has no change handler.
    window_.SetChecked(CheckBoxId::CheckBox14, false);
    window_.SetVisible(CheckBoxId::CheckBox14, false);
    timer_.SetInterval(1000, clock_.Now());
    timer_.SetEnabled(true, clock_.Now());
    UpdateWakeUp();
}

void WindowCore::Button1Click() {
    drill_.StartTimedDrill();
    UpdateWakeUp();
}

void WindowCore::Button3Click() {
    drill_.PressStep();
    UpdateWakeUp();
}

void WindowCore::CheckBoxChange(CheckBoxId box) {
    const int number = static_cast<int>(box);
    if (number >= 1 && number <= 9)
        rules_.RowBoxChanged(number);
    else if (box == CheckBoxId::CheckBox10)
        rules_.CheckBox10Changed();
    else if (box == CheckBoxId::CheckBox13)
        rules_.CheckBox13Changed();
}

void WindowCore::ListBox1Change() {
    drill_.IntervalListChanged();
}

void WindowCore::TimerWakeUp() {
    wakeUp_.reset(); // the front end's wake-up is spent, even if it came early
    if (timer_.StartTick(clock_.Now())) {
        drill_.TimerTick();
        timer_.FinishTick();
    }
    UpdateWakeUp();
}

void WindowCore::FormClose() {
    timer_.Close();
    UpdateWakeUp();
}

// With no drill running a tick changes nothing, so the front end need not wake for it: an idle
// window then costs no CPU at all. The timer keeps its state meanwhile; every drill restarts it.
std::optional<Time> WindowCore::NextWakeUp() const {
    if (drill_.Phase() == DrillPhase::Idle)
        return std::nullopt;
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
