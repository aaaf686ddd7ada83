#pragma once

#include "drill/clock.h"
#include "drill/fact_table.h"
#include "drill/question_list.h"
#include "drill/timer_schedule.h"
#include "drill/voice.h"
#include "drill/window_port.h"

#include <string>

namespace kuku {

enum class DrillPhase {
    Idle,
    QuestionShown,   // the answer at CurrentIndex is due next (or, past the end, the goodbye)
    AnswerShown,     // the question at CurrentIndex is due next
    AnswerJustShown, // only inside one advance: keeps a reveal and the next question apart
};

inline constexpr std::u16string_view ClosingMessage = u"ぜんぶ\u3000おしまいです";

// One drill on the window: question, answer, question, ... until the goodbye, advanced by the
// timer's ticks or by presses of ひとつずつ. Each step says aloud what it has just revealed,
// whether or not the reading line shows it.
class Drill {
public:
    // Fills the fact table; the drill starts idle and not in step mode. It arms and disarms
    // `timer`, reading the time from `clock`, and speaks through `voice`.
    Drill(WindowPort& window, TimerSchedule& timer, const Clock& clock, Voice& voice);

    // What the window's handlers call.
    void StartTimedDrill(); // タイマーで
    void Step();            // ひとつずつ: starts a step drill, or advances the running one
    void TimerTick();
    void IntervalChanged();

    DrillPhase Phase() const { return phase_; }
    bool StepMode() const { return stepMode_; }
    int IntervalSeconds() const { return intervalSeconds_; }
    int QuestionCount() const { return questions_.Count(); }
    int CurrentIndex() const { return currentIndex_; }
    // Slot 1 to MaxQuestions of the question list; slots past QuestionCount are empty.
    const Fact& Question(int index) const { return questions_.At(index); }
    const FactTable& Facts() const { return factTable_; }

private:
    enum class Advance { ByTick, ByPress };

    void Start();
    void ShowQuestion();
    void AdvanceDrill(Advance advance);

    void SetLabel(Label label, std::u16string_view text) { window_.SetLabelText(label, text); }
    bool IsChecked(Box box) const { return window_.IsChecked(box); }

    void SetTimerEnabled(bool enabled) { timer_.SetEnabled(enabled, clock_.Now()); }
    void SetTimerInterval(int milliseconds) { timer_.SetInterval(milliseconds, clock_.Now()); }

    WindowPort& window_;
    TimerSchedule& timer_;
    const Clock& clock_;
    Voice& voice_;
    FactTable factTable_;
    QuestionList questions_;
    int currentIndex_ = 0;
    DrillPhase phase_ = DrillPhase::Idle;
    bool stepMode_ = false;
    bool reversed_ = false; // how the question on screen was asked
    int intervalSeconds_ = 0;
};

} // namespace kuku
