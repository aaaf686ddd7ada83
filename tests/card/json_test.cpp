// The card's strict JSON reader and writer: what it takes, what it refuses, and its limits.

#include "card/json.h"

#include <gtest/gtest.h>

#include <string>

namespace kuku::card::json {
namespace {

// Every row names the exact error, so text refused for another reason still fails. Input that
// merely stops too early is Truncated, while input that no continuation could repair gets Syntax
// or a more specific error.
TEST(JsonRead, RefusesAllButStrictJson) {
    struct Case {
        const char* what;
        std::string text;
        Error error;
    };
    // The bytes E3 81 open a three-byte character and then the text ends, which makes that row
    // Truncated, whereas FF can start no character and is BadText. 9007199254740992 is one above
    // the largest integer accepted. The raw string in the unknown escape row hands the reader a
    // real backslash and x, not the letter A.
    const Case cases[] = {
        {"an object", R"({"a": [1, -2, true, false, null, "x"]})", Error::None},
        {"a byte order mark first", "\xEF\xBB\xBF{}", Error::None},
        {"space around", " \t\r\n{} \n", Error::None},
        {"nothing", "", Error::Truncated},
        {"cut inside a string", R"({"a": "ab)", Error::Truncated},
        {"cut inside a literal", R"({"a": tr)", Error::Truncated},
        {"cut after a comma", R"({"a": 1,)", Error::Truncated},
        {"cut inside a character", "\"\xE3\x81", Error::Truncated},
        {"trailing comma", R"([1, 2,])", Error::Syntax},
        {"single quotes", R"({'a': 1})", Error::Syntax},
        {"comment", "{} // note", Error::Syntax},
        {"two values", "{} {}", Error::Syntax},
        {"leading zero", "[01]", Error::Syntax},
        {"plus sign", "[+1]", Error::Syntax},
        {"NaN", "[NaN]", Error::Syntax},
        {"unknown escape", R"(["\x41"])", Error::Syntax},
        {"fraction", "[1.5]", Error::NumberNotInteger},
        {"exponent", "[1e3]", Error::NumberNotInteger},
        {"2^53", "[9007199254740992]", Error::NumberOutOfRange},
        {"huge", "[99999999999999999999999999]", Error::NumberOutOfRange},
        {"raw control character", "[\"a\x01\"]", Error::BadText},
        {"invalid UTF-8", "[\"\xFF\"]", Error::BadText},
        {"overlong UTF-8", "[\"\xC0\xAF\"]", Error::BadText},
        {"surrogate in UTF-8", "[\"\xED\xA0\x80\"]", Error::BadText},
        {"lone high surrogate", R"(["\ud83d"])", Error::BadText},
        {"lone low surrogate", R"(["\ude00"])", Error::BadText},
        {"duplicate key", R"({"a": 1, "a": 1})", Error::DuplicateKey},
    };
    // Read gets no limits here, so these rows run under its defaults.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Read(c.text).error, c.error);
    }
}

// Each limit is tried at its last accepted size and again just past it, so an off-by-one in either
// direction fails.
TEST(JsonRead, Limits) {
    Limits limits;
    limits.maxBytes = 100;
    limits.maxDepth = 3;
    limits.maxValues = 10;
    limits.maxStringUnits = 5;
    struct Case {
        const char* what;
        std::string text;
        Error error;
    };
    // The brackets count towards the bytes: 98 spaces and 2 brackets make 100. The array is a
    // value itself, so nine numbers make ten. Depth counts containers, not the number inside them.
    // Strings are measured in UTF-16 units, not bytes: five kana take 15 bytes yet pass, and three
    // kana with an emoji come to 3 + 2 = 5. An overlong string reports TooManyValues, as too many
    // values do.
    const Case cases[] = {
        {"100 bytes", "[" + std::string(98, ' ') + "]", Error::None},
        {"101 bytes", "[" + std::string(99, ' ') + "]", Error::TooLarge},
        {"three deep", "[[[1]]]", Error::None},
        {"four deep", "[[[[1]]]]", Error::TooDeep},
        {"objects count as deep", R"({"a":{"b":{"c":{}}}})", Error::TooDeep},
        {"ten values", "[1,2,3,4,5,6,7,8,9]", Error::None},
        {"eleven values", "[1,2,3,4,5,6,7,8,9,0]", Error::TooManyValues},
        {"five units", R"(["あいうえお"])", Error::None},
        {"six units", R"(["あいうえおか"])", Error::TooManyValues},
        {"an emoji is two units", R"(["あいう🐱"])", Error::None},
        {"and so over", R"(["あいうえ🐱"])", Error::TooManyValues},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(Read(c.text, limits).error, c.error);
    }
    // Far past the depth limit, without the stack growing with it.
    EXPECT_EQ(Read(std::string(1'000'000, '[')).error, Error::TooDeep);
}

TEST(JsonRead, Values) {
    // The name mixes plain UTF-8 with escapes, and the two halves of the surrogate pair must join
    // into one emoji. The number is the lowest integer of the exact range, the negative
    // counterpart of the limit tested above.
    const Parsed parsed =
        Read(R"({"name": "た\u308dう\ud83d\udc31", "n": -9007199254740991, "list": [true]})");
    ASSERT_EQ(parsed.error, Error::None);
    ASSERT_EQ(parsed.value.kind, Kind::Object);
    // Find returns a pointer, null for an absent key, so this has to hold before the next line
    // dereferences it.
    ASSERT_NE(parsed.value.Find(u"name"), nullptr);
    EXPECT_EQ(parsed.value.Find(u"name")->string, u"たろう🐱");
    EXPECT_EQ(parsed.value.Find(u"n")->number, -9007199254740991);
    ASSERT_EQ(parsed.value.Find(u"list")->items.size(), 1u);
    EXPECT_TRUE(parsed.value.Find(u"list")->items[0].boolean);
    EXPECT_EQ(parsed.value.Find(u"missing"), nullptr);
}

// The written text is compared exactly before it is read back; a round trip alone would also
// accept a different escape for the same character.
TEST(JsonWrite, EscapesAndReadsBack) {
    struct Case {
        std::u16string text;
        std::string written;
    };
    const Case cases[] = {
        {u"たろう", "\"たろう\""},
        {u"a\"b\\c", R"("a\"b\\c")"},
        {u"<script>&", R"("\u003cscript\u003e\u0026")"},
        {u"\n\x01", R"("\u000a\u0001")"},
        {u"🐱", "\"🐱\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        const std::string written = Write(String(c.text));
        EXPECT_EQ(written, c.written);
        const Parsed back = Read(written);
        ASSERT_EQ(back.error, Error::None);
        EXPECT_EQ(back.value.string, c.text);
    }
    // Nested values are written without spaces.
    EXPECT_EQ(Write(Object({{u"a", Array({Number(-5), Bool(false), Null()})}})),
              R"({"a":[-5,false,null]})");
}

} // namespace
} // namespace kuku::card::json
