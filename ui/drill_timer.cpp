/*
 * Turns one due time into one WokeUp signal. WakeAt stores the time and arms the timerfd, or the
 * QTimer when no descriptor could be had; both end in OnWakeUp, which checks due_ against the
 * clock before it emits. A new WakeAt replaces the earlier due time.
 */
#include "ui/drill_timer.h"

#include <QSocketNotifier>

#include <cstdint>

#ifdef __linux__
#include <sys/timerfd.h>
#include <unistd.h>
#endif

namespace kuku::ui {

Time SteadyClock::Now() const {
    return std::chrono::steady_clock::now().time_since_epoch();
}

DrillTimer::DrillTimer(QObject* parent)
    : WakeUpSource(parent) {
#ifdef __linux__
    timerFd_ = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (timerFd_ >= 0) {
        timerFdNotifier_ = new QSocketNotifier(timerFd_, QSocketNotifier::Read, this);
        connect(timerFdNotifier_, &QSocketNotifier::activated, this, [this] {
            std::uint64_t expirations = 0;
            // Reading clears the expiry; left unread, the descriptor stays readable and the
            // notifier would fire again and again.
            [[maybe_unused]] const auto got = ::read(timerFd_, &expirations, sizeof expirations);
            OnWakeUp();
        });
    }
#endif
    fallback_.setSingleShot(true);
    fallback_.setTimerType(Qt::PreciseTimer);
    connect(&fallback_, &QTimer::timeout, this, &DrillTimer::OnWakeUp);
}

DrillTimer::~DrillTimer() {
#ifdef __linux__
    if (timerFd_ >= 0) {
        // The notifier goes before its descriptor is closed, rather than later with the other
        // children.
        delete timerFdNotifier_;
        ::close(timerFd_);
    }
#endif
}

void DrillTimer::WakeAt(std::optional<Time> due) {
    due_ = due;
    if (due_)
        Arm();
    else
        Disarm();
}

void DrillTimer::Arm() {
#ifdef __linux__
    if (timerFd_ >= 0) {
        const auto sinceBoot = due_->count();
        itimerspec alarm = {};
        // A due time of 2'500'000'000 ns gives 2 s and 500'000'000 ns.
        alarm.it_value.tv_sec = sinceBoot / 1'000'000'000;
        alarm.it_value.tv_nsec = sinceBoot % 1'000'000'000;
        if (alarm.it_value.tv_sec <= 0 && alarm.it_value.tv_nsec <= 0) {
            alarm.it_value.tv_sec = 0;
            alarm.it_value.tv_nsec = 1; // zero would disarm
        }
        timerfd_settime(timerFd_, TFD_TIMER_ABSTIME, &alarm, nullptr);
        return;
    }
#endif
    using namespace std::chrono;
    // Rounded up, so 1.2 ms left waits 2 ms; an overdue time waits 0.
    const auto remaining = ceil<milliseconds>(*due_ - SteadyClock().Now());
    fallback_.start(std::max(remaining, milliseconds(0)));
}

void DrillTimer::Disarm() {
    fallback_.stop();
#ifdef __linux__
    if (timerFd_ >= 0) {
        const itimerspec off = {};
        timerfd_settime(timerFd_, 0, &off, nullptr);
    }
#endif
}

void DrillTimer::OnWakeUp() {
    if (!due_)
        return; // cancelled after the wake-up was already queued
    // The fallback timer may round the wait down; wait on for the rest.
    if (SteadyClock().Now() < *due_) {
        Arm();
        return;
    }
    // Cleared before the signal, so that a slot calling WakeAt keeps its new due time.
    due_.reset();
    emit WokeUp();
}

} // namespace kuku::ui
