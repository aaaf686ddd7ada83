#include "drill/voice.h"

namespace kuku {

void Voice::Switch(bool on) {
    if (on == on_)
        return;
    if (on) {
        on_ = true;
        window_.Say(VoiceOnMessage);
    } else {
        window_.StopSpeaking();
        on_ = false;
    }
}

void Voice::Restore(bool on) {
    if (!on && on_)
        window_.StopSpeaking();
    on_ = on;
}

void Voice::Say(std::u16string_view text) {
    if (!on_)
        return;
    if (text.empty())
        window_.StopSpeaking();
    else
        window_.Say(text);
}

void Voice::Stop() {
    if (on_)
        window_.StopSpeaking();
}

} // namespace kuku
