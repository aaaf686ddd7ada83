// The row rules through the core, each click a value, checked against what the window was told to
// show.

#include "tests/drill/fake_window.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace kuku::drill {
namespace {

using test_support::FakeFrontEnd;

struct Step {
    Box toggle;           // the box the child clicks
    std::set<Box> ticked; // every ticked box afterwards
    bool reverseShown;    // whether しきは なに is offered
    int selectedRows;     // how many single rows are ticked
};

struct Scenario {
    const char* name;
    std::vector<Step> steps;
};

std::set<Box> TickedBoxes(const test_support::FakeWindow& window) {
    std::set<Box> ticked;
    for (const Box box : AllBoxes)
        if (window.IsChecked(box))
            ticked.insert(box);
    return ticked;
}

TEST(RowSelectionTest, ClicksFollowTheRules) {
    using enum Box;
    const Scenario scenarios[] = {
        {"unticking all rows leaves none chosen and offers the reverse quiz",
         {{AllRows, {}, true, 0}}},
        {"one row offers the reverse quiz, a second withdraws it",
         {{Row3, {Row3}, true, 1}, {Row5, {Row3, Row5}, false, 2}}},
        {"0-9 clears the row and the reverse quiz",
         {{Row3, {Row3}, true, 1},
          {ReverseQuiz, {Row3, ReverseQuiz}, true, 1},
          {AllRowsWithZero, {AllRowsWithZero}, false, 0}}},
        {"1-9 clears 0-9",
         {{AllRowsWithZero, {AllRowsWithZero}, false, 0}, {AllRows, {AllRows}, false, 0}}},
        {"0-9 clears 1-9 and the single rows",
         {{AllRowsWithZero, {AllRowsWithZero}, false, 0},
          {AllRowsWithZero, {}, true, 0},
          {Row3, {Row3}, true, 1},
          {AllRowsWithZero, {AllRowsWithZero}, false, 0}}},
        {"unticking the only row keeps the reverse tick",
         {{Row3, {Row3}, true, 1},
          {ReverseQuiz, {Row3, ReverseQuiz}, true, 1},
          {Row3, {ReverseQuiz}, true, 0}}},
        {"unticking one of two rows offers it again, unticked",
         {{Row3, {Row3}, true, 1},
          {ReverseQuiz, {Row3, ReverseQuiz}, true, 1},
          {Row5, {Row3, Row5}, false, 2},
          {Row5, {Row3}, true, 1}}},
        {"1-9 over three rows",
         {{Row2, {Row2}, true, 1},
          {Row4, {Row2, Row4}, false, 2},
          {Row6, {Row2, Row4, Row6}, false, 3},
          {AllRows, {AllRows}, false, 0}}},
        {"a row clears 0-9",
         {{AllRowsWithZero, {AllRowsWithZero}, false, 0}, {Row7, {Row7}, true, 1}}},
        {"ticking the reverse quiz runs no rule",
         {{AllRows, {}, true, 0}, {ReverseQuiz, {ReverseQuiz}, true, 0}}},
        {"1-9 withdraws a ticked reverse quiz",
         {{AllRows, {}, true, 0},
          {ReverseQuiz, {ReverseQuiz}, true, 0},
          {AllRows, {AllRows}, false, 0}}},
    };
    for (const Scenario& scenario : scenarios) {
        SCOPED_TRACE(scenario.name);
        FakeFrontEnd ui;
        EXPECT_EQ(TickedBoxes(ui.window), std::set<Box>{Box::AllRows});
        EXPECT_FALSE(ui.window.IsVisible(Box::ReverseQuiz)) << "hidden from the start";
        for (std::size_t i = 0; i < scenario.steps.size(); ++i) {
            SCOPED_TRACE(i);
            const Step& step = scenario.steps[i];
            ui.Click(step.toggle);
            EXPECT_EQ(TickedBoxes(ui.window), step.ticked);
            EXPECT_EQ(ui.window.IsVisible(Box::ReverseQuiz), step.reverseShown);
            int singles = 0;
            for (int row = 1; row <= 9; ++row)
                singles += ui.window.IsChecked(RowBox(row)) ? 1 : 0;
            EXPECT_EQ(singles, step.selectedRows);
        }
    }
}

// Every box the rules can leave ticked, from every reachable start, keeps the rule: the reverse
// quiz is shown exactly when no all-rows box and at most one single row is ticked, and unticked
// when hidden; an all-rows box never stands beside another row choice.
TEST(RowSelectionTest, EveryClickFromEveryReachableStateKeepsTheRule) {
    // Every box with a rule, and the reverse quiz.
    std::vector<Box> boxes;
    for (const Box box : AllBoxes)
        if (box != Box::TimesZero && box != Box::ShowReading)
            boxes.push_back(box);
    // Breadth-first over the states reachable by clicks, each state replayed from the start.
    std::vector<std::vector<Box>> frontier = {{}};
    std::set<std::set<Box>> seen;
    while (!frontier.empty()) {
        std::vector<std::vector<Box>> next;
        for (const auto& path : frontier) {
            for (const Box box : boxes) {
                FakeFrontEnd ui;
                for (const Box click : path)
                    ui.Click(click);
                if (box == Box::ReverseQuiz && !ui.window.IsVisible(Box::ReverseQuiz))
                    continue; // a hidden box takes no click
                const bool wanted = !ui.window.IsChecked(box);
                ui.Click(box);

                const std::set<Box> ticked = TickedBoxes(ui.window);
                int singles = 0;
                for (int row = 1; row <= 9; ++row)
                    singles += ticked.count(RowBox(row)) ? 1 : 0;
                const bool allRows =
                    ticked.count(Box::AllRowsWithZero) || ticked.count(Box::AllRows);
                std::string trace;
                for (const Box click : path)
                    trace += std::string(Name(click)) + " ";
                SCOPED_TRACE(trace + "then " + std::string(Name(box)));
                EXPECT_EQ(ticked.count(box) == 1, wanted) << "the clicked box keeps its new value";
                EXPECT_EQ(ui.window.IsVisible(Box::ReverseQuiz), !allRows && singles <= 1);
                if (!ui.window.IsVisible(Box::ReverseQuiz)) {
                    EXPECT_FALSE(ticked.count(Box::ReverseQuiz));
                }
                if (allRows) {
                    EXPECT_EQ(singles + ticked.count(Box::AllRowsWithZero) +
                                  ticked.count(Box::AllRows),
                              1u);
                }

                std::vector<Box> longer = path;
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
} // namespace kuku::drill
