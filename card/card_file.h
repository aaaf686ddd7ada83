#pragma once

// The card's file, for moving children's records between devices: a teacher collects each
// child's file (or a family's) on one device. Import reads and checks the whole file first and
// returns either the merged book or a refusal, so a bad file changes nothing.
//
// The format, version 1: UTF-8 JSON, one object.
//
//   {"format": "kuku-card",          always this; anything else is not a card file
//    "version": 1,                    a larger number is a newer kuku's file and is refused
//    "children": [                    at most 40
//      {"name": "たろう",              read as a typed name is (card_book.h): composed, spaces at
//                                      the ends dropped, then 1 to 20 code points, no control
//                                      or format characters, '<' or '>'
//       "checks": [                   at most 20,000, oldest first
//         {"id": "0f3a…",             32 lowercase hex digits, a random 128-bit number drawn when
//                                      the check was saved; a check's identity in every merge
//          "mode": "listener",        "listener", "alone" or "practice"
//          "row": 7,                  1 to 9, or "all" for ぜんぶ; not in practice
//          "order": "descending",     "ascending", "descending" or "shuffled"; ぜんぶ is only
//                                      "ascending"; not in practice
//          "recordedAt": 1797400000000, UTC milliseconds since 1970, up to the end of 9999
//          "date": "2026-12-16",      the device's calendar day when it was done
//          "durationMs": 6839,        from はじめ to the stop, 0 to one day
//          "targetTenths": 100,       the target in force then, 10 to 6000; not in practice
//          "asked": "7x9 7x8 … 7x1",  every fact in the order asked, row x times, 1 to 81 of them
//          "missed": "7x3"}]}]}       the facts of "asked" that were missed, "" for none
//
// Every key is required where it applies and no other key is allowed, nor any key twice. A check
// must be one that could have been done: a row's nine facts (recited in order for あがり and
// さがり), ぜんぶ's 81, or for practice any facts, each at most once. Readers of version 1 refuse
// any other file, so a later version may change anything, and says so with a larger number.
//
// The file is read by nlohmann-json's SAX parser straight into the card's records: every key is
// looked up in the few its object may have and every value is checked as it arrives, so nothing
// that could not be a record is ever held, and reading takes time in proportion to the file's
// length whatever its shape. A file is at most MaxFileBytes, which holds any book a device may
// keep (card_book.h), so every export imports again.

#include "card/card_book.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kuku::card {

// A book at every limit (MaxChildren, MaxChecksPerBook), each check ぜんぶ with every field at
// its longest, some 900 bytes, comes to some 55 MB.
constexpr std::size_t MaxFileBytes = std::size_t(64) * 1024 * 1024;

// One check as the file has it: the JSON text of an object of the fields above. The page's store
// keeps each check as this object, so that its whole book loads as a file.
std::string CheckFileText(const CheckRecord& record);

// The file of one child, or of every child when `name` is empty. Refused when the child is
// unknown.
Result<std::string> Export(const CardBook& book, std::u16string_view name = {});

// The children and checks of a file, checked and ready to merge. The page's store keeps its whole
// book as such a file.
Result<std::vector<Child>> ReadCardFile(std::string_view bytes);

// ReadCardFile then Merge: each check kept once however often it comes in, children matched by
// name, the same result whichever file is imported first.
Result<CardBook> Import(const CardBook& book, std::string_view bytes);

} // namespace kuku::card
