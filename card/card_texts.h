#pragma once

// Every word of the card screen (card_screen.h), stated once for both front ends: the labels of
// its controls, the welcome, the questions asked before a change that loses something, and the
// messages that say what a change came to. Refusals keep their own words (messages.h), the list
// of a cell's checks its own (check_history.h).

#include "card/card_book.h"

#include <string>
#include <string_view>

namespace kuku::card {

enum class CardWord {
    Title,           // 九九カード
    Children,        // the list's heading and name
    NameLabel,       // the name field's accessible name
    NamePlaceholder, // what the empty name field says
    Add,
    Rename,
    Remove,
    Back,          // the page's way back to the drill
    Welcome,       // no child yet
    WelcomeBeside, // no child yet, the name field at the left of the card
    NotYet,        // a cell never passed: まだ
    Stamp,         // はなまる
    Best,          // いちばん, before a cell's best time
    MapCorner,     // ×, the corner of the 9 × 9 map of facts
    Target,        // めやす, before a cell's target
    Weak,          // にがて: the map's heading and name
    WeakNote,      // what the map shows
    NoWeak,
    WeakList,  // before the にがて facts in words
    NotWeak,   // a fact of the map that is not にがて
    Practise,  // にがてを　れんしゅう
    Targets,   // the targets' legend
    TargetOf,  // after an order's name: の　めやす
    Seconds,   // after a target's number
    ExportAll, // みんなの　ぶん
    Export,
    Import,
    Print,
    PrintPdf, // the desktop's print button, which writes a PDF
    Adults,   // the adults' part of the page
    Everyone, // the file's name when it holds every child
    RemoveTitle,
    RemoveYes,
    RenameTitle,
    RenameYes,
    No,       // every question's やめる
    FileKind, // a card file, in a file dialog's filter
    AnyFile,
    PdfKind,
    DialogPlace,
    DialogFileName,
    DialogFileKind,
    DialogSave,
    DialogOpen,
    NotWritten,
    NotRead,
    NumberLabel,   // child-number: 出席番号
    NumberHint,    // what the number field takes
    ReadingLabel,  // child-reading: the name's よみ
    ReadingHint,   // what the reading field takes
    Place,         // child-place: keeps the number and the reading
    ClassOpen,     // card-class: to the class view
    ReportHeading, // class-report
    ReportClose,   // class-report-close
};

std::u16string_view CardWordText(CardWord word);

// 「あがり」, 「さがり」, 「バラ」.
std::u16string_view OrderText(CheckOrder order);
// A row of the card: 「７のだん」, and 「ぜんぶ」 for AllRows.
std::u16string RowText(int row);

// A cell in words: 「はなまる　１２がつ１６にち　いちばん　６.８びょう」,
// 「まだ　いちばん　１２.３びょう」, 「まだ」.
std::u16string CellText(const CellView& cell);

// The card's heading: 「たろう　の　九九カード　　はなまる　３こ」.
std::u16string CardTitle(std::u16string_view name, int stamps);

// The question asked before a rename: 「たろう」を　「はなこ」に　かえますか？
std::u16string RenameQuestion(std::u16string_view from, std::u16string_view to);

// What a change said once it is kept.
std::u16string AddedMessage(std::u16string_view name);
std::u16string RenamedMessage(std::u16string_view name);
std::u16string RemovedMessage(std::u16string_view name);
std::u16string CheckSavedMessage(const CheckRecord& record);
std::u16string CheckRemovedMessage();
std::u16string TargetsSavedMessage();
// An import: what it added, or that it added nothing new.
std::u16string ImportedMessage(int children, int checks);
// An export: the file's name and what it holds.
std::u16string ExportedMessage(std::u16string_view fileName, int children, int checks);
// The child's number and reading kept.
std::u16string PlaceKeptMessage(std::u16string_view name);
// The class's name kept, or taken away.
std::u16string ClassNamedMessage(std::u16string_view className);
// The class's files written: the class list, the class's CSV, every check's CSV.
std::u16string ClassListExportedMessage(std::u16string_view fileName, int children);
std::u16string ClassCsvExportedMessage(std::u16string_view fileName, int children);
std::u16string ChecksCsvExportedMessage(std::u16string_view fileName, int checks);

// The card file's suggested name: kuku-card-たろう.json, kuku-card-みんな.json.
std::u16string ExportFileName(std::optional<std::u16string_view> child);
// The class list's suggested name: kuku-class-２ねん１くみ.json, or kuku-class.json without a class
// name; what a file system could refuse, and spaces, left out of the class's name.
std::u16string ClassListFileName(std::u16string_view className);

} // namespace kuku::card
