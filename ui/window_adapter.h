#pragma once

#include "drill/window_port.h"

#include <array>

class QCheckBox;
class QRadioButton;

namespace kuku::ui {

class IntervalList;
class ScaledLabel;
class Speaker;
class VoiceButton;

// The window's controls that the core's view names, indexed by their enum's value.
struct WindowControls {
    std::array<QCheckBox*, drill::AllBoxes.size()> boxes{};
    std::array<QRadioButton*, drill::AllOrders.size()> orders{};
    std::array<ScaledLabel*, drill::AllLabels.size()> labels{};
    IntervalList* intervalList = nullptr;
    VoiceButton* voice = nullptr;

    QCheckBox* Of(drill::Box box) const { return boxes[static_cast<int>(box)]; }
    QRadioButton* Of(Order order) const { return orders[static_cast<int>(order)]; }
    ScaledLabel* Of(drill::Label label) const { return labels[static_cast<int>(label)]; }
};

// Implements the core's port with the real controls. It draws the core's view with the
// controls' signals blocked, so drawing never reaches the window's handlers and so never the core.
class WindowAdapter : public drill::WindowPort {
public:
    explicit WindowAdapter(const WindowControls& controls)
        : controls_(controls) {}

    void Show(const drill::WindowView& view) override;

private:
    const WindowControls& controls_;
};

// The core's speech through the window's speaker.
class SpeakerPort : public drill::SpeechPort {
public:
    explicit SpeakerPort(Speaker& speaker)
        : speaker_(speaker) {}

    void Say(std::u16string_view text) override;
    void StopSpeaking() override;

private:
    Speaker& speaker_;
};

} // namespace kuku::ui
