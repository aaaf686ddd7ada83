#include "ui/voice_button.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

namespace kuku {
namespace {

constexpr int IconSize = 24;

// The speaker, drawn rather than taken from an emoji, which the window's fonts do not have: a box
// and its cone, and with the voice on two waves in front of it.
QPixmap SpeakerPixmap(qreal ratio, bool waves) {
    QPixmap pixmap(QSize(IconSize, IconSize) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor ink(0x20, 0x20, 0x20);
    QPainterPath speaker;
    speaker.moveTo(3, 9);
    speaker.lineTo(7, 9);
    speaker.lineTo(12, 4);
    speaker.lineTo(12, 20);
    speaker.lineTo(7, 15);
    speaker.lineTo(3, 15);
    speaker.closeSubpath();
    painter.fillPath(speaker, ink);
    if (waves) {
        painter.setPen(QPen(ink, 1.8, Qt::SolidLine, Qt::RoundCap));
        painter.drawArc(QRectF(9, 8, 7, 8), -50 * 16, 100 * 16);
        painter.drawArc(QRectF(8, 4, 13, 16), -55 * 16, 110 * 16);
    }
    return pixmap;
}

QIcon SpeakerIcon() {
    QIcon icon;
    for (const qreal ratio : {1.0, 1.5, 2.0}) {
        icon.addPixmap(SpeakerPixmap(ratio, false), QIcon::Normal, QIcon::Off);
        icon.addPixmap(SpeakerPixmap(ratio, true), QIcon::Normal, QIcon::On);
    }
    return icon;
}

} // namespace

VoiceButton::VoiceButton(QWidget* parent)
    : QToolButton(parent) {
    setText(QStringLiteral("こえ"));
    setCheckable(true);
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setIconSize(QSize(IconSize, IconSize));
    setIcon(SpeakerIcon());
    // Like the window's push buttons: a click or Tab gives it the focus.
    setFocusPolicy(Qt::StrongFocus);
}

void VoiceButton::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        click();
        return;
    }
    QToolButton::keyPressEvent(event);
}

} // namespace kuku
