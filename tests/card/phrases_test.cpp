// Where the card's texts may break into lines: only between their phrases, and the card's own
// texts are written so that every phrase fits the narrowest screen.

#include "card/phrases.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace kuku::card {
namespace {

// The text cut at its phrase starts, with "|" where a line may start.
std::u16string Marked(std::u16string_view text) {
    // Copies the text piece by piece. PhraseStarts gives offsets into it, and a start equals the
    // end of the phrase before, so no character is lost or doubled.
    std::u16string marked;
    std::size_t from = 0;
    for (const std::size_t start : PhraseStarts(text)) {
        // Holds for the first start too: from is still 0 then, so a start at 0, an empty first
        // phrase, fails here. A start behind the last one would also make the length below wrap
        // around, as both are unsigned.
        EXPECT_GT(start, from) << "starts out of order";
        marked.append(text.substr(from, start - from));
        marked += u'|';
        from = start;
    }
    // The last phrase has no start after it. With no starts at all this copies the whole text, so
    // an empty text gives an empty result.
    marked.append(text.substr(from));
    return marked;
}

// Converts UTF-16 by hand, one code point each turn, choosing one to four bytes by the code
// point's size. The tests compare and trace in UTF-8, which gtest prints as readable text.
std::string Utf8(std::u16string_view text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        char32_t c = text[i];
        // A high surrogate takes the next unit with it, and the ++i keeps the loop from visiting
        // that unit again: d83d de00 gives 0x10000 + (0x3d << 10) + 0x200 = 0x1f600.
        if (c >= 0xd800 && c < 0xdc00 && i + 1 < text.size())
            c = 0x10000 + ((c - 0xd800) << 10) + (text[++i] - 0xdc00);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xc0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3f));
        } else if (c < 0x10000) {
            // Kana and kanji take this branch: は is 0x306f and becomes e3 81 af.
            out += static_cast<char>(0xe0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
            out += static_cast<char>(0x80 | (c & 0x3f));
        } else {
            out += static_cast<char>(0xf0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3f));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
            out += static_cast<char>(0x80 | (c & 0x3f));
        }
    }
    return out;
}

// Each bar in the marked column is one expected start. A run of spaces stays with the phrase
// before it, a full-width comma, full stop or colon ends a phrase even without a space, and spaces
// at either end of the text make no start. The ASCII colon and point inside a time do not break
// it.
TEST(PhraseStarts, OnlyAfterSpacesAndEndingMarks) {
    const struct Case {
        const char* name;
        std::u16string_view text;
        std::u16string_view marked;
    } cases[] = {
        {"empty", u"", u""},
        {"one word", u"はなまる", u"はなまる"},
        {"a button", u"きろくする", u"きろくする"},
        {"a fact", u"７×９", u"７×９"},
        {"words", u"おなじ　なまえの　こが　います", u"おなじ　|なまえの　|こが　|います"},
        {"a run of spaces", u"九九カード　　はなまる", u"九九カード　　|はなまる"},
        {"a date and a time", u"はなまる　１２がつ３にち　いちばん　６.８びょう",
         u"はなまる　|１２がつ３にち　|いちばん　|６.８びょう"},
        {"over a minute", u"１:２４.０　まちがい　なし", u"１:２４.０　|まちがい　|なし"},
        {"brackets keep to their word", u"「はじめ」を　おしたら、みないで　となえてね",
         u"「はじめ」を　|おしたら、|みないで　|となえてね"},
        {"a full stop before a bracket",
         u"いません。「なまえ」に　なまえを　いれて、「くわえる」を",
         u"いません。|「なまえ」に　|なまえを　|いれて、|「くわえる」を"},
        {"no line starts with a closing mark", u"おしまい！」と　いう", u"おしまい！」と　|いう"},
        {"the facts in a list", u"にがて：７×９、８×６", u"にがて：|７×９、|８×６"},
        {"a colon before a space", u"きろくの　ばしょ：　/home", u"きろくの　|ばしょ：　|/home"},
        {"leading and trailing spaces", u"　あがり　", u"　あがり　"},
        {"a name without spaces", u"やまだたろうえもんのすけ", u"やまだたろうえもんのすけ"},
        {"a space between Latin words", u"この　ファイルは　kuku の　カード",
         u"この　|ファイルは　|kuku |の　|カード"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Utf8(Marked(c.text)), Utf8(c.marked));
    }
}

