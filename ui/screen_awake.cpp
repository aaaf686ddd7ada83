/*
 * Asks the session's screen saver service to hold off, and releases that hold with the cookie the
 * service returned, at the latest on destruction.
 */
#include "ui/screen_awake.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>

namespace kuku::ui {

ScreenAwake::ScreenAwake(QString why, QObject* parent)
    : QObject(parent)
    , why_(std::move(why)) {}

ScreenAwake::~ScreenAwake() {
    Keep(false);
}

void ScreenAwake::Keep(bool awake) {
    if (awake == held_)
        return;
    // Recorded before the bus is tried, so after a failure the same request is not sent again
    // until the state changes.
    held_ = awake;
    if (!QDBusConnection::sessionBus().isConnected())
        return;
    QDBusInterface saver(QStringLiteral("org.freedesktop.ScreenSaver"),
                         QStringLiteral("/org/freedesktop/ScreenSaver"),
                         QStringLiteral("org.freedesktop.ScreenSaver"),
                         QDBusConnection::sessionBus());
    if (!saver.isValid())
        return;
    if (awake) {
        const QDBusReply<std::uint32_t> reply =
            saver.call(QStringLiteral("Inhibit"), QCoreApplication::applicationName(), why_);
        // Zero stands for no hold, so a failed Inhibit is not followed by an UnInhibit.
        cookie_ = reply.isValid() ? reply.value() : 0;
    } else if (cookie_ != 0) {
        saver.call(QStringLiteral("UnInhibit"), cookie_);
        cookie_ = 0;
    }
}

} // namespace kuku::ui
