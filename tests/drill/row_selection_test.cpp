// The row rules against the fake window, whose box writes run the change handlers inside the write
// as the real window's do, so the rules' cascades run as they do on screen.

#include "fake_window.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace kuku {
namespace {

using test_support::FakeFrontEnd;

struct Step {
    int toggle;           // the box the child clicks
    std::set<int> ticked; // every ticked box among 1 to 14 afterwards
    bool reverseShown;    // CheckBox14
    int selectedRows;     // SelectedRowCount
};

struct Scenario {
    const char* name;
    std::vector<Step> steps;
};

CheckBoxId Box(int number) {
    return static_cast<CheckBoxId>(number);
}

std::set<int> TickedBoxes(const test_support::FakeWindow& window) {
    std::set<int> ticked;
    for (int number = 1; number <= 14; ++number)
        if (window.IsChecked(Box(number)))
            ticked.insert(number);
    return ticked;
}

TEST(RowSelectionTest, ClicksFollowTheRules) {
    const Scenario scenarios[] = {
        {"unticking all rows leaves none chosen and offers the reverse quiz", {{13, {}, true, 0}}},
        {"one row offers the reverse quiz, a second withdraws it",
         {{3, {3}, true, 1}, {5, {3, 5}, false, 2}}},
        {"0-9 clears the row and the reverse quiz",
         {{3, {3}, true, 1}, {14, {3, 14}, true, 1}, {10, {10}, false, 0}}},
        {"1-9 clears 0-9", {{10, {10}, false, 0}, {13, {13}, false, 0}}},
        {"0-9 clears 1-9 and the single rows",
         {{10, {10}, false, 0}, {10, {}, true, 0}, {3, {3}, true, 1}, {10, {10}, false, 0}}},
        {"unticking the only row keeps the reverse tick",
         {{3, {3}, true, 1}, {14, {3, 14}, true, 1}, {3, {14}, true, 0}}},
        {"unticking one of two rows offers it again, unticked",
         {{3, {3}, true, 1}, {14, {3, 14}, true, 1}, {5, {3, 5}, false, 2}, {5, {3}, true, 1}}},
        {"1-9 over three rows",
         {{2, {2}, true, 1},
          {4, {2, 4}, false, 2},
          {6, {2, 4, 6}, false, 3},
          {13, {13}, false, 0}}},
        {"a row clears 0-9", {{10, {10}, false, 0}, {7, {7}, true, 1}}},
        {"ticking the reverse quiz runs no rule", {{13, {}, true, 0}, {14, {14}, true, 0}}},
        {"1-9 withdraws a ticked reverse quiz",
         {{13, {}, true, 0}, {14, {14}, true, 0}, {13, {13}, false, 0}}},
    };
    for (const Scenario& scenario : scenarios) {
        SCOPED_TRACE(scenario.name);
        FakeFrontEnd ui;
        EXPECT_EQ(TickedBoxes(ui.window), std::set<int>{13});
        EXPECT_FALSE(ui.window.IsVisible(CheckBoxId::CheckBox14)) << "hidden from the start";
        for (std::size_t i = 0; i < scenario.steps.size(); ++i) {
            SCOPED_TRACE(i);
            const Step& step = scenario.steps[i];
            ui.window.SetChecked(Box(step.toggle), !ui.window.IsChecked(Box(step.toggle)));
            EXPECT_EQ(TickedBoxes(ui.window), step.ticked);
            EXPECT_EQ(ui.window.IsVisible(CheckBoxId::CheckBox14), step.reverseShown);
            EXPECT_EQ(ui.core.RowRules().SelectedRowCount(), step.selectedRows);
        }
    }
}

// Every box the rules can leave ticked, from every reachable start, keeps the rule: the reverse
// quiz is shown exactly when no all-rows box and at most one single row is ticked, and unticked
// when hidden; an all-rows box never stands beside another row choice.
TEST(RowSelectionTest, EveryClickFromEveryReachableStateKeepsTheRule) {
    const int boxes[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 13, 14};
    // Breadth-first over the states reachable by clicks, each state replayed from the start.
    std::vector<std::vector<int>> frontier = {{}};
    std::set<std::set<int>> seen;
    while (!frontier.empty()) {
        std::vector<std::vector<int>> next;
        for (const auto& path : frontier) {
            for (int box : boxes) {
                FakeFrontEnd ui;
                for (int click : path)
                    ui.window.SetChecked(Box(click), !ui.window.IsChecked(Box(click)));
                if (box == 14 && !ui.window.IsVisible(CheckBoxId::CheckBox14))
                    continue; // a hidden box takes no click
                const bool wanted = !ui.window.IsChecked(Box(box));
                ui.window.SetChecked(Box(box), wanted);

                const std::set<int> ticked = TickedBoxes(ui.window);
                int singles = 0;
                for (int row = 1; row <= 9; ++row)
                    singles += ticked.count(row) ? 1 : 0;
                const bool allRows = ticked.count(10) || ticked.count(13);
                SCOPED_TRACE(testing::PrintToString(path) + " then " + std::to_string(box));
                EXPECT_EQ(ticked.count(box) == 1, wanted) << "the clicked box keeps its new value";
                EXPECT_EQ(ui.window.IsVisible(CheckBoxId::CheckBox14), !allRows && singles <= 1);
                if (!ui.window.IsVisible(CheckBoxId::CheckBox14)) {
                    EXPECT_FALSE(ticked.count(14));
                }
                if (allRows) {
                    EXPECT_EQ(singles + ticked.count(10) + ticked.count(13), 1u);
                }

                std::vector<int> longer = path;
                longer.push_back(box);
                if (seen.insert(ticked).second)
                    next.push_back(longer);
            }
        }
        frontier = std::move(next);
    }
    EXPECT_GT(seen.size(), 500u) << "every combination of up to nine rows, and the all-rows states";
}

} // namespace
} // namespace kuku
