/*
 * Draws a cell, the flower stamp and the map of weak facts with QPainter. Lengths are worked out
 * as fractions of a height, a side or a radius, so the caller picks the scale by picking the
 * rectangle. LayOutCell keeps a cell's geometry apart from its painting, so that another painter
 * of cells can use the same places. PaintStamp, PaintCell and PaintMissMap save the painter's
 * state and restore it at the end, so the pens, brushes and fonts set here do not reach the
 * caller's later drawing.
 */
#include "ui/card_paint.h"

#include "card/card_screen.h"
#include "card/card_texts.h"
#include "card/check_session.h"

#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace kuku::ui {
namespace {

// fromRgb leaves out any alpha in the value, so this red is opaque.
const QColor StampRed = QColor::fromRgb(card::Stamp().colour);
const QColor Faint(0x88, 0x88, 0x88);
const QColor Ink(0x22, 0x22, 0x22);

QFont Sized(const QFont& font, qreal pixels, bool bold = false) {
    QFont sized = font;
    // Qt takes no pixel size of zero or less, so the smallest rectangle still gets a font of one
    // pixel. A cell 44 high asks for 44 × 0.27 = 11.88 and gets 12.
    sized.setPixelSize(qMax(1, qRound(pixels)));
    sized.setBold(bold);
    return sized;
}

// Text that never runs out of its rectangle: a font too wide for it is made smaller.
void DrawFitted(QPainter& painter, const QRectF& rect, const QString& text, QFont font) {
    painter.setFont(font);
    const qreal width = painter.fontMetrics().horizontalAdvance(text);
    if (width > rect.width() && width > 0) {
        // The size shrinks by the ratio of room to text: 20 px for a text 150 wide in a room of 90
        // gives 12 px. The fraction is cut off, not rounded, to stay on the small side.
        font.setPixelSize(qMax(1, int(font.pixelSize() * rect.width() / width)));
        painter.setFont(font);
    }
    painter.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter, text);
}

} // namespace

// The teacher's red flower, as the card's core draws it in a box of 100.
void PaintStamp(QPainter& painter, QPointF centre, qreal radius) {
    const card::StampDrawing& stamp = card::Stamp();
    // The flower is taken to reach 46 units from its centre at (50, 50). A radius of 23 gives a
    // scale of 0.5, and the origin then lies 25 left of the centre and 25 above it.
    const qreal scale = radius / 46;
    const QPointF origin = centre - QPointF(50, 50) * scale;
    auto at = [&](const std::array<double, 2>& point) {
        return origin + QPointF(point[0], point[1]) * scale;
    };
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(QColor::fromRgb(stamp.colour), stamp.stroke * scale);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    QPainterPath outline;
    for (const auto& petal : stamp.petals)
        outline.addEllipse(at(petal), stamp.petalRadius * scale, stamp.petalRadius * scale);
    // Petals that overlap are joined into one outline, so no lines cross inside the flower.
    painter.drawPath(outline.simplified());
    QPainterPath spiral;
    spiral.moveTo(at(stamp.spiral.front()));
    for (const auto& point : stamp.spiral)
        spiral.lineTo(at(point));
    painter.drawPath(spiral);
    painter.restore();
}

QString FromU16(std::u16string_view text) {
    return QStringView(text).toString();
}

CellLayout LayOutCell(const QRectF& box, qreal h, bool passed, bool oneLine) {
    const qreal pad = h * 0.1;
    CellLayout layout;
    QRectF text = box.adjusted(pad, pad * 0.6, -pad, -pad * 0.6);
    if (passed) {
        layout.stamped = true;
        layout.stampRadius = h * 0.36;
        layout.stampCentre = QPointF(text.left() + layout.stampRadius, box.center().y());
        // With h = 100 the padding is 10 and the radius 36: the stamp's centre is 46 from the
        // box's left, and the text starts at 92 instead of 10.
        text.setLeft(text.left() + 2 * layout.stampRadius + pad);
    }
    // With one line the top takes the full height and the bottom falls below it, so a caller draws
    // in the bottom only when it has a second line.
    layout.top = QRectF(text.left(), text.top(), text.width(), text.height() / (oneLine ? 1 : 2));
    layout.bottom = QRectF(text.left(), layout.top.bottom(), text.width(), text.height() / 2);
    return layout;
}

