#pragma once

// A benchmark's timings of one thing, in milliseconds, for its median and its slowest.

#include <algorithm>
#include <vector>

namespace kuku::bench {

struct Figures {
    std::vector<double> values;
    void Add(double value) { values.push_back(value); }
    double Median() {
        std::sort(values.begin(), values.end());
        return values.empty() ? 0 : values[values.size() / 2];
    }
    double Max() const {
        return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
    }
};

} // namespace kuku::bench
