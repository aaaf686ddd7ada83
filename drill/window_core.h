#pragma once

#include "clock.h"
#include "drill.h"
#include "row_selection.h"
#include "timer_schedule.h"
#include "window_port.h"

#include <optional>

namespace kuku {

// Everything the window does apart from drawing: the drill, the row rules and the schedule of
// Timer1. Each event handler of a front end calls one entry here and nothing else; the core
// answers by writing controls, and the timer's next wake-up, through the WindowPort.
class WindowCore {
public:
    // The window's creation: hides the reverse-quiz box, fills the fact table and starts Timer1 at
    // 1000 ms, as the window's settings have it. The controls must already be in their start
    // state.
    WindowCore(WindowPort& window, const Clock& clock);

    void Button1Click(); // タイマーで
    void Button3Click(); // ひとつずつ
    // The change handler of CheckBox1 ... CheckBox10 and CheckBox13; the other boxes have none.
    void CheckBoxChange(CheckBoxId box);
    void ListBox1Change();
    // The front end's wake-up came: runs Timer1's tick if one is due by now.
    void TimerWakeUp();
    // The window closed: the drill stops where it is, and no tick comes after this.
    void FormClose();

    // When the front end must wake the core next; nothing while no tick could change anything.
    std::optional<Time> NextWakeUp() const;

    const Drill& CurrentDrill() const { return drill_; }
    const RowSelectionRules& RowRules() const { return rules_; }
    const TimerSchedule& Timer1() const { return timer_; }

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
