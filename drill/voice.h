#pragma once

#include "drill/window_port.h"

#include <string_view>

namespace kuku {

inline constexpr std::u16string_view VoiceOnMessage = u"こえを\u3000だします";

// Whether the window speaks, and what reaches the window's voice: with the voice off nothing at
// all, with it on each step's words, an empty step cutting off what is still being said.
class Voice {
public:
    explicit Voice(SpeechPort& speech)
        : speech_(speech) {}

    // The child's toggle: turning it on says so at once, so the child hears that it works;
    // turning it off cuts off what is being said.
    void Switch(bool on);
    // The choice remembered from before: on without a word.
    void Restore(bool on);

    // What a step has just revealed; nothing (an empty text) cuts off what is still being said.
    void Say(std::u16string_view text);
    void Stop();

private:
    SpeechPort& speech_;
    bool on_ = false;
};

} // namespace kuku
