#pragma once

#include "clock.h"

#include <optional>
#include <string_view>

namespace kuku {

// The controls the drill and the row rules reach, numbered as on the window.
enum class CheckBoxId {
    CheckBox1 = 1,
    CheckBox2,
    CheckBox3,
    CheckBox4,
    CheckBox5,
    CheckBox6,
    CheckBox7,
    CheckBox8,
    CheckBox9,
    CheckBox10,
    CheckBox11,
    CheckBox12,
    CheckBox13,
    CheckBox14,
};

enum class RadioButtonId { RadioButton1 = 1, RadioButton2, RadioButton3 };

enum class LabelId { Label1 = 1, Label2, Label3, Label4 };

// The single-row box of row k (1 to 9).
constexpr CheckBoxId RowBox(int row) {
    return static_cast<CheckBoxId>(row);
}

// What the core needs from a window. The Qt window and the web page implement it with their
// controls; tests implement it with a fake.
class WindowPort {
public:
    virtual ~WindowPort() = default;

    virtual bool IsChecked(CheckBoxId box) const = 0;
    // When the value changes, the box's change handler runs before this returns, exactly as
    // after a click; writing the value the box already has does nothing.
    virtual void SetChecked(CheckBoxId box, bool checked) = 0;
    // A hidden box cannot be clicked but keeps its ticked state.
    virtual void SetVisible(CheckBoxId box, bool visible) = 0;

    virtual bool IsChecked(RadioButtonId button) const = 0;

    // The selected item of the interval list, always 0 to 3.
    virtual int ListIndex() const = 0;

    virtual void SetLabelText(LabelId label, std::u16string_view text) = 0;

    // The window's timer lives in the core; a front end only wakes the core up. Called whenever
    // the next wake-up changes: at `due` (on the front end's clock) call WindowCore::TimerWakeUp()
    // once, and with no value, not at all. A wake-up once delivered is spent; the core asks for
    // the next one.
    virtual void WakeTimerAt(std::optional<Time> due) = 0;
};

} // namespace kuku
