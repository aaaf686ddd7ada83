/*
 * Builds the Japanese text for a list of past checks. Fixed words come from a switch as views of
 * string literals, so they stay valid without a copy, while headings and lines are built as new
 * strings. HistoryLine joins the date, the clock time, the duration or the word for practice, the
 * misses and the stamp; nothing here keeps state between calls.
 */
#include "card/check_history.h"

#include "card/check_session.h"

#include <algorithm>

namespace kuku::card {

std::u16string_view HistoryWordText(HistoryWord word) {
    switch (word) {
    case HistoryWord::Open:
        return u"きろくを　みる";
    case HistoryWord::Choice:
        return u"どの　きろく";
    case HistoryWord::Empty:
        return u"まだ　きろくが　ありません";
    case HistoryWord::Remove:
        return u"けす";
    case HistoryWord::Keep:
        return u"やめる";
    case HistoryWord::Close:
        return u"とじる";
    case HistoryWord::Question:
        return u"この　きろくを　けしますか？";
    }
    return u"";
}

std::u16string HistoryChoiceText(std::optional<CardCell> cell) {
    return cell ? CellTitle(*cell) : u"にがてを　れんしゅう";
}

std::u16string HistoryTitle(std::optional<CardCell> cell) {
    return HistoryChoiceText(cell) + u"　の　きろく";
}

namespace {

// 「１５じ４２ふん」, 「８じ」: ふん after 2, 5, 7 and 9, ぷん after the others, as it is read.
std::u16string ClockText(int minuteOfDay) {
    // A value outside the day is pulled to its edge, so 1440 reads as 23:59. 942 gives 942 / 60 =
    // 15 with 42 left over, whose last digit 2 takes ふん; 480 leaves 0 and returns at 「８じ」.
    minuteOfDay = std::clamp(minuteOfDay, 0, 24 * 60 - 1);
    const int minute = minuteOfDay % 60;
    std::u16string text = FullWidthNumber(minuteOfDay / 60) + u"じ";
    if (minute == 0)
        return text;
    const int last = minute % 10;
    const bool fun = last == 2 || last == 5 || last == 7 || last == 9;
    return text + FullWidthNumber(minute) + (fun ? u"ふん" : u"ぷん");
}

} // namespace

std::u16string HistoryLine(const CheckRecord& record, int minuteOfDay) {
    std::u16string line = PassDateText(record.date) + u"　" + ClockText(minuteOfDay) + u"　";
    line += record.mode == CheckMode::Practice ? std::u16string(u"れんしゅう")
                                               : TenthsText(DurationTenths(record));
    const auto missed = std::count_if(record.asked.begin(), record.asked.end(),
                                      [](const AskedFact& asked) { return !asked.right; });
    line += missed == 0 ? std::u16string(u"　まちがい　なし")
                        : u"　まちがい　" + FullWidthNumber(missed) + u"こ";
    if (Passed(record))
        line += u"　はなまる";
    return line;
}

} // namespace kuku::card
