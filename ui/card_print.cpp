/*
 * Lays the sheet out down one page: title and stamps, the heads of the orders, the rows of cells,
 * then the weak facts as a map with the words beside it. PaintPrintSheet scales the painter once,
 * and the helpers then draw with that painter in the same units. They leave their pen and brush
 * behind, so whatever needs another colour sets it first. A cell's places come from LayOutCell and
 * its flower from PaintStamp, both shared with the screen. WritePrintPdf sets up the page before
 * it hands the device to PaintPrintSheet.
 */
#include "ui/card_print.h"

#include "ui/card_paint.h"
#include "ui/paper.h"

#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>

namespace kuku::ui {
namespace {

using paper::DrawFitted;
using paper::Sized;

// Ink that still reads when the printer has only black: the stamp's red prints a mid grey, and a
// weak fact is told by its heavy black frame and bold number, not by its shade.
const QColor StampRed(0xD7, 0x26, 0x1E);
const QColor Ink(0x11, 0x11, 0x11);
const QColor Faint(0x77, 0x77, 0x77);
const QColor Rule(0xBB, 0xBB, 0xBB);
const QColor WeakShade(0xFF, 0xD6, 0xCC);

// The page is drawn in tenths of a millimetre, fine enough for a font's whole pixel sizes.
constexpr qreal Mm = 10;
constexpr qreal Margin = 15 * Mm;     // on every side of A4
// A4 is 210 mm wide: 210 less two margins of 15 leaves 180.
constexpr qreal Width = 180 * Mm;     // inside the margins
constexpr qreal LabelWidth = 27 * Mm; // the rows' column
constexpr qreal RowHeight = 15 * Mm;  // a row of cells
// The 22 mm hold the 14 mm of the title line and a gap of 8.
constexpr qreal GridTop = Margin + 22 * Mm;
constexpr qreal MapSide = 60 * Mm;     // the 9 × 9 map with its heads
constexpr qreal WeakWordsGap = 6 * Mm; // between the map and the weak facts in words

QString Text(const std::u16string& text) {
    return QString::fromStdU16String(text);
}

void PaintCell(QPainter& painter, const QRectF& rect, const card::PrintCell& cell,
               const QFont& font) {
    const qreal h = rect.height();
    const qreal line = 0.3 * Mm;
    painter.setPen(QPen(cell.passed ? StampRed : Rule, line));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(rect, h * 0.12, h * 0.12);
    // An empty best time gives the first line the cell's whole height.
    const bool oneLine = cell.best.empty();
    const CellLayout layout = LayOutCell(rect, h, cell.passed, oneLine);
    if (layout.stamped)
        PaintStamp(painter, layout.stampCentre, layout.stampRadius);
    const QRectF& top = layout.top;
    const QRectF& bottom = layout.bottom;
    painter.setPen(cell.passed ? StampRed : Faint);
    DrawFitted(painter, top, Text(cell.first), Sized(font, h * 0.27, cell.passed));
    if (!oneLine) {
        painter.setPen(Ink);
        DrawFitted(painter, bottom, Text(cell.best), Sized(font, h * 0.25));
    }
}

// The map and the sample in the legend are both framed here, so the mark that is explained stays
// the mark that is used.
void PaintWeakFrame(QPainter& painter, const QRectF& rect, bool weak) {
    painter.setPen(weak ? QPen(Ink, 0.5 * Mm) : QPen(Rule, 0.15 * Mm));
    painter.setBrush(weak ? WeakShade : QColor(Qt::white));
    painter.drawRect(rect);
}

void PaintMap(QPainter& painter, const QRectF& rect, const card::PrintSheet& sheet,
              const QFont& font) {
    const qreal side = rect.width() / 10;
    auto cellAt = [&](int column, int row) {
        return QRectF(rect.topLeft() + QPointF(column * side, row * side), QSizeF(side, side));
    };
    painter.setPen(Ink);
    const QFont head = Sized(font, side * 0.5, true);
    DrawFitted(painter, cellAt(0, 0), Text(sheet.mapCorner), head, Qt::AlignCenter);
    for (int n = 1; n <= 9; ++n) {
        DrawFitted(painter, cellAt(n, 0), Text(sheet.numbers[n - 1]), head, Qt::AlignCenter);
        DrawFitted(painter, cellAt(0, n), Text(sheet.numbers[n - 1]), head, Qt::AlignCenter);
    }
    for (int row = 1; row <= 9; ++row)
        for (int times = 1; times <= 9; ++times) {
            const card::PrintFact& fact = sheet.map[row - 1][times - 1];
            // A side is 6 mm and the inset 0.48, which leaves 0.96 mm between neighbours. Two
            // heavy frames reach 0.25 mm each into that gap and so stay apart.
            const qreal inset = side * 0.08;
            const QRectF cell = cellAt(times, row).adjusted(inset, inset, -inset, -inset);
            PaintWeakFrame(painter, cell, fact.weak);
            painter.setPen(fact.weak ? Ink : Faint);
            DrawFitted(painter, cell.adjusted(side * 0.06, 0, -side * 0.06, 0), Text(fact.product),
                       Sized(font, side * 0.4, fact.weak), Qt::AlignCenter);
        }
}

// Beside the map: what marks a weak fact, how many there are, and then each row's weak facts
// on one line, every fact in a slot of its own so that none is split.
void PaintWeakWords(QPainter& painter, const QRectF& rect, const card::PrintSheet& sheet,
                    const QFont& font) {
    const qreal line = 6 * Mm;
    const QRectF sample(rect.left(), rect.top() + 1.5 * Mm, 3 * Mm, 3 * Mm);
    PaintWeakFrame(painter, sample, true);
    painter.setPen(Ink);
    // The sample's 3 mm and the gap of 2 come off the width, so the legend ends at the right edge
    // of the rectangle.
    DrawFitted(painter, QRectF(sample.right() + 2 * Mm, rect.top(), rect.width() - 5 * Mm, line),
               Text(sheet.legend), Sized(font, 3.6 * Mm));
    DrawFitted(painter, QRectF(rect.left(), rect.top() + line, rect.width(), line),
               Text(sheet.weakCount), Sized(font, 3.6 * Mm, true));
    const qreal labelWidth = 16 * Mm;
    // Beside the map 114 mm are left: less 16 for the label, that makes nine slots of about 10.9
    // mm, enough for a row in which all nine facts are weak.
    const qreal slot = (rect.width() - labelWidth) / 9;
    // Two head lines of 6 mm leave 48 of the 60, so nine lines of about 5.3 mm end level with the
    // map. More lines than nine would run past it.
    const qreal lineHeight = (rect.height() - 2 * line) / 9;
    qreal y = rect.top() + 2 * line;
    for (const card::PrintWeakLine& weak : sheet.weakLines) {
        DrawFitted(painter, QRectF(rect.left(), y, labelWidth, lineHeight), Text(weak.label),
                   Sized(font, 3.4 * Mm, true));
        qreal x = rect.left() + labelWidth;
        for (const std::u16string& fact : weak.facts) {
            DrawFitted(painter, QRectF(x, y, slot - 0.8 * Mm, lineHeight), Text(fact),
                       Sized(font, 3.4 * Mm));
            x += slot;
        }
        y += lineHeight;
    }
}

} // namespace

void PaintPrintSheet(QPagedPaintDevice& device, const card::PrintSheet& sheet, const QFont& font) {
    QPainter painter(&device);
    painter.setRenderHint(QPainter::Antialiasing);
    // At 300 dots an inch a unit is 300 / 254, about 1.18 dots, and the 1800 units of Width come
    // to about 2126 dots, which is 180 mm. The two directions are scaled apart in case their
    // resolutions differ.
    painter.scale(device.logicalDpiX() / (25.4 * Mm), device.logicalDpiY() / (25.4 * Mm));

    const qreal stampsWidth = 40 * Mm;
    const qreal headHeight = 14 * Mm;
    painter.setPen(Ink);
    DrawFitted(painter, QRectF(Margin, Margin, Width - stampsWidth - 4 * Mm, headHeight),
               Text(sheet.title), Sized(font, 10 * Mm, true));
    painter.setPen(StampRed);
    DrawFitted(painter, QRectF(Margin + Width - stampsWidth, Margin, stampsWidth, headHeight),
               Text(sheet.stamps), Sized(font, 6 * Mm, true), Qt::AlignRight | Qt::AlignVCenter);

    // The cells share what the label column leaves: (180 - 27) / 3 = 51 mm. Drawn in by 1 mm on
    // each side, a cell is 49 by 13 mm.
    const qreal columnWidth = (Width - LabelWidth) / 3;
    painter.setPen(Ink);
    for (int column = 0; column < 3; ++column)
        DrawFitted(painter,
                   QRectF(Margin + LabelWidth + column * columnWidth, GridTop, columnWidth, 8 * Mm),
                   Text(sheet.orders[column]), Sized(font, 5 * Mm, true), Qt::AlignCenter);
    // The rows start at 46 mm. Ten of them end at 196, which puts the weak heading at 206 and the
    // map from 216 to 276, within the lower margin at 282. Taller rows would push the map into
    // that margin.
    qreal y = GridTop + 9 * Mm;
    for (const card::PrintRow& row : sheet.rows) {
        painter.setPen(Ink);
        DrawFitted(painter, QRectF(Margin, y, LabelWidth, RowHeight), Text(row.label),
                   Sized(font, 5 * Mm, true));
        qreal x = Margin + LabelWidth;
        for (const card::PrintCell& cell : row.cells) {
            PaintCell(painter, QRectF(x + Mm, y + Mm, columnWidth - 2 * Mm, RowHeight - 2 * Mm),
                      cell, font);
            x += columnWidth;
        }
        y += RowHeight;
    }

    const qreal weakTop = y + 10 * Mm;
    painter.setPen(Ink);
    DrawFitted(painter, QRectF(Margin, weakTop, Width, 8 * Mm), Text(sheet.weakHeading),
               Sized(font, 6 * Mm, true));
    const QRectF map(Margin, weakTop + 10 * Mm, MapSide, MapSide);
    PaintMap(painter, map, sheet, font);
    PaintWeakWords(painter,
                   QRectF(map.right() + WeakWordsGap, map.top(),
                          Margin + Width - map.right() - WeakWordsGap, MapSide),
                   sheet, font);
}

void WritePrintPdf(QIODevice& out, const card::PrintSheet& sheet, const QFont& font) {
    // The device must already be open for writing. The page is set up before painting, because the
    // first page starts when the painter does.
    QPdfWriter pdf(&out);
    pdf.setPageSize(QPageSize(QPageSize::A4));
    // Without page margins the painter's origin is the corner of the paper, from which Margin is
    // counted.
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    pdf.setResolution(300);
    pdf.setTitle(Text(sheet.title));
    pdf.setCreator(QStringLiteral("kuku"));
    PaintPrintSheet(pdf, sheet, font);
}

} // namespace kuku::ui
