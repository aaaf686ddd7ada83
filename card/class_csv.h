#pragma once

// The class for the school's spreadsheet (class-csv): UTF-8 with a byte order mark and CRLF line
// ends, so that Excel opens the Japanese right, fields quoted as RFC 4180 says. A field that a
// spreadsheet could take for a formula (one that begins with =, +, -, @, a tab or a carriage
// return) is written with a ' before it, since a child's name is typed by anyone.
//
// The class: a row per child, as listed (child_order.h): number, name, reading, then for each
// of the 28 cells (card_screen.h's order) the date of its first pass (2026-12-16, empty when not
// passed) and the best time in seconds (6.8, empty when none), then the number of stamps.
// The checks: a row per check, oldest first: number, name, the date, the time of day, the cell
// (or practice), the mode, the time in seconds, the target, passed or not, the facts missed.

#include "card/card_book.h"

#include <cstdint>
#include <functional>
#include <string>

namespace kuku::card {

// One field as written: quoted where it must be, guarded where a spreadsheet could run it.
std::string CsvField(std::u16string_view text);

std::string ClassCsv(const CardBook& book);
// `minuteOfDay` is the device's clock: the minute of the day (0 to 1439) a moment in UTC
// milliseconds falls on there, as the card's list of checks shows it (CardClock::MinuteOfDay).
std::string ChecksCsv(const CardBook& book,
                      const std::function<int(std::int64_t utcMs)>& minuteOfDay);

// The files' suggested names: kuku-class-２ねん１くみ.csv, kuku-checks-２ねん１くみ.csv
// (kuku-class.csv without a class name).
std::u16string ClassCsvFileName(const CardBook& book);
std::u16string ChecksCsvFileName(const CardBook& book);

} // namespace kuku::card
