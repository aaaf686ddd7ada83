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
// - At most 40 children (a class). Children are kept in the order of their names' code points,
//   which puts hiragana names in あいうえお order (katakana after them, kanji by code, not by
//   reading) and makes a merged book the same whichever file came first.
// - A check passes when nothing was missed and its time, cut to tenths of a second as the
//   stopwatch shows it, is within the target in force when it was done. The target is kept in
//   the check, so changing targets later neither takes stamps away nor gives them.
// - A cell's best time is the fastest check of that cell with nothing missed, within its target
//   or not, so a child sees progress before the first stamp. Practice gives no stamp and no time.
// - A fact is にがて while it was missed in any of the last three checks (practice included) that
//   asked it: three right answers in a row clear it.
// - Every check has a random 128-bit id. Merging keeps each id once; the same id with a different
//   content refuses the whole merge.

#include "card/messages.h"
#include "card/random_source.h"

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
constexpr int MaxChecksPerChild = 20000;
// A class of 40 with 1,500 checks each: what one device keeps, and so what one file may carry
// (card_file.h), so that every book exports whole and its file imports again.
constexpr int MaxChecksPerBook = 60000;

// The card's row for 1の段 to 9の段 in one go.
constexpr int AllRows = 0;

enum class CheckOrder { Ascending, Descending, Shuffled }; // あがり, さがり, バラ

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

struct Child {
    std::u16string name;
    std::vector<CheckRecord> checks; // by recordedAtMs, then id
    friend bool operator==(const Child&, const Child&) = default;
};

struct CardBook {
    std::vector<Child> children; // by name
    std::u16string chosen;       // empty: nobody chosen yet
    Targets targets;
    friend bool operator==(const CardBook&, const CardBook&) = default;
};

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

// The name as it will be kept (spaces at either end dropped), or why it cannot be one.
Result<std::u16string> CheckName(std::u16string_view name);

const Child* FindChild(const CardBook& book, std::u16string_view name);

// The first child added is chosen.
Result<CardBook> AddChild(const CardBook& book, std::u16string_view name);
Result<CardBook> RenameChild(const CardBook& book, std::u16string_view name,
                             std::u16string_view newName);
// What removing the child would lose, for the question asked first.
std::u16string RemovalWarning(const Child& child);
// Removing the chosen child chooses the first one left.
Result<CardBook> RemoveChild(const CardBook& book, std::u16string_view name);
Result<CardBook> Choose(const CardBook& book, std::u16string_view name);
// Adds a check to the chosen child. Recording the same check again changes nothing.
Result<CardBook> Record(const CardBook& book, const CheckRecord& record);
Result<CardBook> SetTargets(const CardBook& book, const Targets& targets);
// Adds the children and checks of `incoming` (from a file) to the book; children are matched by
// name, checks by id. The book's targets and choice stay.
Result<CardBook> Merge(const CardBook& book, const std::vector<Child>& incoming);

// What turned `before` into `after`, for a store that writes changes rather than whole books (so
// that two windows sharing one store keep what each other saved).
struct BookChange {
    bool settings = false; // the choice or the targets
    // Children gone from the book; a renamed child is its old name gone and its new one added.
    std::vector<std::u16string> removedChildren;
    // Children new to the book, or whose checks changed: the checks to add and to drop.
    struct ChildChecks {
        std::u16string name;
        std::vector<CheckRecord> added;
        std::vector<CheckId> dropped;
    };
    std::vector<ChildChecks> children;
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
