#pragma once

#include <QFont>

class QApplication;
class QWidget;

namespace kuku::ui {

// The look every kuku window shares, whatever the desktop: the Fusion style and a Japanese UI
// font at 12 pixels, so kanji take their Japanese forms in any locale.
void ApplyAppearance(QApplication& app);

// Qt's own words (the file dialog's, the message boxes' buttons, a text field's menu) in
// Japanese, as kuku's own are, whatever the system's locale: Qt's translations from
// qt6-translations-l10n, and Japanese dates and numbers. Without them one line on standard error
// says what to install, and Qt speaks English.
void SpeakJapanese(QApplication& app);

// The widget's font at `pixelSize` pixels: every text of kuku's windows is sized in pixels, so
// it is the same on every screen.
QFont FontOfSize(const QWidget* widget, int pixelSize, bool bold = false);

} // namespace kuku::ui
