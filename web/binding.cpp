// The core as the page sees it: one WindowCore per window, reached through embind. The page hands
// in its controls as a JavaScript object implementing the port, and `performance` as the clock;
// the page's event handlers call the entries below and nothing else.

#include "drill/window_core.h"

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <cmath>
#include <optional>
#include <string>

namespace kuku {
namespace {

using emscripten::val;

// The box whose name (its element id) is `name`, if there is one.
std::optional<Box> BoxNamed(const std::string& name) {
    for (const Box box : AllBoxes) {
        if (Name(box) == name)
            return box;
    }
    return std::nullopt;
}

// The page's controls. Controls cross as their element ids ("times-zero"), texts as JavaScript
// strings (UTF-16 on both sides), times as milliseconds of performance.now().
class PagePort final : public WindowPort {
public:
    explicit PagePort(val controls)
        : controls_(std::move(controls)) {}

    // The core whose change handler a box write runs.
    void RunChangesIn(WindowCore& core) { core_ = &core; }

    bool IsChecked(Box box) const override {
        return controls_.call<bool>("IsChecked", std::string(Name(box)));
    }
    // The page only ticks the box; its change handler runs here, within the core's own call. Were
    // the page to run it, it would call back into the binding's BoxChanged while the outer
    // BoxChanged is still running, and Emscripten's entry points (built without dynamic
    // execution) keep one list of arguments per entry: the inner call would free the outer call's
    // argument, and the outer call would free it again.
    void SetChecked(Box box, bool checked) override {
        if (IsChecked(box) == checked)
            return;
        controls_.call<void>("SetChecked", std::string(Name(box)), checked);
        if (core_ != nullptr && HasChangeHandler(box))
            core_->BoxChanged(box);
    }
    void SetVisible(Box box, bool visible) override {
        controls_.call<void>("SetVisible", std::string(Name(box)), visible);
    }
    bool IsChosen(Order order) const override {
        return controls_.call<bool>("IsChosen", std::string(Name(order)));
    }
    int IntervalIndex() const override { return controls_.call<int>("IntervalIndex"); }
    void SetLabelText(Label label, std::u16string_view text) override {
        controls_.call<void>("SetLabelText", std::string(Name(label)), std::u16string(text));
    }
    void WakeTimerAt(std::optional<Time> due) override {
        if (due)
            controls_.call<void>("WakeTimerAt", static_cast<double>(due->count()) / 1e6);
        else
            controls_.call<void>("WakeTimerAt", val::null());
    }
    void Say(std::u16string_view text) override {
        controls_.call<void>("Say", std::u16string(text));
    }
    void StopSpeaking() override { controls_.call<void>("StopSpeaking"); }

private:
    val controls_;
    WindowCore* core_ = nullptr;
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

// Owns the port, the clock and the shuffle's seeds the core refers to, so that the page holds one
// object per window.
class PageWindow {
public:
    PageWindow(val controls, val performance)
        : port_(std::move(controls))
        , clock_(std::move(performance))
        , seeds_(clock_)
        , core_(port_, clock_, seeds_) {
        port_.RunChangesIn(core_);
    }

    void StartTimedDrill() { core_.StartTimedDrill(); }
    void Step() { core_.Step(); }
    void BoxChanged(const std::string& name) {
        if (const std::optional<Box> box = BoxNamed(name); box && HasChangeHandler(*box))
            core_.BoxChanged(*box);
    }
    void IntervalChanged() { core_.IntervalChanged(); }
    void TimerWakeUp() { core_.TimerWakeUp(); }
    void Close() { core_.Close(); }
    void SetVoice(bool on) { core_.SetVoice(on); }
    void RestoreVoice(bool on) { core_.RestoreVoice(on); }

private:
    PagePort port_;
    PageClock clock_;
    ClockSeeds seeds_;
    WindowCore core_;
};

// The element ids of the boxes that have a change handler.
val BoxesWithChangeHandler() {
    val names = val::array();
    for (const Box box : AllBoxes) {
        if (HasChangeHandler(box))
            names.call<void>("push", std::string(Name(box)));
    }
    return names;
}

EMSCRIPTEN_BINDINGS(kuku) {
    emscripten::function("BoxesWithChangeHandler", &BoxesWithChangeHandler);
    emscripten::class_<PageWindow>("WindowCore")
        .constructor<val, val>()
        .function("StartTimedDrill", &PageWindow::StartTimedDrill)
        .function("Step", &PageWindow::Step)
        .function("BoxChanged", &PageWindow::BoxChanged)
        .function("IntervalChanged", &PageWindow::IntervalChanged)
        .function("TimerWakeUp", &PageWindow::TimerWakeUp)
        .function("Close", &PageWindow::Close)
        .function("SetVoice", &PageWindow::SetVoice)
        .function("RestoreVoice", &PageWindow::RestoreVoice);
}

} // namespace
} // namespace kuku
