#pragma once

#include <QToolButton>

namespace kuku::ui {

// こえ: a toggle with a speaker drawn above its word, sound waves beside the speaker while it is
// on. Space and Enter press it as a click does.
class VoiceButton : public QToolButton {
    Q_OBJECT
public:
    VoiceButton(const QString& text, QWidget* parent);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace kuku::ui
