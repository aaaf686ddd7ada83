#pragma once

class QApplication;

namespace kuku {

// The look every kuku window shares, whatever the desktop: the Fusion style and a Japanese UI
// font at 12 pixels, so kanji take their Japanese forms in any locale.
void ApplyAppearance(QApplication& app);

} // namespace kuku
