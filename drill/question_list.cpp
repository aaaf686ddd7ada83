#include "drill/question_list.h"

#include <cassert>
#include <cstdint>
#include <random>
#include <utility>

namespace kuku {
namespace {

// Every bit of the clock goes into the seed, so builds even microseconds apart shuffle
// differently, and so do two runs of the program.
std::seed_seq ClockSeed(Time now) {
    const auto ticks = static_cast<std::uint64_t>(now.count());
    return std::seed_seq{static_cast<std::uint32_t>(ticks),
                         static_cast<std::uint32_t>(ticks >> 32)};
}

} // namespace

const Fact& QuestionList::At(int index) const {
    assert(index >= 1 && index <= MaxQuestions);
    return facts_[index - 1];
}

void QuestionList::Build(const WindowPort& window, const FactTable& facts, Time now) {
    facts_.fill(Fact{});

    const int firstMultiplier = window.IsChecked(Box::TimesZero) ? 0 : 1;

    std::array<bool, 10> rowChosen{};
    if (window.IsChecked(Box::AllRows)) {
        for (int row = 1; row <= 9; ++row)
            rowChosen[row] = true;
    } else if (window.IsChecked(Box::AllRowsWithZero)) {
        rowChosen.fill(true);
    } else {
        for (int row = 1; row <= 9; ++row)
            rowChosen[row] = window.IsChecked(RowBox(row));
    }

    // Rows always go in increasing order; only the multipliers follow the order option.
    const bool ascending = window.IsChosen(Order::Ascending);
    int count = 0;
    for (int row = 0; row <= 9; ++row) {
        if (!rowChosen[row])
            continue;
        for (int step = 0; step <= 9 - firstMultiplier; ++step) {
            const int multiplier = ascending ? firstMultiplier + step : 9 - step;
            facts_[count++] = facts[row][multiplier];
        }
    }
    count_ = count;

    if (window.IsChosen(Order::Shuffled) && count > 0) {
        std::seed_seq seed = ClockSeed(now);
        std::mt19937 random(seed);
        // Each position swaps with a partner drawn from the whole list, exactly `count` swaps.
        std::uniform_int_distribution<int> partner(0, count - 1);
        for (int position = 0; position < count; ++position)
            std::swap(facts_[position], facts_[partner(random)]);
    }
}

} // namespace kuku
