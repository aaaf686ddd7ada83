#pragma once

// The check (けんてい) of one cell of the 九九カード, or the practice of the にがて facts, in a
// window of its own over the card. A CheckSession (card/check_session.h) decides every step; this
// window forwards each tap and key to it with the clock's reading at that moment, and draws the
// session's phase. The stopwatch is redrawn at every frame from the clock, so what it shows is
// never older than a frame and never counted from the frames themselves.

#include "base/clock.h"
#include "card/card_book.h"
#include "card/check_session.h"

#include <QTimer>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QCheckBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kuku::ui {

class CheckWindow : public QWidget {
    Q_OBJECT
public:
    // What is checked: a cell of the card, or (no cell) a practice of `practice`.
    struct Subject {
        std::optional<card::CardCell> cell;
        std::vector<card::FactId> practice;
    };
    // `keep` is handed the record once the check is saved; the window then closes.
    CheckWindow(Subject subject, const card::Targets& targets, const Clock& clock,
                RandomSource& random, std::function<void(const card::CheckRecord&)> keep,
                QWidget* parent);
    ~CheckWindow() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Build();
    void NewSession(card::Judge judge);
    void Render();
    void ShowTime();
    void BuildTicks();

    // A tap at the clock's reading now; the session refuses one that does not fit its phase.
    void Tap(bool (card::CheckSession::*event)(Time));
    void Start();
    void Stop();
    void Right();
    void Wrong();
    void SubmitAnswer();
    void Next();
    void Save();
    void Abandon();

    Subject subject_;
    card::Targets targets_;
    const Clock& clock_;
    RandomSource& random_;
    std::function<void(const card::CheckRecord&)> keep_;
    std::optional<card::CheckSession> session_;
    QTimer frames_;

    QLabel* title_ = nullptr;
    QLabel* time_ = nullptr;
    QCheckBox* alone_ = nullptr;
    QLabel* hint_ = nullptr;
    QLabel* question_ = nullptr;
    QLabel* correction_ = nullptr;
    QLineEdit* answer_ = nullptr;
    QWidget* pad_ = nullptr;
    QWidget* judgeButtons_ = nullptr;
    QPushButton* right_ = nullptr;
    QPushButton* wrong_ = nullptr;
    QWidget* ticks_ = nullptr;
    QGridLayout* ticksLayout_ = nullptr;
    std::vector<QCheckBox*> tickBoxes_;
    QPushButton* next_ = nullptr;
    QPushButton* start_ = nullptr;
    QPushButton* stop_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* abandon_ = nullptr;
};

} // namespace kuku::ui
