#pragma once

// The 九九カード's core, free of any GUI toolkit and of any browser, for both front ends.
//
// A CardBook is one device's whole card: the children who use it, each with every check they
// have done, the chosen child and the adult's target times. It is a value. A front end calls an
// operation here (AddChild, Record, Merge, ...) with the book it holds and gets back either the
// new book, which its store then keeps, or a Refusal whose text it shows; nothing is changed in
// place. What the card shows (stamps, best times, にがて) is worked out from the checks each time
// by ViewCard and Misses, so the stores keep checks only, never a derived figure.
//
// A check runs in a CheckSession (card/check_session.h), which produces a CheckRecord to Record.
// Export and import (card/card_file.h) turn books into the versioned JSON file and back; an
// imported file is merged with Merge.
//
// Rules kept here:
// - A name is first put in Unicode's composed form (NFC: か and U+3099 become が), then white
//   space of every kind at either end (U+0020, U+00A0, U+3000, a tab) is dropped, and what is left
//   must be 1 to 20 code points (a kanji, a kana or an emoji code point counts one; an emoji
//   joined from several code points counts each). Controls and format characters (Unicode's Cc
//   and Cf: zero width spaces, direction marks and overrides, U+FEFF; the joiner inside an emoji
//   excepted), line and paragraph separators, unassigned code points, '<' and '>' are refused.
//   Names from files and records go through the same rule, and are then compared exactly, so two
//   names that look the same are one name or refused. The tables are utf8proc's, the same in both
//   front ends.
// - A child is someone, not a name: each has a random 128-bit id, drawn when the child is added,
//   and two children may come to carry one name from two devices' files (a device refuses a
//   name one of its children has). A child of a version 1 file, which has no ids, has the id its
//   name gives (LegacyChildId), so the same name from any such file is the same child.
// - At most 40 children (a class). Children are kept in the order of their names' code points,
//   then of their ids, which puts hiragana names in あいうえお order (katakana after them, kanji by
//   code, not by reading) and makes a merged book the same whichever file came first.
// - A check passes when nothing was missed and its time, cut to tenths of a second as the
//   stopwatch shows it, is within the target in force when it was done. The target is kept in
//   the check, so changing targets later neither takes stamps away nor gives them.
// - A cell's best time is the fastest check of that cell with nothing missed, within its target
//   or not, so a child sees progress before the first stamp. Practice gives no stamp and no time.
// - A fact is にがて while it was missed in any of the last three checks (practice included) that
//   asked it: three right answers in a row clear it.
// - Every check has a random 128-bit id and belongs to one child: the same id under two
//   children, or with a different content, refuses the whole merge.
//
// The order of things, and merging. Every book keeps a logical clock, a hybrid of the device's
// wall clock and a counter: each event that is ordered (a child added or renamed, a check
// recorded) is stamped with the later of the wall clock's reading and one past the latest stamp
// the book holds (a stamp of the clock, in milliseconds; not the card's はなまる), so that what a
// device records is always later than everything it has seen, whatever its wall clock says.
// "Recent" follows these stamps: にがて (the last three checks asking a fact), the first pass, and
// the list of a cell's checks; a check of a version 1 file is stamped with its recordedAt. A file
// carrying a moment more than a day ahead of the device's clock is refused (card_file.h), so no
// file can make its checks the newest for good.
//
// A merge (Merge, and so every import) unites the books' records: a child's name is a register
// whose newest stamp wins (on a tie the larger name, by code points); checks are united by id
// (of two copies of one check, the earlier stamp stands, as the first device recorded it); a
// removed check or child is kept as its id (a removal), carried in files, and stays removed
// through every merge, whichever comes first. So merging is commutative, associative and
// idempotent: any set of files merged in any order and any grouping gives the same records, and
// merging one again changes nothing. The receiving book keeps its own targets and choice. A merge
// that would take the book past a limit, or whose files disagree (one id, two contents), is
// refused whole.

