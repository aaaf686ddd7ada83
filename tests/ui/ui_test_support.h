#pragma once

#include "appearance.h"
#include "scaled_button.h"
#include "scaled_label.h"
#include "window_driver.h"

#include <QApplication>
#include <QTest>

namespace kuku::test_support {

inline void ApplyAppearance() {
    kuku::ApplyAppearance(*static_cast<QApplication*>(QCoreApplication::instance()));
}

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

// A shown, active window, so that focus and keys behave as on a desktop.
inline void ShowActive(QWidget& form) {
    form.show();
    form.activateWindow();
    if (!QTest::qWaitForWindowActive(&form))
        qFatal("window did not become active");
}

} // namespace kuku::test_support
