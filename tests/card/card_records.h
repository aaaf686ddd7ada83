#pragma once

#include "card/card_book.h"

#include <initializer_list>
#include <ostream>

namespace kuku::card {

// A failing expectation names the refusal by its number in messages.h rather than by its bytes.
inline void PrintTo(Refusal refusal, std::ostream* out) {
    *out << "Refusal #" << static_cast<int>(refusal);
}

} // namespace kuku::card

namespace kuku::test_support {

// A listener's check of `cell` in the order it is recited, missing row × each of `missed` (row 7
// in ぜんぶ), recorded `id` minutes after a fixed moment.
inline card::CheckRecord Check(card::CardCell cell, std::int64_t durationMs,
                               std::initializer_list<int> missed, std::uint64_t id,
                               card::LocalDate date = {2026, 12, 16}) {
    card::CheckRecord record;
    record.id = {0, id};
    record.mode = card::CheckMode::Listener;
    record.cell = cell;
    record.recordedAtMs = 1'800'000'000'000 + std::int64_t(id) * 60'000;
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
    record.recordedAtMs = 1'800'000'000'000 + std::int64_t(id) * 60'000;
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

} // namespace kuku::test_support
