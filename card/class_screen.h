#pragma once

// The class view (class-view): the whole class at a glance, as a teacher reads a 検定表. A table
// (class-table) with a row per child (number, name with its reading, the 28 cells as small
// stamps, the number of stamps) under a header that counts, for each cell, how many children
// have passed it; sorted by number, by name or by stamps; a row opens that child's card. Under it
// the class's にがて (class-misses): for each of the 9 × 9 facts how many children have it にがて
// now, and the facts most missed in words.
//
// The view is worked out from the card's records (card_book.h) by ViewClass; the card screen
// (card_screen.h) holds it while it is open and takes its events, since the class's changes (its
// name, a collection) are the card's records, kept through the card's store.

#include "card/card_book.h"
#include "card/screen_controls.h"

#include <array>
#include <cstddef>
#include <string>
#include <vector>

namespace kuku::card {

enum class ClassSort { Number, Name, Stamps };

struct ClassCellMark {
    bool passed = false;
    std::u16string date; // the first pass, short: 「１２/３」; empty when not passed
    friend bool operator==(const ClassCellMark&, const ClassCellMark&) = default;
};

struct ClassRowView {
    std::string childId;   // the child's id in hex
    std::string id;        // class-row-<n>, n from 1 in the order shown
    std::u16string number; // 「１２」, or empty
    std::u16string name;
    std::u16string reading; // shown as furigana above the name; empty when none
    std::array<ClassCellMark, CellCount> cells;
    int stamps = 0;
    std::u16string stampsText; // 「５」
    // The row's control, which opens the child's card: its name says the child and the stamps,
    // 「１２ばん　たなか　はなこ　はなまる　５こ」.
    CardControl open;
    friend bool operator==(const ClassRowView&, const ClassRowView&) = default;
};

struct ClassColumnView {
    std::string cellId;   // card-cell-7-descending: the card's id of the cell
    std::u16string row;   // 「７」, 「ぜんぶ」
    std::u16string order; // 「あ」, 「さ」, 「バ」: short, the header is narrow
    int passed = 0;
    std::u16string passedText; // 「１２」
    std::u16string name;       // 「７のだん　さがり　はなまる　１２にん」
    friend bool operator==(const ClassColumnView&, const ClassColumnView&) = default;
};

struct ClassMissesView {
    CardControl heading; // 「クラスの　にがて」
    CardControl note;    // what the map shows
    std::u16string mapCorner;
    std::array<std::u16string, 9> mapNumbers;
    std::array<std::array<int, 9>, 9> children{};           // [row - 1][times - 1]
    std::array<std::array<std::u16string, 9>, 9> counts;    // 「３」, empty for none
    std::array<std::array<std::u16string, 9>, 9> factNames; // 「７×８　３にん」
    CardControl most; // class-misses-most: 「おおい　もの：７×８（５にん）、…」, or none
    friend bool operator==(const ClassMissesView&, const ClassMissesView&) = default;
};

struct ClassScreenView {
    std::u16string windowTitle;
    CardControl back; // class-back: to the card
    CardControl title; // class-title: 「２ねん　１くみ」 or 「クラス」, and how many children
    CardControl className; // class-name: the field, `text` is the name
    CardControl sortLabel;
    CardControl sortNumber; // class-sort-number
    CardControl sortName;   // class-sort-name
    CardControl sortStamps; // class-sort-stamps
    ClassSort sort = ClassSort::Number;
    CardControl table; // class-table: its caption and accessible name
    std::u16string numberHead, nameHead, stampsHead;
    std::array<std::u16string, 10> rowHeads; // １ … ９, ぜんぶ: over each group of columns
    std::array<ClassColumnView, CellCount> columns;
    std::vector<ClassRowView> rows;
    CardControl empty; // no child yet
    ClassMissesView misses;
    CardControl exportList; // class-export
    CardControl import;     // class-import: many files, or a .zip
    CardControl print;      // class-print
    CardControl csv;        // class-csv
    CardControl checksCsv;  // class-csv-checks
    friend bool operator==(const ClassScreenView&, const ClassScreenView&) = default;
};

ClassScreenView ViewClass(const CardBook& book, ClassSort sort, CardLayout layout);

} // namespace kuku::card
