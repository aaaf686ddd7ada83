#pragma once

// The card's print-out on the desktop: the core's PrintSheet drawn on one A4 page of PDF.
// What the page says and which facts are weak come from the sheet; this only lays it out in
// millimetres.

#include "card/print_sheet.h"

#include <QFont>

class QIODevice;
class QPagedPaintDevice;

namespace kuku::ui {

// The sheet on one page of `device`, whose page size the caller sets (A4, no margins).
void PaintPrintSheet(QPagedPaintDevice& device, const card::PrintSheet& sheet, const QFont& font);

// The sheet as a one-page A4 PDF written to `out`, titled with the sheet's title.
void WritePrintPdf(QIODevice& out, const card::PrintSheet& sheet, const QFont& font);

} // namespace kuku::ui
