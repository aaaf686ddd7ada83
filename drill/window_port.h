#pragma once

#include "drill/clock.h"
#include "drill/controls.h"

#include <optional>
#include <string_view>

namespace kuku {

// What the core needs from a window. The Qt window and the web page implement it with their
// controls; tests implement it with a fake.
class WindowPort {
public:
    virtual ~WindowPort() = default;

    virtual bool IsChecked(Box box) const = 0;
    // When the value changes, the box's change handler runs before this returns, exactly as
    // after a click; writing the value the box already has does nothing.
    virtual void SetChecked(Box box, bool checked) = 0;
    // A hidden box cannot be clicked but keeps its ticked state.
    virtual void SetVisible(Box box, bool visible) = 0;

    // Exactly one order is chosen at any time.
    virtual bool IsChosen(Order order) const = 0;

    // The selected item of the interval list, always 0 to 3 (1 to 4 seconds).
    virtual int IntervalIndex() const = 0;

    virtual void SetLabelText(Label label, std::u16string_view text) = 0;

    // The window's timer lives in the core; a front end only wakes the core up. Called whenever
    // the next wake-up changes: at `due` (on the front end's clock) call WindowCore::TimerWakeUp()
    // once, and with no value, not at all. A wake-up once delivered is spent; the core asks for
    // the next one.
    virtual void WakeTimerAt(std::optional<Time> due) = 0;

    // The voice. Say this now, cutting off anything still being said; StopSpeaking cuts it off
    // with nothing after it. Neither waits for the speech: an utterance never holds the drill up,
    // and a front end without a voice simply says nothing.
    virtual void Say(std::u16string_view text) = 0;
    virtual void StopSpeaking() = 0;
};

} // namespace kuku
