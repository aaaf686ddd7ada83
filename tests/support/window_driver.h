#pragma once

// Driving the real window from outside, for the tests, the benchmarks and the tools: its controls
// found by their names, and its timer stepped by hand.

#include "tests/support/fake_speaker.h"
#include "tests/support/hand_clock.h"
#include "tests/support/hand_seeds.h"
#include "tests/support/manual_wake_up.h"
#include "ui/interval_list.h"
#include "ui/main_window.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QWidget>

#include <algorithm>
#include <string_view>

namespace kuku::test_support {

// The control called `name`; a name the window does not have ends the program with a message.
template <class Widget> Widget* FindControl(const QWidget& form, const QString& name) {
    auto* widget = form.findChild<Widget*>(name);
    if (!widget)
        qFatal("no control named %s", qPrintable(name));
    return widget;
}
template <class Widget> Widget* FindControl(const QWidget& form, std::string_view name) {
    return FindControl<Widget>(
        form, QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())));
}
template <class Widget> Widget* FindControl(const QWidget& form, const char* name) {
    return FindControl<Widget>(form, std::string_view(name));
}

inline QCheckBox* BoxOf(const QWidget& form, drill::Box box) {
    return FindControl<QCheckBox>(form, drill::Name(box));
}
inline QCheckBox* RowOf(const QWidget& form, int row) {
    return BoxOf(form, drill::RowBox(row));
}
inline QRadioButton* OrderOf(const QWidget& form, Order order) {
    return FindControl<QRadioButton>(form, drill::Name(order));
}
inline QLabel* LabelOf(const QWidget& form, drill::Label label) {
    return FindControl<QLabel>(form, drill::Name(label));
}
inline QPushButton* StartTimedButton(const QWidget& form) {
    return FindControl<QPushButton>(form, drill::StartTimedName);
}
inline QPushButton* StepButton(const QWidget& form) {
    return FindControl<QPushButton>(form, drill::StepName);
}
inline QPushButton* QuitButton(const QWidget& form) {
    return FindControl<QPushButton>(form, drill::QuitName);
}
inline ui::IntervalList* IntervalListOf(const QWidget& form) {
    return FindControl<ui::IntervalList>(form, drill::IntervalListName);
}
inline ui::WakeUpSource* WakeUpOf(const QWidget& form) {
    return FindControl<ui::WakeUpSource>(form, "drill-timer");
}
inline QToolButton* VoiceButtonOf(const QWidget& form) {
    return FindControl<QToolButton>(form, drill::VoiceName);
}

// A window on a hand clock whose every wake-up the holder delivers with StepTimer(), whose voice
// only writes down what it is told, and whose shuffles take the holder's seeds.
struct HandDrivenWindow {
    HandClock clock;
    HandSeeds seeds;
    ManualWakeUp* wakeUp = new ManualWakeUp;
    FakeSpeaker* speaker = new FakeSpeaker;
    ui::MainWindow form{
        ui::WindowSetup{.clock = &clock, .wakeUp = wakeUp, .speaker = speaker, .random = &seeds}};

    // Moves the clock to the window's next wake-up and delivers it; false when none is asked
    // for.
    bool StepTimer() {
        const std::optional<Time> due = wakeUp->Due();
        if (!due)
            return false;
        clock.now = std::max(clock.now, *due);
        wakeUp->WakeNow();
        return true;
    }
};

} // namespace kuku::test_support
