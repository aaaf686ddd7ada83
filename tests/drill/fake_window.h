#pragma once

#include "drill/window_core.h"
#include "drill/window_port.h"
#include "tests/support/hand_clock.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kuku::drill {

// UTF-8, for messages.
inline std::string Utf8(std::u16string_view text) {
    std::string out;
    for (char16_t c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

} // namespace kuku::drill

namespace kuku::test_support {

using namespace std::chrono_literals;

// Records what the core told it through its three ports: the view last shown, the wake-up asked
// for and whether the screen stays on, the speech.
class FakeWindow : public drill::WindowPort, public drill::WakeUpPort, public drill::SpeechPort {
public:
    void Show(const drill::WindowView& view) override {
        shown = view;
        ++shows;
    }
    drill::WindowView shown;
    int shows = 0;

    bool IsChecked(drill::Box box) const { return shown.choices.Ticked(box); }
    // Only しきは なに is ever hidden.
    bool IsVisible(drill::Box box) const {
        return box != drill::Box::ReverseQuiz || shown.choices.reverseOffered;
    }
    const std::u16string& Text(drill::Label label) const { return shown.Text(label); }

    void WakeAt(std::optional<Time> due) override { wakeUp = due; }
    // The wake-up the core asked for last.
    std::optional<Time> wakeUp;
    void KeepScreenAwake(bool on) override { awake.push_back(on); }
    // Every change of whether the screen stays on, in order.
    std::vector<bool> awake;

    // Everything the voice was told, in order: each utterance in UTF-8, each stop as Stopped.
    static constexpr const char* Stopped = "(stop)";
    void Say(std::u16string_view text) override { speech.push_back(drill::Utf8(text)); }
    void StopSpeaking() override { speech.push_back(Stopped); }
    std::vector<std::string> speech;
};

// The fake window wired to a core as a front end wires it, on a virtual clock: the child's clicks
// reach the core as values, and the clock moves only in RunFor(), which wakes the core when asked.
struct FakeFrontEnd {
    // The child clicks `box`, which then holds the other value.
    void Click(drill::Box box) { core.BoxClicked(box, !window.IsChecked(box)); }
    // The child makes `box` hold `ticked`, with a click if it does not already.
    void SetBox(drill::Box box, bool ticked) {
        if (window.IsChecked(box) != ticked)
            Click(box);
    }
    void ChooseOnlyRow(int row) {
        SetBox(drill::Box::AllRows, false);
        for (int other = 1; other <= 9; ++other)
            SetBox(drill::RowBox(other), other == row);
    }

    long long NowMs() const {
        return std::chrono::duration_cast<std::chrono::milliseconds>(clock.now).count();
    }

    // Moves the clock `milliseconds` forward, waking the core at every wake-up that falls due on
    // the way, each `lateBy` after the moment asked for (as a busy event loop would).
    void RunFor(long long milliseconds, Time lateBy = {}) {
        const Time end = clock.now + std::chrono::milliseconds(milliseconds);
        while (window.wakeUp && *window.wakeUp + lateBy <= end) {
            Wake(*window.wakeUp + lateBy);
        }
        clock.now = end;
    }
    // Moves the clock to the next wake-up and delivers it; false when none is asked for.
    bool RunToNextTick(Time lateBy = {}) {
        if (!window.wakeUp)
            return false;
        Wake(*window.wakeUp + lateBy);
        return true;
    }
    // Delivers the wake-up asked for, at `at`; once delivered it is spent.
    void Wake(Time at) {
        clock.now = std::max(clock.now, at);
        window.wakeUp.reset();
        core.TimerWakeUp();
    }

    FakeWindow window;
    HandClock clock;
    ClockSeeds random{clock};
    drill::WindowCore core{window, window, window, clock, random};
};

} // namespace kuku::test_support
