#pragma once

// The core of kuku, free of any GUI toolkit and of any browser.
//
//   fact_table      the 100 facts with their four texts, filled once
//   drill           one drill: the question list built from the options (question_list.cpp) and
//                   the sequencer that shows question, answer, question, ... (sequencer.cpp)
//   row_selection   the rules that keep the row boxes apart and offer the reverse quiz
//   timer_schedule  Timer1's rules and rhythm, told the time at every call
//   window_core     the one entry for every event handler of a window
//   window_port     the controls the core reads and writes, as an abstract interface
//   clock           the time, as a port
//
// Data flows one way: a front end's event handler calls a WindowCore entry; the core reads the
// option controls and writes labels through the WindowPort, and tells the front end when to wake
// it for the next tick. Nothing here blocks, sleeps or owns a thread.

#include "clock.h"
#include "fact_table.h"
#include "timer_schedule.h"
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
    // Fills the fact table; the drill starts idle and not in step mode. It arms and disarms
    // `timer` (Timer1), reading the time from `clock`.
    Drill(WindowPort& window, TimerSchedule& timer, const Clock& clock);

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

    void SetTimerEnabled(bool enabled) { timer_.SetEnabled(enabled, clock_.Now()); }
    void SetTimerInterval(int milliseconds) { timer_.SetInterval(milliseconds, clock_.Now()); }

    WindowPort& window_;
    TimerSchedule& timer_;
    const Clock& clock_;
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