void PaintCell(QPainter& painter, const QRectF& rect, const card::CellView& cell,
               const QFont& font) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal h = rect.height();
    // Every length follows the cell's height, so the card looks the same on the screen and in
    // the print-out's millimetres.
    const qreal line = h * 0.02;
    // The outline straddles the box's edge, so the box is drawn in by a line's width to keep the
    // stroke within the rectangle.
    const QRectF box = rect.adjusted(line, line, -line, -line);
    painter.setPen(QPen(cell.passed ? StampRed.lighter(150) : QColor(0xC8, 0xC8, 0xC8), line));
    painter.setBrush(cell.passed ? QColor(0xFF, 0xF4, 0xF2) : QColor(Qt::white));
    painter.drawRoundedRect(box, h * 0.12, h * 0.12);

    // Not yet and never done: the one word alone, in the middle.
    const CellLayout layout = LayOutCell(box, h, cell.passed, !cell.passed && !cell.bestTenths);
    if (layout.stamped)
        PaintStamp(painter, layout.stampCentre, layout.stampRadius);
    const QRectF& top = layout.top;
    const QRectF& bottom = layout.bottom;
    painter.setPen(cell.passed ? StampRed : Faint);
    const QString first = cell.passed && cell.firstPass
                              ? FromU16(card::PassDateText(*cell.firstPass))
                              : FromU16(card::CardWordText(card::CardWord::NotYet));
    DrawFitted(painter, top, first, Sized(font, h * 0.27, cell.passed));
    if (cell.bestTenths) {
        painter.setPen(Ink);
        DrawFitted(painter, bottom,
                   FromU16(card::CardWordText(card::CardWord::Best)) + QStringLiteral("\u3000") +
                       FromU16(card::TenthsText(*cell.bestTenths)),
                   Sized(font, h * 0.25));
    }
    painter.restore();
}

void PaintMissMap(QPainter& painter, const QRectF& rect, const card::MissMap& misses,
                  const std::u16string& corner, const std::array<std::u16string, 9>& numbers,
                  const QFont& font) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Ten squares each way, one for the heads and nine for the facts: in 230 by 230 a side is 23.
    const qreal side = qMin(rect.width(), rect.height()) / 10;
    const QPointF origin = rect.topLeft();
    auto cellAt = [&](int column, int row) {
        return QRectF(origin + QPointF(column * side, row * side), QSizeF(side, side));
    };
    painter.setFont(Sized(font, side * 0.45, true));
    painter.setPen(Ink);
    painter.drawText(cellAt(0, 0), Qt::AlignCenter, FromU16(corner));
    for (int n = 1; n <= 9; ++n) {
        const QString number = FromU16(numbers[std::size_t(n - 1)]);
        painter.drawText(cellAt(n, 0), Qt::AlignCenter, number);
        painter.drawText(cellAt(0, n), Qt::AlignCenter, number);
    }
    painter.setFont(Sized(font, side * 0.4));
    for (int row = 1; row <= 9; ++row) {
        for (int times = 1; times <= 9; ++times) {
            const qreal line = side * 0.04;
            const QRectF cell = cellAt(times, row).adjusted(line, line, -line, -line);
            const bool weak = misses.weak[row - 1][times - 1];
            painter.setPen(QPen(QColor(0xD0, 0xD0, 0xD0), line));
            painter.setBrush(weak ? QColor(0xFF, 0xD6, 0xCC) : QColor(Qt::white));
            painter.drawRect(cell);
            painter.setPen(weak ? StampRed : Faint);
            // The font carries over from the fact before, so bold is set both ways.
            QFont number = painter.font();
            number.setBold(weak);
            painter.setFont(number);
            painter.drawText(cell, Qt::AlignCenter, QString::number(row * times));
        }
    }
    painter.restore();
}

} // namespace kuku::ui
