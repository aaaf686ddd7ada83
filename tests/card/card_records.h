#pragma once

#include "card/card_book.h"

#include <initializer_list>
#include <ostream>
#include <string_view>
#include <vector>

namespace kuku::card {

// A failing expectation names the refusal by its number in messages.h rather than by its bytes.
inline void PrintTo(Refusal refusal, std::ostream* out) {
    *out << "Refusal #" << static_cast<int>(refusal);
}

} // namespace kuku::card

namespace kuku::test_support {

// The moment a test's device reads on its wall clock; the checks below come after it.
constexpr std::int64_t TestNow = 1'800'000'000'000;

// A listener's check of `cell` in the order it is recited, missing row × each of `missed` (row 7
// in ぜんぶ), recorded `id` minutes after a fixed moment.
inline card::CheckRecord Check(card::CardCell cell, std::int64_t durationMs,
                               std::initializer_list<int> missed, std::uint64_t id,
                               card::LocalDate date = {2026, 12, 16}) {
    card::CheckRecord record;
    record.id = {0, id};
    record.mode = card::CheckMode::Listener;
    record.cell = cell;
    record.recordedAtMs = TestNow + std::int64_t(id) * 60'000;
    record.stamp = record.recordedAtMs; // as Record stamps it on a device whose clock is right
    record.date = date;
    record.durationMs = durationMs;
    record.targetTenths = card::TargetFor(card::Targets{}, cell);
    for (card::FactId fact : card::CellFacts(cell)) {
        bool right = true;
        for (int times : missed)
            if (fact.times == times && (cell.row != card::AllRows || fact.row == 7))
                right = false;
        record.asked.push_back({fact, right});
    }
    return record;
}

// A practice of `facts`, missing those whose times is in `missedTimes`.
inline card::CheckRecord Practice(std::initializer_list<card::FactId> facts,
                                  std::initializer_list<int> missedTimes, std::uint64_t id) {
    card::CheckRecord record;
    record.id = {0, id};
    record.mode = card::CheckMode::Practice;
    record.recordedAtMs = TestNow + std::int64_t(id) * 60'000;
    record.stamp = record.recordedAtMs;
    record.date = {2026, 12, 16};
    record.durationMs = 20'000;
    for (card::FactId fact : facts) {
        bool right = true;
        for (int times : missedTimes)
            right = right && fact.times != times;
        record.asked.push_back({fact, right});
    }
    return record;
}

// The child of that name, found as a reader of the card finds it: nothing when there is none.
inline const card::Child* Named(const card::CardBook& book, std::u16string_view name) {
    for (const card::Child& child : book.children)
        if (child.name == name)
            return &child;
    return nullptr;
}

// Its id, or an id no child has.
inline card::ChildId IdOf(const card::CardBook& book, std::u16string_view name) {
    const card::Child* child = Named(book, name);
    return child ? child->id : card::ChildId{~std::uint64_t(0), ~std::uint64_t(0)};
}

// The checks' ids, in the order given: the tests' checks are numbered by the low half of their id.
inline std::vector<std::uint64_t> IdsOf(const std::vector<card::CheckRecord>& records) {
    std::vector<std::uint64_t> ids;
    for (const card::CheckRecord& record : records)
        ids.push_back(record.id.low);
    return ids;
}

} // namespace kuku::test_support

namespace kuku::test_support {

// The fullest card a child can have, the one the print-out must still fit on one page: named
// `name`, every cell stamped, and then a ぜんぶ check that missed all 81 facts, so that every
// fact is にがて.
inline card::Child FullCard(std::u16string name) {
    card::Child child;
    child.id = card::LegacyChildId(name);
    child.name = std::move(name);
    std::uint64_t id = 1;
    for (int row = 1; row <= 9; ++row)
        for (const card::CheckOrder order :
             {card::CheckOrder::Ascending, card::CheckOrder::Descending,
              card::CheckOrder::Shuffled})
            child.checks.push_back(Check({row, order}, 6'000, {}, id++, {2026, 12, 1 + row}));
    child.checks.push_back(Check({card::AllRows}, 80'000, {}, id++, {2026, 12, 20}));
    card::CheckRecord missedAll = Check({card::AllRows}, 90'000, {}, id++, {2026, 12, 21});
    for (card::AskedFact& asked : missedAll.asked)
        asked.right = false;
    child.checks.push_back(missedAll);
    return child;
}

// Twenty code points, the longest name, each a wide kanji.
inline const std::u16string LongestName = u"寿限無寿限無五劫擦切海砂利水魚水行末雲来";

} // namespace kuku::test_support
