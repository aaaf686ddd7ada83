// The core as the page sees it: one WindowCore per window, reached through embind. The page hands
// in three JavaScript objects implementing the ports (its controls, its wake-ups, its voice) and
// `performance` as the clock;
// the page's event handlers call the entries below with what the child did, and nothing else.
// Beside it, the keyboard's rules, which the page asks where a key takes the focus or the choice.

#include "drill/keyboard.h"
#include "drill/window_core.h"

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <optional>
#include <string>

namespace kuku::drill {
namespace {

using emscripten::val;

// The control whose name (its element id) is `name`, if there is one.
template <class Control, std::size_t N>
std::optional<Control> Named(const std::array<Control, N>& all, const std::string& name) {
    for (const Control control : all) {
        if (Name(control) == name)
            return control;
    }
    return std::nullopt;
}

std::string Id(auto control) {
    return std::string(Name(control));
}

// The view as a JavaScript object: the boxes' ticks by element id, whether しきは なに is offered,
// the chosen order's id, the interval list's selection, the labels' texts by id and the こえ
// toggle.
val ViewObject(const WindowView& view) {
    const WindowChoices& choices = view.choices;
    val ticked = val::object();
    for (const Box box : AllBoxes)
        ticked.set(Id(box), choices.Ticked(box));
    val labels = val::object();
    for (const Label label : {Label::Question, Label::Answer, Label::Reading})
        labels.set(Id(label), view.Text(label));
    val object = val::object();
    object.set("ticked", ticked);
    object.set("reverseOffered", choices.reverseOffered);
    object.set("order", Id(choices.order));
    object.set("intervalIndex", choices.intervalIndex);
    object.set("labels", labels);
    val voice = val::object();
    voice.set("on", view.voice.on);
    voice.set("offered", view.voice.offered);
    object.set("voice", voice);
    return object;
}

// The page's ports, each a JavaScript object. Texts cross as JavaScript strings (UTF-16 on both
// sides), times as milliseconds of performance.now().
class PageView final : public WindowPort {
public:
    explicit PageView(val controls)
        : controls_(std::move(controls)) {}

    void Show(const WindowView& view) override { controls_.call<void>("Show", ViewObject(view)); }

private:
    val controls_;
};

class PageWakeUps final : public WakeUpPort {
public:
    explicit PageWakeUps(val wakeUps)
        : wakeUps_(std::move(wakeUps)) {}

    void WakeAt(std::optional<Time> due) override {
        if (due)
            wakeUps_.call<void>("WakeAt", static_cast<double>(due->count()) / 1e6);
        else
            wakeUps_.call<void>("WakeAt", val::null());
    }
    void KeepScreenAwake(bool awake) override { wakeUps_.call<void>("KeepScreenAwake", awake); }

private:
    val wakeUps_;
};

class PageSpeech final : public SpeechPort {
public:
    explicit PageSpeech(val speech)
        : speech_(std::move(speech)) {}

