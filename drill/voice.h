#pragma once

#include "drill/window_port.h"

#include <string_view>

namespace kuku::drill {

inline constexpr std::u16string_view VoiceOnMessage = u"こえを\u3000だします";

// Whether the front end has a Japanese voice. Unknown until its engine has been asked, which a
// front end may put off until the voice is first used.
enum class VoiceAvailability { Unknown, Available, Unavailable };

// Whether the window speaks, and what reaches the window's voice: with the voice off nothing at
// all, with it on each step's words, an empty step cutting off what is still being said. The
// voice is on when the child left it on and no one has found that there is no Japanese voice; an
// unknown voice counts as there, so that a voice left on starts without waiting for the engine.
class Voice {
public:
    // `leftOn`: the child's choice from last time, taken without a word.
    Voice(SpeechPort& speech, bool leftOn)
        : speech_(speech)
        , leftOn_(leftOn) {}

    // The child's toggle: turning it on says so at once, so the child hears that it works;
    // turning it off cuts off what is being said.
    void Toggled(bool on);
    // A voice appearing turns a voice left on on again without a word; one going cuts it off.
    void AvailabilityChanged(VoiceAvailability availability);
    VoiceToggle Toggle() const;

    // What a step has just revealed; nothing (an empty text) cuts off what is still being said.
    void Say(std::u16string_view text);
    void Stop();

private:
    bool On() const { return leftOn_ && availability_ != VoiceAvailability::Unavailable; }

    SpeechPort& speech_;
    bool leftOn_;
    VoiceAvailability availability_ = VoiceAvailability::Unknown;
};

} // namespace kuku::drill
