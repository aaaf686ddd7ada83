#pragma once

#include "base/clock.h"

namespace kuku::test_support {

// A clock that moves only when told: tests, benchmarks and tools step a drill on it instead of
// waiting for real time.
class HandClock : public Clock {
public:
    Time Now() const override { return now; }
    Time now{};
};

} // namespace kuku::test_support
