#pragma once

// Driving the real window from outside, for the tests, the benchmarks and the tools: its controls
// found by their names, and its timer stepped by hand.

#include "drill_timer.h"
#include "form4.h"
#include "interval_list.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>

namespace kuku {

// The control called `name`; a name the window does not have ends the program with a message.
template <class Widget> Widget* FindControl(const QWidget& form, const QString& name) {
    auto* widget = form.findChild<Widget*>(name);
    if (!widget)
        qFatal("no control named %s", qPrintable(name));
    return widget;
}

inline QCheckBox* CheckBox(const QWidget& form, int number) {
    return FindControl<QCheckBox>(form, QStringLiteral("CheckBox%1").arg(number));
}
inline QRadioButton* RadioButton(const QWidget& form, int number) {
    return FindControl<QRadioButton>(form, QStringLiteral("RadioButton%1").arg(number));
}
inline QLabel* Label(const QWidget& form, int number) {
    return FindControl<QLabel>(form, QStringLiteral("Label%1").arg(number));
}
inline QPushButton* Button(const QWidget& form, int number) {
    return FindControl<QPushButton>(form, QStringLiteral("Button%1").arg(number));
}
inline IntervalList* ListBox(const QWidget& form) {
    return FindControl<IntervalList>(form, QStringLiteral("ListBox1"));
}

inline DrillTimer* Timer(const QWidget& form) {
    return FindControl<DrillTimer>(form, QStringLiteral("Timer1"));
}

// A clock that moves only when told. A window made on it, with its timer's wake-ups set to manual,
// runs its drill one step per StepTimer().
class HandClock : public Clock {
public:
    Time Now() const override { return now; }
    Time now{};
};

// Moves `clock` to the window's next wake-up and delivers it; false when none is asked for.
inline bool StepTimer(const TForm4& form, HandClock& clock) {
    const std::optional<Time> due = form.Core().NextWakeUp();
    if (!due)
        return false;
    clock.now = std::max(clock.now, *due);
    Timer(form)->WakeNow();
    return true;
}

} // namespace kuku
