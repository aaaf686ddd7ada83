#include "ui/class_print.h"

#include "card/card_screen.h"
#include "ui/paper.h"

#include <QImage>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>
#include <QtMath>

namespace kuku::ui {
namespace {

using paper::DrawFitted;
using paper::Sized;

// Ink for a printer that has only black: the stamp's red prints a dark grey, every other line is
// black or grey, and every other row is shaded lightly so that an eye follows a row across.
const QColor StampRed = QColor::fromRgb(card::Stamp().colour);
const QColor Ink(0x11, 0x11, 0x11);
const QColor Rule(0x80, 0x80, 0x80);
const QColor Shade(0xEC, 0xEC, 0xEC);

// The page is drawn in hundredths of a millimetre: its smallest text, the dates, is 1.5 mm high
// and takes whole pixel sizes.
constexpr qreal Mm = 100;
constexpr qreal PageWidth = 297 * Mm;
constexpr qreal PageHeight = 210 * Mm;
constexpr qreal Margin = 8 * Mm;
constexpr qreal TitleHeight = 9 * Mm;
constexpr qreal LegendHeight = 5 * Mm;
// The header's three lines: the だん, the order, how many children passed.
constexpr qreal GroupLine = 4.2 * Mm;
constexpr qreal OrderLine = 3.4 * Mm;
constexpr qreal CountLine = 3.8 * Mm;
constexpr qreal HeadHeight = GroupLine + OrderLine + CountLine;
constexpr qreal NumberWidth = 9 * Mm;
constexpr qreal NameWidth = 44 * Mm;
constexpr qreal StampsWidth = 11 * Mm;
constexpr qreal TableTop = Margin + TitleHeight;
constexpr qreal RowsTop = TableTop + HeadHeight;
constexpr qreal RowsBottom = PageHeight - Margin - LegendHeight;
// Every row the height of one of a full class, so that a small class looks the same.
constexpr qreal RowHeight = (RowsBottom - RowsTop) / card::MaxChildren;
constexpr qreal CellsLeft = Margin + NumberWidth + NameWidth;
constexpr qreal CellWidth =
    (PageWidth - 2 * Margin - NumberWidth - NameWidth - StampsWidth) / card::CellCount;
constexpr qreal StampsLeft = CellsLeft + card::CellCount * CellWidth;
constexpr qreal TableRight = StampsLeft + StampsWidth;

constexpr qreal ThinLine = 0.12 * Mm;
constexpr qreal HeavyLine = 0.3 * Mm;

QString Text(const std::u16string& text) {
    return QString::fromStdU16String(text);
}

// The はなまる as the card draws it (card_screen.h), small: its lines kept heavy enough to print.
void PaintSmallStamp(QPainter& painter, QPointF centre, qreal radius) {
    const card::StampDrawing& stamp = card::Stamp();
    const qreal scale = radius / 46;
    const QPointF origin = centre - QPointF(50, 50) * scale;
    auto at = [&](const std::array<double, 2>& point) {
        return origin + QPointF(point[0], point[1]) * scale;
    };
    QPen pen(StampRed, qMax(stamp.stroke * scale, 0.2 * Mm));
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    QPainterPath outline;
    for (const auto& petal : stamp.petals)
        outline.addEllipse(at(petal), stamp.petalRadius * scale, stamp.petalRadius * scale);
    painter.drawPath(outline.simplified());
    pen.setWidthF(qMax(stamp.stroke * scale, 0.14 * Mm));
    painter.setPen(pen);
    QPainterPath spiral;
    spiral.moveTo(at(stamp.spiral.front()));
    for (const auto& point : stamp.spiral)
        spiral.lineTo(at(point));
    painter.drawPath(spiral);
}

// The square a small stamp is drawn in, with room for its lines' width.
QRectF StampBox(QPointF centre, qreal radius) {
    const qreal half = radius * 50 / 46 + 0.2 * Mm;
    return {centre - QPointF(half, half), QSizeF(2 * half, 2 * half)};
}

// The cells' stamp as one picture, drawn once and placed in every cell passed: the PDF then holds
// it once (Qt writes an image once for all its uses), where a copy of its lines in every cell
// made a full class's sheet 6.6 MB. At 2,400 dots an inch it is finer than a printer prints.
constexpr qreal CellStampRadius = 1.05 * Mm;

const QImage& CellStamp() {
    static const QImage picture = [] {
        const QRectF box = StampBox({0, 0}, CellStampRadius);
        constexpr qreal DotsPerMm = 2400 / 25.4;
        const int side = qCeil(box.width() / Mm * DotsPerMm);
        QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(side / box.width(), side / box.height());
        painter.translate(-box.topLeft());
        PaintSmallStamp(painter, {0, 0}, CellStampRadius);
        return image;
    }();
    return picture;
}

void Line(QPainter& painter, QPointF from, QPointF to, bool heavy) {
    painter.setPen(
        QPen(heavy ? Ink : Rule, heavy ? HeavyLine : ThinLine, Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(from, to);
}

// A group of three columns is a だん, ぜんぶ a group of its own.
bool StartsGroup(std::size_t column) {
    return column % 3 == 0;
}

void PaintHead(QPainter& painter, const card::ClassSheet& sheet, const QFont& font) {
    painter.setPen(Ink);
    const QFont head = Sized(font, 2.4 * Mm, true);
    DrawFitted(painter, QRectF(Margin, TableTop, NumberWidth, HeadHeight).adjusted(50, 0, -50, 0),
               Text(sheet.numberHead), head, Qt::AlignCenter);
    DrawFitted(
        painter,
        QRectF(Margin + NumberWidth + Mm, TableTop, NameWidth - 2 * Mm, GroupLine + OrderLine),
        Text(sheet.nameHead), Sized(font, 3 * Mm, true));
    DrawFitted(painter,
               QRectF(Margin + NumberWidth + Mm, TableTop + GroupLine + OrderLine,
                      NameWidth - 2 * Mm, CountLine),
               Text(sheet.passedHead), Sized(font, 2.3 * Mm), Qt::AlignRight | Qt::AlignVCenter);
    DrawFitted(painter,
               QRectF(StampsLeft, TableTop, StampsWidth, HeadHeight).adjusted(50, 0, -50, 0),
               Text(sheet.stampsHead), head, Qt::AlignCenter);
    for (std::size_t i = 0; i < card::CellCount; ++i) {
        const card::ClassSheetColumn& column = sheet.columns[i];
        const qreal x = CellsLeft + i * CellWidth;
        painter.setPen(Ink);
        if (StartsGroup(i)) {
            const qreal width = i + 1 < card::CellCount ? 3 * CellWidth : CellWidth;
            DrawFitted(painter, QRectF(x, TableTop, width, GroupLine).adjusted(30, 0, -30, 0),
                       Text(column.row), Sized(font, 3.2 * Mm, true), Qt::AlignCenter);
        }
        DrawFitted(painter,
                   QRectF(x, TableTop + GroupLine, CellWidth, OrderLine).adjusted(40, 0, -40, 0),
                   Text(column.order), Sized(font, 2.1 * Mm), Qt::AlignCenter);
        DrawFitted(painter,
                   QRectF(x, TableTop + GroupLine + OrderLine, CellWidth, CountLine)
                       .adjusted(40, 0, -40, 0),
                   Text(column.passed), Sized(font, 2.6 * Mm, true), Qt::AlignCenter);
    }
}

void PaintRow(QPainter& painter, qreal top, const card::ClassSheetRow& row, const QFont& font) {
    painter.setPen(Ink);
    DrawFitted(painter, QRectF(Margin, top, NumberWidth, RowHeight).adjusted(50, 0, -50, 0),
               Text(row.number), Sized(font, 2.5 * Mm), Qt::AlignCenter);
    const QRectF name(Margin + NumberWidth + Mm, top, NameWidth - 2 * Mm, RowHeight);
    if (row.reading.empty()) {
        DrawFitted(painter, name, Text(row.name), Sized(font, 2.6 * Mm));
    } else {
        // The reading over the name, as furigana, so that a child finds a name written in kanji.
        const qreal readingHeight = 1.55 * Mm;
        DrawFitted(painter, QRectF(name.left(), top + 0.1 * Mm, name.width(), readingHeight),
                   Text(row.reading), Sized(font, 1.35 * Mm), Qt::AlignLeft | Qt::AlignBottom);
        DrawFitted(
            painter,
            QRectF(name.left(), top + readingHeight, name.width(), RowHeight - readingHeight),
            Text(row.name), Sized(font, 2.35 * Mm), Qt::AlignLeft | Qt::AlignVCenter);
    }
    for (std::size_t i = 0; i < card::CellCount; ++i) {
        const card::ClassSheetCell& cell = row.cells[i];
        if (!cell.passed)
            continue;
        const qreal x = CellsLeft + i * CellWidth;
        // The stamp at the top of the cell, its date in the room left under it.
        const qreal stampTop = top + 0.2 * Mm;
        painter.drawImage(
            StampBox(QPointF(x + CellWidth / 2, stampTop + CellStampRadius), CellStampRadius),
            CellStamp());
        painter.setPen(Ink);
        const qreal dateTop = stampTop + 2 * CellStampRadius + 0.05 * Mm;
        DrawFitted(painter,
                   QRectF(x + 0.3 * Mm, dateTop, CellWidth - 0.6 * Mm,
                          top + RowHeight - 0.15 * Mm - dateTop),
                   Text(cell.date), Sized(font, 1.4 * Mm), Qt::AlignCenter);
    }
    painter.setPen(Ink);
    DrawFitted(painter, QRectF(StampsLeft, top, StampsWidth, RowHeight).adjusted(50, 0, -50, 0),
               Text(row.stamps), Sized(font, 2.6 * Mm, true), Qt::AlignCenter);
}

void PaintGrid(QPainter& painter, std::size_t rows) {
    const qreal bottom = RowsTop + rows * RowHeight;
    // Under the header and every fifth row heavy, so that a row is counted and followed.
    Line(painter, {Margin, RowsTop}, {TableRight, RowsTop}, true);
    Line(painter, {CellsLeft, TableTop + GroupLine}, {StampsLeft, TableTop + GroupLine}, false);
    Line(painter, {CellsLeft, TableTop + GroupLine + OrderLine},
         {StampsLeft, TableTop + GroupLine + OrderLine}, false);
    for (std::size_t i = 1; i < rows; ++i)
        Line(painter, {Margin, RowsTop + i * RowHeight}, {TableRight, RowsTop + i * RowHeight},
             i % 5 == 0);
    for (std::size_t i = 1; i < card::CellCount; ++i) {
        const qreal x = CellsLeft + i * CellWidth;
        const qreal from = StartsGroup(i) ? TableTop : TableTop + GroupLine;
        Line(painter, {x, from}, {x, bottom}, StartsGroup(i));
    }
    for (const qreal x : {Margin + NumberWidth, CellsLeft, StampsLeft})
        Line(painter, {x, TableTop}, {x, bottom}, true);
    painter.setPen(QPen(Ink, 0.4 * Mm));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(QPointF(Margin, TableTop), QPointF(TableRight, bottom)));
}

} // namespace

void PaintClassSheet(QPagedPaintDevice& device, const card::ClassSheet& sheet, const QFont& font) {
    QPainter painter(&device);
    painter.setRenderHint(QPainter::Antialiasing);
    // The page as large as the paper takes it whole, from its top left corner.
    const qreal scale = qMin(device.width() / PageWidth, device.height() / PageHeight);
    painter.scale(scale, scale);

    painter.setPen(Ink);
    DrawFitted(painter, QRectF(Margin, Margin, 200 * Mm, TitleHeight - Mm), Text(sheet.title),
               Sized(font, 6 * Mm, true), Qt::AlignLeft | Qt::AlignVCenter);
    DrawFitted(painter,
               QRectF(Margin + 200 * Mm, Margin, TableRight - Margin - 200 * Mm, TitleHeight - Mm),
               Text(sheet.printed), Sized(font, 3.6 * Mm), Qt::AlignRight | Qt::AlignVCenter);

    const std::size_t rows = qMin(sheet.rows.size(), std::size_t(card::MaxChildren));
    painter.setPen(Qt::NoPen);
    painter.setBrush(Shade);
    for (std::size_t i = 1; i < rows; i += 2)
        painter.drawRect(QRectF(Margin, RowsTop + i * RowHeight, TableRight - Margin, RowHeight));
    PaintHead(painter, sheet, font);
    for (std::size_t i = 0; i < rows; ++i)
        PaintRow(painter, RowsTop + i * RowHeight, sheet.rows[i], font);
    PaintGrid(painter, rows);

    const qreal legendTop = PageHeight - Margin - LegendHeight + Mm;
    const qreal radius = 1.5 * Mm;
    PaintSmallStamp(painter, QPointF(Margin + radius, legendTop + (LegendHeight - Mm) / 2), radius);
    painter.setPen(Ink);
    DrawFitted(painter, QRectF(Margin + 2 * radius + Mm, legendTop, 200 * Mm, LegendHeight - Mm),
               Text(sheet.legend), Sized(font, 2.8 * Mm));
}

void WriteClassPdf(QIODevice& out, const card::ClassSheet& sheet, const QFont& font) {
    QPdfWriter pdf(&out);
    pdf.setPageLayout(
        QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(0, 0, 0, 0)));
    pdf.setResolution(300);
    pdf.setTitle(Text(sheet.title));
    pdf.setCreator(QStringLiteral("kuku"));
    PaintClassSheet(pdf, sheet, font);
}

bool WriteClassPdf(const QString& path, const card::ClassSheet& sheet, const QFont& font) {
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    WriteClassPdf(out, sheet, font);
    return out.commit();
}

void SetUpClassPrinter(QPrinter& printer, const card::ClassSheet& sheet) {
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setFullPage(true);
    printer.setDocName(Text(sheet.title));
}

void PrintClassSheet(QPrinter& printer, const card::ClassSheet& sheet, const QFont& font) {
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setFullPage(true);
    printer.setDocName(Text(sheet.title));
    PaintClassSheet(printer, sheet, font);
}

} // namespace kuku::ui
