#pragma once

// A cell's checks as the card lists them for an adult taking one back (History, card_book.h):
// the words of that list and of its question, the same in both front ends. A line says when the
// check was done, how long it took, how many facts were missed and whether it earned the はなまる;
// the front ends read the time of day from the check's recordedAtMs on the device's clock, since
// the card keeps no time zone.

#include "card/card_book.h"

#include <optional>
#include <string>
#include <string_view>

namespace kuku::card {

enum class HistoryWord {
    Open,     // the adults' button that shows the list
    Choice,   // what the choice of cell is called
    Empty,    // a cell with no check yet
    Remove,   // each check's button, and the question's yes
    Keep,     // the question's no
    Close,    // the list's
    Question, // asked before a check is taken back, above its line
};

std::u16string_view HistoryWordText(HistoryWord word);

// What the choice of cell offers: 「７のだん　さがり」, and the practices 「にがてを　れんしゅう」.
std::u16string HistoryChoiceText(std::optional<CardCell> cell);
// The list's heading: 「７のだん　さがり　の　きろく」.
std::u16string HistoryTitle(std::optional<CardCell> cell);
// 「１２がつ３にち　１５じ４２ふん　０.１びょう　まちがい　なし　はなまる」; a practice
// 「１２がつ３にち　８じ　れんしゅう　まちがい　２こ」. `minuteOfDay`, 0 to 1439, is when the check
// was done on the device's clock.
std::u16string HistoryLine(const CheckRecord& record, int minuteOfDay);

} // namespace kuku::card
