#pragma once

// The 九九カード as it goes on paper: one A4 page for the chosen child, whatever the card holds
// (every cell stamped, a name of 20 wide characters, all 81 facts にがて). The sheet is worked
// out here from ViewCard and Misses, with every word of it, so the desktop's PDF and the page's
// print-out say the same and only draw it.
//
// Paper is often black and white: a にがて fact is marked by a heavy frame and a bold number
// (the legend says so), the shade being only a help where there is colour, and the にがて facts
// are listed again in words, one line per だん, each fact a unit that is never broken.

#include "card/card_book.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace kuku::card {

struct PrintCell {
    bool passed = false;  // the はなまる stamp is drawn
    std::u16string first; // 「１２がつ３にち」 once passed, else 「まだ」
    std::u16string best; // 「いちばん　６.８びょう」, or empty when never done without a miss
    friend bool operator==(const PrintCell&, const PrintCell&) = default;
};

struct PrintRow {
    std::u16string label;         // 「７のだん」, 「ぜんぶ」
    std::vector<PrintCell> cells; // by CheckOrder; ぜんぶ has its あがり only
};

struct PrintFact {
    std::u16string product; // 「６３」
    bool weak = false;
};

// The にがて facts of one だん, as the words under the map list them.
struct PrintWeakLine {
    std::u16string label;              // 「７のだん」
    std::vector<std::u16string> facts; // 「７×８」, each printed whole
};

struct PrintSheet {
    std::u16string title;  // 「はなこ　の　九九カード」, also the document's title
    std::u16string stamps; // 「はなまる　１２こ」
    std::array<std::u16string, 3> orders; // the columns' heads, by CheckOrder
    std::vector<PrintRow> rows;           // 1のだん to 9のだん, then ぜんぶ

    std::u16string weakHeading; // 「にがて（さいきん　まちがえた　もの）」
    std::u16string mapCorner;   // 「×」
    std::array<std::u16string, 9> numbers;       // the map's heads, 「１」 to 「９」
    std::array<std::array<PrintFact, 9>, 9> map; // [row - 1][times - 1]
    std::u16string legend;                       // what marks a にがて fact on the map
    std::u16string weakCount; // 「にがて　１２こ」, or 「にがては　ありません」
    std::vector<PrintWeakLine> weakLines; // only the だん that have a にがて fact
};

PrintSheet MakePrintSheet(const Child& child);
// The chosen child's sheet; nothing when no child is chosen.
std::optional<PrintSheet> MakePrintSheet(const CardBook& book);

} // namespace kuku::card
