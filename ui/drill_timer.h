#pragma once

#include <QObject>
#include <QTimer>

class QSocketNotifier;

#include <chrono>
#include <optional>

namespace kuku {

// A repeating timer with the rules the drill is written against:
// - enabling a disabled timer starts a fresh full interval;
// - changing the interval of an enabled timer restarts its countdown;
// - writing the value a property already has does nothing;
// - with an interval of 0 there are no ticks.
//
// Ticks keep time: each is scheduled from when the previous one was due, not from when it was
// handled, so the delay of the event loop never adds up over a drill. A restart from inside a tick
// handler counts from the moment that tick was due, for the same reason. On Linux the wake-up is a
// timerfd set to the absolute due time, which the event loop sees within microseconds; elsewhere a
// precise QTimer, good to a millisecond or two.
class DrillTimer : public QObject {
    Q_OBJECT
public:
    explicit DrillTimer(QObject* parent = nullptr);
    ~DrillTimer() override;

    bool Enabled() const { return enabled_; }
    int Interval() const { return interval_; }
    // Whether a tick is on its way: enabled with a positive interval.
    bool Running() const { return enabled_ && interval_ > 0; }

    void SetEnabled(bool enabled);
    void SetInterval(int milliseconds);

    // Delivers the pending tick at once, as if its interval had just run out; does nothing when
    // no tick is on its way. Lets tests step a drill without waiting.
    void FireNow();
    // While quiet the timer keeps its rules and its rhythm but does not wake the program: the
    // owner says so when a tick could change nothing. Leaving quiet resumes on the same rhythm.
    void SetQuiet(bool quiet);
    bool Quiet() const { return quiet_; }
    // From now on only FireNow() delivers ticks; every rule above still holds. Lets a test step a
    // long drill by hand with no tick of its own slipping in.
    void SetManualTicks(bool manual);

signals:
    void Timeout();

private:
    using Clock = std::chrono::steady_clock;

    void Restart();
    void Schedule(); // arms the wake-up for due_
    void Disarm();
    void OnWakeUp();
    void Deliver(Clock::time_point dueTime);

    int timerFd_ = -1;
    QSocketNotifier* timerFdNotifier_ = nullptr;
    QTimer fallback_;
    bool armed_ = false;
    bool manual_ = false;
    bool quiet_ = false;
    bool enabled_ = false;
    int interval_ = 0;
    Clock::time_point due_;
    std::optional<Clock::time_point> tickBeingDelivered_;
};

} // namespace kuku
