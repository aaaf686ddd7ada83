#pragma once

#include "appearance.h"
#include "controls.h"
#include "drill_timer.h"
#include "form4.h"

#include <QApplication>
#include <QTest>

namespace kuku::test_support {

inline void ApplyAppearance() {
    kuku::ApplyAppearance(*static_cast<QApplication*>(QCoreApplication::instance()));
}

template <class Widget> Widget* Find(const QWidget& form, const QString& name) {
    auto* widget = form.findChild<Widget*>(name);
    if (!widget)
        qFatal("no control named %s", qPrintable(name));
    return widget;
}

inline QCheckBox* CheckBox(const QWidget& form, int number) {
    return Find<QCheckBox>(form, QStringLiteral("CheckBox%1").arg(number));
}
inline QRadioButton* RadioButton(const QWidget& form, int number) {
    return Find<QRadioButton>(form, QStringLiteral("RadioButton%1").arg(number));
}
inline QLabel* Label(const QWidget& form, int number) {
    return Find<QLabel>(form, QStringLiteral("Label%1").arg(number));
}
inline QPushButton* Button(const QWidget& form, int number) {
    return Find<QPushButton>(form, QStringLiteral("Button%1").arg(number));
}
inline IntervalList* ListBox(const QWidget& form) {
    return Find<IntervalList>(form, QStringLiteral("ListBox1"));
}
inline DrillTimer* Timer(const QWidget& form) {
    return form.findChild<DrillTimer*>(QStringLiteral("Timer1"));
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
