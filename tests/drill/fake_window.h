#pragma once

#include "window_port.h"

#include <array>
#include <functional>
#include <string>

namespace kuku::test_support {

// UTF-8 for readable failure messages.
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

// Controls as plain values, with a timer on a virtual clock: tests move time forward with
// RunFor() and ticks arrive exactly when the timer's rules say they are due.
class FakeWindow : public WindowPort {
public:
    FakeWindow() {
        visible_.fill(true);
        checked_[13] = true; // ぜんぶのだん
        radio_[1] = true;    // のぼり九九
    }

    // Receives the ticks of the timer.
    std::function<void()> onTick;

    bool IsChecked(CheckBoxId box) const override { return checked_[Index(box)]; }
    // The drill never writes a box whose change handler matters, so none runs here.
    void SetChecked(CheckBoxId box, bool checked) override { checked_[Index(box)] = checked; }
    void SetVisible(CheckBoxId box, bool visible) override { visible_[Index(box)] = visible; }
    bool IsVisible(CheckBoxId box) const { return visible_[Index(box)]; }

    bool IsChecked(RadioButtonId button) const override { return radio_[static_cast<int>(button)]; }
    void SelectRadio(RadioButtonId button) {
        radio_.fill(false);
        radio_[static_cast<int>(button)] = true;
    }

    int ListIndex() const override { return listIndex_; }
    void SelectListIndex(int index) { listIndex_ = index; }

    void SetLabelText(LabelId label, std::u16string_view text) override {
        labels_[static_cast<int>(label)] = std::u16string(text);
    }
    const std::u16string& Label(LabelId label) const { return labels_[static_cast<int>(label)]; }

    void SetTimerEnabled(bool enabled) override {
        if (enabled == timerEnabled_)
            return;
        timerEnabled_ = enabled;
        if (enabled)
            Restart();
    }
    void SetTimerInterval(int milliseconds) override {
        if (milliseconds == timerInterval_)
            return;
        timerInterval_ = milliseconds;
        if (timerEnabled_)
            Restart();
    }
    bool TimerEnabled() const { return timerEnabled_; }
    int TimerInterval() const { return timerInterval_; }
    bool TimerRunning() const { return timerEnabled_ && timerInterval_ > 0; }
    long long Now() const { return now_; }

    // Moves the virtual clock forward, delivering every tick that falls due on the way.
    void RunFor(long long milliseconds) {
        const long long end = now_ + milliseconds;
        while (TimerRunning() && due_ <= end) {
            now_ = due_;
            due_ += timerInterval_;
            if (onTick)
                onTick();
        }
        now_ = end;
    }
    // Moves the clock to the next tick and delivers it; false when no tick is on its way.
    bool RunToNextTick() {
        if (!TimerRunning())
            return false;
        RunFor(due_ - now_);
        return true;
    }

private:
    static int Index(CheckBoxId box) { return static_cast<int>(box); }
    void Restart() { due_ = now_ + timerInterval_; }

    std::array<bool, 15> checked_{};
    std::array<bool, 15> visible_{};
    std::array<bool, 4> radio_{};
    int listIndex_ = 0;
    std::array<std::u16string, 5> labels_;
    bool timerEnabled_ = true; // the window's timer runs from the start, at one second
    int timerInterval_ = 1000;
    long long now_ = 0;
    long long due_ = 1000;
};

} // namespace kuku::test_support
