#pragma once

#include <QString>

#include <string_view>

class QLabel;

namespace kuku::ui {

// Qt breaks Japanese between any two characters and has no keep-all, so a label that wraps would
// break a word of four kana after its third. The text it draws therefore has a
// WORD JOINER (U+2060, which draws nothing) between the characters of each phrase
// (card::PhraseStarts: the card's texts break only at their spaces and after 、。！？：), leaving
// Qt only the phrase breaks. Latin words keep Qt's own breaks. The accessible name stays the text
// itself, so assistive tools never read the joiners.
QString PhraseJoined(std::u16string_view text);

// The label shows `text` broken only between phrases, and is named by it.
void ShowPhrases(QLabel& label, std::u16string_view text);
void ShowPhrases(QLabel& label, const QString& text);

} // namespace kuku::ui
