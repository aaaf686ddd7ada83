#include "drill/question_list.h"
#include "tests/drill/fake_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

namespace kuku::drill {
namespace {

using test_support::HandClock;
using namespace std::chrono_literals;

std::u16string Expr(int row, int multiplier) {
    return {static_cast<char16_t>(u'０' + row), u'×', static_cast<char16_t>(u'０' + multiplier)};
}

// The expressions of one row, multipliers from `from` to `to` in that direction.
std::vector<std::u16string> Row(int row, int from, int to) {
    std::vector<std::u16string> out;
    const int step = from <= to ? 1 : -1;
    for (int m = from; m != to + step; m += step)
        out.push_back(Expr(row, m));
    return out;
}

// UTF-8 copies of texts, so that a failing comparison prints them readably.
std::vector<std::string> Utf8(const std::vector<std::u16string>& texts) {
    std::vector<std::string> out;
    for (const auto& text : texts)
        out.push_back(kuku::drill::Utf8(text));
    return out;
}

std::vector<std::u16string> Concat(std::initializer_list<std::vector<std::u16string>> parts) {
    std::vector<std::u16string> out;
    for (const auto& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

class QuestionListTest : public ::testing::Test {
protected:
    // Starts from nothing ticked but the given boxes.
    void Tick(std::initializer_list<Box> boxes) {
        choice.Tick(Box::AllRows, false);
        for (Box box : boxes)
            choice.Tick(box, true);
    }

    std::vector<std::u16string> Expressions() const {
        std::vector<std::u16string> out;
        for (int i = 0; i < list.Count(); ++i)
            out.push_back(list.At(i).Expression);
        return out;
    }

    // Seeded from the clock, as in the program.
    void Build() { list.Build(choice, facts, ClockSeeds(clock).Next()); }

    static FactTable Facts() {
        FactTable table;
        FillFactTable(table);
        return table;
    }

    // The boxes and the order, set directly: the list takes any combination, even those the row
    // rules never leave.
    WindowChoices choice = StartChoices();
    HandClock clock;
    const FactTable facts = Facts();
    QuestionList list;
};

TEST_F(QuestionListTest, RowsZeroAndOrderGiveTheListInPresentationOrder) {
    using enum Box;
    struct Case {
        const char* name;
        std::initializer_list<Box> ticked;
        Order order;
        std::vector<std::u16string> expected;
    };
    std::vector<std::u16string> oneToNine;
    std::vector<std::u16string> zeroToNine;
    std::vector<std::u16string> zeroToNineWithZero;
    for (int row = 0; row <= 9; ++row) {
        if (row > 0)
            oneToNine = Concat({oneToNine, Row(row, 1, 9)});
        zeroToNine = Concat({zeroToNine, Row(row, 1, 9)});
        zeroToNineWithZero = Concat({zeroToNineWithZero, Row(row, 0, 9)});
    }
    const Case cases[] = {
        {"one row ascending", {Row3}, Order::Ascending, Row(3, 1, 9)},
        {"two rows descending",
         {Row2, Row5},
         Order::Descending,
         Concat({Row(2, 9, 1), Row(5, 9, 1)})},
        {"rows keep increasing order",
         {Row9, Row1},
         Order::Ascending,
         Concat({Row(1, 1, 9), Row(9, 1, 9)})},
        {"zero ascending", {Row3, TimesZero}, Order::Ascending, Row(3, 0, 9)},
        {"zero descending", {Row3, TimesZero}, Order::Descending, Row(3, 9, 0)},
        {"all rows 1 to 9", {AllRows}, Order::Ascending, oneToNine},
        {"1 to 9 wins over 0 to 9", {AllRows, AllRowsWithZero}, Order::Ascending, oneToNine},
        {"1 to 9 wins over single rows", {AllRows, Row4}, Order::Ascending, oneToNine},
        {"0 to 9 without zero", {AllRowsWithZero}, Order::Ascending, zeroToNine},
        {"0 to 9 wins over single rows", {AllRowsWithZero, Row4}, Order::Ascending, zeroToNine},
        {"0 to 9 with zero", {AllRowsWithZero, TimesZero}, Order::Ascending, zeroToNineWithZero},
        {"no row", {}, Order::Ascending, {}},
        {"zero alone chooses no row", {TimesZero}, Order::Descending, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        choice = StartChoices();
        Tick(c.ticked);
        choice.order = c.order;
        Build();
        EXPECT_EQ(list.Count(), static_cast<int>(c.expected.size()));
        EXPECT_EQ(Utf8(Expressions()), Utf8(c.expected));
    }
}

TEST_F(QuestionListTest, EachQuestionCarriesTheWholeFactAndNothingOfAnEarlierBuild) {
    Tick({Box::AllRowsWithZero, Box::TimesZero});
    Build();
    ASSERT_EQ(list.Count(), MaxQuestions);

    // A smaller list afterwards leaves nothing of the larger one behind.
    choice.Tick(Box::AllRowsWithZero, false);
    choice.Tick(Box::Row7, true);
    choice.order = Order::Descending;
    Build();
    ASSERT_EQ(list.Count(), 10);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(list.At(i), facts[7][9 - i]) << i;
}

TEST_F(QuestionListTest, EmptySelectionEmptiesTheList) {
    Build(); // all rows 1 to 9
    ASSERT_EQ(list.Count(), 81);
    Tick({});
    Build();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(Expressions(), std::vector<std::u16string>{});
}

class ShuffleTest : public QuestionListTest {
protected:
    void SetUp() override { choice.order = Order::Shuffled; }

    // Every fact of the chosen rows exactly once, each slot holding all four texts of one fact.
    void ExpectEachFactOnce(const std::vector<int>& rows, int firstMultiplier) {
        std::map<std::string, int> seen;
        for (int i = 0; i < list.Count(); ++i) {
            const Fact& fact = list.At(i);
            const int row = fact.Expression[0] - u'０';
            const int multiplier = fact.Expression[2] - u'０';
            EXPECT_EQ(fact, facts[row][multiplier]) << i;
            ++seen[kuku::drill::Utf8(fact.Expression)];
        }
        std::map<std::string, int> expected;
        for (int row : rows)
            for (int m = firstMultiplier; m <= 9; ++m)
                expected[kuku::drill::Utf8(Expr(row, m))] = 1;
        EXPECT_EQ(seen, expected);
    }
};

TEST_F(ShuffleTest, OneRowHoldsEachFactOnceInANewOrderEachBuild) {
    Tick({Box::Row7});
    std::vector<std::vector<std::u16string>> orders;
    for (int build = 0; build < 20; ++build) {
        clock.now += 1ms;
        Build();
        ASSERT_EQ(list.Count(), 9);
        ExpectEachFactOnce({7}, 1);
        orders.push_back(Expressions());
    }
    std::sort(orders.begin(), orders.end());
    const auto distinct = std::unique(orders.begin(), orders.end()) - orders.begin();
    // 9 facts have 362,880 orders; 20 builds all but never repeat one.
    EXPECT_GE(distinct, 15);
    EXPECT_NE(std::find_if(orders.begin(), orders.end(),
                           [](const auto& order) { return order != Row(7, 1, 9); }),
              orders.end());
}

TEST_F(ShuffleTest, AllHundredFactsOnceAndBuildsInQuickSuccessionDiffer) {
    Tick({Box::AllRowsWithZero, Box::TimesZero});
    Build();
    ASSERT_EQ(list.Count(), 100);
    std::vector<int> all = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    ExpectEachFactOnce(all, 0);
    const auto first = Expressions();
    clock.now += 1us;
    Build();
    ExpectEachFactOnce(all, 0);
    EXPECT_NE(Expressions(), first);
}

// The shuffle is drawn from the clock at the moment of each build: the same moment gives the same
// order, in this drill or a fresh one, and another moment another order. A generator seeded once,
// or not from the clock, repeats its orders from one run of the program to the next.
TEST_F(ShuffleTest, EachBuildReseedsFromTheClock) {
    Tick({Box::AllRowsWithZero, Box::TimesZero});
    clock.now = 5s;
    Build();
    const auto atFiveSeconds = Expressions();
    clock.now = 7s;
    Build();
    const auto atSevenSeconds = Expressions();
    EXPECT_NE(atSevenSeconds, atFiveSeconds);
    clock.now = 5s;
    Build();
    EXPECT_EQ(Utf8(Expressions()), Utf8(atFiveSeconds)) << "the same moment, the same order";

    // Two fresh runs of the program, started at different moments.
    for (Time start : {Time(3s), Time(4s)}) {
        SCOPED_TRACE(start.count());
        QuestionList fresh;
        HandClock startClock;
        startClock.now = start;
        fresh.Build(choice, facts, ClockSeeds(startClock).Next());
        std::vector<std::u16string> freshOrder;
        for (int i = 0; i < fresh.Count(); ++i)
            freshOrder.push_back(fresh.At(i).Expression);
        EXPECT_NE(freshOrder, atFiveSeconds);
        EXPECT_NE(freshOrder, atSevenSeconds);
    }
}

TEST_F(ShuffleTest, EmptySelectionStaysEmpty) {
    Tick({});
    Build();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(Expressions(), std::vector<std::u16string>{});
}

} // namespace
} // namespace kuku::drill
