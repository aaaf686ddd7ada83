#pragma once

#include <string>

namespace kuku {

// A number (0 or more) in the full-width digits the window and the card write, padded with
// zeros to at least `width` digits: u"１２"; u"０５" for the stopwatch's seconds.
std::u16string FullWidthNumber(long long number, int width = 1);

} // namespace kuku