// Every Japanese text in card/'s sources, adjacent literals joined as the compiler joins them.
std::vector<std::u16string> CardLiterals() {
    std::vector<std::u16string> literals;
    // Visits the directory itself and not its subdirectories. The order of the entries is
    // unspecified, so the list that comes back has no order to rely on.
    for (const auto& entry : std::filesystem::directory_iterator(KUKU_CARD_SOURCES)) {
        if (entry.path().extension() != ".cpp" && entry.path().extension() != ".h")
            continue;
        std::ifstream file(entry.path());
        std::stringstream source;
        source << file.rdbuf();
        // The regex iterators point into this string, so it has to be a named variable that
        // outlives the loop; a temporary would leave them dangling.
        const std::string text = source.str();
        // u"…" literals, and the whitespace that joins one to the next.
        static const std::regex literal(R"(u"((?:[^"\\\n]|\\.)*)\"(\s*))");
        // Lives across matches: the pieces of a literal split over several lines gather here until
        // one has no neighbour directly after it.
        std::u16string joined;
        bool joining = false;
        // Group 1 is the body between the quotes, with its escapes still as written. The match
        // also takes the whitespace after the closing quote, so its end is exactly where an
        // adjoining literal would begin.
        for (auto it = std::sregex_iterator(text.begin(), text.end(), literal);
             it != std::sregex_iterator(); ++it) {
            const std::smatch& match = *it;
            // The next literal joins this one only if nothing but whitespace stands between.
            const bool next = std::next(it) != std::sregex_iterator() &&
                              std::next(it)->position() == match.position() + match.length();
            std::u16string decoded;
            const std::string body = match[1];
            // There is no step in the loop head, because each branch moves i on by the bytes it
            // used.
            for (std::size_t i = 0; i < body.size();) {
                char32_t c;
                if (body[i] == '\\' && i + 1 < body.size()) {
                    const char kind = body[i + 1];
                    if (kind == 'u' || kind == 'U') {
                        const std::size_t digits = kind == 'u' ? 4 : 8;
                        c = static_cast<char32_t>(
                            std::stoul(body.substr(i + 2, digits), nullptr, 16));
                        i += 2 + digits;
                    } else {
                        // An escaped quote or backslash stands for the character after the
                        // backslash.
                        c = kind == 'n' ? U'\n' : static_cast<char32_t>(kind);
                        i += 2;
                    }
                } else {
                    const auto byte = static_cast<unsigned char>(body[i]);
                    // The lead byte tells how many bytes the character has, and the mask below
                    // keeps only its value bits. For e3 81 af the length is 3, the mask 0x0f
                    // leaves 3, and the two following bytes make that 0xc1 and then 0x306f.
                    const int length = byte < 0x80 ? 1 : byte < 0xe0 ? 2 : byte < 0xf0 ? 3 : 4;
                    c = length == 1 ? byte : byte & (0xff >> (length + 1));
                    for (int k = 1; k < length; ++k)
                        c = (c << 6) | (static_cast<unsigned char>(body[i + k]) & 0x3f);
                    i += length;
                }
                // A value above 16 bits is stored as two surrogates: 0x1f600 leaves 0xf600, which
                // splits into d83d and de00.
                if (c >= 0x10000) {
                    decoded += static_cast<char16_t>(0xd800 + ((c - 0x10000) >> 10));
                    decoded += static_cast<char16_t>(0xdc00 + ((c - 0x10000) & 0x3ff));
                } else {
                    decoded += static_cast<char16_t>(c);
                }
            }
            joined += decoded;
            joining = next;
            if (joining)
                continue;
            // One character out of CJK punctuation, kana, kanji or the full-width forms is enough,
            // so a mixed text such as one with kuku in it is kept whole, and a purely Latin
            // literal is dropped.
            const bool japanese = std::any_of(joined.begin(), joined.end(), [](char16_t c) {
                return (c >= 0x3000 && c < 0xa000) || (c >= 0xff00 && c < 0xfff0);
            });
            if (japanese)
                literals.push_back(joined);
            // Cleared whether the text was kept or not, or the next literal would be glued to this
            // one.
            joined.clear();
        }
    }
    return literals;
}

// The narrowest screen, 320 px, holds 18 of the card's characters in a line; a phrase longer than
// that would have to break inside itself, and the card's narrowest boxes (the cells, the check's
// buttons) hold fewer.
constexpr std::size_t LongestPhrase = 12;

TEST(PhraseStarts, EveryTextOfTheCardIsWrittenInPhrasesThatFit) {
    const std::vector<std::u16string> literals = CardLiterals();
    // The card's refusals alone are more than twenty: a scan that found none would pass anything.
    ASSERT_GT(literals.size(), 20U);
    std::size_t longest = 0;
    for (const std::u16string& text : literals) {
        SCOPED_TRACE(Utf8(text));
        std::vector<std::size_t> bounds = PhraseStarts(text);
        // With 0 in front and the size at the end, each pair of neighbours encloses one phrase: n
        // starts give n + 1 phrases, and a text without starts is measured as a single one.
        bounds.insert(bounds.begin(), 0);
        bounds.push_back(text.size());
        for (std::size_t i = 1; i < bounds.size(); ++i) {
            std::u16string_view phrase =
                std::u16string_view(text).substr(bounds[i - 1], bounds[i] - bounds[i - 1]);
            // The spaces that end a phrase belong to it but are not measured: きろくの with its space
            // counts 4, not 5.
            while (!phrase.empty() && (phrase.back() == u'\u3000' || phrase.back() == u' '))
                phrase.remove_suffix(1);
            longest = std::max(longest, phrase.size());
            // Expects rather than asserts, so one run names every phrase that is too long, each
            // with the text it stands in.
            EXPECT_LE(phrase.size(), LongestPhrase) << Utf8(phrase);
        }
    }
    std::cout << literals.size() << " texts, the longest phrase " << longest << " characters\n";
}

} // namespace
} // namespace kuku::card
