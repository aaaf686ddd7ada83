#pragma once

#include "drill/clock.h"

#include <QObject>

#include <optional>

namespace kuku {

// What wakes the core at the moments it asks for: DrillTimer in the program. The window only
// forwards the core's requests here and calls the core on WokeUp.
class WakeUpSource : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Replaces any earlier wake-up; no value cancels it.
    virtual void WakeAt(std::optional<Time> due) = 0;

signals:
    void WokeUp();
};

} // namespace kuku
