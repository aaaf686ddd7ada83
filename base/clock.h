#pragma once

#include <chrono>

namespace kuku {

// A moment on a steady clock, counted from an origin of the clock's own choosing. Only
// differences between two moments of the same clock mean anything.
using Time = std::chrono::nanoseconds;

// Where the core learns what time it is. Each front end reads its own steady clock; tests move a
// virtual one by hand.
class Clock {
public:
    virtual ~Clock() = default;
    virtual Time Now() const = 0;
};

} // namespace kuku
