#pragma once

// The card's file, for moving children's records between devices: a teacher collects each
// child's file (or a family's) on one device. Import reads and checks the whole file first and
// returns either the merged book or a refusal, so a bad file changes nothing.
//
// The format, version 2: UTF-8 JSON, one object, its format and version before its records.
//
//   {"format": "kuku-card",          always this; anything else is not a card file
//    "version": 2,                    a larger number is a newer kuku's file and is refused
//    "removedChildren": ["5e1d…"],    the ids of children removed, each kept for good
//    "children": [                    at most 40
//      {"id": "9b2c…",                32 lowercase hex digits, a random 128-bit number drawn when
//                                      the child was added; the child's identity in every merge
//       "name": "たろう",              read as a typed name is (card_book.h): composed, spaces at
//                                      the ends dropped, then 1 to 20 code points, no control
//                                      or format characters, '<' or '>'
//       "named": 1797300000000,       the stamp of the name (card_book.h): the newest name wins
//       "removedChecks": ["77a0…"],   the ids of this child's checks taken back
//       "checks": [                   at most 20,000 with the removed ones, oldest first
//         {"id": "0f3a…",             32 lowercase hex digits, a random 128-bit number drawn when
//                                      the check was saved; a check's identity in every merge
//          "mode": "listener",        "listener", "alone" or "practice"
//          "row": 7,                  1 to 9, or "all" for ぜんぶ; not in practice
//          "order": "descending",     "ascending", "descending" or "shuffled"; ぜんぶ is only
//                                      "ascending"; not in practice
//          "recordedAt": 1797400000000, UTC milliseconds since 1970 by the device's wall clock,
//                                      up to the end of 9999
//          "stamp": 1797400000000,    the book's clock when it was recorded: the order of checks
//          "date": "2026-12-16",      the device's calendar day when it was done
//          "durationMs": 6839,        from はじめ to the stop, 0 to one day
//          "targetTenths": 100,       the target in force then, 10 to 6000; not in practice
//          "asked": "7x9 7x8 … 7x1",  every fact in the order asked, row x times, 1 to 81 of them
//          "missed": "7x3"}]}]}       the facts of "asked" that were missed, "" for none
//
// Version 1 is the same without "removedChildren", the children's "id", "named" and
// "removedChecks", and the checks' "stamp": its children are matched by name (their ids come from
// their names), its checks ordered by recordedAt. Every key is required where it applies and no
// other key is allowed, nor any key twice. A check must be one that could have been done: a row's
// nine facts (recited in order for あがり and さがり), ぜんぶ's 81, or for practice any facts, each
// at most once. Any other file is refused, so a later version may change anything, and says so
// with a larger number.
//
// The file is read by nlohmann-json's SAX parser straight into the card's records: every key is
// looked up in the few its object may have and every value is checked as it arrives, so nothing
// that could not be a record is ever held, and reading takes time in proportion to the file's
// length whatever its shape. A file is at most MaxFileBytes, which holds any book a device may
// keep (card_book.h), so every export imports again.

#include "card/card_book.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kuku::card {

// A book at every limit (MaxChildren, MaxChecksPerBook), each check ぜんぶ with every field at
// its longest, some 900 bytes, comes to some 55 MB.
constexpr std::size_t MaxFileBytes = std::size_t(64) * 1024 * 1024;

// One check as the file has it: the JSON text of an object of the fields above. The page's store
// keeps each check as this object, and the rest of a file's parts as the two below, so that its
// whole book loads as a file.
std::string CheckFileText(const CheckRecord& record);
// The start of the file, up to its records: {"format":"kuku-card","version":2,
std::string FileHead();
// A child's object up to its list of checks:
// {"id":…,"name":…,"named":…,"removedChecks":[…],"checks":
std::string ChildFileHead(const Child& child);

// The file of one child, or of every child. Every file carries the book's removed children, and
// each child its removed checks. Refused when the child is unknown.
Result<std::string> Export(const CardBook& book, std::optional<ChildId> only = std::nullopt);

// The class list a teacher hands to every device of the class (class-export): the class's name,
// its targets and its children (ids, names, numbers, readings, and the removed children's ids),
// without a single check, since a child's device has no need of the others' records. The file
// is a card file of version 3, whose top level carries "class": {"name": …, "targets":
// {"ascending": 100, "descending": 120, "shuffled": 150, "all": 850}}; a child's object of
// version 3 may carry "number" (1 to 99) and "reading" (card_book.h), each only when set.
struct ClassList {
    std::u16string className;
    Targets targets;
    friend bool operator==(const ClassList&, const ClassList&) = default;
};
Result<std::string> ExportClassList(const CardBook& book);

// A file as read: its records, and the class list's settings when it is one.
struct CardFileRead {
    CardBook records;
    std::optional<ClassList> classList;
};
Result<CardFileRead> ReadAnyCardFile(std::string_view bytes);

// The records of a file, checked and ready to merge (the targets and the choice are the reader's
// own). The page's store keeps its whole book as such a file.
Result<CardBook> ReadCardFile(std::string_view bytes);

// ReadCardFile then Merge: the same result whichever file is imported first (card_book.h). A
// file carrying a moment more than a day past `nowMs`, the device's wall clock, is refused, so
// that a device whose clock was set years ahead cannot make its checks the newest for good.
Result<CardBook> Import(const CardBook& book, std::string_view bytes, std::int64_t nowMs);
// A file as an import takes it: read, its records merged into one book (so that a file whose
// parts disagree is refused), and refused when it carries a moment more than a day past `nowMs`.
Result<CardFileRead> ReadImportFile(std::string_view bytes, std::int64_t nowMs);

// Import, and a class list's name and targets become the book's own.
Result<CardBook> ImportAny(const CardBook& book, std::string_view bytes, std::int64_t nowMs);
// ImportAny of a file already read: the same refusals and the same book.
Result<CardBook> ImportRead(const CardBook& book, const CardFileRead& read, std::int64_t nowMs);

} // namespace kuku::card
