#pragma once

// What the card's screens (card_screen.h, class_screen.h) share: the card's 28 cells and their
// ids, a control as drawn, and what the front end is.

#include "card/card_book.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kuku::card {

// The cells in the card's order, rows 1 to 9 by あがり, さがり and バラ, then ぜんぶ; each cell's
// id (card-cell-7-descending, card-cell-all-ascending) is the element's id on the page and the
// widget's object name on the desktop.
constexpr std::size_t CellCount = 28;
const std::array<CardCell, CellCount>& CardCells();
std::string CellId(CardCell cell);
std::optional<CardCell> CellNamed(std::string_view id);
// The list of a cell's checks has the practices too, under this id.
inline constexpr std::string_view PracticeId = "practice";

// A control as drawn: there or not, usable or not, its text and what assistive tools read.
struct CardControl {
    bool shown = true;
    bool enabled = true;
    std::u16string text;
    std::u16string name; // the accessible name, with the control's state
    std::u16string tip;
    friend bool operator==(const CardControl&, const CardControl&) = default;
};

// What the front end is, where one text depends on it.
struct CardLayout {
    bool nameBeside = false; // the name field is at the left of the welcome (the desktop)
    bool printsPdf = false;  // the print button writes a PDF file (the desktop)
};

} // namespace kuku::card
