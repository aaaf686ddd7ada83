#include "ui/card_paint.h"

#include "card/check_session.h"

#include <QPagedPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace kuku::ui {
namespace {

const QColor StampRed(0xD7, 0x26, 0x1E);
const QColor Faint(0x88, 0x88, 0x88);
const QColor Ink(0x22, 0x22, 0x22);

QFont Sized(const QFont& font, qreal pixels, bool bold = false) {
    QFont sized = font;
    sized.setPixelSize(qMax(1, qRound(pixels)));
    sized.setBold(bold);
    return sized;
}

// Text that never runs out of its rectangle: a font too wide for it is made smaller.
void DrawFitted(QPainter& painter, const QRectF& rect, const QString& text, QFont font) {
    painter.setFont(font);
    const qreal width = painter.fontMetrics().horizontalAdvance(text);
    if (width > rect.width() && width > 0) {
        font.setPixelSize(qMax(1, int(font.pixelSize() * rect.width() / width)));
        painter.setFont(font);
    }
    painter.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter, text);
}

QString FullWidthDigit(int digit) {
    return QString(QChar(u'０' + digit));
}

// The teacher's red flower: petals round a circle, and a spiral drawn in one stroke inside.
void PaintStamp(QPainter& painter, QPointF centre, qreal radius) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(StampRed, radius * 0.08);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const int petals = 10;
    const qreal petalRadius = radius * 0.26;
    const qreal ring = radius - petalRadius;
    QPainterPath outline;
    for (int i = 0; i < petals; ++i) {
        const qreal angle = 2 * M_PI * i / petals;
        outline.addEllipse(centre + QPointF(qCos(angle), qSin(angle)) * ring, petalRadius,
                           petalRadius);
    }
    painter.drawPath(outline.simplified());
    QPainterPath spiral;
    const qreal inner = ring * 0.8;
    for (int step = 0; step <= 120; ++step) {
        const qreal turn = step / 120.0;
        const qreal angle = -M_PI / 2 + turn * 2.6 * 2 * M_PI;
        const qreal r = inner * (1 - turn * 0.85);
        const QPointF point = centre + QPointF(qCos(angle), qSin(angle)) * r;
        if (step == 0)
            spiral.moveTo(point);
        else
            spiral.lineTo(point);
    }
    painter.drawPath(spiral);
    painter.restore();
}

} // namespace

QString FromU16(std::u16string_view text) {
    return QStringView(text).toString();
}

QString FullWidthNumber(int number) {
    QString wide;
    for (QChar c : QString::number(number))
        wide += c.isDigit() ? QChar(u'０' + (c.unicode() - u'0')) : c;
    return wide;
}

QString CellText(const card::CellView& cell) {
    QString text = cell.passed ? QStringLiteral("はなまる") : QStringLiteral("まだ");
    if (cell.passed && cell.firstPass)
        text += QStringLiteral("\u3000") + FromU16(card::PassDateText(*cell.firstPass));
    if (cell.bestTenths)
        text +=
            QStringLiteral("\u3000いちばん\u3000") + FromU16(card::TenthsText(*cell.bestTenths));
    return text;
}

QString OrderText(card::CheckOrder order) {
    switch (order) {
    case card::CheckOrder::Ascending:
        return QStringLiteral("あがり");
    case card::CheckOrder::Descending:
        return QStringLiteral("さがり");
    case card::CheckOrder::Shuffled:
        return QStringLiteral("バラ");
    }
    return {};
}

void PaintCell(QPainter& painter, const QRectF& rect, const card::CellView& cell,
               const QFont& font) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal h = rect.height();
    // Every length follows the cell's height, so the card looks the same on the screen and in
    // the print-out's millimetres.
    const qreal line = h * 0.02;
    const QRectF box = rect.adjusted(line, line, -line, -line);
    painter.setPen(QPen(cell.passed ? StampRed.lighter(150) : QColor(0xC8, 0xC8, 0xC8), line));
    painter.setBrush(cell.passed ? QColor(0xFF, 0xF4, 0xF2) : QColor(Qt::white));
    painter.drawRoundedRect(box, h * 0.12, h * 0.12);

    const qreal pad = h * 0.1;
    QRectF text = box.adjusted(pad, pad * 0.6, -pad, -pad * 0.6);
    if (cell.passed) {
        const qreal radius = h * 0.36;
        PaintStamp(painter, QPointF(text.left() + radius, box.center().y()), radius);
        text.setLeft(text.left() + 2 * radius + pad);
    }
    // Not yet and never done: 「まだ」 alone, in the middle.
    const bool oneLine = !cell.passed && !cell.bestTenths;
    const QRectF top(text.left(), text.top(), text.width(), text.height() / (oneLine ? 1 : 2));
    const QRectF bottom(text.left(), top.bottom(), text.width(), text.height() / 2);
    painter.setPen(cell.passed ? StampRed : Faint);
    const QString first = cell.passed && cell.firstPass
                              ? FromU16(card::PassDateText(*cell.firstPass))
                              : QStringLiteral("まだ");
    DrawFitted(painter, top, first, Sized(font, h * 0.27, cell.passed));
    if (cell.bestTenths) {
        painter.setPen(Ink);
        DrawFitted(painter, bottom,
                   QStringLiteral("いちばん\u3000") + FromU16(card::TenthsText(*cell.bestTenths)),
                   Sized(font, h * 0.25));
    }
    painter.restore();
}

