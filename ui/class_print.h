#pragma once

// The class sheet on the desktop (class-print): the core's ClassSheet drawn on one A4 landscape
// page, as a PDF file or on the printer the system's print dialog chose. What the sheet says comes
// from the core; this only lays it out in millimetres.

#include "card/class_sheet.h"

#include <QFont>
#include <QString>

class QIODevice;
class QPagedPaintDevice;
class QPrinter;

namespace kuku::ui {

// The sheet on one landscape page of `device`, as large as the page holds it: the whole page of
// A4, or the paper a printer has.
void PaintClassSheet(QPagedPaintDevice& device, const card::ClassSheet& sheet, const QFont& font);

// The sheet as a one-page A4 landscape PDF, titled with the sheet's title.
void WriteClassPdf(QIODevice& out, const card::ClassSheet& sheet, const QFont& font);
// The same, saved whole at `path` or not at all: whether it was written.
bool WriteClassPdf(const QString& path, const card::ClassSheet& sheet, const QFont& font);

// A4 landscape, the whole sheet of paper and the sheet's title as the document's name: for a
// printer before the print dialog shows it, so that the dialog offers what the sheet is made for.
void SetUpClassPrinter(QPrinter& printer, const card::ClassSheet& sheet);
// The sheet on the printer as the print dialog left it (landscape whatever it says).
void PrintClassSheet(QPrinter& printer, const card::ClassSheet& sheet, const QFont& font);

} // namespace kuku::ui
