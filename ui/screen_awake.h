#pragma once

#include <QObject>
#include <QString>

#include <cstdint>

namespace kuku::ui {

// Holds the desktop's screen saver and power saving off while a check runs, through the
// freedesktop ScreenSaver service on the session bus, which GNOME, KDE, Xfce and others provide.
// Without a session bus or the service (a bare X server, a test) it does nothing: the screen
// then follows the system's own settings.
class ScreenAwake : public QObject {
    Q_OBJECT
public:
    explicit ScreenAwake(QString why, QObject* parent = nullptr);
    ~ScreenAwake() override;

    // Idempotent: the same state asked twice makes one request.
    void Keep(bool awake);

private:
    QString why_;
    std::uint32_t cookie_ = 0;
    bool held_ = false;
};

} // namespace kuku::ui
