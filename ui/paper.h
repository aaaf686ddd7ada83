#pragma once

// What the print-outs (card_print.h, class_print.h) share: their text, sized in the page's own
// units and kept inside its box.

#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;

namespace kuku::ui::paper {

// `font`'s family at `height` units of the page.
QFont Sized(const QFont& font, qreal height, bool bold = false);

// Text kept inside its rectangle: a font too wide for it is made smaller, never wrapped, so no
// fact, date or name is broken across lines.
void DrawFitted(QPainter& painter, const QRectF& rect, const QString& text, QFont font,
                Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter);

} // namespace kuku::ui::paper
