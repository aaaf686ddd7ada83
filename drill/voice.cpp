/*
 * Passes words to the speech port only while the voice is on, comparing that state before and
 * after a change so that only a real switch speaks or cuts off.
 */
#include "drill/voice.h"

namespace kuku::drill {

void Voice::Toggled(bool on) {
    const bool was = On();
    leftOn_ = on;
    // With no voice available the choice is still stored, but nothing is said.
    if (On() == was)
        return;
    if (On())
        speech_.Say(VoiceOnMessage);
    else
        speech_.StopSpeaking();
}

void Voice::AvailabilityChanged(VoiceAvailability availability) {
    const bool was = On();
    availability_ = availability;
    if (was && !On())
        speech_.StopSpeaking();
}

VoiceToggle Voice::Toggle() const {
    if (availability_ == VoiceAvailability::Unavailable)
        return {.on = false, .offered = false};
    return {.on = leftOn_};
}

void Voice::Say(std::u16string_view text) {
    if (!On())
        return;
    if (text.empty())
        speech_.StopSpeaking();
    else
        speech_.Say(text);
}

void Voice::Stop() {
    if (On())
        speech_.StopSpeaking();
}

} // namespace kuku::drill
