#pragma once

// The check of one cell of the card, or the practice of the weak facts, in a
// window of its own over the card. The core's CheckScreen (card/check_screen.h) decides every
// text, step, key and what shows; this window hands it each tap, key and typed answer, and draws
// its view. While the view says the stopwatch runs, a frame timer asks the screen to read the
// clock again, and while it says the screen must stay on, the system's screen saver is held off.

#include "base/clock.h"
#include "card/check_request.h"
#include "card/check_screen.h"

#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QBoxLayout;
class QCheckBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kuku::ui {

class ScreenAwake;

class CheckWindow : public QWidget {
    Q_OBJECT
public:
    // `keep` is handed the record when the adult saves it; the card answers with Saved() once
    // the store has kept it (the window then closes), or SaveFailed() (the window stays and says
    // so, and the adult may try again).
    CheckWindow(const card::CheckRequest& request, const Clock& clock, RandomSource& random,
                std::function<void(const card::CheckRecord&)> keep, QWidget* parent);
    ~CheckWindow() override;

    void Saved();
    void SaveFailed(std::optional<card::Refusal> why = std::nullopt);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Build();
    void BuildMisses();
    void Fit();
    // Draws the screen's view, after every event.
    void Render();
    void Press(card::CheckButton button);
    bool Key(QKeyEvent* event);
    void Keep(const std::optional<card::CheckRecord>& record);

    class DeviceClock;
    std::unique_ptr<card::WallClock> wallClock_;
    card::CheckScreen screen_;
    std::function<void(const card::CheckRecord&)> keep_;
    QTimer frames_;
    std::unique_ptr<ScreenAwake> awake_;
    std::optional<card::CheckScreenView> drawn_;
    bool closing_ = false;

    QLabel* title_ = nullptr;
    QBoxLayout* names_ = nullptr;
    QLabel* child_ = nullptr;
    QLabel* target_ = nullptr;
    QCheckBox* alone_ = nullptr;
    QLabel* time_ = nullptr;
    QLabel* hint_ = nullptr;
    QBoxLayout* stage_ = nullptr;
    QLabel* question_ = nullptr;
    QLabel* correction_ = nullptr;
    QLineEdit* answer_ = nullptr;
    QWidget* pad_ = nullptr;
    std::vector<QPushButton*> padKeys_; // 0 to 9, erase, answer
    QWidget* judge_ = nullptr;
    QPushButton* right_ = nullptr;
    QPushButton* wrong_ = nullptr;
    QWidget* misses_ = nullptr;
    QGridLayout* missesLayout_ = nullptr;
    std::vector<QCheckBox*> missBoxes_;
    QPushButton* next_ = nullptr;
    QLabel* result_ = nullptr;
    QLabel* message_ = nullptr;
    QPushButton* start_ = nullptr;
    QPushButton* stop_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* again_ = nullptr;
    QPushButton* abandon_ = nullptr;
};

} // namespace kuku::ui