#include "base/full_width.h"
#include "base/order.h"
#include "base/random_source.h"
#include "card/messages.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kuku::card {

constexpr int MaxChildren = 40;
constexpr int MaxNameLength = 20; // code points
// More checks than a child does in years of daily practice; bounds what a file can make us hold.
// Checks taken back count too, since each is kept as a removal.
constexpr int MaxChecksPerChild = 20000;
// A class of 40 with 1,500 checks each: what one device keeps, and so what one file may carry
// (card_file.h), so that every book exports whole and its file imports again.
constexpr int MaxChecksPerBook = 60000;
// A removed child is kept as its id, so that no merge brings it back: ten classes' worth.
constexpr int MaxRemovedChildren = 400;

// The card's row for 1の段 to 9の段 in one go.
constexpr int AllRows = 0;

// あがり, さがり, バラ: the drill's three orders (base/order.h), under the card's name.
using CheckOrder = Order;

// A cell of the card: row 1 to 9 in any order, or AllRows (ぜんぶ), which is only Ascending.
struct CardCell {
    int row = 1;
    CheckOrder order = CheckOrder::Ascending;
    friend bool operator==(const CardCell&, const CardCell&) = default;
};

bool IsCardCell(CardCell cell);

// One fact of the card, row × times, both 1 to 9.
struct FactId {
    int row = 1;
    int times = 1;
    friend bool operator==(const FactId&, const FactId&) = default;
};

// The facts of a cell in the order they are recited; for バラ the row's facts in ascending order,
// which the check shuffles.
std::vector<FactId> CellFacts(CardCell cell);

// 「７のだん　さがり」, 「ぜんぶ　あがり」.
std::u16string CellTitle(CardCell cell);

enum class CheckMode {
    Listener, // an adult listens and marks what was missed
    Alone,    // the child types each answer
    Practice, // にがてを　れんしゅう: misses and right answers count, no stamp, no time
};

// The day on the device's calendar when a check was done, as the front end passes it: the card
// shows it and never converts time zones.
struct LocalDate {
    int year = 2000;
    int month = 1;
    int day = 1;
    friend auto operator<=>(const LocalDate&, const LocalDate&) = default;
};

bool IsValidDate(LocalDate date);

struct CheckId {
    std::uint64_t high = 0;
    std::uint64_t low = 0;
    friend auto operator<=>(const CheckId&, const CheckId&) = default;
};

CheckId NewCheckId(RandomSource& random);

struct AskedFact {
    FactId fact;
    bool right = true;
    friend bool operator==(const AskedFact&, const AskedFact&) = default;
};

struct CheckRecord {
    CheckId id;
    CheckMode mode = CheckMode::Listener;
    CardCell cell;                 // unused for Practice
    std::int64_t recordedAtMs = 0; // UTC milliseconds since 1970, from the front end's wall clock
    std::int64_t stamp = 0;        // the book's logical clock when recorded (Record sets it)
    LocalDate date;
    std::int64_t durationMs = 0;
    int targetTenths = 0;         // the target in force when it was done; 0 for Practice
    std::vector<AskedFact> asked; // in the order asked
    friend bool operator==(const CheckRecord&, const CheckRecord&) = default;
};

// Whether a record could have come from a check: its cell, facts, numbers and date make sense.
bool IsValidRecord(const CheckRecord& record);
bool Passed(const CheckRecord& record);
int DurationTenths(const CheckRecord& record);

// Target times in tenths of a second, set by an adult.
//
// Defaults: schools commonly ask for the whole table, 1の段 to 9の段 あがり, within 1分25秒, about
// a second a fact, so ぜんぶ gets 85 s and a row of nine あがり 10 s. さがり is practised less and
// recited more slowly, 12 s; バラ has a question to read, and alone an answer to type, for each
// fact, 15 s. The same targets hold with a listener and alone, so a stamp means the same on every
// card. A stricter bar some classes use (the 7の段 in under 7 s) and a beginner's homework bar
// (each row within 30 s) are for the adult to set.
struct Targets {
    int ascendingTenths = 100;
    int descendingTenths = 120;
    int shuffledTenths = 150;
    int allRowsTenths = 850;
    friend bool operator==(const Targets&, const Targets&) = default;
};

