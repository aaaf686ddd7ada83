#pragma once

// How the card looks wherever it is drawn: a cell on the screen and on paper, the stamp and the
// 9 × 9 map of weak facts (the print-out is ui/card_print.h). Everything shown is worked
// out by the card's core (ViewCard, Misses); these only draw it.

#include "card/card_book.h"

#include <QFont>
#include <QRectF>
#include <QString>

#include <array>
#include <string>

class QPainter;

namespace kuku::ui {

QString FromU16(std::u16string_view text);

// One cell of the card inside `rect`: the stamp and the first pass's date once passed, the best
// time when there is one, else the word for not yet. `font` gives the family; sizes follow the
// rectangle.
void PaintCell(QPainter& painter, const QRectF& rect, const card::CellView& cell,
               const QFont& font);

// Where a cell's stamp and its lines go inside `box`, on the screen and on paper alike: the stamp
// at the left once passed, then the date (or まだ) over the best time, or the one word alone in
// the middle. Every length follows `height`, the cell's own.
struct CellLayout {
    bool stamped = false;
    QPointF stampCentre;
    qreal stampRadius = 0;
    QRectF top;
    QRectF bottom;
};
CellLayout LayOutCell(const QRectF& box, qreal height, bool passed, bool oneLine);

// The 9 × 9 facts with the weak ones marked, row by row, headed by the numbers 1 to 9.
void PaintMissMap(QPainter& painter, const QRectF& rect, const card::MissMap& misses,
                  const std::u16string& corner, const std::array<std::u16string, 9>& numbers,
                  const QFont& font);

// The teacher's red stamp of a passed cell, on the screen and on paper.
void PaintStamp(QPainter& painter, QPointF centre, qreal radius);

} // namespace kuku::ui
