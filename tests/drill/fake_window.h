#pragma once

#include "drill/window_core.h"
#include "drill/window_port.h"
#include "tests/support/hand_clock.h"

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kuku {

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

} // namespace kuku

namespace kuku::test_support {

using namespace std::chrono_literals;

// Controls as plain values. A box write that changes the value runs onChange inside the write, as
// a real window runs the box's change handler.
class FakeWindow : public WindowPort {
public:
    FakeWindow() {
        visible_.fill(true);
        checked_[Index(Box::AllRows)] = true;
        radio_[static_cast<int>(Order::Ascending)] = true;
    }

    std::function<void(Box)> onChange;

    bool IsChecked(Box box) const override { return checked_[Index(box)]; }
    void SetChecked(Box box, bool checked) override {
        if (checked_[Index(box)] == checked)
            return;
        checked_[Index(box)] = checked;
        if (onChange)
            onChange(box);
    }
    void SetVisible(Box box, bool visible) override { visible_[Index(box)] = visible; }
    bool IsVisible(Box box) const { return visible_[Index(box)]; }

    bool IsChosen(Order order) const override { return radio_[static_cast<int>(order)]; }
    void SelectRadio(Order order) {
        radio_.fill(false);
        radio_[static_cast<int>(order)] = true;
    }

    int IntervalIndex() const override { return listIndex_; }
    void SelectListIndex(int index) { listIndex_ = index; }

    void SetLabelText(Label label, std::u16string_view text) override {
        labels_[static_cast<int>(label)] = std::u16string(text);
    }
    const std::u16string& Text(Label label) const { return labels_[static_cast<int>(label)]; }

    void WakeTimerAt(std::optional<Time> due) override { wakeUp = due; }
    // The wake-up the core asked for last.
    std::optional<Time> wakeUp;

    // Everything the voice was told, in order: each utterance in UTF-8, each stop as Stopped.
    static constexpr const char* Stopped = "(stop)";
    void Say(std::u16string_view text) override { speech.push_back(Utf8(text)); }
    void StopSpeaking() override { speech.push_back(Stopped); }
    std::vector<std::string> speech;

private:
    static int Index(Box box) { return static_cast<int>(box); }

    std::array<bool, AllBoxes.size()> checked_{};
    std::array<bool, AllBoxes.size()> visible_{};
    std::array<bool, AllOrders.size()> radio_{};
    int listIndex_ = 0;
    std::array<std::u16string, AllLabels.size()> labels_;
};

// The fake window wired to a core as a front end wires it, on a virtual clock: each box's change
// handler calls the core, and the clock moves only in RunFor(), which wakes the core when asked.
struct FakeFrontEnd {
    FakeFrontEnd() {
        window.onChange = [this](Box box) { core.BoxChanged(box); };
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
    WindowCore core{window, clock, random};
};

} // namespace kuku::test_support
