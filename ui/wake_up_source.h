#pragma once

#include "base/clock.h"
#include "drill/window_port.h"

#include <QObject>

#include <optional>

namespace kuku::ui {

// What wakes the core at the moments it asks for: DrillTimer in the program. The core asks it
// directly, as its WakeUpPort; the window calls the core on WokeUp.
class WakeUpSource : public QObject, public drill::WakeUpPort {
    Q_OBJECT
public:
    using QObject::QObject;

    // Replaces any earlier wake-up; no value cancels it.
    void WakeAt(std::optional<Time> due) override = 0;
    // The desktop leaves the screen to the system's own settings.
    void KeepScreenAwake(bool) override {}

signals:
    void WokeUp();
};

} // namespace kuku::ui
