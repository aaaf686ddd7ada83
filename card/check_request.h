#pragma once

#include "card/card_book.h"

#include <optional>
#include <string>
#include <vector>

namespace kuku::card {

// What the card screen hands to the check it opens: whose check it is, of what, and against
// which targets. The check screen hands back one CheckRecord when the adult saves it, and keeps
// it on screen until the card screen says the store kept it.
struct CheckRequest {
    ChildId child;
    std::u16string childName;
    std::optional<CardCell> cell; // none: a practice of `practice`
    std::vector<FactId> practice; // the にがて facts, for a practice
    Targets targets;
    friend bool operator==(const CheckRequest&, const CheckRequest&) = default;
};

} // namespace kuku::card
