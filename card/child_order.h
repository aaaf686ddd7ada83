#pragma once

// The order in which children are listed everywhere (the card's list, the class view, the class
// sheet, the CSV): by 出席番号 first, children without one after those with one; then by the
// reading, or the name where there is no reading, as a Japanese class list is read: kana in
// あいうえお order with katakana and hiragana as one and a voiced or small kana beside its plain
// one (が with か, ゃ with や), digits as numbers (２ before １０, wide or not), Latin letters
// without case; then by the name's code points, then by id, so that the order is total and the same
// on every device.

#include "card/card_book.h"

#include <string>
#include <vector>

namespace kuku::card {

// The key a child is sorted by after its number: the reading or the name, folded as above.
std::u16string SortKey(const Child& child);
// Whether `a` is listed before `b`.
bool ListedBefore(const Child& a, const Child& b);
// The book's children as listed: indices into book.children.
std::vector<std::size_t> ListOrder(const CardBook& book);

} // namespace kuku::card
