#pragma once

#include "ui/wake_up_source.h"

namespace kuku::test_support {

// A wake-up that never comes by itself: the holder delivers each one with WakeNow(), so a window
// built on it runs its drill exactly one step per call, on a clock of the caller's.
class ManualWakeUp : public ui::WakeUpSource {
    Q_OBJECT
public:
    using ui::WakeUpSource::WakeUpSource;

    void WakeAt(std::optional<Time> due) override { due_ = due; }
    // The wake-up the window asked for last, until it is delivered.
    std::optional<Time> Due() const { return due_; }

    // Delivers a wake-up now, whether or not one was asked for; it is then spent.
    void WakeNow() {
        due_.reset();
        emit WokeUp();
    }

private:
    std::optional<Time> due_;
};

} // namespace kuku::test_support
