#pragma once

// How the 九九カード looks wherever it is drawn: a cell on the screen and on paper, the はなまる
// stamp, the 9 × 9 map of にがて, and the whole card on one A4 page. Everything shown is worked
// out by the card's core (ViewCard, Misses); these only draw it.

#include "card/card_book.h"

#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;
class QPagedPaintDevice;

namespace kuku::ui {

QString FromU16(std::u16string_view text);

// A count as the child reads it, in full-width digits: 「１２」.
QString FullWidthNumber(int number);

// A cell in words, for its button's text and for assistive tools: 「はなまる　１２がつ１６にち
// いちばん　６.８びょう」, 「まだ　いちばん　１２.３びょう」, 「まだ」.
QString CellText(const card::CellView& cell);

// 「あがり」, 「さがり」, 「バラ」.
QString OrderText(card::CheckOrder order);

// One cell of the card inside `rect`: the stamp and the first pass's date once passed, the best
// time when there is one, else 「まだ」. `font` gives the family; sizes follow the rectangle.
void PaintCell(QPainter& painter, const QRectF& rect, const card::CellView& cell,
               const QFont& font);

// The 9 × 9 facts with the にがて ones marked, row by row, headed by the numbers 1 to 9.
void PaintMissMap(QPainter& painter, const QRectF& rect, const card::MissMap& misses,
                  const QFont& font);

// The chosen child's card on one page of `device` (A4 set by the caller): the name, the number
// of stamps, every cell as on the screen, and the にがて facts.
void PaintCardPage(QPagedPaintDevice& device, const card::Child& child, const QFont& font);

} // namespace kuku::ui
