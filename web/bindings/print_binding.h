#pragma once

// The print-outs' sheets (card/print_sheet.h, card/class_sheet.h) as the page's print-out modules
// read them (PrintSheet and ClassSheet in web/bindings/kuku_card.d.ts).

#include "card/card_book.h"

#include <emscripten/val.h>

namespace kuku::card {

// The chosen child's sheet, or null when nobody is chosen.
emscripten::val PrintSheetValue(const CardBook& book);
// The class sheet, printed on `today` by the device's calendar.
emscripten::val ClassSheetValue(const CardBook& book, LocalDate today);

} // namespace kuku::card
