// The keys' rules: Tab round the window with controls that cannot take the focus skipped, the
// arrows among the orders and in the interval list.

#include "drill/keyboard.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace kuku::drill {
namespace {

// Tab (or Shift+Tab) pressed `count` times from `from`, every control able to take the focus but
// those in `unable`.
std::vector<std::string> Visits(std::string from, bool backward, int count,
                                const std::set<std::string, std::less<>>& unable = {}) {
    std::vector<std::string> visits;
    for (int i = 0; i < count; ++i) {
        // The set's transparent std::less<> lets contains() take the string_view without building
        // a string.
        const auto next = NextInTabOrder(
            from, backward, [&unable](std::string_view name) { return !unable.contains(name); });
        // A walk that finds no stop ends early, so the caller sees a list shorter than `count`
        // instead of an empty optional being read.
        if (!next)
            break;
        // Each answer is the start of the next press; the starting control itself is not listed
        // unless the walk comes back to it.
        from = std::string(*next);
        visits.push_back(from);
    }
    return visits;
}

TEST(TabOrder, GoesRoundBothWaysSkippingWhatCannotTakeTheFocus) {
    // The order closes into a ring: card is its last stop and start-timed its first, so the fourth
    // press wraps round.
    EXPECT_EQ(Visits("step", false, 4),
              (std::vector<std::string>{"reverse-quiz", "voice", "card", "start-timed"}));
    // Skipping and wrapping in one press: the three stops left before the end all refuse, so the
    // search carries on at start-timed.
    EXPECT_EQ(Visits("step", false, 2, {"reverse-quiz", "voice", "card"}),
              (std::vector<std::string>{"start-timed", "quit"}));
    // Backward, the first press wraps from the first stop to the last, and a later one passes over
    // reverse-quiz between voice and step.
    EXPECT_EQ(Visits("start-timed", true, 4, {"reverse-quiz"}),
              (std::vector<std::string>{"card", "voice", "step", "all-rows"}));
    // Each radio button is a stop of its own.
    EXPECT_EQ(Visits("all-rows-with-zero", false, 4),
              (std::vector<std::string>{"order-ascending", "order-descending", "order-shuffled",
                                        "show-reading"}));
}

TEST(TabOrder, StartsAtAnEndFromOutsideAndStopsWhenNothingCanTakeTheFocus) {
    // Neither the empty name nor "question" is a stop, so the direction alone picks the end to
    // enter by: start-timed going forward, card going backward.
    EXPECT_EQ(Visits("", false, 1), std::vector<std::string>{"start-timed"});
    EXPECT_EQ(Visits("question", true, 1), std::vector<std::string>{"card"});
    // When every control refuses, the search must give up after one round and return nothing
    // rather than circle for ever.
    const auto none = NextInTabOrder("quit", false, [](std::string_view) { return false; });
    EXPECT_FALSE(none.has_value());
    // The one control that can is found again from itself.
    const auto alone =
        NextInTabOrder("step", false, [](std::string_view name) { return name == "step"; });
    // The search covers the full round including its starting point, so step is returned, not an
    // empty result.
    EXPECT_EQ(alone, std::optional<std::string_view>("step"));
}

TEST(Keys, ArrowsMoveAmongTheOrdersAndStopAtTheEnds) {
    struct Case {
        Order from;
        Key key;
        // Empty means the key does nothing among the orders, as with Home; an arrow pressed at an
        // end instead returns the order it started from.
        std::optional<Order> expected;
    };
    const Case cases[] = {
        {Order::Ascending, Key::Down, Order::Descending},
        {Order::Descending, Key::Right, Order::Shuffled},
        {Order::Shuffled, Key::Down, Order::Shuffled},
        {Order::Shuffled, Key::Up, Order::Descending},
        {Order::Descending, Key::Left, Order::Ascending},
        {Order::Ascending, Key::Up, Order::Ascending},
        {Order::Ascending, Key::Home, std::nullopt},
        {Order::Descending, Key::PageDown, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(Name(c.from)) + " key " + std::to_string(static_cast<int>(c.key)));
        EXPECT_EQ(OrderAfterKey(c.from, c.key), c.expected);
    }
}

TEST(Keys, TheListSelectsByArrowsHomeEndAndPages) {
    struct Case {
        int index;
        Key key;
        // Empty for keys the list does not use: Left and Right move among the orders but not here.
        // Up at index 0 still answers 0.
        std::optional<int> expected;
    };
    const Case cases[] = {
        {2, Key::Up, 1},
        {0, Key::Up, 0},
        {1, Key::Down, 2},
        {3, Key::Down, 3},
        {2, Key::Home, 0},
        {1, Key::End, 3},
        {3, Key::PageUp, 0},
        {0, Key::PageDown, 3},
        {1, Key::Left, std::nullopt},
        {1, Key::Right, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.index) + " key " + std::to_string(static_cast<int>(c.key)));
        // The list has 4 items, so indexes run from 0 to 3. A page spans at least that range:
        // PageUp takes 3 to 0 and PageDown takes 0 to 3.
        EXPECT_EQ(ItemAfterKey(c.index, 4, c.key), c.expected);
    }
}

} // namespace
} // namespace kuku::drill
