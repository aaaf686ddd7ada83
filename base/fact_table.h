#pragma once

#include <array>
#include <string>

namespace kuku {

// One multiplication fact, as the window shows it.
struct Fact {
    std::u16string Expression;        // "２×３"
    std::u16string Product;           // "６"
    std::u16string ExpressionReading; // "にさんが"
    std::u16string ProductReading;    // "ろく"

    friend bool operator==(const Fact&, const Fact&) = default;
};

// Indexed [row][multiplier], both 0 to 9.
using FactTable = std::array<std::array<Fact, 10>, 10>;

void FillFactTable(FactTable& table);
// A table filled once, for readers that only look facts up.
const FactTable& Facts();

} // namespace kuku
