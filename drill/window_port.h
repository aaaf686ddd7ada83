#pragma once

// The ports through which the core tells a front end what to do, one per job: draw the window,
// wake the core (and keep the screen on), speak. The Qt window and the web page implement them;
// tests implement them with fakes. Nothing here answers the core: it keeps the window's state
// itself, and a front end only draws, wakes and speaks as told.

#include "base/clock.h"
#include "drill/window_view.h"

#include <optional>
#include <string_view>

namespace kuku::drill {

class WindowPort {
public:
    virtual ~WindowPort() = default;

    // Draw the window as `view` says: the boxes' ticks, whether しきは なに is shown, the order,
    // the interval and the labels. Called whenever any of it changed. Drawing must not call the
    // core back (a front end whose controls report their own changes blocks those reports here).
    virtual void Show(const WindowView& view) = 0;
};

class WakeUpPort {
public:
    virtual ~WakeUpPort() = default;

    // The window's timer lives in the core; a front end only wakes the core up. Called whenever
    // the next wake-up changes: at `due` (on the front end's clock) call WindowCore::TimerWakeUp()
    // once, and with no value, not at all. A wake-up once delivered is spent; the core asks for
    // the next one.
    virtual void WakeAt(std::optional<Time> due) = 0;
    // Whether the screen should stay on: from a timed drill's start until it ends by itself, a
    // step drill takes over or the window closes. Called when that changes.
    virtual void KeepScreenAwake(bool awake) = 0;
};

class SpeechPort {
public:
    virtual ~SpeechPort() = default;

    // Say this now, cutting off anything still being said; StopSpeaking cuts it off with nothing
    // after it. Neither waits for the speech: an utterance never holds the drill up, and a front
    // end without a voice simply says nothing.
    virtual void Say(std::u16string_view text) = 0;
    virtual void StopSpeaking() = 0;
};

} // namespace kuku::drill
