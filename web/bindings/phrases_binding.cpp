// Where a line of the card's Japanese may start (card/phrases.h), for the page's showText: the
// page draws each phrase as a box of its own, and the desktop joins the same phrases, so both
// break a text at the same places.

#include "card/phrases.h"

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <string>

namespace kuku::card {
namespace {

emscripten::val Starts(const std::u16string& text) {
    emscripten::val starts = emscripten::val::array();
    for (const std::size_t start : PhraseStarts(text))
        starts.call<void>("push", double(start));
    return starts;
}

} // namespace

EMSCRIPTEN_BINDINGS(kuku_phrases) {
    emscripten::function("PhraseStarts", &Starts);
}

} // namespace kuku::card
