#pragma once

// The class sheet (class-print): one A4 landscape page for up to 40 children, as a 検定表 on the
// classroom's wall. A row per child, as listed (child_order.h): number, name, and for each of the
// 28 cells its stamp with the date of its first pass, then the number of stamps; the class's name
// and the day it was printed at the top. Black and white: a pass is the stamp's outline and its
// date, never a colour alone. Worked out here with every word, so the desktop's PDF and the
// page's print-out say the same and only draw it.

#include "card/card_book.h"

#include <array>
#include <string>
#include <vector>

namespace kuku::card {

struct ClassSheetCell {
    bool passed = false;
    std::u16string date; // 「１２/３」 once passed, else empty
    friend bool operator==(const ClassSheetCell&, const ClassSheetCell&) = default;
};

struct ClassSheetRow {
    std::u16string number; // 「１２」, or empty
    std::u16string name;
    std::u16string reading;
    std::array<ClassSheetCell, 28> cells; // card_screen.h's order
    std::u16string stamps;                // 「５」
};

struct ClassSheetColumn {
    std::u16string row;    // 「７」, 「ぜんぶ」
    std::u16string order;  // 「あがり」, 「さがり」, 「バラ」
    std::u16string passed; // how many children passed it: 「１２」
};

struct ClassSheet {
    std::u16string title; // 「２ねん　１くみ　九九カード」, also the document's title
    std::u16string printed; // 「２０２７ねん１がつ３にち」
    std::u16string numberHead, nameHead, stampsHead;
    std::u16string passedHead; // before the columns' counts: 「はなまるの　にんずう」
    std::array<ClassSheetColumn, 28> columns;
    std::vector<ClassSheetRow> rows; // at most MaxChildren
    std::u16string legend;           // what a stamp and its date mean
};

ClassSheet MakeClassSheet(const CardBook& book, LocalDate today);

} // namespace kuku::card
