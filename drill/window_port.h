#pragma once

#include "drill/clock.h"
#include "drill/window_view.h"

#include <optional>
#include <string_view>

namespace kuku {

// What the core tells a window. The Qt window and the web page implement it with their controls;
// tests implement it with a fake. Nothing here answers the core: the core keeps the window's
// state itself, and a front end only draws, wakes and speaks as told.
class WindowPort {
public:
    virtual ~WindowPort() = default;

    // Draw the window as `view` says: the boxes' ticks, whether しきは なに is shown, the order,
    // the interval and the labels. Called whenever any of it changed. Drawing must not call the
    // core back (a front end whose controls report their own changes blocks those reports here).
    virtual void Show(const WindowView& view) = 0;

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
