#pragma once

// Every word of the class view (class_screen.h), stated once for both front ends: its headings,
// the sort buttons, the table's heads, the class's にがて and the teacher's buttons. Written as the
// card's are (card_texts.h): kana with an ideographic space between phrases, numbers in wide
// digits, since a child looks for their own name here as well as the teacher.

#include "card/card_book.h"

#include <string>
#include <string_view>
#include <vector>

namespace kuku::card {

enum class ClassWord {
    Class,      // the class's name where it has none
    Back,       // class-back
    NameLabel,  // class-name's accessible name
    NameTip,    // what class-name takes
    SortLabel,  // before the sort buttons
    SortNumber, // ばんごうじゅん
    SortName,   // なまえじゅん
    SortStamps, // はなまるじゅん
    SortChosen, // after the chosen sort's name
    Table,      // class-table's caption
    NumberHead, // the table's heads
    NameHead,
    StampsHead,
    OpenTip,    // a row's tip: it opens the child's card
    Empty,      // no child yet
    Misses,     // class-misses' heading
    MissesNote, // what the map's numbers are
    NoMisses,   // no child has a fact にがて
    MostMissed, // before the facts most children have にがて
    Export,     // class-export
    ExportTip,
    Import, // class-import
    ImportTip,
    Print,    // class-print
    PrintPdf, // class-print on the desktop, which writes a PDF
    PrintTip,
    Csv, // class-csv
    CsvTip,
    ChecksCsv, // class-csv-checks
    ChecksCsvTip,
};

std::u16string_view ClassWordText(ClassWord word);

// The view's heading: 「２ねん　１くみ　２８にん」, 「クラス　０にん」 without a name.
std::u16string ClassTitle(std::u16string_view className, int children);
// The window's: 「２ねん　１くみ　九九カード」.
std::u16string ClassWindowTitle(std::u16string_view className);
// The table's accessible name: its caption and the class.
std::u16string ClassTableName(std::u16string_view className, int children);

// A first pass, short as a narrow cell holds it: 「１２/３」.
std::u16string ShortDateText(LocalDate date);
// A column's head: the row, 「７」 or 「ぜんぶ」, and the order, 「あ」, 「さ」, 「バ」.
std::u16string ColumnRowText(CardCell cell);
std::u16string ColumnOrderText(CardCell cell);
// A column's name: 「７のだん　さがり　はなまる　１２にん」.
std::u16string ColumnName(CardCell cell, int passed);
// A sort button's name: its text, and whether it is the order shown.
std::u16string SortName(ClassWord sort, bool chosen);
// A row's control, which opens the child's card:
// 「１２ばん　田中　はなこ　たなか　はなこ　はなまる　５こ」 (the number and the reading only where
// the child has them).
std::u16string RowName(int number, std::u16string_view name, std::u16string_view reading,
                       int stamps);

// A fact of the class's map: 「７×８　３にん」.
std::u16string FactChildrenName(FactId fact, int children);
// The facts most children have にがて, most first: 「にがてが　おおい　もの：７×８（５にん）、
// ６×７（４にん）」; NoMisses when there are none.
struct FactCount {
    FactId fact;
    int children = 0;
};
std::u16string MostMissedText(const std::vector<FactCount>& most);

} // namespace kuku::card
