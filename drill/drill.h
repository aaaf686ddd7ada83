#pragma once

#include "base/clock.h"
#include "base/fact_table.h"
#include "base/random_source.h"
#include "drill/question_list.h"
#include "drill/timer_schedule.h"
#include "drill/voice.h"
#include "drill/window_view.h"

#include <string>

namespace kuku::drill {

inline constexpr std::u16string_view ClosingMessage = u"ぜんぶ\u3000おしまいです";

// One drill on the window: question, answer, question, ... until the goodbye, advanced by the
// timer's ticks (a timed drill) or by presses of ひとつずつ (a step drill). Each step says aloud
// what it has just revealed, whether or not the reading line shows it.
//
// The drill is always in one of four stages:
//   Idle       no drill runs (none yet, or the goodbye is on screen); nothing is armed
//   Asking     question `index` is on screen; its answer comes next
//   Revealed   answer `index` is on screen, and question `index + 1` comes next
//   Closing    the last answer (or, for an empty list, nothing) is on screen; the goodbye is next
// A timed drill restarts its timer at every question and at the last answer, with the interval
// chosen by then, so each step stays one full interval on screen; an interval chosen mid-step
// takes effect from the next restart.
class Drill {
public:
    // Fills the fact table; the drill starts idle. It reads the options from `choices` as they
    // stand at each step and writes the labels of `view`. It starts and stops `timer`, reading
    // the time from `clock`, shuffles with seeds from `random` and speaks through `voice`.
    Drill(const WindowChoices& choices, WindowView& view, TimerSchedule& timer, const Clock& clock,
          RandomSource& random, Voice& voice);

    void StartTimedDrill(); // タイマーで
    void Step();            // ひとつずつ: starts a step drill, or advances the running one
    void TimerTick();

private:
    enum class Stage { Idle, Asking, Revealed, Closing };
    enum class Pace { Timed, Stepped };

    void Start(Pace pace);
    void Advance();
    void Ask(int index);
    void Reveal(int index);
    void SayGoodbye();
    // A timed drill's next step, one interval from now.
    void RestartTimer();

    void SetLabel(Label label, std::u16string_view text) {
        view_.labels[static_cast<std::size_t>(label)] = text;
    }
    bool IsChecked(Box box) const { return choices_.Ticked(box); }

    const WindowChoices& choices_;
    WindowView& view_;
    TimerSchedule& timer_;
    const Clock& clock_;
    RandomSource& random_;
    Voice& voice_;
    FactTable factTable_;
    QuestionList questions_;
    Stage stage_ = Stage::Idle;
    int index_ = 0;
    Pace pace_ = Pace::Stepped;
    bool reversed_ = false; // how the question on screen was asked
};

} // namespace kuku::drill
