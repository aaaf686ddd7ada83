#pragma once

#include "tests/support/window_driver.h"
#include "ui/appearance.h"
#include "ui/scaled_button.h"
#include "ui/scaled_label.h"

#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QScrollArea>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdlib>

namespace kuku::test_support {

// What a label shows, as a reader sees it: without the word joiners that keep its phrases whole.
inline QString ShownText(const QLabel* label) {
    return label->text().remove(QChar(0x2060));
}

inline void ApplyAppearance() {
    kuku::ui::ApplyAppearance(*static_cast<QApplication*>(QCoreApplication::instance()));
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

// The window as the tests expect it, the statement the page's tests read too
// (tests/support/window_statement.json).
inline const QJsonObject& Statement() {
    static const QJsonObject statement = [] {
        QFile file(QStringLiteral(KUKU_WINDOW_STATEMENT));
        if (!file.open(QIODevice::ReadOnly))
            qFatal("cannot read %s", KUKU_WINDOW_STATEMENT);
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &error);
        if (error.error != QJsonParseError::NoError)
            qFatal("%s: %s", KUKU_WINDOW_STATEMENT, qPrintable(error.errorString()));
        return document.object();
    }();
    return statement;
}

// One control of the statement, in the desktop's terms.
struct StatedControl {
    QString id;
    QRectF base;  // position and size before scaling
    bool natural; // sized by its text: no size stated
    qreal scale;
    QString text;
    int fontSize;
    bool bold;
    QColor colour; // invalid where none is stated
    QString tooltip;
    QString unavailableTooltip; // the voice's, without a Japanese voice
    QStringList items;
};

inline QList<StatedControl> StatedControls() {
    QList<StatedControl> controls;
    for (const QJsonValue value : Statement()[QStringLiteral("controls")].toArray()) {
        const QJsonObject c = value.toObject();
        auto number = [&c](const char* key) { return c[QLatin1StringView(key)].toDouble(); };
        StatedControl control{
            .id = c[QStringLiteral("id")].toString(),
            .base = QRectF(number("x"), number("y"), number("w"), number("h")),
            .natural = !c.contains(QStringLiteral("w")),
            .scale = number("scale"),
            .text = c[QStringLiteral("text")].toString(),
            .fontSize = c[QStringLiteral("font")].toInt(12),
            .bold = c[QStringLiteral("bold")].toBool(),
            .colour = c.contains(QStringLiteral("colour"))
                          ? QColor::fromString(c[QStringLiteral("colour")].toString())
                          : QColor(),
            .tooltip = c[QStringLiteral("tooltip")].toString(),
            .unavailableTooltip = c[QStringLiteral("unavailableTooltip")].toString(),
            .items = {},
        };
        for (const QJsonValue item : c[QStringLiteral("items")].toArray())
            control.items.append(item.toString());
        controls.append(control);
    }
    return controls;
}

inline StatedControl StatedControlNamed(const QString& id) {
    for (const StatedControl& control : StatedControls()) {
        if (control.id == id)
            return control;
    }
    qFatal("the statement has no %s", qPrintable(id));
}

inline QStringList StatedTabOrder() {
    QStringList order;
    for (const QJsonValue id : Statement()[QStringLiteral("tabOrder")].toArray())
        order.append(id.toString());
    return order;
}

// A left click at a point of `widget`, delivered through the window system so that it reaches
// whatever control is really there, as a child's click would. The window must be shown.
inline void ClickAt(QWidget* widget, QPoint pos, Qt::KeyboardModifiers modifiers = {}) {
    // As a user does, a control scrolled out of view is scrolled to first.
    for (QWidget* up = widget->parentWidget(); up; up = up->parentWidget())
        if (auto* scroll = qobject_cast<QScrollArea*>(up);
            scroll && scroll->widget()->isAncestorOf(widget))
            scroll->ensureWidgetVisible(widget, 8, 8);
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
