/*
 * Checks the order in which a class list shows its children. Each entry of OrderCases is written
 * in the order wanted; the parameterized test builds a book from it, rearranges the children and
 * expects ListOrder's indexes to read back the same names. ListedBefore is then held to the same
 * order for each pair. A second, smaller table checks SortKey directly, with pairs of texts that
 * must fold to one key. A new case in either table is picked up without further code.
 */
#include "card/child_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <ostream>
#include <string>
#include <vector>

namespace kuku::card {
namespace {

// Cases about text give all their children the same number, so that the number cannot decide. The
// id may repeat within a case, and is set apart where nothing else tells two children apart.
struct Entry {
    int number;
    std::u16string name;
    std::u16string reading;
    std::uint64_t id = 1;
};

struct OrderCase {
    const char* what;
    std::vector<Entry> listed; // in the order they must be listed
};

const OrderCase OrderCases[] = {
    {"numbers first, by value",
     {{1, u"ゆうき", u""}, {2, u"あおい", u""}, {10, u"いつき", u""}, {12, u"あかり", u""}}},
    {"children without a number after those with one",
     {{3, u"わたる", u""}, {40, u"みお", u""}, {NoNumber, u"あい", u""}, {NoNumber, u"かな", u""}}},
    {"kana in あいうえお order",
     {{0, u"あいこ", u""},
      {0, u"いちか", u""},
      {0, u"うた", u""},
      {0, u"えま", u""},
      {0, u"おと", u""},
      {0, u"かい", u""},
      {0, u"さく", u""},
      {0, u"んご", u""}}},
    {"katakana and hiragana as one",
     {{0, u"あお", u""},
      {0, u"カイ", u""},
      {0, u"きら", u""},
      {0, u"ケン", u""},
      {0, u"こう", u""}}},
    {"a voiced kana beside its plain one",
     {{0, u"がく", u""}, {0, u"かな", u""}, {0, u"がん", u""}, {0, u"きく", u""}}},
    {"a semi-voiced kana beside its plain one",
     {{0, u"はる", u""}, {0, u"ぱん", u""}, {0, u"ばんり", u""}, {0, u"ひな", u""}}},
    {"the plain kana before its voiced one when the rest is the same, hiragana before katakana",
     {{0, u"かい", u""}, {0, u"カイ", u""}, {0, u"がい", u""}, {0, u"ガイ", u""}}},
    {"the plain kana before its small one when the rest is the same",
     {{0, u"きや", u""}, {0, u"キヤ", u""}, {0, u"きゃ", u""}, {0, u"キャ", u""}}},
    {"a plain tsu before a small one", {{0, u"いつか", u""}, {0, u"いっか", u""}}},
    {"a small kana beside its plain one",
     {{0, u"きやま", u""},
      {0, u"きよい", u""},
      {0, u"きょう", u""},
      {0, u"きよし", u""},
      {0, u"くう", u""}}},
    {"a small tsu beside its plain one",
     {{0, u"いつか", u""}, {0, u"いっき", u""}, {0, u"いつこ", u""}}},
    {"half-width katakana as full-width", {{0, u"ｱｲ", u""}, {0, u"あう", u""}, {0, u"ｶﾞｸ", u""}}},
    {"digit runs as numbers",
     {{0, u"はん2", u""}, {0, u"はん10", u""}, {0, u"はん11", u""}, {0, u"はん20", u""}}},
    {"wide and ASCII digits as one",
     {{0, u"くみ１", u""}, {0, u"くみ2", u""}, {0, u"くみ３", u""}, {0, u"くみ１０", u""}}},
    {"leading zeros do not make a number larger",
     {{0, u"A007", u""}, {0, u"A8", u""}, {0, u"A10", u""}}},
    {"Latin letters without case, wide or not",
     {{0, u"alice", u""}, {0, u"Ｂｅｎ", u""}, {0, u"carl", u""}, {0, u"DAN", u""}}},
    {"digits before letters and kana", {{0, u"2ごう", u""}, {0, u"Bob", u""}, {0, u"あや", u""}}},
    {"a reading is used over a name in kanji",
     {{0, u"相川", u"あいかわ"},
      {0, u"井上", u"いのうえ"},
      {0, u"佐藤", u"さとう"},
      {0, u"鈴木", u"すずき"},
      {0, u"田中", u"たなか"},
      {0, u"渡辺", u"わたなべ"}}},
    {"a reading in katakana as its hiragana",
     {{0, u"伊藤", u"イトウ"}, {0, u"上野", u"うえの"}, {0, u"江口", u"エグチ"}}},
    {"a kanji name without a reading by its code points, after kana",
     {{0, u"さくら", u""}, {0, u"井上", u""}, {0, u"田中", u""}}},
    {"the family name first: a space ends a word",
     {{0, u"田中一郎", u"たなか　いちろう"},
      {0, u"田中花子", u"たなか　はなこ"},
      {0, u"田中和", u"たなかあ"}}},
    {"the same reading, told by the name's code points",
     {{0, u"井上", u"いのうえ"}, {0, u"猪上", u"いのうえ"}}},
    {"the same folded key, told by the text as written",
     {{0, u"かな", u""}, {0, u"カナ", u""}, {0, u"ｶﾅ", u""}}},
    {"the same name from two devices, told by the id",
     {{0, u"はると", u"", 3}, {0, u"はると", u"", 9}, {0, u"はると", u"", 12}}},
    {"the number before the reading",
     {{1, u"わたる", u""}, {2, u"あい", u""}, {NoNumber, u"あおい", u""}}},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// OrderCase. Parameters are then printed by their description and not as raw bytes.
void PrintTo(const OrderCase& c, std::ostream* out) {
    *out << c.what;
}

Child ChildOf(const Entry& entry) {
    Child child;
    child.id = {0, entry.id};
    child.name = entry.name;
    child.reading = entry.reading;
    child.number = entry.number;
    return child;
}

// Adds the id to each name as one character, so children with equal names can still be told apart:
// id 3 gives はると#3. Ids above 9 run on past the digits, 12 giving the character <, which is still
// distinct.
std::vector<std::u16string> Names(const CardBook& book, const std::vector<std::size_t>& order) {
    std::vector<std::u16string> names;
    for (const std::size_t at : order)
        names.push_back(book.children.at(at).name + u"#" +
                        std::u16string(1, char16_t(u'0' + book.children[at].id.low)));
    return names;
}

// Holds no state. Each OrderCase runs as a test of its own, so one broken rule does not hide the
// others.
class ListOrderTest : public testing::TestWithParam<OrderCase> {};

// Whatever order the book holds them in (every rotation, forwards and backwards), the list is the
// same, and ListedBefore agrees with it pair by pair.
TEST_P(ListOrderTest, ListsTheClassInOneOrder) {
    const OrderCase& c = GetParam();
    CardBook expected;
    for (const Entry& entry : c.listed)
        expected.children.push_back(ChildOf(entry));
    // The indexes 0, 1, 2 and so on, which read the children off in the order the case was
    // written.
    std::vector<std::size_t> identity(expected.children.size());
    for (std::size_t i = 0; i < identity.size(); ++i)
        identity[i] = i;
    const std::vector<std::u16string> want = Names(expected, identity);

    for (const bool reversed : {false, true})
        for (std::size_t shift = 0; shift < c.listed.size(); ++shift) {
            // A fresh copy each time, so that reversals and shifts do not add up from one round to
            // the next.
            CardBook book = expected;
            if (reversed)
                std::reverse(book.children.begin(), book.children.end());
            // Four children A B C D with shift 1 become B C D A, or C B A D when reversed first.
            // Shift 0 leaves the order as it was.
            std::rotate(book.children.begin(), book.children.begin() + std::ptrdiff_t(shift),
                        book.children.end());
            SCOPED_TRACE(testing::Message() << "reversed " << reversed << ", shift " << shift);
            // Names are compared and not indexes, because the index of a child changes with each
            // rearrangement.
            EXPECT_EQ(Names(book, ListOrder(book)), want);
        }
    // The pairs include a child with itself, where a < b is false. A comparison used for sorting
    // must be strict, so no child may come before itself.
    for (std::size_t a = 0; a < expected.children.size(); ++a)
        for (std::size_t b = 0; b < expected.children.size(); ++b)
            EXPECT_EQ(ListedBefore(expected.children[a], expected.children[b]), a < b)
                << a << " before " << b;
}

INSTANTIATE_TEST_SUITE_P(Cases, ListOrderTest, testing::ValuesIn(OrderCases),
                         [](const testing::TestParamInfo<OrderCase>& info) {
                             std::string name;
                             // Test names may hold only letters, digits and underscores, so other
                             // characters are replaced: the first case becomes
                             // numbers_first__by_value_0. The index keeps names apart that would
                             // come out alike. The cast is needed because isalnum is undefined for
                             // negative char values.
                             for (const char c : std::string(info.param.what))
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name + "_" + std::to_string(info.index);
                         });

struct KeyCase {
    std::u16string a;
    std::u16string b;
};

// Texts that fold to one key: what a class list reads as the same, before the tie is broken.
const KeyCase SameKeys[] = {
    {u"カナ", u"かな"},
    {u"ｶﾞｸ", u"がく"},
    {u"ぎゃく", u"きやく"},
    {u"ＡＢＣ", u"abc"},
    {u"１２", u"12"},
    {u"no.007", u"NO.7"},
    {u"たなか　はなこ", u"たなか はなこ"},
    {u"ヴァ", u"うあ"},
    {u"Émile", u"emile"},
};

// The readings are left empty, so the names make the keys. Folding can change the length: ｶﾞｸ is
// three characters with its separate voicing mark, and matches the two of がく. ヴァ loses both its
// voicing and its small size to match うあ.
TEST(SortKeyTest, FoldsAsAClassListIsRead) {
    for (const KeyCase& c : SameKeys) {
        Child a, b;
        a.name = c.a;
        b.name = c.b;
        EXPECT_EQ(SortKey(a), SortKey(b));
    }
}

// The kanji name must leave no trace in the key, or a child with a reading would sort apart from
// one whose name is written in that same kana.
TEST(SortKeyTest, IsTheReadingsWhenThereIsOne) {
    Child kanji;
    kanji.name = u"田中";
    kanji.reading = u"たなか";
    Child kana;
    kana.name = u"たなか";
    EXPECT_EQ(SortKey(kanji), SortKey(kana));
}

// No children give an empty list of indexes, not an error.
TEST(ListOrderTest, OfAnEmptyBookIsEmpty) {
    EXPECT_TRUE(ListOrder(CardBook{}).empty());
}

} // namespace
} // namespace kuku::card
