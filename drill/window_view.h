#pragma once

#include "drill/controls.h"

#include <array>
#include <cstddef>
#include <string>

namespace kuku::drill {

// What the child has chosen on the window: the boxes' ticks, whether しきは なに is offered, the
// order and the interval. The core keeps it; the child's clicks reach it as events and the row
// rules (row_selection.h) work out what follows from them.
struct WindowChoices {
    std::array<bool, AllBoxes.size()> ticked{};
    bool reverseOffered = false; // a hidden box keeps its tick, though the rules clear it
    Order order = Order::Ascending;
    int intervalIndex = 0; // the interval list's selection, 0 to 3 for 1 to 4 seconds

    bool Ticked(Box box) const { return ticked[static_cast<std::size_t>(box)]; }
    void Tick(Box box, bool on) { ticked[static_cast<std::size_t>(box)] = on; }

    bool operator==(const WindowChoices&) const = default;
};

// The こえ toggle as the window shows it.
struct VoiceToggle {
    bool on = false;
    bool offered = true; // without a Japanese voice the toggle is disabled, and says why

    bool operator==(const VoiceToggle&) const = default;
};

// Everything on the window that the core decides, handed to the front end whole to draw.
struct WindowView {
    WindowChoices choices;
    // By Label; the equals sign is the form's own and never changes, so its entry stays empty.
    std::array<std::u16string, AllLabels.size()> labels;
    VoiceToggle voice;

    const std::u16string& Text(Label label) const {
        return labels[static_cast<std::size_t>(label)];
    }

    bool operator==(const WindowView&) const = default;
};

// The window as it opens: all rows 1 to 9, ascending, one second, nothing on the labels.
WindowChoices StartChoices();

} // namespace kuku::drill
