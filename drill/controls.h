#pragma once

#include "base/order.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace kuku::drill {

// The controls whose state the core keeps or whose text it writes, by what each one does for the
// child. Their names come from the window's form (form/window.json): the element ids on the page
// and the object names on the desktop, so tests, automation and assistive tools find the same
// control under the same name on both.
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

} // namespace kuku::drill

// The form: every control's name, place, text and look, and the Tab order.
#include "form/window_form.h"

namespace kuku::drill {

// The name of a control the core knows: its element id on the page and its object name on the
// desktop, as the form states it.
constexpr std::string_view NameInForm(form::Kind kind, int role) {
    for (const form::Control& control : form::Controls) {
        if (control.kind == kind && control.role == role)
            return control.id;
    }
    return {};
}

constexpr std::string_view Name(Box box) {
    return NameInForm(form::Kind::CheckBox, static_cast<int>(box));
}

constexpr std::string_view Name(Order order) {
    return NameInForm(form::Kind::Radio, static_cast<int>(order));
}

constexpr std::string_view Name(Label label) {
    return NameInForm(form::Kind::Label, static_cast<int>(label));
}

// A form that leaves out a control the core knows does not build.
static_assert(std::none_of(AllBoxes.begin(), AllBoxes.end(),
                           [](Box box) { return Name(box).empty(); }));
static_assert(std::none_of(AllOrders.begin(), AllOrders.end(),
                           [](Order order) { return Name(order).empty(); }));
static_assert(std::none_of(AllLabels.begin(), AllLabels.end(),
                           [](Label label) { return Name(label).empty(); }));

} // namespace kuku::drill
