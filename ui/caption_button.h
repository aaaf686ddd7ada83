#pragma once

#include <QPushButton>

namespace kuku::ui {

// A push button whose caption is centred on the whole button and never elided, so a caption as
// wide as the button still shows every character.
class CaptionButton : public QPushButton {
    Q_OBJECT
public:
    CaptionButton(const QString& text, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace kuku::ui
