#pragma once

// A control of the card's screens as the core describes it (card::CardControl), drawn on its
// widget: shown or not, usable or not, its words (a wrapping label's broken only between
// phrases), its accessible name and its tip.

#include "card/screen_controls.h"

class QWidget;

namespace kuku::ui {

void DrawControl(QWidget* widget, const card::CardControl& control);

} // namespace kuku::ui