    void Say(std::u16string_view text) override { speech_.call<void>("Say", std::u16string(text)); }
    void StopSpeaking() override { speech_.call<void>("StopSpeaking"); }

private:
    val speech_;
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

// A key as the page's KeyboardEvent.key names it, if it is one the window's rules know.
std::optional<Key> KeyNamed(const std::string& name) {
    struct Named {
        std::string_view name;
        Key key;
    };
    static constexpr Named Keys[] = {
        {"ArrowUp", Key::Up},       {"ArrowDown", Key::Down},    {"ArrowLeft", Key::Left},
        {"ArrowRight", Key::Right}, {"Home", Key::Home},         {"End", Key::End},
        {"PageUp", Key::PageUp},    {"PageDown", Key::PageDown}, {" ", Key::Space},
    };
    for (const Named& named : Keys) {
        if (named.name == name)
            return named.key;
    }
    return std::nullopt;
}

// The keyboard's rules (drill/keyboard.h) for the page: ids in, an id, an index or null out.
val NextInTabOrderOfPage(const std::string& current, bool backward, val canTakeFocus) {
    const std::optional<std::string_view> next =
        NextInTabOrder(current, backward, [&canTakeFocus](std::string_view name) {
            return canTakeFocus(std::string(name)).as<bool>();
        });
    return next ? val(std::string(*next)) : val::null();
}

val OrderAfterKeyOfPage(const std::string& order, const std::string& key) {
    const std::optional<Order> from = Named(AllOrders, order);
    const std::optional<Key> pressed = KeyNamed(key);
    if (!from || !pressed)
        return val::null();
    const std::optional<Order> to = OrderAfterKey(*from, *pressed);
    return to ? val(Id(*to)) : val::null();
}

val ItemAfterKeyOfPage(int index, int count, const std::string& key) {
    const std::optional<Key> pressed = KeyNamed(key);
    const std::optional<int> item = pressed ? ItemAfterKey(index, count, *pressed) : std::nullopt;
    return item ? val(*item) : val::null();
}

bool StepsTheDrillOfPage(const std::string& key) {
    const std::optional<Key> pressed = KeyNamed(key);
    return pressed && StepsTheDrill(*pressed);
}

// Owns the ports, the clock and the shuffle's seeds the core refers to, so that the page holds one
// object per window.
class PageWindow {
public:
    PageWindow(val controls, val wakeUps, val speech, val performance, bool voiceLeftOn)
        : view_(std::move(controls))
        , wakeUps_(std::move(wakeUps))
        , speech_(std::move(speech))
        , clock_(std::move(performance))
        , seeds_(clock_)
        , core_(view_, wakeUps_, speech_, clock_, seeds_, voiceLeftOn) {}

    void StartTimedDrill() { core_.StartTimedDrill(); }
    void Step() { core_.Step(); }
    void BoxClicked(const std::string& name, bool ticked) {
        if (const std::optional<Box> box = Named(AllBoxes, name))
            core_.BoxClicked(*box, ticked);
    }
    void OrderChosen(const std::string& name) {
        if (const std::optional<Order> order = Named(AllOrders, name))
            core_.OrderChosen(*order);
    }
    void IntervalChosen(int index) { core_.IntervalChosen(index); }
    void TimerWakeUp() { core_.TimerWakeUp(); }
    void Close() { core_.Close(); }
    void VoiceToggled(bool on) { core_.VoiceToggled(on); }
    // The page knows only whether the browser lists a Japanese voice; before it has asked, it
    // says not.
    void VoiceAvailable(bool available) {
        core_.VoiceAvailabilityChanged(available ? VoiceAvailability::Available
                                                 : VoiceAvailability::Unavailable);
    }

private:
    PageView view_;
    PageWakeUps wakeUps_;
    PageSpeech speech_;
    PageClock clock_;
    ClockSeeds seeds_;
    WindowCore core_;
};

EMSCRIPTEN_BINDINGS(kuku) {
    emscripten::class_<PageWindow>("WindowCore")
        .constructor<val, val, val, val, bool>()
        .function("StartTimedDrill", &PageWindow::StartTimedDrill)
        .function("Step", &PageWindow::Step)
        .function("BoxClicked", &PageWindow::BoxClicked)
        .function("OrderChosen", &PageWindow::OrderChosen)
        .function("IntervalChosen", &PageWindow::IntervalChosen)
        .function("TimerWakeUp", &PageWindow::TimerWakeUp)
        .function("Close", &PageWindow::Close)
        .function("VoiceToggled", &PageWindow::VoiceToggled)
        .function("VoiceAvailable", &PageWindow::VoiceAvailable);
    emscripten::function("nextInTabOrder", &NextInTabOrderOfPage);
    emscripten::function("orderAfterKey", &OrderAfterKeyOfPage);
    emscripten::function("itemAfterKey", &ItemAfterKeyOfPage);
    emscripten::function("stepsTheDrill", &StepsTheDrillOfPage);
}

} // namespace
} // namespace kuku::drill
