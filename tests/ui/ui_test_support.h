#pragma once

#include "tests/support/window_driver.h"
#include "ui/appearance.h"
#include "ui/scaled_button.h"
#include "ui/scaled_label.h"

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdlib>

namespace kuku::test_support {

inline void ApplyAppearance() {
    kuku::ApplyAppearance(*static_cast<QApplication*>(QCoreApplication::instance()));
}

// Points the program's settings at a fresh folder of the test's own while it lives, so that no
// test reads or writes the user's. Check `Ready()` before the first test.
class PrivateSettings {
public:
    PrivateSettings() {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder_.path());
    }
    bool Ready() const { return folder_.isValid(); }

private:
    QTemporaryDir folder_;
};

// A left click at a point of `widget`, delivered through the window system so that it reaches
// whatever control is really there, as a child's click would. The window must be shown.
inline void ClickAt(QWidget* widget, QPoint pos, Qt::KeyboardModifiers modifiers = {}) {
    QWidget* window = widget->window();
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, modifiers,
                      widget->mapTo(window, pos));
}
inline void Click(QWidget* widget) {
    ClickAt(widget, widget->rect().center());
}

// The part of a control's own rendering that is not the window's background, in the control's
// logical coordinates; empty when nothing is drawn.
inline QRectF InkRect(QWidget* widget) {
    const QImage image = widget->grab().toImage();
    const QColor background = widget->window()->palette().color(QPalette::Window);
    const qreal ratio = image.devicePixelRatio();
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            const int diff = std::max({std::abs(c.red() - background.red()),
                                       std::abs(c.green() - background.green()),
                                       std::abs(c.blue() - background.blue())});
            if (diff > 60) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    if (right < 0)
        return {};
    const QRectF device(left, top, right - left + 1, bottom - top + 1);
    return QRectF(device.topLeft() / ratio, device.size() / ratio);
}

// A shown, active window, so that focus and keys behave as on a desktop.
inline void ShowActive(QWidget& form) {
    form.show();
    form.activateWindow();
    if (!QTest::qWaitForWindowActive(&form))
        qFatal("window did not become active");
}

} // namespace kuku::test_support
