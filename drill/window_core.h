#pragma once

// The core of kuku, free of any GUI toolkit and of any browser: the fact table, the question list,
// the drill, the row rules and the timer's schedule, reached through this one class.
//
// Data flows one way: a front end's event handler calls a WindowCore entry; the core reads the
// option controls and writes labels through the WindowPort, and tells the front end when to wake
// it for the next tick. Nothing here blocks, sleeps or owns a thread.

#include "drill/clock.h"
#include "drill/drill.h"
#include "drill/row_selection.h"
#include "drill/timer_schedule.h"
#include "drill/window_port.h"

#include <optional>

namespace kuku {

// Everything the window does apart from drawing: the drill, the row rules and the schedule of the
// drill's timer. Each event handler of a front end calls one entry here and nothing else; the core
// answers by writing controls, and the timer's next wake-up, through the WindowPort.
class WindowCore {
public:
    // The window's creation: hides the reverse-quiz box, fills the fact table and starts the
    // timer at 1000 ms. The controls must already be in their start state.
    WindowCore(WindowPort& window, const Clock& clock);

    void StartTimedDrill(); // タイマーで
    void Step();            // ひとつずつ
    // The change handler of the boxes for which HasChangeHandler holds; the others have none.
    void BoxChanged(Box box);
    void IntervalChanged();
    // The front end's wake-up came: runs the timer's tick if one is due by now.
    void TimerWakeUp();
    // The window closed: the drill stops where it is, and no tick comes after this.
    void Close();

    // When the front end must wake the core next; nothing while no tick could change anything.
    std::optional<Time> NextWakeUp() const;

    const Drill& CurrentDrill() const { return drill_; }
    const RowSelectionRules& RowRules() const { return rules_; }
    const TimerSchedule& Timer() const { return timer_; }

private:
    // Tells the window when the next wake-up changed; every entry that can move it ends here.
    void UpdateWakeUp();

    WindowPort& window_;
    const Clock& clock_;
    TimerSchedule timer_;
    Drill drill_;
    RowSelectionRules rules_;
    std::optional<Time> wakeUp_;
};

} // namespace kuku
