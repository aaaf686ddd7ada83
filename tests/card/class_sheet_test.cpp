/*
 * Checks the sheet that MakeClassSheet makes of a CardBook and the day of printing, as ready texts
 * in full-width digits. The tests fill a book by hand, make the sheet and compare its heads, rows
 * and cells. Columns and the cells of each row share the order of CardCells, so one index from
 * Column serves both. Rows come in the class's listed order, which need not be the order the
 * children were put into the book.
 */
#include "card/class_sheet.h"

#include "card/screen_controls.h"
#include "tests/card/card_records.h"

#include <gtest/gtest.h>

using namespace kuku;
using namespace kuku::card;
using namespace kuku::test_support;

namespace {

// Month and day have one digit each, so the printed date also shows that they aren't padded:
// １がつ３にち.
constexpr LocalDate Today{2027, 1, 3};

Child Pupil(std::u16string name, int number = NoNumber, std::u16string reading = u"") {
    Child child;
    // Taken before the move below, which leaves the name unspecified.
    child.id = LegacyChildId(name);
    child.name = std::move(name);
    child.number = number;
    child.reading = std::move(reading);
    return child;
}

// The index of a cell in the sheet's columns and in each row's cells. An unknown cell records a
// failure and gives 0, so the caller still reads a valid column.
std::size_t Column(CardCell cell) {
    for (std::size_t i = 0; i < CellCount; ++i)
        if (CardCells()[i] == cell)
            return i;
    ADD_FAILURE() << "no such cell";
    return 0;
}

std::vector<std::u16string> Names(const ClassSheet& sheet) {
    std::vector<std::u16string> names;
    for (const ClassSheetRow& row : sheet.rows)
        names.push_back(row.name);
    return names;
}

// The heads and the words around the table, with the class's name and without one.
TEST(ClassSheet, SaysWhoseSheetItIsAndWhen) {
    CardBook book;
    book.className = u"２ねん　１くみ";
    // The book has no children yet, and still each column has its heads and a count of ０ rather
    // than an empty text.
    const ClassSheet sheet = MakeClassSheet(book, Today);
    EXPECT_EQ(sheet.title, u"２ねん　１くみ　九九カード");
    EXPECT_EQ(sheet.printed, u"２０２７ねん１がつ３にち");
    EXPECT_EQ(sheet.numberHead, u"ばんごう");
    EXPECT_EQ(sheet.nameHead, u"なまえ");
    EXPECT_EQ(sheet.stampsHead, u"はなまる");
    EXPECT_EQ(sheet.passedHead, u"はなまるの　にんずう");
    EXPECT_EQ(sheet.legend, u"はなまるの　したは　はじめて　とれた　ひ（がつ/にち）");

    struct Case {
        std::size_t column;
        ClassSheetColumn head;
    };
    // Each row takes three columns in the order あがり, さがり, バラ, so 7の段 バラ is at 6 × 3 + 2 = 20. ぜんぶ
    // has a single column, the last, at 27.
    const Case cases[] = {
        {0, {u"１", u"あがり", u"０"}}, {1, {u"１", u"さがり", u"０"}},
        {2, {u"１", u"バラ", u"０"}},   {20, {u"７", u"バラ", u"０"}},
        {26, {u"９", u"バラ", u"０"}},  {27, {u"ぜんぶ", u"あがり", u"０"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        EXPECT_EQ(sheet.columns[c.column].row, c.head.row);
        EXPECT_EQ(sheet.columns[c.column].order, c.head.order);
        EXPECT_EQ(sheet.columns[c.column].passed, c.head.passed);
    }

    book.className.clear();
    const ClassSheet plain = MakeClassSheet(book, {2026, 12, 25});
    EXPECT_EQ(plain.title, u"クラス　九九カード");
    EXPECT_EQ(plain.printed, u"２０２６ねん１２がつ２５にち");
    EXPECT_TRUE(plain.rows.empty());
}

// A cell shows the day of its first pass, not of a later one; a check with a miss or over its
// target leaves it empty; the column's head counts the children who passed it.
TEST(ClassSheet, EachCellItsFirstPassAndEachColumnItsCount) {
    // Five checks give two stamps: 2の段 あがり, passed twice but counted once, and ぜんぶ.
    Child taro = Pupil(u"たろう", 1);
    taro.checks = {
        Check({2, CheckOrder::Ascending}, 7'300, {}, 1, {2026, 12, 3}),
        Check({2, CheckOrder::Ascending}, 6'100, {}, 2, {2026, 12, 9}),
        Check({5, CheckOrder::Descending}, 13'000, {}, 3), // over the 12 s target
        Check({8, CheckOrder::Shuffled}, 9'000, {3}, 4),   // a miss
        Check({AllRows}, 80'000, {}, 5, {2027, 1, 2}),
    };
    Child hanako = Pupil(u"はなこ", 2);
    hanako.checks = {
        Check({2, CheckOrder::Ascending}, 8'000, {}, 11, {2026, 11, 30}),
        Check({5, CheckOrder::Descending}, 11'000, {}, 12, {2026, 12, 10}),
    };
    CardBook book;
    book.children = {taro, hanako};
    const ClassSheet sheet = MakeClassSheet(book, Today);
    ASSERT_EQ(sheet.rows.size(), 2u);
    const ClassSheetRow& first = sheet.rows[0];
    EXPECT_EQ(first.number, u"１");
    EXPECT_EQ(first.name, u"たろう");
    EXPECT_EQ(first.stamps, u"２");
    const ClassSheetRow& second = sheet.rows[1];
    EXPECT_EQ(second.number, u"２");
    EXPECT_EQ(second.stamps, u"２");

    struct Case {
        CardCell cell;
        ClassSheetCell taro, hanako;
        std::u16string passed;
    };
    // Empty braces stand for a cell not passed and without a date. Dates show month and day
    // unpadded and no year, so the ぜんぶ of 2 January 2027 is １/２.
    const Case cases[] = {
        {{2, CheckOrder::Ascending}, {true, u"１２/３"}, {true, u"１１/３０"}, u"２"},
        {{5, CheckOrder::Descending}, {}, {true, u"１２/１０"}, u"１"},
        {{8, CheckOrder::Shuffled}, {}, {}, u"０"},
        {{1, CheckOrder::Ascending}, {}, {}, u"０"},
        {{AllRows}, {true, u"１/２"}, {}, u"１"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(CellId(c.cell));
        const std::size_t column = Column(c.cell);
        // Compares the whole cell, so a date left in a cell that wasn't passed fails too.
        EXPECT_EQ(first.cells[column], c.taro);
        EXPECT_EQ(second.cells[column], c.hanako);
        EXPECT_EQ(sheet.columns[column].passed, c.passed);
    }
}

// Rows as the class is listed: by number, those without one after, then by reading or name with
// digits as numbers; a name keeps its reading for the furigana.
TEST(ClassSheet, RowsAsTheClassIsListed) {
    // The numbers go 1, 2, 10. After them あいかわ comes before いのうえ by reading, and ゆうき２ before
    // ゆうき１０, which a comparison character by character would turn round.
    CardBook book;
    book.children = {Pupil(u"井上", NoNumber, u"いのうえ"),
                     Pupil(u"佐藤", 10, u"さとう"),
                     Pupil(u"渡辺", 2, u"わたなべ"),
                     Pupil(u"相川", NoNumber, u"あいかわ"),
                     Pupil(u"たなか", 1),
                     Pupil(u"ゆうき１０"),
                     Pupil(u"ゆうき２")};
    const ClassSheet sheet = MakeClassSheet(book, Today);
    EXPECT_EQ(Names(sheet), (std::vector<std::u16string>{u"たなか", u"渡辺", u"佐藤", u"相川",
                                                         u"井上", u"ゆうき２", u"ゆうき１０"}));
    ASSERT_EQ(sheet.rows.size(), 7u);
    EXPECT_EQ(sheet.rows[1].number, u"２");
    EXPECT_EQ(sheet.rows[1].reading, u"わたなべ");
    EXPECT_EQ(sheet.rows[2].number, u"１０");
    EXPECT_EQ(sheet.rows[3].number, u"");
    EXPECT_EQ(sheet.rows[0].reading, u"");
}

// A full class, every child with every cell, the longest name and the largest number.
TEST(ClassSheet, FortyChildrenWithEveryStamp) {
    CardBook book;
    for (int n = 1; n <= MaxChildren; ++n) {
        // The first 19 characters and one digit. The digit comes round every ten children, so
        // names repeat in this book.
        Child child = FullCard(LongestName.substr(0, 19) + FullWidthNumber(n % 10));
        // Set by hand from n, so that children with the same name still have ids of their own.
        child.id = {1, std::uint64_t(n)};
        // Runs from 60 to 99, so the last of the 40 has the largest number.
        child.number = n + 59;
        child.reading = u"じゅげむじゅげむごこうのすりきれかいじゃり";
        // Brings the reading to exactly the longest length allowed, which the sheet must keep
        // whole, as the size check below shows.
        child.reading.resize(MaxReadingLength);
        book.children.push_back(child);
    }
    // One more than a book holds, listed last: the sheet keeps to one page of 40.
    book.children.push_back(Pupil(u"わたる"));
    const ClassSheet sheet = MakeClassSheet(book, Today);
    // Fatal, because front() and back() on an empty list would be undefined behaviour.
    ASSERT_EQ(sheet.rows.size(), std::size_t(MaxChildren));
    EXPECT_EQ(sheet.rows.front().number, u"６０");
    EXPECT_EQ(sheet.rows.back().number, u"９９");
    for (const ClassSheetRow& row : sheet.rows) {
        // The distance from the first row is the row's index, which names the row in a failure.
        SCOPED_TRACE(&row - sheet.rows.data());
        EXPECT_EQ(row.stamps, u"２８");
        EXPECT_EQ(row.reading.size(), std::size_t(MaxReadingLength));
        for (const ClassSheetCell& cell : row.cells)
            EXPECT_TRUE(cell.passed);
    }
    EXPECT_EQ(sheet.rows[0].cells[Column({7, CheckOrder::Shuffled})].date, u"１２/８");
    EXPECT_EQ(sheet.rows[0].cells[Column({AllRows})].date, u"１２/２０");
    for (const ClassSheetColumn& column : sheet.columns)
        EXPECT_EQ(column.passed, u"４０");
}

} // namespace
