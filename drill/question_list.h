#pragma once

#include "base/fact_table.h"
#include "drill/window_view.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kuku::drill {

// The largest selection: rows 0 to 9 with the multiplier 0.
constexpr int MaxQuestions = 100;

// The questions of one drill in the order they are asked, built from the rows, ×0 and the order
// ticked on the window when the drill starts.
class QuestionList {
public:
    // A shuffled list is ordered by `seed` alone: the same seed, the same order.
    void Build(const WindowChoices& choice, const FactTable& facts, std::uint64_t seed);

    int Count() const { return static_cast<int>(facts_.size()); }
    // The question asked at `index`, from 0 to Count() - 1.
    const Fact& At(int index) const;

private:
    std::vector<Fact> facts_;
};

} // namespace kuku::drill
