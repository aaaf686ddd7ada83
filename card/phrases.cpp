#include "card/phrases.h"

namespace kuku::card {
namespace {

bool IsSpace(char16_t c) {
    return c == u'\u3000' || c == u' ' || c == u'\n';
}

// Marks after which a line may start: the ideographic comma and full stop, and the full-width
// exclamation, question mark and colon.
bool EndsPhrase(char16_t c) {
    return c == u'、' || c == u'。' || c == u'！' || c == u'？' || c == u'：';
}

// Marks that never start a line: they close what is before them.
bool Closes(char16_t c) {
    return EndsPhrase(c) || c == u'」' || c == u'』' || c == u'）' || c == u'ー';
}

} // namespace

std::vector<std::size_t> PhraseStarts(std::u16string_view text) {
    std::vector<std::size_t> starts;
    for (std::size_t i = 1; i < text.size(); ++i) {
        const char16_t before = text[i - 1];
        const char16_t here = text[i];
        if (IsSpace(here))
            continue;
        if (IsSpace(before) || (EndsPhrase(before) && !Closes(here)))
            starts.push_back(i);
    }
    // A text that starts with spaces has no phrase before them.
    if (!starts.empty() && IsSpace(text.front())) {
        std::size_t first = 0;
        while (first < text.size() && IsSpace(text[first]))
            ++first;
        if (starts.front() == first)
            starts.erase(starts.begin());
    }
    return starts;
}

} // namespace kuku::card
