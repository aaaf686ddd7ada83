#pragma once

#include "drill/clock.h"
#include "drill/fact_table.h"
#include "drill/window_port.h"

#include <array>

namespace kuku {

// The largest selection: rows 0 to 9 with the multiplier 0.
constexpr int MaxQuestions = 100;

// The questions of one drill in the order they are asked, built from the rows, ×0 and the order
// ticked on the window when the drill starts.
class QuestionList {
public:
    // A shuffle is drawn from `now`, so every build, and every run of the program, gets its own.
    void Build(const WindowPort& window, const FactTable& facts, Time now);

    int Count() const { return count_; }
    // Slot 1 to MaxQuestions; slots past Count() are empty.
    const Fact& At(int index) const;

private:
    std::array<Fact, MaxQuestions> facts_;
    int count_ = 0;
};

} // namespace kuku
