#pragma once

#include <array>
#include <string_view>

namespace kuku {

// The controls the core reads and writes, by what each one does for the child. Their names are
// the element ids on the page and the object names on the desktop, so tests, automation and
// assistive tools find the same control under the same name on both.
enum class Box {
    Row1, // １のだん ... ９のだん
    Row2,
    Row3,
    Row4,
    Row5,
    Row6,
    Row7,
    Row8,
    Row9,
    AllRows,         // ぜんぶのだん: rows 1 to 9
    AllRowsWithZero, // ０～９のぜんぶのだん: rows 0 to 9
    TimesZero,       // ×０もあり
    ShowReading,     // となえかたをだす
    ReverseQuiz,     // しきは なに
};

enum class Order { Ascending, Descending, Shuffled }; // のぼり九九, くだり九九, バラ九九

enum class Label { Question, Equals, Answer, Reading };

inline constexpr std::array<Box, 14> AllBoxes = {
    Box::Row1,
    Box::Row2,
    Box::Row3,
    Box::Row4,
    Box::Row5,
    Box::Row6,
    Box::Row7,
    Box::Row8,
    Box::Row9,
    Box::AllRows,
    Box::AllRowsWithZero,
    Box::TimesZero,
    Box::ShowReading,
    Box::ReverseQuiz,
};
inline constexpr std::array<Order, 3> AllOrders = {Order::Ascending, Order::Descending,
                                                   Order::Shuffled};
inline constexpr std::array<Label, 4> AllLabels = {Label::Question, Label::Equals, Label::Answer,
                                                   Label::Reading};

// The single-row box of row k (1 to 9).
constexpr Box RowBox(int row) {
    return static_cast<Box>(static_cast<int>(Box::Row1) + row - 1);
}

// The row of a single-row box (1 to 9), or 0 for any other box.
constexpr int RowOf(Box box) {
    return box >= Box::Row1 && box <= Box::Row9
               ? static_cast<int>(box) - static_cast<int>(Box::Row1) + 1
               : 0;
}

constexpr std::string_view Name(Box box) {
    switch (box) {
    case Box::Row1:
        return "row-1";
    case Box::Row2:
        return "row-2";
    case Box::Row3:
        return "row-3";
    case Box::Row4:
        return "row-4";
    case Box::Row5:
        return "row-5";
    case Box::Row6:
        return "row-6";
    case Box::Row7:
        return "row-7";
    case Box::Row8:
        return "row-8";
    case Box::Row9:
        return "row-9";
    case Box::AllRows:
        return "all-rows";
    case Box::AllRowsWithZero:
        return "all-rows-with-zero";
    case Box::TimesZero:
        return "times-zero";
    case Box::ShowReading:
        return "show-reading";
    case Box::ReverseQuiz:
        return "reverse-quiz";
    }
    return {};
}

constexpr std::string_view Name(Order order) {
    switch (order) {
    case Order::Ascending:
        return "order-ascending";
    case Order::Descending:
        return "order-descending";
    case Order::Shuffled:
        return "order-shuffled";
    }
    return {};
}

constexpr std::string_view Name(Label label) {
    switch (label) {
    case Label::Question:
        return "question";
    case Label::Equals:
        return "equals";
    case Label::Answer:
        return "answer";
    case Label::Reading:
        return "reading";
    }
    return {};
}

// The other controls have no counterpart in the core; their names are listed here so that the
// whole vocabulary stands in one place.
inline constexpr std::string_view MainWindowName = "main-window";
inline constexpr std::string_view StartTimedName = "start-timed"; // タイマーで
inline constexpr std::string_view StepName = "step";              // ひとつずつ
inline constexpr std::string_view QuitName = "quit";              // おわる
inline constexpr std::string_view IntervalListName = "interval-list";
inline constexpr std::string_view VoiceName = "voice"; // こえ: WindowCore::VoiceToggled
inline constexpr std::string_view CardName = "card"; // カード: opens the 九九カード's window

} // namespace kuku
