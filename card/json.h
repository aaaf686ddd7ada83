#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kuku::card::json {

// A strict JSON reader and writer for the card's file, with no library behind it. The reader takes
// bytes from anywhere (a file a teacher was sent), so everything it holds is bounded before it is
// held: the bytes, the depth, the number of values and the length of each string. Its recursion
// goes no deeper than the depth limit. Numbers are integers only, within ±(2^53 − 1), which a
// browser's JSON keeps exactly; strings must be valid UTF-8 and are held as UTF-16, like every
// other text of the card.

struct Limits {
    // Some 35,000 checks of a row; a value takes about 100 bytes once read, so a file at both
    // limits holds some 40 MB, which a phone's browser still affords.
    std::size_t maxBytes = 8 * 1024 * 1024;
    int maxDepth = 8;
    std::size_t maxValues = 400'000;
    std::size_t maxStringUnits = 1024; // UTF-16 code units
};

enum class Kind { Null, Bool, Number, String, Array, Object };

struct Member;

struct Value {
    Kind kind = Kind::Null;
    bool boolean = false;
    std::int64_t number = 0;
    std::u16string string;
    std::vector<Value> items;    // Array
    std::vector<Member> members; // Object, in the order written

    const Value* Find(std::u16string_view key) const;
};

struct Member {
    std::u16string key;
    Value value;
};

Value Null();
Value Bool(bool value);
Value Number(std::int64_t value);
Value String(std::u16string value);
Value Array(std::vector<Value> items);
Value Object(std::vector<Member> members);

enum class Error {
    None,
    TooLarge,         // more bytes than maxBytes
    TooDeep,          // arrays and objects nested deeper than maxDepth
    TooManyValues,    // more than maxValues, or a string longer than maxStringUnits
    Truncated,        // the text ends inside a value
    Syntax,           // anything else that is not JSON
    BadText,          // invalid UTF-8, a raw control character or a lone surrogate
    NumberNotInteger, // a fraction or an exponent
    NumberOutOfRange,
    DuplicateKey,
};

struct Parsed {
    Value value;
    Error error = Error::None;
};

// One value, with nothing but whitespace around it; a UTF-8 byte order mark at the start is
// skipped, since some editors write one.
Parsed Read(std::string_view bytes, const Limits& limits = {});

// UTF-8, without spaces. Control characters, '<', '>' and '&' are escaped, so a file opened in a
// browser or an editor cannot carry markup.
std::string Write(const Value& value);

} // namespace kuku::card::json
