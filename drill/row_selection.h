#pragma once

#include "drill/window_view.h"

namespace kuku::drill {

// The row rules keep the three kinds of row choice apart (single rows 1 to 9, "all rows 1 to 9",
// "all rows 0 to 9") and offer the reverse quiz only while no all-rows box and at most one single
// row is ticked; a withdrawn reverse quiz is unticked. The choices after the child set `box` to
// `ticked`:
// - a single row ticked clears both all-rows boxes;
// - an all-rows box ticked clears the single rows and the other all-rows box;
// - ×０もあり, となえかたをだす and しきは なに only change their own tick.
WindowChoices AfterClick(WindowChoices choices, Box box, bool ticked);

} // namespace kuku::drill
