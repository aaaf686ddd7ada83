/*
 * Checks the sheet that MakePrintSheet builds, either from a child directly or from a book by way
 * of its chosen child. Each test makes its own records, turns them into a sheet and compares the
 * finished texts. Rows 0 to 8 of the sheet are the だん 1 to 9 with a cell for each order, and row 9
 * is ぜんぶ with a single cell. The map of facts is indexed by one less than each factor, so [4][5]
 * is 5×6.
 */
#include "card/print_sheet.h"

#include "tests/card/card_records.h"

#include <gtest/gtest.h>

using namespace kuku;
using namespace kuku::card;
using namespace kuku::test_support;

namespace {

Child NewChild(std::u16string name) {
    Child child;
    // The id is made from the name, so this has to come before the move below, which leaves the
    // parameter with an unspecified value.
    child.id = LegacyChildId(name);
    child.name = std::move(name);
    return child;
}

// The fullest card: every cell stamped with its day and time, all 81 facts にがて, the longest
// name.
TEST(PrintSheet, TheFullestCardIsAllThere) {
    const PrintSheet sheet = MakePrintSheet(FullCard(LongestName));
    EXPECT_EQ(sheet.title, LongestName + u"　の　九九カード");
    // 9 だん in 3 orders and the one ぜんぶ cell make 9 × 3 + 1 = 28.
    EXPECT_EQ(sheet.stamps, u"はなまる　２８こ");
    EXPECT_EQ(sheet.orders, (std::array<std::u16string, 3>{u"あがり", u"さがり", u"バラ"}));
    ASSERT_EQ(sheet.rows.size(), 10u);
    for (int row = 1; row <= 9; ++row) {
        SCOPED_TRACE(row);
        const PrintRow& printed = sheet.rows[row - 1];
        EXPECT_EQ(printed.label, FullWidthNumber(row) + u"のだん");
        ASSERT_EQ(printed.cells.size(), 3u);
        // The three orders of a だん share one day, which is the row plus one: ２にち for row 1, １０にち
        // for row 9.
        for (const PrintCell& cell : printed.cells)
            EXPECT_EQ(cell, (PrintCell{true, u"１２がつ" + FullWidthNumber(1 + row) + u"にち",
                                       u"いちばん　６.０びょう"}));
    }
    EXPECT_EQ(sheet.rows[9].label, u"ぜんぶ");
    ASSERT_EQ(sheet.rows[9].cells.size(), 1u);
    // A best time over a minute is printed as minutes and seconds, without びょう.
    EXPECT_EQ(sheet.rows[9].cells[0],
              (PrintCell{true, u"１２がつ２０にち", u"いちばん　１:２０.０"}));

    EXPECT_EQ(sheet.weakHeading, u"にがて（さいきん　まちがえた　もの）");
    EXPECT_EQ(sheet.legend, u"ふとい　わくが　にがて");
    EXPECT_EQ(sheet.weakCount, u"にがて　８１こ");
    EXPECT_EQ(sheet.numbers[0], u"１");
    EXPECT_EQ(sheet.numbers[8], u"９");
    for (int row = 1; row <= 9; ++row)
        for (int times = 1; times <= 9; ++times) {
            EXPECT_TRUE(sheet.map[row - 1][times - 1].weak);
            EXPECT_EQ(sheet.map[row - 1][times - 1].product, FullWidthNumber(row * times));
        }
    ASSERT_EQ(sheet.weakLines.size(), 9u);
    // Index 6 is ７のだん only because every だん is listed here; a だん without a weak fact has no line
    // and the later ones move up.
    EXPECT_EQ(sheet.weakLines[6].label, u"７のだん");
    EXPECT_EQ(sheet.weakLines[6].facts,
              (std::vector<std::u16string>{u"７×１", u"７×２", u"７×３", u"７×４", u"７×５",
                                           u"７×６", u"７×７", u"７×８", u"７×９"}));
}

// A cell shows its first pass's day once stamped, a best time without a stamp when only the target
// was missed, and 「まだ」 alone when never done; only the だん with a にがて fact are listed.
TEST(PrintSheet, EachCellAndFactAsTheCardHasIt) {
    Child child = NewChild(u"たろう");
    // The second pass of 2 ascending is faster but later, so the cell takes its day from the first
    // and its best time, 6.1, from the second. For 5 descending the 9.0 s run has a miss, so 13.0
    // stays the best time although it is slower.
    child.checks = {
        Check({2, CheckOrder::Ascending}, 7'300, {}, 1, {2026, 12, 3}),
        Check({2, CheckOrder::Ascending}, 6'100, {}, 2, {2026, 12, 9}),
        Check({5, CheckOrder::Descending}, 13'000, {}, 3), // over the 12 s target
        Check({5, CheckOrder::Descending}, 9'000, {6}, 4), // a miss: no best time
        Check({8, CheckOrder::Shuffled}, 9'000, {3}, 5),
    };
    const PrintSheet sheet = MakePrintSheet(child);
    EXPECT_EQ(sheet.stamps, u"はなまる　１こ");
    struct Case {
        int row;
        CheckOrder order;
        PrintCell printed;
    };
    const Case cases[] = {
        {2, CheckOrder::Ascending, {true, u"１２がつ３にち", u"いちばん　６.１びょう"}},
        {5, CheckOrder::Descending, {false, u"まだ", u"いちばん　１３.０びょう"}},
        {8, CheckOrder::Shuffled, {false, u"まだ", u""}},
        {9, CheckOrder::Shuffled, {false, u"まだ", u""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row * 10 + int(c.order));
        // The order's enum value is also its column in the row.
        EXPECT_EQ(sheet.rows[c.row - 1].cells[int(c.order)], c.printed);
    }
    EXPECT_EQ(sheet.rows[9].cells[0], (PrintCell{false, u"まだ", u""}));

    EXPECT_EQ(sheet.weakCount, u"にがて　２こ");
    EXPECT_TRUE(sheet.map[4][5].weak);
    EXPECT_TRUE(sheet.map[7][2].weak);
    // 6×5 has the same product as the missed 5×6 but is a fact of its own, so it is not marked.
    EXPECT_FALSE(sheet.map[5][4].weak);
    ASSERT_EQ(sheet.weakLines.size(), 2u);
    EXPECT_EQ(sheet.weakLines[0].label, u"５のだん");
    EXPECT_EQ(sheet.weakLines[0].facts, std::vector<std::u16string>{u"５×６"});
    EXPECT_EQ(sheet.weakLines[1].facts, std::vector<std::u16string>{u"８×３"});

    const PrintSheet empty = MakePrintSheet(NewChild(u"はなこ"));
    EXPECT_EQ(empty.stamps, u"はなまる　０こ");
    EXPECT_EQ(empty.weakCount, u"にがては　ありません");
    EXPECT_TRUE(empty.weakLines.empty());
}

// The sheet is the chosen child's, and there is none when nobody is chosen.
TEST(PrintSheet, OfTheChosenChild) {
    CardBook book;
    book.children = {NewChild(u"たろう"), FullCard(u"はなこ")};
    EXPECT_FALSE(MakePrintSheet(book));
    book.chosen = book.children[1].id;
    const auto sheet = MakePrintSheet(book);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->title, u"はなこ　の　九九カード");
    EXPECT_EQ(sheet->weakCount, u"にがて　８１こ");
    // An id that no child in the book has gives no sheet, just like no choice; it does not fall
    // back to another child.
    book.chosen = ChildId{7, 7};
    EXPECT_FALSE(MakePrintSheet(book));
}

} // namespace