constexpr int MinTargetTenths = 10;   // 1 s
constexpr int MaxTargetTenths = 6000; // 10 min

int TargetFor(const Targets& targets, CardCell cell);

// A child's identity in every merge.
struct ChildId {
    std::uint64_t high = 0;
    std::uint64_t low = 0;
    friend auto operator<=>(const ChildId&, const ChildId&) = default;
};

ChildId NewChildId(RandomSource& random);
// The id of a child of a version 1 file or record, which knew children by name only: the same name
// gives the same id on every device.
ChildId LegacyChildId(std::u16string_view name);

// A child's place in the class: the 出席番号 and the name's reading in kana (よみ), for a name
// in kanji. Both are part of the child's entry with the name, stamped by `named`, so a class list
// from the teacher sets all three at once and the newest entry wins in every merge.
constexpr int NoNumber = 0;
constexpr int MinNumber = 1;
constexpr int MaxNumber = 99;
constexpr int MaxReadingLength = 20;   // code points
constexpr int MaxClassNameLength = 20; // code points

struct Child {
    ChildId id;
    std::u16string name;
    std::int64_t named = 0; // the stamp of the entry (name, number, reading): the newest wins
    std::vector<CheckRecord> checks;    // by stamp, then id: the order they were recorded
    std::vector<CheckId> removedChecks; // checks taken back, by id, each once
    int number = NoNumber;              // 出席番号, MinNumber to MaxNumber, or NoNumber
    std::u16string reading;             // hiragana or katakana, or empty
    friend bool operator==(const Child&, const Child&) = default;
};

struct CardBook {
    std::vector<Child> children;          // by name, then id
    std::vector<ChildId> removedChildren; // by id, each once
    std::optional<ChildId> chosen;        // nobody chosen yet
    Targets targets;
    std::u16string className; // 「２ねん　１くみ」, for the class sheet and the files; may be empty
    friend bool operator==(const CardBook&, const CardBook&) = default;
};

// The latest stamp the book holds: every ordered event after it is stamped later.
std::int64_t LatestStamp(const CardBook& book);
// The stamp of a check a device kept before stamps, when its records are carried forward at
// `nowMs`: when it was recorded, or now if its clock then was ahead of now, so that no check kept
// from a wrong clock stays the newest for good.
std::int64_t Version1Stamp(std::int64_t recordedAtMs, std::int64_t nowMs);

// Either the new value or why not.
template <typename T> class Result {
public:
    Result(T value)
        : outcome_(std::move(value)) {}
    Result(Refusal refusal)
        : outcome_(refusal) {}
    bool Ok() const { return std::holds_alternative<T>(outcome_); }
    const T& Value() const { return std::get<T>(outcome_); }
    // The value itself, for a caller that keeps it: a book is too large to copy on every save.
    T Take() && { return std::get<T>(std::move(outcome_)); }
    Refusal Why() const { return std::get<Refusal>(outcome_); }

private:
    std::variant<T, Refusal> outcome_;
};

// The name as it will be kept, or why it cannot be one.
Result<std::u16string> CheckName(std::u16string_view name);

const Child* FindChild(const CardBook& book, ChildId id);

// The first child added is chosen. The child's id is drawn from `random`; `nowMs` is the device's
// wall clock (UTC milliseconds), for the stamp of its name.
Result<CardBook> AddChild(const CardBook& book, std::u16string_view name, RandomSource& random,
                          std::int64_t nowMs);
Result<CardBook> RenameChild(const CardBook& book, ChildId id, std::u16string_view newName,
                             std::int64_t nowMs);
