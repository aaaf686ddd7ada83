#include "ui/phrase_text.h"

#include "card/phrases.h"

#include <QLabel>

#include <algorithm>

namespace kuku::ui {
namespace {

constexpr char16_t WordJoiner = u'\u2060';

// Kana, kanji, the CJK marks and the full-width forms: where Qt would break between any two.
bool BreaksAnywhere(char16_t c) {
    return (c >= 0x2e80 && c < 0xa000 && c != u'\u3000') || (c >= 0xf900 && c < 0xfb00) ||
           (c >= 0xff00 && c < 0xfff0);
}

} // namespace

QString PhraseJoined(std::u16string_view text) {
    const std::vector<std::size_t> starts = card::PhraseStarts(text);
    QString joined;
    joined.reserve(static_cast<qsizetype>(text.size() * 2));
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (i > 0) {
            const QChar before(text[i - 1]);
            const QChar here(text[i]);
            const bool phraseStart = std::binary_search(starts.begin(), starts.end(), i);
            // Never inside a surrogate pair, nor before a combining mark, which would lose its
            // base.
            const bool joins = !phraseStart && !before.isSpace() && !here.isSpace() &&
                               !here.isLowSurrogate() && !here.isMark() &&
                               (BreaksAnywhere(text[i - 1]) || BreaksAnywhere(text[i]));
            if (joins)
                joined += QChar(WordJoiner);
        }
        joined += QChar(text[i]);
    }
    return joined;
}

void ShowPhrases(QLabel& label, std::u16string_view text) {
    label.setText(PhraseJoined(text));
    label.setAccessibleName(QString::fromStdU16String(std::u16string(text)));
}

void ShowPhrases(QLabel& label, const QString& text) {
    ShowPhrases(label, std::u16string_view(reinterpret_cast<const char16_t*>(text.utf16()),
                                           static_cast<std::size_t>(text.size())));
}

} // namespace kuku::ui
