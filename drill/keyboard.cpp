/*
 * Answers what a key leads to from its arguments and the form alone, keeping no state between
 * calls. Tab wraps round the form's order, while arrow keys stop at the ends.
 */
#include "drill/keyboard.h"

#include <algorithm>
#include <cstddef>

namespace kuku::drill {

std::optional<std::string_view>
NextInTabOrder(std::string_view current, bool backward,
               const std::function<bool(std::string_view)>& canTakeFocus) {
    const auto& order = form::TabOrder;
    const auto count = static_cast<std::ptrdiff_t>(order.size());
    const auto at = std::find(order.begin(), order.end(), current);
    // Outside the order, Tab starts before the first and Shift+Tab after the last.
    const std::ptrdiff_t from = at != order.end() ? at - order.begin() : backward ? count : -1;
    for (std::ptrdiff_t step = 1; step <= count; ++step) {
        // A remainder in C++ can be negative, so count is added before the second one: with 5
        // controls, Shift+Tab from index 0 gives -1, then 4. The last step of the loop comes back
        // to the starting control, which is returned if it alone can take the focus.
        const std::ptrdiff_t index = ((from + (backward ? -step : step)) % count + count) % count;
        if (canTakeFocus(order[static_cast<std::size_t>(index)]))
            return order[static_cast<std::size_t>(index)];
    }
    return std::nullopt;
}

std::optional<Order> OrderAfterKey(Order from, Key key) {
    int step = 0;
    if (key == Key::Up || key == Key::Left)
        step = -1;
    else if (key == Key::Down || key == Key::Right)
        step = 1;
    else
        return std::nullopt;
    // The form lists the radio buttons top to bottom.
    std::array<Order, AllOrders.size()> group{};
    std::size_t size = 0;
    for (const form::Control& control : form::Controls) {
        if (control.kind == form::Kind::Radio)
            group[size++] = static_cast<Order>(control.role);
    }
    // Search and clamp stop at size, the entries the form filled. From the first button, Up gives
    // -1, clamped to 0.
    const auto at = std::find(group.begin(), group.begin() + size, from) - group.begin();
    const auto to = std::clamp<std::ptrdiff_t>(at + step, 0, static_cast<std::ptrdiff_t>(size) - 1);
    return group[static_cast<std::size_t>(to)];
}

// Expects at least one item, since the last index is count - 1.
std::optional<int> ItemAfterKey(int index, int count, Key key) {
    switch (key) {
    case Key::Up:
        return std::max(index - 1, 0);
    case Key::Down:
        return std::min(index + 1, count - 1);
    case Key::Home:
    case Key::PageUp:
        return 0;
    case Key::End:
    case Key::PageDown:
        return count - 1;
    case Key::Left:
    case Key::Right:
    case Key::Space:
        break;
    }
    return std::nullopt;
}

bool StepsTheDrill(Key key) {
    return key == Key::PageDown || key == Key::Right || key == Key::Space;
}

} // namespace kuku::drill
