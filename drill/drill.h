#pragma once

// The drill logic of kuku, free of any GUI toolkit.
//
//   fact_table   the 100 facts with their four texts, filled once
//   drill        one drill: the question list built from the options (question_list.cpp) and the
//                sequencer that shows question, answer, question, ... (sequencer.cpp)
//   window_port  the controls the drill reads and writes, as an abstract interface
//
// Data flows one way: the window's event handlers call a Drill entry point, the Drill reads the
// option controls and writes labels and the timer through the WindowPort. Timer ticks come back in
// as TimerTick(). Nothing here blocks, sleeps or owns a thread.

#include "fact_table.h"
#include "window_port.h"

#include <array>
#include <random>
#include <string>

namespace kuku {

enum class DrillPhase {
    Idle = 0,
    QuestionShown = -1,   // the answer at CurrentIndex is due next (or, past the end, the goodbye)
    AnswerShown = -2,     // the question at CurrentIndex is due next
    AnswerJustShown = -3, // only inside one advance: keeps a reveal and the next question apart
};

enum class AdvanceVariant { Tick, Press };

// The largest selection: rows 0 to 9 with the multiplier 0.
constexpr int MaxQuestions = 100;

inline constexpr std::u16string_view ClosingMessage = u"ぜんぶ\u3000おしまいです";

class Drill {
public:
    // Fills the fact table; the drill starts idle and not in step mode.
    explicit Drill(WindowPort& window);

    // What the window's handlers call.
    void StartTimedDrill(); // タイマーで
    void PressStep();       // ひとつずつ: starts a step drill, or advances the running one
    void TimerTick();
    void IntervalListChanged();

    void BuildQuestionList();
    void ShowQuestion();
    void AdvanceDrill(AdvanceVariant variant);

    DrillPhase Phase() const { return drillPhase_; }
    bool StepMode() const { return stepMode_; }
    int IntervalSeconds() const { return intervalSeconds_; }
    int QuestionCount() const { return questionCount_; }
    int CurrentIndex() const { return currentIndex_; }
    // Slot 1 to MaxQuestions of the question list; slots past QuestionCount are empty.
    const Fact& Question(int index) const;
    const FactTable& Facts() const { return factTable_; }

private:
    void SetLabel(LabelId label, std::u16string_view text) { window_.SetLabelText(label, text); }
    bool IsChecked(CheckBoxId box) const { return window_.IsChecked(box); }

    WindowPort& window_;
    FactTable factTable_;
    std::array<Fact, MaxQuestions> questionList_;
    int questionCount_ = 0;
    int currentIndex_ = 0;
    DrillPhase drillPhase_ = DrillPhase::Idle;
    bool stepMode_ = false;
    int intervalSeconds_ = 0;
    std::mt19937 random_;
};

} // namespace kuku
