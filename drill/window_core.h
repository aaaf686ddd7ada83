#pragma once

// The core of kuku, free of any GUI toolkit and of any browser: the fact table, the question list,
// the drill, the row rules and the timer's schedule, reached through this one class.
//
// Data flows one way: a front end's event handler calls one WindowCore entry with what the child
// did, as values (the box clicked and its new tick, the order chosen, the interval chosen). The
// core keeps the window's choices and labels itself, works out what follows, and tells the front
// end through its ports (window_port.h) what to draw, when to wake it for the next tick and
// whether the screen stays on, and, with the voice on, what to say. Nothing here blocks, sleeps or
// owns a thread, and nothing waits for speech.

#include "base/clock.h"
#include "base/random_source.h"
#include "drill/drill.h"
#include "drill/row_selection.h"
#include "drill/timer_schedule.h"
#include "drill/voice.h"
#include "drill/window_port.h"
#include "drill/window_view.h"

#include <optional>

namespace kuku::drill {

// Everything the window does apart from drawing: the drill, the row rules and the schedule of the
// drill's timer. Each event handler of a front end calls one entry here and nothing else.
class WindowCore {
public:
    // The window's creation: shows the start state (all rows 1 to 9, ascending, one second, the
    // reverse quiz not offered) and fills the fact table. The core draws through `window`, is
    // woken through `wakeUps`, speaks through `speech`, reads the time from `clock` and takes
    // each shuffle's seed from `random`. `voiceLeftOn` is the こえ toggle as the child left it
    // last time.
    WindowCore(WindowPort& window, WakeUpPort& wakeUps, SpeechPort& speech, const Clock& clock,
               RandomSource& random, bool voiceLeftOn = false);

    void StartTimedDrill(); // タイマーで
    void Step();            // ひとつずつ
    // The child set `box` to `ticked`; the row rules work out the rest.
    void BoxClicked(Box box, bool ticked);
    void OrderChosen(Order order);
    // The interval list's selection, 0 to 3 for 1 to 4 seconds.
    void IntervalChosen(int index);
    // The front end's wake-up came: runs the timer's tick if one is due by now.
    void TimerWakeUp();
    // The window closed (or おわる): the drill stops where it is, speech stops at once, and no
    // tick comes after this.
    void Close();
    // こえ: turning the voice on says so at once; turning it off stops speaking. With the voice
    // off the core says nothing at all.
    void VoiceToggled(bool on);
    // The front end found a Japanese voice, or found none (the toggle is then disabled).
    void VoiceAvailabilityChanged(VoiceAvailability availability);

private:
    // When the front end must wake the core next; nothing while no tick could change anything.
    std::optional<Time> NextWakeUp() const;
    // Tells the front end what changed: the view, when the next wake-up is and whether the
    // screen stays on. Every entry ends here.
    void Update();

    WindowPort& window_;
    WakeUpPort& wakeUps_;
    const Clock& clock_;
    WindowView view_;
    TimerSchedule timer_;
    Voice voice_;
    Drill drill_;
    std::optional<WindowView> shown_;
    std::optional<Time> wakeUp_;
    bool awake_ = false;
};

} // namespace kuku::drill
