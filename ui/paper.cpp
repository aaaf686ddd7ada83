/*
 * Sizes fonts for the page and draws single-line text, shrinking the font in proportion when the
 * text is too wide.
 */
#include "ui/paper.h"

#include <QFontMetricsF>
#include <QPainter>

namespace kuku::ui::paper {

QFont Sized(const QFont& font, qreal height, bool bold) {
    QFont sized = font;
    sized.setPixelSize(qMax(1, qRound(height)));
    sized.setBold(bold);
    return sized;
}

void DrawFitted(QPainter& painter, const QRectF& rect, const QString& text, QFont font,
                Qt::Alignment align) {
    painter.setFont(font);
    const qreal width = painter.fontMetrics().horizontalAdvance(text);
    if (width > rect.width() && width > 0) {
        // At 40 pixels, text 200 wide in a box 150 wide gets 30; the result is truncated, and 1 is
        // the floor.
        font.setPixelSize(qMax(1, int(font.pixelSize() * rect.width() / width)));
        painter.setFont(font);
    }
    painter.drawText(rect, align | Qt::TextSingleLine, text);
}

} // namespace kuku::ui::paper