// The reading as it will be kept: composed, spaces at the ends dropped, then empty (no reading) or
// 1 to MaxReadingLength code points of hiragana, katakana, ー and spaces between words.
Result<std::u16string> CheckReading(std::u16string_view reading);
// The number as typed (ASCII or wide digits, spaces at the ends dropped): NoNumber for nothing,
// or MinNumber to MaxNumber.
Result<int> CheckNumber(std::u16string_view number);
// Sets the child's number and reading, stamped as a rename is. Another child's number is
// refused (NumberTaken); NoNumber takes the number away.
Result<CardBook> SetChildPlace(const CardBook& book, ChildId id, int number,
                               std::u16string_view reading, std::int64_t nowMs);
// The class's name: read as a child's name is, but may be empty.
Result<std::u16string> CheckClassName(std::u16string_view name);
Result<CardBook> SetClassName(const CardBook& book, std::u16string_view name);
// What removing the child would lose, for the question asked first.
std::u16string RemovalWarning(const Child& child);
// Removing the chosen child chooses the first one left. The removal is kept, so no merge brings
// the child back.
Result<CardBook> RemoveChild(const CardBook& book, ChildId id);
Result<CardBook> Choose(const CardBook& book, ChildId id);
// Adds a check to the chosen child, stamped by the book's clock at record.recordedAtMs.
// Recording the same check again changes nothing.
Result<CardBook> Record(const CardBook& book, const CheckRecord& record);
// Takes one check back (a check recorded by mistake): gone from the card, and kept as removed so
// that no merge brings it back.
Result<CardBook> RemoveCheck(const CardBook& book, ChildId child, CheckId check);
// A cell's checks, newest first, as the card lists them for taking one back; practices with no
// cell.
std::vector<CheckRecord> History(const Child& child, std::optional<CardCell> cell);
Result<CardBook> SetTargets(const CardBook& book, const Targets& targets);
// Unites the records of `incoming` (a file's, or those a store kept) with the book's, as the note
// above says; the book's targets and choice stay (the choice moves to the first child if a
// removal takes the chosen one).
Result<CardBook> Merge(const CardBook& book, const CardBook& incoming);

// What turned `before` into `after`, for a store that writes changes rather than whole books (so
// that two windows sharing one store keep what each other saved).
struct BookChange {
    bool settings = false;                // the choice, the targets or the class's name
    std::vector<ChildId> removedChildren; // newly removed: their records go, their removal stays
    // Children new to the book, renamed, or whose checks or removals changed.
    struct ChildChange {
        ChildId id;
        std::u16string name;
        std::int64_t named = 0;
        bool renamed = false; // new, or its entry changed: name, number and reading to be written
        std::vector<CheckRecord> added; // new, or changed (also in `dropped`)
        std::vector<CheckId> dropped;   // no longer among the child's checks as they were
        std::vector<CheckId> removed;   // newly kept as removed
        int number = NoNumber;
        std::u16string reading;
    };
    std::vector<ChildChange> children;
};
BookChange ChangeBetween(const CardBook& before, const CardBook& after);

struct CellView {
    bool passed = false;
    std::optional<LocalDate> firstPass;
    std::optional<int> bestTenths;
    friend bool operator==(const CellView&, const CellView&) = default;
};

struct CardView {
    std::array<std::array<CellView, 3>, 9> rows; // [row - 1][CheckOrder]
    CellView allRows;
    int stamps = 0;
    const CellView& At(CardCell cell) const;
};

CardView ViewCard(const Child& child);

// A cell's first pass as the card shows it: u"１２がつ３にち".
std::u16string PassDateText(LocalDate date);

struct MissMap {
    std::array<std::array<bool, 9>, 9> weak{};       // [row - 1][times - 1]: にがて now
    std::array<std::array<int, 9>, 9> timesMissed{}; // every miss ever
    int weakCount = 0;
};

MissMap Misses(const Child& child);
// The にがて facts, row by row, for a practice check.
std::vector<FactId> PracticeFacts(const Child& child);

} // namespace kuku::card
