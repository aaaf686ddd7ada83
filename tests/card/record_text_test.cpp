// A check's fields as the card's file and the desktop's database keep them: each text read back
// gives what was written, and a reader refuses what no writer could have written.

#include "card/record_text.h"
#include "tests/card/card_records.h"

#include <gtest/gtest.h>

#include <string>

namespace kuku::card {
namespace {

using test_support::Check;

// A round trip alone would still pass if a writer and its reader changed together, so some texts
// are also pinned literally; stored records depend on those spellings.
TEST(RecordText, WrittenThenReadGivesTheSame) {
    for (const CheckMode mode : {CheckMode::Listener, CheckMode::Alone, CheckMode::Practice})
        EXPECT_EQ(ModeNamed(ModeName(mode)), mode);
    for (const CheckOrder order :
         {CheckOrder::Ascending, CheckOrder::Descending, CheckOrder::Shuffled})
        EXPECT_EQ(OrderNamed(OrderName(order)), order);
    EXPECT_EQ(ModeName(CheckMode::Listener), "listener");
    EXPECT_EQ(OrderName(CheckOrder::Descending), "descending");

    // The list holds the earliest date the reader takes, a leap day and the last day that fits a
    // four-digit year.
    for (const LocalDate date : {LocalDate{2000, 1, 1}, LocalDate{2024, 2, 29},
                                 LocalDate{2026, 12, 16}, LocalDate{9999, 12, 31}})
        EXPECT_EQ(ParseDate(DateText(date)), date) << DateText(date);
    EXPECT_EQ(DateText({2026, 3, 5}), "2026-03-05");

    // The numbers 3 and 9 are the multipliers missed. They come out as 7x9 7x3 because the missed
    // facts keep the order of asking, here descending, and not the order given.
    const CheckRecord record = Check({7, CheckOrder::Descending}, 6'839, {3, 9}, 1);
    EXPECT_EQ(FactsText(record.asked, false), "7x9 7x8 7x7 7x6 7x5 7x4 7x3 7x2 7x1");
    EXPECT_EQ(FactsText(record.asked, true), "7x9 7x3");
    // A check is kept as two texts, everything asked and the part that was missed. Marked joins
    // them again, and the result must equal the original list with its marks.
    const auto asked = ParseFacts(FactsText(record.asked, false));
    const auto missed = ParseFacts(FactsText(record.asked, true));
    // Both results are optional, so this must stop the test before they are dereferenced.
    ASSERT_TRUE(asked && missed);
    EXPECT_EQ(Marked(*asked, *missed), record.asked);

    // The first half begins with a zero digit, which must survive: each half is always 16 hex
    // digits, 32 in all.
    const CheckId id{0x0f3a9c1e5b7d2468, 0xa1c3e5f7091b2d4f};
    EXPECT_EQ(IdText(id), "0f3a9c1e5b7d2468a1c3e5f7091b2d4f");
    EXPECT_EQ(ParseId(IdText(id)), id);
}

// The readers run while the table is being built, and each row keeps just whether a value came
// back. A text that is close to valid must be refused, not repaired: 2026-12-6 is not padded to
// 2026-12-06.
TEST(RecordText, ReadersRefuseWhatNoWriterWrites) {
    struct Case {
        const char* what;
        bool read;
    };
    // Marked refuses a missed fact that is not among those asked, and also one listed twice, since
    // one asked fact can take one mark.
    const Case cases[] = {
        {"mode in capitals", ModeNamed("Listener").has_value()},
        {"unknown order", OrderNamed("sideways").has_value()},
        {"30 February", ParseDate("2026-02-30").has_value()},
        {"29 February of a common year", ParseDate("2026-02-29").has_value()},
        {"before 2000", ParseDate("1999-12-31").has_value()},
        {"day not padded", ParseDate("2026-12-6").has_value()},
        {"signs in the digits", ParseDate("2026-+1-16").has_value()},
        {"fact with a zero", ParseFacts("7x0").has_value()},
        {"two spaces", ParseFacts("7x1  7x2").has_value()},
        {"trailing space", ParseFacts("7x1 ").has_value()},
        {"× instead of x", ParseFacts("7*1").has_value()},
        {"82 facts", ParseFacts(std::string(81 * 4, ' ').replace(0, 3, "1x1")).has_value()},
        {"missed but not asked", Marked({{7, 1}}, {{7, 2}}).has_value()},
        {"missed twice", Marked({{7, 1}}, {{7, 1}, {7, 1}}).has_value()},
        {"id too short", ParseId("0f3a").has_value()},
        {"id in capitals", ParseId("0F3A9C1E5B7D2468A1C3E5F7091B2D4F").has_value()},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(c.read) << c.what;
    // Empty text is a valid empty list, not a failure, because a check without mistakes has no
    // missed facts to write.
    EXPECT_EQ(ParseFacts(""), std::vector<FactId>{}) << "nothing missed";
}

} // namespace
} // namespace kuku::card
