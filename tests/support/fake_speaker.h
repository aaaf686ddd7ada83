#pragma once

#include "ui/speaker.h"

#include <QStringList>

namespace kuku::test_support {

// A speaker that only writes down what it is told: each text, and each stop as Stopped. Open
// reports `onOpen` through the event loop, later than the call, as a real engine does.
class FakeSpeaker : public ui::Speaker {
public:
    static inline const QString Stopped = QStringLiteral("(stop)");

    using ui::Speaker::Speaker;

    void Open() override {
        ++opens;
        if (onOpen != Availability::Unknown)
            QMetaObject::invokeMethod(
                this, [this] { SetAvailability(onOpen); }, Qt::QueuedConnection);
    }
    // The engine answers (again), as a late one does.
    void Answer(Availability availability) { SetAvailability(availability); }
    void Say(const QString& text) override { speech.append(text); }
    void Stop() override { speech.append(Stopped); }

    Availability onOpen = Availability::Available;
    int opens = 0;
    QStringList speech;
};

} // namespace kuku::test_support