void PaintMissMap(QPainter& painter, const QRectF& rect, const card::MissMap& misses,
                  const QFont& font) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal side = qMin(rect.width(), rect.height()) / 10;
    const QPointF origin = rect.topLeft();
    auto cellAt = [&](int column, int row) {
        return QRectF(origin + QPointF(column * side, row * side), QSizeF(side, side));
    };
    painter.setFont(Sized(font, side * 0.45, true));
    painter.setPen(Ink);
    painter.drawText(cellAt(0, 0), Qt::AlignCenter, QStringLiteral("×"));
    for (int n = 1; n <= 9; ++n) {
        painter.drawText(cellAt(n, 0), Qt::AlignCenter, FullWidthDigit(n));
        painter.drawText(cellAt(0, n), Qt::AlignCenter, FullWidthDigit(n));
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
            QFont number = painter.font();
            number.setBold(weak);
            painter.setFont(number);
            painter.drawText(cell, Qt::AlignCenter, QString::number(row * times));
        }
    }
    painter.restore();
}

void PaintCardPage(QPagedPaintDevice& device, const card::Child& child, const QFont& font) {
    QPainter painter(&device);
    // Millimetres from here on, whatever the device's resolution.
    painter.scale(device.logicalDpiX() / 25.4, device.logicalDpiY() / 25.4);
    const QRectF page(15, 15, 180, 267);
    const card::CardView view = card::ViewCard(child);

    painter.setPen(Ink);
    painter.setFont(Sized(font, 10, true));
    painter.drawText(QRectF(page.left(), page.top(), page.width(), 14),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     FromU16(child.name) + QStringLiteral("\u3000の\u3000九九カード"));
    painter.setFont(Sized(font, 6));
    painter.setPen(StampRed);
    painter.drawText(
        QRectF(page.left(), page.top(), page.width(), 14), Qt::AlignRight | Qt::AlignVCenter,
        QStringLiteral("はなまる\u3000") + FullWidthNumber(view.stamps) + QStringLiteral("こ"));

    const qreal labelWidth = 27;
    const qreal columnWidth = (page.width() - labelWidth) / 3;
    const qreal rowHeight = 15;
    const qreal top = page.top() + 22;
    painter.setPen(Ink);
    painter.setFont(Sized(font, 5, true));
    for (int column = 0; column < 3; ++column)
        painter.drawText(
            QRectF(page.left() + labelWidth + column * columnWidth, top, columnWidth, 8),
            Qt::AlignCenter, OrderText(card::CheckOrder(column)));
    for (int row = 0; row <= 9; ++row) {
        const qreal y = top + 9 + row * rowHeight;
        const int cardRow = row < 9 ? row + 1 : card::AllRows;
        painter.setPen(Ink);
        painter.setFont(Sized(font, 5, true));
        painter.drawText(QRectF(page.left(), y, labelWidth, rowHeight),
                         Qt::AlignLeft | Qt::AlignVCenter,
                         row < 9 ? FullWidthDigit(cardRow) + QStringLiteral("のだん")
                                 : QStringLiteral("ぜんぶ"));
        for (int column = 0; column < (row < 9 ? 3 : 1); ++column) {
            const card::CardCell cell{cardRow, card::CheckOrder(column)};
            PaintCell(painter,
                      QRectF(page.left() + labelWidth + column * columnWidth + 1, y + 1,
                             columnWidth - 2, rowHeight - 2),
                      view.At(cell), font);
        }
    }

    const qreal mapTop = top + 9 + 10 * rowHeight + 10;
    painter.setPen(Ink);
    painter.setFont(Sized(font, 6, true));
    painter.drawText(QRectF(page.left(), mapTop, page.width(), 8), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("にがて（さいきん\u3000まちがえた\u3000もの）"));
    PaintMissMap(painter, QRectF(page.left(), mapTop + 10, 60, 60), card::Misses(child), font);
}

} // namespace kuku::ui
