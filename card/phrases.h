#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace kuku::card {

// Where a line of the card's Japanese may start. The card's texts are written for children, in
// kana with an ideographic space (U+3000) between phrases, as children's books are (分かち書き):
// those spaces are the phrase breaks, and a line never starts inside the words between them.
// Besides a space, a line may start after 、。！？： where no closing mark follows, so that a long
// stretch without spaces (「こわれているか、とちゅうで」) still has its breaks. A bracket keeps to
// its word (「「きろくする」を」 is one phrase), and so do numbers, facts and times (「７×９」,
// 「１２がつ３にち」, 「６.８びょう」).
//
// A general segmenter is no better here: trained on text with kanji, one such (BudouX's Japanese
// model) breaks these texts inside words (「は／なまる」, 「な／まえ」, 「と／なえてね」).
//
// The positions are UTF-16 offsets, each the first code unit of a phrase other than the first, in
// order; an empty text, or one of one phrase, has none.
std::vector<std::size_t> PhraseStarts(std::u16string_view text);

} // namespace kuku::card
