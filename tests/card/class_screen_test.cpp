/*
 * Checks what ViewClass makes of a CardBook for the class screen: sorted rows, counts above the
 * columns, the facts children have weak, titles, and which controls can be used. Apart from the
 * test of the most missed facts, the tests start from the five children of Class, pass a sort and
 * options, and compare the texts and names in the view. Cells and columns are matched by position
 * with CardCells, while a row's position depends on the sort, so an index into the rows holds only
 * for the sort asked for. A change to a child in Class therefore shifts expected values in several
 * tests at once.
 */
#include "card/class_screen.h"

#include "card/record_text.h"
#include "tests/card/card_records.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kuku::card {
namespace {

using test_support::Check;
using test_support::FullCard;

// The default order makes Cell(AllRows) the ぜんぶ あがり cell, the only ぜんぶ these tests use.
constexpr CardCell Cell(int row, CheckOrder order = CheckOrder::Ascending) {
    return {row, order};
}

Child ChildOf(std::u16string name, int number, std::u16string reading,
              std::vector<CheckRecord> checks) {
    Child child;
    // The id is made from the name, so it has to be taken before the name is moved into the child.
    child.id = LegacyChildId(name);
    child.name = std::move(name);
    child.number = number;
    child.reading = std::move(reading);
    child.checks = std::move(checks);
    return child;
}

// Five children as a teacher's device holds them after a collection, in the book's own order
// (by name's code points), not the class's:
// - あおい, 1番: 1の段 あがり passed; 7の段 さがり missing 7×8.
// - えま, 2番: 2の段 あがり passed.
// - 田中　花子 (たなか　はなこ), 3番: 1の段 あがり passed twice, 7の段 さがり passed, ぜんぶ
//   missing 7×8.
// - いつき: no check yet.
// - ケン: every cell stamped, then a ぜんぶ that missed all 81 facts.
CardBook Class() {
    CardBook book;
    book.className = u"２ねん　１くみ";
    book.children.push_back(
        ChildOf(u"あおい", 1, u"",
                {Check(Cell(1), 8'000, {}, 1, {2026, 12, 2}),
                 Check(Cell(7, CheckOrder::Descending), 9'000, {8}, 2, {2026, 12, 2})}));
    // With neither number nor check, this child shows the empty side of a row: no number, no
    // reading, and a count of ０.
    book.children.push_back(ChildOf(u"いつき", NoNumber, u"", {}));
    book.children.push_back(
        ChildOf(u"えま", 2, u"", {Check(Cell(2), 7'000, {}, 3, {2026, 12, 5})}));
    book.children.push_back(FullCard(u"ケン"));
    // Four checks but two stamps: the second pass of 1の段 adds none, and the miss in ぜんぶ keeps that
    // one away.
    book.children.push_back(
        ChildOf(u"田中　花子", 3, u"たなか　はなこ",
                {Check(Cell(1), 9'000, {}, 4, {2026, 12, 1}),
                 Check(Cell(7, CheckOrder::Descending), 9'500, {}, 5, {2026, 12, 3}),
                 Check(Cell(1), 7'500, {}, 6, {2026, 12, 4}),
                 Check(Cell(AllRows), 80'000, {8}, 7, {2026, 12, 6})}));
    return book;
}

std::vector<std::u16string> RowNames(const ClassScreenView& view) {
    std::vector<std::u16string> names;
    for (const ClassRowView& row : view.rows)
        names.push_back(row.name);
    return names;
}

// By stamps the counts are ケン 28, 田中 2, あおい 1, えま 1 and いつき 0; the tie between あおい and えま falls
// back to their numbers. By name, 田中 is placed by the reading たなか, and the katakana ケン stands
// between え and た as if it were hiragana.
TEST(ClassScreenTest, SortsByNumberByNameAndByStamps) {
    const struct Case {
        const char* what;
        ClassSort sort;
        std::vector<std::u16string> names;
    } cases[] = {
        {"by number, then those without one by name",
         ClassSort::Number,
         {u"あおい", u"えま", u"田中　花子", u"いつき", u"ケン"}},
        {"by reading or name, whatever the number",
         ClassSort::Name,
         {u"あおい", u"いつき", u"えま", u"ケン", u"田中　花子"}},
        {"most stamps first, equals as the class is listed",
         ClassSort::Stamps,
         {u"ケン", u"田中　花子", u"あおい", u"えま", u"いつき"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ClassScreenView view = ViewClass(Class(), c.sort, {});
        EXPECT_EQ(RowNames(view), c.names);
        EXPECT_EQ(view.sort, c.sort);
        // The sort in use says so in its control's name, and the other two must not, so all three
        // names are checked for each sort.
        EXPECT_EQ(view.sortNumber.name, c.sort == ClassSort::Number
                                            ? u"ばんごうじゅん　いまの　ならべかた"
                                            : u"ばんごうじゅん");
        EXPECT_EQ(view.sortName.name, c.sort == ClassSort::Name
                                          ? u"なまえじゅん　いまの　ならべかた"
                                          : u"なまえじゅん");
        EXPECT_EQ(view.sortStamps.name, c.sort == ClassSort::Stamps
                                            ? u"はなまるじゅん　いまの　ならべかた"
                                            : u"はなまるじゅん");
        // Row ids count positions from 1 and don't follow the child: あおい is class-row-1 by number
        // and class-row-3 by stamps. childId is what tells which child a row shows.
        for (std::size_t i = 0; i < view.rows.size(); ++i)
            EXPECT_EQ(view.rows[i].id, "class-row-" + std::to_string(i + 1));
    }
}

TEST(ClassScreenTest, ARowIsTheChildsCardInSmall) {
    const CardBook book = Class();
    const ClassScreenView view = ViewClass(book, ClassSort::Number, {});
    ASSERT_EQ(view.rows.size(), 5U);
    const ClassRowView& hanako = view.rows[2];
    // The same child has index 4 in the book and 2 in the view, because the book keeps its own
    // order and the view sorts by number.
    EXPECT_EQ(hanako.childId, IdText(book.children[4].id));
    EXPECT_EQ(hanako.number, u"３");
    EXPECT_EQ(hanako.name, u"田中　花子");
    EXPECT_EQ(hanako.reading, u"たなか　はなこ");
    EXPECT_EQ(hanako.stamps, 2);
    EXPECT_EQ(hanako.stampsText, u"２");
    // The parts are joined by full-width spaces, and a part the child lacks is left out with its
    // space, as the name of いつき below shows.
    EXPECT_EQ(hanako.open.name, u"３ばん　田中　花子　たなか　はなこ　はなまる　２こ");
    EXPECT_TRUE(hanako.open.enabled);

    // Every cell as the card has it, in the card's order, the date its first pass's.
    const std::array<CardCell, CellCount>& cells = CardCells();
    for (std::size_t i = 0; i < CellCount; ++i) {
        SCOPED_TRACE(CellId(cells[i]));
        // ぜんぶ isn't among the passed cells, since that check missed 7×8.
        const bool passed = cells[i] == Cell(1) || cells[i] == Cell(7, CheckOrder::Descending);
        EXPECT_EQ(hanako.cells[i].passed, passed);
        // This cell was passed on the 1st and again on the 4th, and the earlier day must stay.
        if (cells[i] == Cell(1))
            EXPECT_EQ(hanako.cells[i].date, u"１２/１");
        else if (passed)
            EXPECT_EQ(hanako.cells[i].date, u"１２/３");
        else
            EXPECT_EQ(hanako.cells[i].date, u"");
    }

    const ClassRowView& itsuki = view.rows[3];
    EXPECT_EQ(itsuki.number, u"");
    EXPECT_EQ(itsuki.reading, u"");
    EXPECT_EQ(itsuki.stampsText, u"０");
    EXPECT_EQ(itsuki.open.name, u"いつき　はなまる　０こ");
    const ClassRowView& ken = view.rows[4];
    EXPECT_EQ(ken.stamps, 28);
    // The last cell is ぜんぶ. The later ぜんぶ that missed every fact takes neither the stamp nor its
    // day away.
    EXPECT_EQ(ken.cells[CellCount - 1].date, u"１２/２０");
    EXPECT_EQ(ken.cells[0].date, u"１２/２");
}

// For 1の段 あがり the three are あおい, 田中 and ケン. For 7の段 さがり they are 田中 and ケン only, because あおい
// missed 7×8 there.
TEST(ClassScreenTest, TheHeaderCountsTheChildrenWhoPassedEachCell) {
    // ケン passed every cell; the others add to these.
    const struct Case {
        CardCell cell;
        int passed;
        std::u16string_view row, order, name;
    } cases[] = {
        {Cell(1), 3, u"１", u"あ", u"１のだん　あがり　はなまる　３にん"},
        {Cell(2), 2, u"２", u"あ", u"２のだん　あがり　はなまる　２にん"},
        {Cell(7, CheckOrder::Descending), 2, u"７", u"さ", u"７のだん　さがり　はなまる　２にん"},
        {Cell(9, CheckOrder::Shuffled), 1, u"９", u"バ", u"９のだん　バラ　はなまる　１にん"},
        {Cell(AllRows), 1, u"ぜんぶ", u"あ", u"ぜんぶ　あがり　はなまる　１にん"},
    };
    const ClassScreenView view = ViewClass(Class(), ClassSort::Stamps, {});
    const std::array<CardCell, CellCount>& cells = CardCells();
    for (std::size_t i = 0; i < CellCount; ++i) {
        const ClassColumnView& column = view.columns[i];
        SCOPED_TRACE(CellId(cells[i]));
        EXPECT_EQ(column.cellId, CellId(cells[i]));
        // A cell not listed above was passed by ケン alone, so 1 is expected unless a case says
        // otherwise.
        int expected = 1;
        for (const Case& c : cases)
            if (c.cell == cells[i]) {
                expected = c.passed;
                EXPECT_EQ(column.row, c.row);
                EXPECT_EQ(column.order, c.order);
                EXPECT_EQ(column.name, c.name);
            }
        EXPECT_EQ(column.passed, expected);
        EXPECT_EQ(column.passedText, FullWidthNumber(expected));
        // The header agrees with the rows below it.
        int counted = 0;
        // Counting the view's own rows ties the header to them without the table of cases, so a
        // slip in either shows.
        for (const ClassRowView& row : view.rows)
            counted += row.cells[i].passed ? 1 : 0;
        EXPECT_EQ(column.passed, counted);
    }
    EXPECT_EQ(view.rowHeads.front(), u"１");
    EXPECT_EQ(view.rowHeads.back(), u"ぜんぶ");
}

// A fact counts once for each child who has it weak, not once for each miss.
TEST(ClassScreenTest, TheClassesWeakFactsAreCountedByChild) {
    const ClassScreenView view = ViewClass(Class(), ClassSort::Number, {});
    const ClassMissesView& misses = view.misses;
    // 7×8: あおい's さがり, 田中's ぜんぶ and ケン's ぜんぶ; every other fact only ケン's.
    const struct Case {
        FactId fact;
        int children;
        std::u16string_view count, name;
    } cases[] = {
        {{7, 8}, 3, u"３", u"７×８　３にん"},
        {{1, 1}, 1, u"１", u"１×１　１にん"},
        {{8, 7}, 1, u"１", u"８×７　１にん"},
        {{9, 9}, 1, u"１", u"９×９　１にん"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fact.row << "x" << c.fact.times);
        // Facts count from 1 and the arrays from 0, so 7×8 is at [6][7].
        const auto row = std::size_t(c.fact.row - 1), times = std::size_t(c.fact.times - 1);
        EXPECT_EQ(misses.children[row][times], c.children);
        EXPECT_EQ(misses.counts[row][times], c.count);
        EXPECT_EQ(misses.factNames[row][times], c.name);
    }
    int total = 0;
    for (const auto& row : misses.children)
        for (const int children : row)
            total += children;
    // All 81 facts from ケン, and 7×8 once more each from あおい and 田中: 83. The sum catches a count at
    // a fact the cases don't name.
    EXPECT_EQ(total, 81 + 2);
    // The most missed first, then the rest of the map row by row, five in all.
    EXPECT_EQ(misses.most.text, u"にがての　こが　おおい　しき：７×８（３にん）、１×１（１にん）、"
                                u"１×２（１にん）、１×３（１にん）、１×４（１にん）");
    EXPECT_EQ(misses.most.name, misses.most.text);
    EXPECT_EQ(misses.heading.text, u"クラスの　にがて");
    EXPECT_EQ(misses.mapCorner, u"×");
    EXPECT_EQ(misses.mapNumbers[6], u"７");
}

// In the second case 7×8 is weak for two children and leads; 2×2, 6×7 and 7×3 have one each and
// follow by row. In the third, three passes of 4の段 after the miss clear 4×5 for あおい, which leaves
// only the 4×6 of えま.
TEST(ClassScreenTest, TheMostMissedAreTheFactsMostChildrenHaveWeak) {
    const struct Case {
        const char* what;
        std::vector<Child> children;
        std::u16string_view most;
    } cases[] = {
        {"no fact weak",
         {ChildOf(u"あおい", 1, u"", {Check(Cell(7), 9'000, {}, 1)})},
         u"いま　にがての　しきが　ある　こは　いません"},
        {"fewer than five, most first, equals by row then times",
         {ChildOf(u"あおい", 1, u"", {Check(Cell(7), 9'000, {3, 8}, 1)}),
          ChildOf(u"えま", 2, u"", {Check(Cell(6), 9'000, {7}, 2), Check(Cell(7), 9'000, {8}, 3)}),
          ChildOf(u"かい", 3, u"", {Check(Cell(2), 9'000, {2}, 4)})},
         u"にがての　こが　おおい　しき：７×８（２にん）、２×２（１にん）、６×７（１にん）、"
         u"７×３（１にん）"},
        {"a fact answered right three times since is weak no more",
         {ChildOf(u"あおい", 1, u"",
                  {Check(Cell(4), 9'000, {5}, 1), Check(Cell(4), 9'000, {}, 2),
                   Check(Cell(4), 9'000, {}, 3), Check(Cell(4), 9'000, {}, 4)}),
          ChildOf(u"えま", 2, u"", {Check(Cell(4), 9'000, {6}, 5)})},
         u"にがての　こが　おおい　しき：４×６（１にん）"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CardBook book;
        // Only the children are set: the line of most missed facts is worked out from their checks
        // alone, without a class name.
        book.children = c.children;
        EXPECT_EQ(ViewClass(book, ClassSort::Number, {}).misses.most.text, c.most);
    }
}

TEST(ClassScreenTest, TheTitleSaysTheClassAndHowManyChildren) {
    const struct Case {
        std::u16string className;
        std::u16string_view title, window, table;
    } cases[] = {
        {u"２ねん　１くみ", u"２ねん　１くみ　５にん", u"２ねん　１くみ　九九カード",
         u"みんなの　九九カード　２ねん　１くみ　５にん"},
        {u"", u"クラス　５にん", u"クラス　九九カード", u"みんなの　九九カード　クラス　５にん"},
    };
    for (const Case& c : cases) {
        CardBook book = Class();
        book.className = c.className;
        const ClassScreenView view = ViewClass(book, ClassSort::Number, {});
        EXPECT_EQ(view.title.text, c.title);
        EXPECT_EQ(view.title.name, c.title);
        EXPECT_EQ(view.windowTitle, c.window);
        EXPECT_EQ(view.table.name, c.table);
        EXPECT_EQ(view.className.text, c.className);
        EXPECT_EQ(view.className.name, u"クラスの　なまえ");
    }
}

// What a teacher can do with no child, and with a class.
TEST(ClassScreenTest, AnEmptyClassSaysSoAndOffersOnlyToCollect) {
    const ClassScreenView empty = ViewClass(CardBook{}, ClassSort::Number, {});
    const ClassScreenView full = ViewClass(Class(), ClassSort::Number, {});
    EXPECT_TRUE(empty.rows.empty());
    EXPECT_EQ(empty.title.text, u"クラス　０にん");
    // The message for an empty class and the table exclude each other: one is shown exactly where
    // the other isn't, in both views.
    EXPECT_TRUE(empty.empty.shown);
    EXPECT_FALSE(full.empty.shown);
    EXPECT_FALSE(empty.table.shown);
    EXPECT_TRUE(full.table.shown);
    // The weak facts are hidden altogether with no child, unlike a class with children and no weak
    // fact, which gets a sentence saying so.
    EXPECT_FALSE(empty.misses.heading.shown);
    EXPECT_FALSE(empty.misses.most.shown);
    EXPECT_TRUE(full.misses.most.shown);
    for (const ClassColumnView& column : empty.columns)
        EXPECT_EQ(column.passedText, u"０");

    // Going back, naming the class and importing work without children. Exporting, printing, both
    // CSVs and the three sorts need at least one child.
    const struct Case {
        const char* what;
        // A pointer to a member, so one table of cases reads the same control from both the empty
        // and the full view.
        CardControl ClassScreenView::*control;
        bool withNoChild;
    } cases[] = {
        {"back", &ClassScreenView::back, true},
        {"class-name", &ClassScreenView::className, true},
        {"class-import", &ClassScreenView::import, true},
        {"class-export", &ClassScreenView::exportList, false},
        {"class-print", &ClassScreenView::print, false},
        {"class-csv", &ClassScreenView::csv, false},
        {"class-csv-checks", &ClassScreenView::checksCsv, false},
        {"class-sort-number", &ClassScreenView::sortNumber, false},
        {"class-sort-name", &ClassScreenView::sortName, false},
        {"class-sort-stamps", &ClassScreenView::sortStamps, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The parentheses are needed: .* binds more loosely than the member access after it, so
        // without them enabled would be looked up on the pointer.
        EXPECT_EQ((empty.*c.control).enabled, c.withNoChild);
        EXPECT_TRUE((full.*c.control).enabled);
        EXPECT_FALSE((full.*c.control).text.empty());
        EXPECT_FALSE((full.*c.control).name.empty());
    }
}

// The option changes the words on the print control; left out, as in the empty braces, it counts
// as false and the text has no （PDF）.
TEST(ClassScreenTest, TheDesktopsPrintWritesAPdf) {
    EXPECT_EQ(ViewClass(Class(), ClassSort::Number, {}).print.text, u"ひょうを　いんさつ");
    EXPECT_EQ(ViewClass(Class(), ClassSort::Number, {.printsPdf = true}).print.text,
              u"ひょうを　いんさつ（PDF）");
}

} // namespace
} // namespace kuku::card
