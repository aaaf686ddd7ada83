/*
 * Builds the digits from the last to the first; testing after each one gives zero its digit.
 */
#include "base/full_width.h"

namespace kuku {

std::u16string FullWidthNumber(long long number, int width) {
    std::u16string digits;
    do {
        digits.insert(digits.begin(), char16_t(u'０' + number % 10));
        number /= 10;
    } while (number > 0 || int(digits.size()) < width);
    return digits;
}

} // namespace kuku
