#pragma once

#include "base/random_source.h"

#include <cstdint>

namespace kuku::test_support {

// Seeds chosen by the holder: each shuffle takes `next`, which then counts up, and `last` says
// which seed the latest one took, so a test knows the order a shuffled drill will ask in.
class HandSeeds : public RandomSource {
public:
    std::uint64_t Next() override {
        last = next++;
        return last;
    }

    std::uint64_t next = 1;
    std::uint64_t last = 0;
};

} // namespace kuku::test_support
