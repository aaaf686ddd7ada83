#pragma once

// The print-out's sheet (card/print_sheet.h) as the page's print-out module reads it
// (PrintSheet in web/bindings/kuku_card.d.ts).

#include "card/card_book.h"

#include <emscripten/val.h>

namespace kuku::card {

// The chosen child's sheet, or null when nobody is chosen.
emscripten::val PrintSheetValue(const CardBook& book);

} // namespace kuku::card
