#pragma once

// A check's fields as text, in the words the card's file (card_file.h) and the desktop's
// database (store/card_store.h) both keep them in: "listener", "descending", "2026-12-16",
// "7x9 7x8 … 7x1", 32 hex digits for the id. Each reader here refuses anything a writer here
// could not have written.

#include "card/card_book.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kuku::card {

std::string_view ModeName(CheckMode mode); // "listener", "alone", "practice"
std::optional<CheckMode> ModeNamed(std::string_view name);
std::string_view OrderName(CheckOrder order); // "ascending", "descending", "shuffled"
std::optional<CheckOrder> OrderNamed(std::string_view name);

std::string DateText(LocalDate date); // "2026-12-16"
// Only a day that exists.
std::optional<LocalDate> ParseDate(std::string_view text);

// The facts in the order asked, or only those missed: "7x9 7x8 7x7", "" for none.
std::string FactsText(const std::vector<AskedFact>& asked, bool missedOnly);
// At most 81 facts, each "RxT" with R and T 1 to 9, one space apart.
std::optional<std::vector<FactId>> ParseFacts(std::string_view text);
// The facts asked, each marked missed when it is among `missed`; nothing when a missed fact was
// not asked or is listed twice.
std::optional<std::vector<AskedFact>> Marked(const std::vector<FactId>& asked,
                                             const std::vector<FactId>& missed);

std::string IdText(CheckId id); // 32 lowercase hex digits
std::optional<CheckId> ParseId(std::string_view text);
std::string IdText(ChildId id);
std::optional<ChildId> ParseChildId(std::string_view text);

// A name between the card's UTF-16 and the file's UTF-8. An unpaired surrogate is written as
// U+FFFD, which no name may hold; reading refuses anything but well-formed UTF-8.
std::string Utf8Of(std::u16string_view text);
std::optional<std::u16string> Utf16Of(std::string_view utf8);

} // namespace kuku::card
