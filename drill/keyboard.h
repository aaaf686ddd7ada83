#pragma once

// What the keys do on the window, the same on every front end: where Tab and Shift+Tab take the
// focus, how the arrow keys move the choice among the orders and the selection in the interval
// list, and which keys step the drill as 「ひとつずつ」 does. Pure functions of the form
// (form/window.json) and what the front end says about its controls; each front end turns its own
// key events into these keys and does what comes back.

#include "drill/controls.h"

#include <functional>
#include <optional>
#include <string_view>

namespace kuku::drill {

enum class Key { Up, Down, Left, Right, Home, End, PageUp, PageDown, Space };

// Tab (or Shift+Tab when `backward`) from the control named `current`: the next control of the
// form's Tab order, round from the end to the start, that `canTakeFocus` accepts (the front end
// says no for a hidden or disabled one). From a control outside the order, the first (or last)
// that can. None when no control can take the focus.
std::optional<std::string_view>
NextInTabOrder(std::string_view current, bool backward,
               const std::function<bool(std::string_view)>& canTakeFocus);

// An arrow key on the order's radio button `from`: the order it ticks and focuses, Up and Left the
// one above, Down and Right the one below, staying put at either end. None for any other key,
// which the radio button handles as usual.
std::optional<Order> OrderAfterKey(Order from, Key key);

// A key on the interval list with item `index` of `count` selected: the item it selects. Up and
// Down move by one and stop at the ends; Home and PageUp go to the first, End and PageDown to the
// last (the items fill the list, so a page reaches the end). None for any other key.
std::optional<int> ItemAfterKey(int index, int count, Key key);

// A key that no control took: PageDown, Right and Space, which presentation remotes send for
// "next", step the drill as 「ひとつずつ」 does, so a teacher can run it from the back of the room.
bool StepsTheDrill(Key key);

} // namespace kuku::drill
