#pragma once

#include "base/random_source.h"

#include <cstdint>

namespace kuku::test_support {

// SplitMix64: the same seed gives the same shuffles and ids on every run.
class SeededRandom : public RandomSource {
public:
    explicit SeededRandom(std::uint64_t seed)
        : state_(seed) {}
    std::uint64_t Next() override {
        std::uint64_t z = (state_ += 0x9e3779b97f4a7c15);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9;
        z = (z ^ (z >> 27)) * 0x94d049bb133111eb;
        return z ^ (z >> 31);
    }

private:
    std::uint64_t state_;
};

} // namespace kuku::test_support
