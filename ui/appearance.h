#pragma once

#include <QFont>

class QApplication;
class QWidget;

namespace kuku::ui {

// The look every kuku window shares, whatever the desktop: the Fusion style and a Japanese UI
// font at 12 pixels, so kanji take their Japanese forms in any locale.
void ApplyAppearance(QApplication& app);

// The widget's font at `pixelSize` pixels: every text of kuku's windows is sized in pixels, so
// it is the same on every screen.
QFont FontOfSize(const QWidget* widget, int pixelSize, bool bold = false);

} // namespace kuku::ui
