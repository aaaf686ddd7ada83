#pragma once

#include <cstdint>

namespace kuku::card {

// Where the card gets randomness: the shuffled order of a バラ check and the ids of checks. Each
// front end draws from its system's secure source, since two devices must never give two checks
// the same id; tests seed their own.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual std::uint64_t Next() = 0;
};

} // namespace kuku::card
