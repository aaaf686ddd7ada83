#pragma once

// The core of kuku, free of any GUI toolkit and of any browser: the fact table, the question list,
// the drill, the row rules and the timer's schedule, reached through this one class.
//
// Data flows one way: a front end's event handler calls a WindowCore entry; the core reads the
// option controls and writes labels through the WindowPort, tells the front end when to wake it
// for the next tick and, with the voice on, what to say. Nothing here blocks, sleeps or owns a
// thread, and nothing waits for speech.

#include "drill/clock.h"
#include "drill/drill.h"
#include "drill/random_source.h"
#include "drill/row_selection.h"
#include "drill/timer_schedule.h"
#include "drill/voice.h"
#include "drill/window_port.h"

#include <optional>

namespace kuku {

// Everything the window does apart from drawing: the drill, the row rules and the schedule of the
// drill's timer. Each event handler of a front end calls one entry here and nothing else; the core
// answers by writing controls, and the timer's next wake-up, through the WindowPort.
class WindowCore {
public:
    // The window's creation: hides the reverse-quiz box and fills the fact table. The controls
    // must already be in their start state. A shuffle takes its seed from `random`.
    WindowCore(WindowPort& window, const Clock& clock, RandomSource& random);

    void StartTimedDrill(); // タイマーで
    void Step();            // ひとつずつ
    // The change handler of the boxes for which HasChangeHandler holds; the others have none.
    void BoxChanged(Box box);
    void IntervalChanged();
    // The front end's wake-up came: runs the timer's tick if one is due by now.
    void TimerWakeUp();
    // The window closed (or おわる): the drill stops where it is, speech stops at once, and no
    // tick comes after this.
    void Close();
    // こえ: turning the voice on says so at once; turning it off stops speaking. With the voice
    // off the core says nothing at all.
    void SetVoice(bool on);
    // The voice as the child left it last time, when the window opens: on without a word.
    void RestoreVoice(bool on);

private:
    // When the front end must wake the core next; nothing while no tick could change anything.
    std::optional<Time> NextWakeUp() const;
    // Tells the window when the next wake-up changed; every entry that can move it ends here.
    void UpdateWakeUp();

    WindowPort& window_;
    const Clock& clock_;
    TimerSchedule timer_;
    Voice voice_;
    Drill drill_;
    RowSelectionRules rules_;
    std::optional<Time> wakeUp_;
};

} // namespace kuku
