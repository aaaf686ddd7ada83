#include "drill.h"

#include <cstdint>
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

void Drill::BuildQuestionList() {
    {
        std::seed_seq seed = ClockSeed(clock_.Now());
        random_.seed(seed);
    }
    questionList_.fill(Fact{});

    const int firstMultiplier = IsChecked(CheckBoxId::CheckBox12) ? 0 : 1;

    std::array<bool, 10> rowChosen{};
    if (IsChecked(CheckBoxId::CheckBox13)) {
        for (int row = 1; row <= 9; ++row)
            rowChosen[row] = true;
    } else if (IsChecked(CheckBoxId::CheckBox10)) {
        rowChosen.fill(true);
    } else {
        for (int row = 1; row <= 9; ++row)
            rowChosen[row] = IsChecked(RowBox(row));
    }

    // Rows always go in increasing order; only the multipliers follow the order option.
    const bool ascending = window_.IsChecked(RadioButtonId::RadioButton1);
    int count = 0;
    for (int row = 0; row <= 9; ++row) {
        if (!rowChosen[row])
            continue;
        for (int step = 0; step <= 9 - firstMultiplier; ++step) {
            const int multiplier = ascending ? firstMultiplier + step : 9 - step;
            questionList_[count++] = factTable_[row][multiplier];
        }
    }
    questionCount_ = count;
    currentIndex_ = 1;

    if (window_.IsChecked(RadioButtonId::RadioButton3) && count > 0) {
        // Each position swaps with a partner drawn from the whole list, exactly `count` swaps.
        std::uniform_int_distribution<int> partner(0, count - 1);
        for (int position = 0; position < count; ++position)
            std::swap(questionList_[position], questionList_[partner(random_)]);
    }
}

} // namespace kuku
