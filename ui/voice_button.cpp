#include "ui/voice_button.h"

#include <QIconEngine>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>

namespace kuku::ui {
namespace {

constexpr int IconSize = 24;

// The speaker, drawn rather than taken from an emoji, which the window's fonts do not have: a box
// and its cone, and with the voice on two waves in front of it. Drawn at the size and the screen's
// scale it is shown at, when it is shown, so building the window paints nothing ahead of time.
class SpeakerIconEngine final : public QIconEngine {
public:
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->translate(rect.topLeft());
        painter->scale(rect.width() / qreal(IconSize), rect.height() / qreal(IconSize));
        const QColor ink =
            mode == QIcon::Disabled ? QColor(0xA0, 0xA0, 0xA0) : QColor(0x20, 0x20, 0x20);
        QPainterPath speaker;
        speaker.moveTo(3, 9);
        speaker.lineTo(7, 9);
        speaker.lineTo(12, 4);
        speaker.lineTo(12, 20);
        speaker.lineTo(7, 15);
        speaker.lineTo(3, 15);
        speaker.closeSubpath();
        painter->fillPath(speaker, ink);
        if (state == QIcon::On) {
            painter->setPen(QPen(ink, 1.8, Qt::SolidLine, Qt::RoundCap));
            painter->drawArc(QRectF(9, 8, 7, 8), -50 * 16, 100 * 16);
            painter->drawArc(QRectF(8, 4, 13, 16), -55 * 16, 110 * 16);
        }
        painter->restore();
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return scaledPixmap(size, mode, state, 1);
    }

    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override {
        QPixmap pixmap(size * scale);
        pixmap.setDevicePixelRatio(scale);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(), size), mode, state);
        return pixmap;
    }

    QIconEngine* clone() const override { return new SpeakerIconEngine; }
};

} // namespace

VoiceButton::VoiceButton(const QString& text, QWidget* parent)
    : QToolButton(parent) {
    setText(text);
    setCheckable(true);
    setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    setIconSize(QSize(IconSize, IconSize));
    setIcon(QIcon(new SpeakerIconEngine));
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

} // namespace kuku::ui
