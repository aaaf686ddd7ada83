#pragma once

#include "base/clock.h"

#include <cstdint>

namespace kuku {

// Where the cores get randomness, one number per draw: the drill takes one as the seed of a
// shuffle; the card draws a バラ check's order and the ids of children and checks from it, so the
// card's front ends draw from their system's secure source (two devices must never give two checks
// the same id). Tests hand in numbers of their choosing and so know an order before it is shown.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual std::uint64_t Next() = 0;
};

// Numbers from the clock: every bit of the moment counts, so shuffles even microseconds apart
// differ. Enough for the drill's order, never for an id.
class ClockSeeds final : public RandomSource {
public:
    explicit ClockSeeds(const Clock& clock)
        : clock_(clock) {}

    std::uint64_t Next() override { return static_cast<std::uint64_t>(clock_.Now().count()); }

private:
    const Clock& clock_;
};

} // namespace kuku
