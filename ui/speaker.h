#pragma once

#include <QObject>
#include <QString>

namespace kuku::ui {

// Where the window's voice goes: a text-to-speech engine on the desktop (SystemSpeaker), a fake
// in tests. Nothing here waits for speech.
class Speaker : public QObject {
    Q_OBJECT
public:
    enum class Availability {
        Unknown,    // not asked yet: the engine is started only once the voice is turned on
        Available,  // a Japanese voice is there
        Unavailable // no engine, or none with a Japanese voice
    };
    Q_ENUM(Availability)

    using QObject::QObject;

    // Starts the engine if it is not started yet; availability is reported when known.
    virtual void Open() = 0;
    // Says `text` now, cutting off anything unfinished.
    virtual void Say(const QString& text) = 0;
    virtual void Stop() = 0;

    Availability CurrentAvailability() const { return availability_; }

signals:
    void AvailabilityChanged(kuku::ui::Speaker::Availability availability);

protected:
    void SetAvailability(Availability availability) {
        if (availability == availability_)
            return;
        availability_ = availability;
        emit AvailabilityChanged(availability);
    }

private:
    Availability availability_ = Availability::Unknown;
};

} // namespace kuku::ui
