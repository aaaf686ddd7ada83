#include "drill/voice.h"

namespace kuku {

void Voice::Switch(bool on) {
    if (on == on_)
        return;
    if (on) {
        on_ = true;
        speech_.Say(VoiceOnMessage);
    } else {
        speech_.StopSpeaking();
        on_ = false;
    }
}

void Voice::Restore(bool on) {
    if (!on && on_)
        speech_.StopSpeaking();
    on_ = on;
}

void Voice::Say(std::u16string_view text) {
    if (!on_)
        return;
    if (text.empty())
        speech_.StopSpeaking();
    else
        speech_.Say(text);
}

void Voice::Stop() {
    if (on_)
        speech_.StopSpeaking();
}

} // namespace kuku
