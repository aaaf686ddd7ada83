#pragma once

#include "drill/clock.h"

#include <cstdint>

namespace kuku {

// Where a shuffled drill's order comes from: one seed per shuffle. The program draws it from the
// clock, so every drill, and every run of the program, gets its own order; a test hands in seeds
// of its choosing and so knows the order before the window shows it.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual std::uint64_t NextSeed() = 0;
};

// Seeds from the clock: every bit of the moment counts, so shuffles even microseconds apart
// differ.
class ClockSeeds final : public RandomSource {
public:
    explicit ClockSeeds(const Clock& clock)
        : clock_(clock) {}

    std::uint64_t NextSeed() override { return static_cast<std::uint64_t>(clock_.Now().count()); }

private:
    const Clock& clock_;
};

} // namespace kuku
