#include "drill/question_list.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <random>

namespace kuku::drill {
namespace {

// Every bit of the seed counts: seeds that differ only in their high half shuffle differently.
std::seed_seq WholeSeed(std::uint64_t seed) {
    return std::seed_seq{static_cast<std::uint32_t>(seed), static_cast<std::uint32_t>(seed >> 32)};
}

} // namespace

const Fact& QuestionList::At(int index) const {
    assert(index >= 0 && index < Count());
    return facts_[static_cast<std::size_t>(index)];
}

void QuestionList::Build(const WindowChoices& choice, const FactTable& facts, std::uint64_t seed) {
    facts_.clear();

    const int firstMultiplier = choice.Ticked(Box::TimesZero) ? 0 : 1;

    std::array<bool, 10> rowChosen{};
    if (choice.Ticked(Box::AllRows)) {
        for (int row = 1; row <= 9; ++row)
            rowChosen[row] = true;
    } else if (choice.Ticked(Box::AllRowsWithZero)) {
        rowChosen.fill(true);
    } else {
        for (int row = 1; row <= 9; ++row)
            rowChosen[row] = choice.Ticked(RowBox(row));
    }

    // Rows always go in increasing order; only the multipliers follow the order option.
    const bool ascending = choice.order == Order::Ascending;
    for (int row = 0; row <= 9; ++row) {
        if (!rowChosen[row])
            continue;
        for (int step = 0; step <= 9 - firstMultiplier; ++step) {
            const int multiplier = ascending ? firstMultiplier + step : 9 - step;
            facts_.push_back(facts[row][multiplier]);
        }
    }

    if (choice.order == Order::Shuffled && !facts_.empty()) {
        std::seed_seq whole = WholeSeed(seed);
        std::mt19937 random(whole);
        std::shuffle(facts_.begin(), facts_.end(), random);
    }
}

} // namespace kuku::drill
