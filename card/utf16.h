#pragma once

// A code point written as UTF-16: one unit, or a surrogate pair above U+FFFF.

#include <string>

namespace kuku::card {

inline void AppendUtf16(std::u16string& text, char32_t point) {
    if (point >= 0x10000) {
        text.push_back(char16_t(0xd800 + ((point - 0x10000) >> 10)));
        text.push_back(char16_t(0xdc00 + ((point - 0x10000) & 0x3ff)));
    } else {
        text.push_back(char16_t(point));
    }
}

} // namespace kuku::card
