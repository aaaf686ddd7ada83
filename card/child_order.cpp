#include "card/child_order.h"

#include "card/utf16.h"

#include <utf8proc.h>

#include <algorithm>
#include <numeric>
#include <string_view>
#include <tuple>

namespace kuku::card {
namespace {

// Decodes UTF-16 one code point at a time; an unpaired surrogate stands for itself, so that any
// text has a key.
template <typename Each> void ForEachPoint(std::u16string_view text, Each each) {
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c >= 0xd800 && c <= 0xdbff && i + 1 < text.size() && text[i + 1] >= 0xdc00 &&
            text[i + 1] <= 0xdfff) {
            each(0x10000 + ((char32_t(c) - 0xd800) << 10) + (char32_t(text[i + 1]) - 0xdc00));
            ++i;
        } else {
            each(char32_t(c));
        }
    }
}

// By code points, not by UTF-16's units, which put U+E000 to U+FFFF after the emoji.
bool PointsBefore(std::u16string_view a, std::u16string_view b) {
    std::u32string left, right;
    ForEachPoint(a, [&](char32_t c) { left.push_back(c); });
    ForEachPoint(b, [&](char32_t c) { right.push_back(c); });
    return left < right;
}

// Katakana as hiragana: the two blocks run in step, ァ (U+30A1) to ヶ (U+30F6) and the iteration
// marks ヽヾ over ぁ to ゖ and ゝゞ.
constexpr char32_t KatakanaOffset = 0x60;

char32_t AsHiragana(char32_t c) {
    if ((c >= 0x30a1 && c <= 0x30f6) || c == 0x30fd || c == 0x30fe)
        return c - KatakanaOffset;
    return c;
}

// A small hiragana as its plain one: ぁぃぅぇぉっゃゅょゎ sit just before theirs, ゕゖ do not.
char32_t AsPlain(char32_t c) {
    switch (c) {
    case 0x3041: // ぁ
    case 0x3043:
    case 0x3045:
    case 0x3047:
    case 0x3049:
    case 0x3063: // っ
    case 0x3083: // ゃ
    case 0x3085:
    case 0x3087:
    case 0x308e: // ゎ
        return c + 1;
    case 0x3095: // ゕ
        return 0x304b;
    case 0x3096: // ゖ
        return 0x3051;
    default:
        return c;
    }
}

bool IsSpaceAfterFolding(char32_t c) {
    return c == U' ' || c == U'\t';
}

// A run of digits in the key: this mark, then the run's length once its leading zeros are gone,
// then its digits, so that a shorter number is a smaller one (２ before １０). Digits appear in a
// key only inside such runs, so the mark never meets a digit at the same place in two keys.
constexpr char16_t DigitRunMark = u'0';

void AppendDigitRun(std::u16string& key, std::u16string_view digits) {
    const std::size_t first = std::min(digits.find_first_not_of(u'0'), digits.size() - 1);
    digits.remove_prefix(first);
    key.push_back(DigitRunMark);
    key.push_back(char16_t(digits.size()));
    key.append(digits);
}

std::u16string_view Shown(const Child& child) {
    return child.reading.empty() ? std::u16string_view(child.name)
                                 : std::u16string_view(child.reading);
}

// What tells apart two texts of one key, as a dictionary does: a plain kana before its voiced and
// semi-voiced ones (か, が; は, ば, ぱ, which the code points already have in that order), and
// before its small one (や, ゃ, where the small one's code point comes first); katakana as
// hiragana, so that かい, カイ, がい, ガイ.
std::u32string Marks(std::u16string_view text) {
    std::u32string marks;
    ForEachPoint(text, [&](char32_t c) {
        const char32_t kana = AsHiragana(c);
        const char32_t plain = AsPlain(kana);
        marks.push_back(plain == kana ? kana << 1 : (plain << 1) | 1);
    });
    return marks;
}

struct Listed {
    const Child* child;
    std::u16string key;
};

bool Before(const Listed& a, const Listed& b) {
    const int numberA = a.child->number == NoNumber ? MaxNumber + 1 : a.child->number;
    const int numberB = b.child->number == NoNumber ? MaxNumber + 1 : b.child->number;
    if (numberA != numberB)
        return numberA < numberB;
    if (a.key != b.key)
        return a.key < b.key;
    const std::u16string_view shownA = Shown(*a.child), shownB = Shown(*b.child);
    if (shownA != shownB) {
        const std::u32string marksA = Marks(shownA), marksB = Marks(shownB);
        if (marksA != marksB)
            return marksA < marksB;
        return PointsBefore(shownA, shownB);
    }
    if (a.child->name != b.child->name)
        return PointsBefore(a.child->name, b.child->name);
    return a.child->id < b.child->id;
}

} // namespace

std::u16string SortKey(const Child& child) {
    // Compatibility decomposition without marks and case: wide digits and letters become ASCII,
    // half-width kana full-width, が becomes か and ぱ は, É becomes e.
    constexpr auto options = utf8proc_option_t(UTF8PROC_DECOMPOSE | UTF8PROC_COMPAT |
                                               UTF8PROC_STRIPMARK | UTF8PROC_CASEFOLD);
    std::u16string folded;
    ForEachPoint(Shown(child), [&](char32_t c) {
        utf8proc_int32_t points[32];
        int last = 0;
        const utf8proc_ssize_t count = utf8proc_decompose_char(
            utf8proc_int32_t(c), points, utf8proc_ssize_t(std::size(points)), options, &last);
        if (count < 0 || count > utf8proc_ssize_t(std::size(points))) {
            AppendUtf16(folded, c);
            return;
        }
        for (utf8proc_ssize_t i = 0; i < count; ++i)
            AppendUtf16(folded, AsPlain(AsHiragana(char32_t(points[i]))));
    });

    // Spaces between words as one, none at the ends: 「たなか　はなこ」 keeps its family name
    // first.
    std::u16string key;
    std::u16string digits;
    bool space = false;
    const auto spaceBefore = [&] {
        if (space && !key.empty())
            key.push_back(u' ');
        space = false;
    };
    for (const char16_t c : folded) {
        if (c >= u'0' && c <= u'9') {
            if (digits.empty())
                spaceBefore();
            digits.push_back(c);
            continue;
        }
        if (!digits.empty()) {
            AppendDigitRun(key, digits);
            digits.clear();
        }
        if (IsSpaceAfterFolding(c)) {
            space = true;
            continue;
        }
        spaceBefore();
        key.push_back(c);
    }
    if (!digits.empty())
        AppendDigitRun(key, digits);
    return key;
}

bool ListedBefore(const Child& a, const Child& b) {
    return Before({&a, SortKey(a)}, {&b, SortKey(b)});
}

std::vector<std::size_t> ListOrder(const CardBook& book) {
    std::vector<Listed> listed;
    listed.reserve(book.children.size());
    for (const Child& child : book.children)
        listed.push_back({&child, SortKey(child)});
    std::vector<std::size_t> order(book.children.size());
    std::iota(order.begin(), order.end(), std::size_t(0));
    std::sort(order.begin(), order.end(),
              [&](std::size_t a, std::size_t b) { return Before(listed[a], listed[b]); });
    return order;
}

} // namespace kuku::card
