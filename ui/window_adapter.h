#pragma once

#include "window_port.h"

#include <array>

class QCheckBox;
class QRadioButton;

namespace kuku {

class DrillTimer;
class IntervalList;
class ScaledLabel;

// The window's controls, numbered as their names are; index 0 is unused.
struct FormControls {
    std::array<QCheckBox*, 15> checkBoxes{};
    std::array<QRadioButton*, 4> radioButtons{};
    std::array<ScaledLabel*, 5> labels{};
    IntervalList* listBox = nullptr;
    DrillTimer* timer = nullptr;
};

// Implements the core's port with the real controls. A check box write goes through
// QCheckBox::setChecked, whose toggled signal carries the change handler, so a write from code
// runs the handler exactly as a click does, and only when the value changes.
class WindowAdapter : public WindowPort {
public:
    explicit WindowAdapter(const FormControls& controls)
        : controls_(controls) {}

    bool IsChecked(CheckBoxId box) const override;
    void SetChecked(CheckBoxId box, bool checked) override;
    void SetVisible(CheckBoxId box, bool visible) override;
    bool IsChecked(RadioButtonId button) const override;
    int ListIndex() const override;
    void SetLabelText(LabelId label, std::u16string_view text) override;
    void WakeTimerAt(std::optional<Time> due) override;

private:
    QCheckBox* Box(CheckBoxId box) const { return controls_.checkBoxes[static_cast<int>(box)]; }

    const FormControls& controls_;
};

} // namespace kuku
