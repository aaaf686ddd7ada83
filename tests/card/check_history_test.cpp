// A cell's checks as an adult reads them to take one back, and what taking one back does to the
// card: the stamp, the best time and にがて are worked out again from the checks left.

#include "card/check_history.h"
#include "tests/card/card_records.h"
#include "tests/card/seeded_random.h"

#include <gtest/gtest.h>

#include <string>

namespace kuku::card {
namespace {

using test_support::Check;
using test_support::IdsOf;
using test_support::SeededRandom;
using test_support::TestNow;

constexpr CardCell Seven{7, CheckOrder::Ascending};
constexpr CardCell Two{2, CheckOrder::Ascending};

TEST(HistoryLine, SaysWhenHowLongWhatWasMissedAndTheStamp) {
    const struct Case {
        const char* name;
        CheckRecord record;
        int minuteOfDay;
        std::u16string line;
    } cases[] = {
        {"two quick taps", Check(Two, 100, {}, 1), 15 * 60 + 42,
         u"１２がつ１６にち　１５じ４２ふん　０.１びょう　まちがい　なし　はなまる"},
        {"two missed", Check(Seven, 8000, {3, 8}, 2), 9 * 60 + 1,
         u"１２がつ１６にち　９じ１ぷん　８.０びょう　まちがい　２こ"},
        {"over the target", Check(Seven, 10'150, {}, 3), 0,
         u"１２がつ１６にち　０じ　１０.１びょう　まちがい　なし"},
        {"within the target to the tenth", Check(Seven, 10'090, {}, 4, {2027, 1, 3}), 23 * 60 + 59,
         u"１がつ３にち　２３じ５９ふん　１０.０びょう　まちがい　なし　はなまる"},
        {"ぜんぶ over a minute", Check({AllRows, CheckOrder::Ascending}, 84'000, {}, 5),
         7 * 60 + 30, u"１２がつ１６にち　７じ３０ぷん　１:２４.０　まちがい　なし　はなまる"},
        {"practice", test_support::Practice({{7, 3}, {8, 6}, {6, 8}}, {6}, 6), 20 * 60 + 16,
         u"１２がつ１６にち　２０じ１６ぷん　れんしゅう　まちがい　１こ"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HistoryLine(c.record, c.minuteOfDay), c.line);
    }
    EXPECT_EQ(HistoryTitle(CardCell{7, CheckOrder::Descending}), u"７のだん　さがり　の　きろく");
    EXPECT_EQ(HistoryChoiceText(std::nullopt), u"にがてを　れんしゅう");
}

// たろう's 2の段 あがり: a slip of 0.1 s with the only stamp, then a slow one with 2×3 missed,
// then one over the target. Each removal redraws the cell from what is left.
TEST(RemoveCheck, TheCardIsWorkedOutAgainFromTheChecksLeft) {
    SeededRandom random(3);
    CardBook book = AddChild(CardBook{}, u"たろう", random, TestNow).Value();
    const ChildId taro = book.children[0].id;
    const CheckRecord slip = Check(Two, 100, {}, 1);
    const CheckRecord missed = Check(Two, 9000, {3}, 2);
    const CheckRecord slow = Check(Two, 13'000, {}, 3);
    for (const CheckRecord& record : {slip, missed, slow})
        book = Record(book, record).Value();
    ASSERT_EQ(IdsOf(History(book.children[0], Two)), (std::vector<std::uint64_t>{3, 2, 1}));
    CardView view = ViewCard(book.children[0]);
    EXPECT_TRUE(view.At(Two).passed);
    EXPECT_EQ(view.At(Two).bestTenths, 1);
    EXPECT_EQ(view.stamps, 1);
    EXPECT_TRUE(Misses(book.children[0]).weak[1][2]);

    book = RemoveCheck(book, taro, slip.id).Value();
    view = ViewCard(book.children[0]);
    EXPECT_EQ(view.At(Two), (CellView{false, std::nullopt, 130}));
    EXPECT_EQ(view.stamps, 0);
    EXPECT_EQ(IdsOf(History(book.children[0], Two)), (std::vector<std::uint64_t>{3, 2}));

    // The miss of 2×3 goes with its check; the fast time it had was not a best (a miss).
    book = RemoveCheck(book, taro, missed.id).Value();
    EXPECT_FALSE(Misses(book.children[0]).weak[1][2]);
    EXPECT_EQ(Misses(book.children[0]).weakCount, 0);
    EXPECT_EQ(ViewCard(book.children[0]).At(Two).bestTenths, 130);

    book = RemoveCheck(book, taro, slow.id).Value();
    EXPECT_EQ(ViewCard(book.children[0]).At(Two), CellView{});
    EXPECT_TRUE(History(book.children[0], Two).empty());
    EXPECT_EQ(book.children[0].removedChecks.size(), 3u);
}

} // namespace
} // namespace kuku::card
