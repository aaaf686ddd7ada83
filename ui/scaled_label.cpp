/*
 * Wraps a label's text to a box in unscaled units and paints the lines under a scaled painter.
 * Each paint calls FitLabelLines again with the current text, font and base size, so no wrapped
 * lines are stored that could go stale.
 */
#include "ui/scaled_label.h"

#include <QPainter>
#include <QTextLayout>

namespace kuku::ui {

QStringList FitLabelLines(const QString& text, const QFont& font, QSizeF box) {
    if (text.isEmpty())
        return {};
    const QFontMetricsF metrics(font);
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);

    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width must be set before textLength() is read: this is what decides where the line
        // ends.
        line.setLineWidth(box.width());
        const bool fits = (lines.size() + 1) * metrics.height() <= box.height();
        if (!fits && !lines.isEmpty()) {
            // No room for this line: the previous one takes the rest of the text, elided.
            const int start = layout.lineAt(lines.size() - 1).textStart();
            lines.back() = metrics.elidedText(text.mid(start), Qt::ElideRight, box.width());
            break;
        }
        lines.append(text.mid(line.textStart(), line.textLength()));
        if (!fits) {
            const QString rest = text.mid(line.textStart());
            lines.back() = metrics.elidedText(rest, Qt::ElideRight, box.width());
            break;
        }
    }
    layout.endLayout();
    return lines;
}

ScaledLabel::ScaledLabel(const QString& text, qreal scale, QWidget* parent)
    : QLabel(text, parent)
    , scale_(scale) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
}

void ScaledLabel::Place(QPointF topLeft, QSizeF baseSize) {
    baseSize_ = baseSize;
    setGeometry(QRectF(topLeft, baseSize * scale_).toAlignedRect());
}

void ScaledLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.scale(scale_, scale_);
    painter.setFont(font());
    painter.setPen(palette().color(foregroundRole()));

    const QStringList lines = FitLabelLines(text(), font(), baseSize_);
    const QFontMetricsF metrics(font());
    // Two lines of 15 in a box 40 high start at y = 5; a block taller than the box gets a negative
    // y and overhangs evenly.
    qreal y = (baseSize_.height() - lines.size() * metrics.height()) / 2;
    for (const QString& line : lines) {
        // drawText at a point takes the baseline, hence the ascent.
        painter.drawText(QPointF(0, y + metrics.ascent()), line);
        y += metrics.height();
    }
}

} // namespace kuku::ui
