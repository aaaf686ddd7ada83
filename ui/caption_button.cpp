/*
 * Draws a push button in two steps, so that its caption can use the button's full rectangle.
 */
#include "ui/caption_button.h"

#include <QStyleOptionButton>
#include <QStylePainter>

namespace kuku::ui {

CaptionButton::CaptionButton(const QString& text, QWidget* parent)
    : QPushButton(text, parent) {}

void CaptionButton::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // The bevel is the button without its caption, which would otherwise be drawn twice.
    painter.drawControl(QStyle::CE_PushButtonBevel, option);
    painter.drawItemText(rect(), Qt::AlignCenter | Qt::TextSingleLine, palette(), isEnabled(),
                         text(), QPalette::ButtonText);
}

} // namespace kuku::ui
