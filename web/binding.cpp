// The core as the page sees it: one WindowCore per window, reached through embind. The page hands
// in its controls as a JavaScript object implementing the port, and `performance` as the clock;
// the page's event handlers call the entries below and nothing else.

#include "window_core.h"

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <cmath>
#include <string>

namespace kuku {
namespace {

using emscripten::val;

// The page's controls. Numbers cross as the control's number (CheckBox13 is 13), texts as
// JavaScript strings (UTF-16 on both sides), times as milliseconds of performance.now().
class PagePort final : public WindowPort {
public:
    explicit PagePort(val controls)
        : controls_(std::move(controls)) {}

    bool IsChecked(CheckBoxId box) const override {
        return controls_.call<bool>("IsChecked", static_cast<int>(box));
    }
    void SetChecked(CheckBoxId box, bool checked) override {
        controls_.call<void>("SetChecked", static_cast<int>(box), checked);
    }
    void SetVisible(CheckBoxId box, bool visible) override {
        controls_.call<void>("SetVisible", static_cast<int>(box), visible);
    }
    bool IsChecked(RadioButtonId button) const override {
        return controls_.call<bool>("IsRadioChecked", static_cast<int>(button));
    }
    int ListIndex() const override { return controls_.call<int>("ListIndex"); }
    void SetLabelText(LabelId label, std::u16string_view text) override {
        controls_.call<void>("SetLabelText", static_cast<int>(label), std::u16string(text));
    }
    void WakeTimerAt(std::optional<Time> due) override {
        if (due)
            controls_.call<void>("WakeTimerAt", static_cast<double>(due->count()) / 1e6);
        else
            controls_.call<void>("WakeTimerAt", val::null());
    }

private:
    val controls_;
};

// performance.now() counts milliseconds, with a fraction, from the page's start.
class PageClock final : public Clock {
public:
    explicit PageClock(val performance)
        : performance_(std::move(performance)) {}

    Time Now() const override {
        const double milliseconds = performance_.call<double>("now");
        return Time(std::llround(milliseconds * 1e6));
    }

private:
    val performance_;
};

// Owns the port and the clock the core refers to, so that the page holds one object per window.
class PageWindow {
public:
    PageWindow(val controls, val performance)
        : port_(std::move(controls))
        , clock_(std::move(performance))
        , core_(port_, clock_) {}

    void Button1Click() { core_.Button1Click(); }
    void Button3Click() { core_.Button3Click(); }
    void CheckBoxChange(int box) {
        if (box >= 1 && box <= 14)
            core_.CheckBoxChange(static_cast<CheckBoxId>(box));
    }
    void ListBox1Change() { core_.ListBox1Change(); }
    void TimerWakeUp() { core_.TimerWakeUp(); }
    void FormClose() { core_.FormClose(); }

private:
    PagePort port_;
    PageClock clock_;
    WindowCore core_;
};

EMSCRIPTEN_BINDINGS(kuku) {
    emscripten::class_<PageWindow>("WindowCore")
        .constructor<val, val>()
        .function("Button1Click", &PageWindow::Button1Click)
        .function("Button3Click", &PageWindow::Button3Click)
        .function("CheckBoxChange", &PageWindow::CheckBoxChange)
        .function("ListBox1Change", &PageWindow::ListBox1Change)
        .function("TimerWakeUp", &PageWindow::TimerWakeUp)
        .function("FormClose", &PageWindow::FormClose);
}

} // namespace
} // namespace kuku
