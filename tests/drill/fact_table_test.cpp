/*
 * Checks the ten-by-ten table that FillFactTable writes, filled afresh before each test and read
 * as table[row][multiplier]. Fixed samples pin exact wordings, a sweep over all hundred facts
 * checks the rules for digits and readings, and a comparison of pairs checks that products and
 * their readings agree. The exact wording checks go through UTF-8 so that a failure prints
 * readable text.
 */
#include "base/fact_table.h"
#include "tests/drill/fake_window.h"

#include <gtest/gtest.h>

#include <string>

namespace kuku::drill {
namespace {

class FactTableTest : public ::testing::Test {
protected:
    void SetUp() override { FillFactTable(table); }
    FactTable table;
};

// Reads a number written in full-width digits, or -1 for anything else.
int FullWidthValue(const std::u16string& text) {
    // Without this an empty text would skip the loop and come back as 0, just like a real zero.
    if (text.empty())
        return -1;
    int value = 0;
    for (char16_t c : text) {
        if (c < u'０' || c > u'９')
            return -1;
        // Full-width digits have consecutive codes, so the difference is the digit: １８ gives 1,
        // then 1 * 10 + 8 = 18.
        value = value * 10 + (c - u'０');
    }
    return value;
}

TEST_F(FactTableTest, FactsAsWritten) {
    struct Case {
        int row, multiplier;
        Fact fact;
    };
    const Case cases[] = {
        {0, 0, {u"０×０", u"０", u"れいれいが", u"れい"}},
        {1, 0, {u"１×０", u"０", u"いんれいが", u"れい"}},
        {2, 3, {u"２×３", u"６", u"にさんが", u"ろく"}},
        {9, 9, {u"９×９", u"８１", u"くく", u"はちじゅういち"}},
        // Sound changes are part of the wording.
        {2, 2, {u"２×２", u"４", u"ににんが", u"し"}},
        {3, 3, {u"３×３", u"９", u"さざんが", u"く"}},
        {3, 6, {u"３×６", u"１８", u"さぶろく", u"じゅうはち"}},
        {3, 8, {u"３×８", u"２４", u"さんぱ", u"にじゅうし"}},
        {5, 9, {u"５×９", u"４５", u"ごっく", u"しじゅうご"}},
        {6, 9, {u"６×９", u"５４", u"ろっく", u"ごじゅうし"}},
        {8, 8, {u"８×８", u"６４", u"はっぱ", u"ろくじゅうし"}},
        {8, 9, {u"８×９", u"７２", u"はっく", u"しちじゅうに"}},
        // 40 is しじゅう.
        {5, 8, {u"５×８", u"４０", u"ごは", u"しじゅう"}},
        {8, 5, {u"８×５", u"４０", u"はちご", u"しじゅう"}},
        {7, 9, {u"７×９", u"６３", u"しちく", u"ろくじゅうさん"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.row << "x" << c.multiplier);
        const Fact& fact = table[c.row][c.multiplier];
        EXPECT_EQ(Utf8(fact.Expression), Utf8(c.fact.Expression));
        EXPECT_EQ(Utf8(fact.Product), Utf8(c.fact.Product));
        EXPECT_EQ(Utf8(fact.ExpressionReading), Utf8(c.fact.ExpressionReading));
        EXPECT_EQ(Utf8(fact.ProductReading), Utf8(c.fact.ProductReading));
    }
}

TEST_F(FactTableTest, EveryFactFollowsTheWritingRules) {
    for (int row = 0; row < 10; ++row) {
        for (int multiplier = 0; multiplier < 10; ++multiplier) {
            SCOPED_TRACE(testing::Message() << row << "x" << multiplier);
            const Fact& fact = table[row][multiplier];
            const int product = row * multiplier;

            // Stops the test here on a wrong length, because the checks below read positions 0 to
            // 2.
            ASSERT_EQ(fact.Expression.size(), 3u);
            EXPECT_EQ(FullWidthValue(fact.Expression.substr(0, 1)), row);
            EXPECT_EQ(fact.Expression[1], u'\u00D7');
            EXPECT_EQ(FullWidthValue(fact.Expression.substr(2, 1)), multiplier);
            EXPECT_EQ(FullWidthValue(fact.Product), product);
            // The value check above would read ０６ as 6 and pass, so the length has to be checked
            // as well.
            EXPECT_EQ(fact.Product.size(), product < 10 ? 1u : 2u) << "no leading zero";

            // Compares two truth values, so it works both ways: 2x3 = 6 must end in が, and 9x9 =
            // 81 must not.
            EXPECT_EQ(fact.ExpressionReading.ends_with(u'が'), product < 10);
            if (product == 0) {
                EXPECT_EQ(Utf8(fact.ProductReading), Utf8(u"れい"));
            }
            if (row == 1) {
                EXPECT_TRUE(fact.ExpressionReading.starts_with(u"いん"));
            }
            // 4 is し and 7 is しち wherever they stand; よん and なな never occur.
            for (const std::u16string& reading : {fact.ExpressionReading, fact.ProductReading}) {
                EXPECT_EQ(reading.find(u"よん"), std::u16string::npos);
                EXPECT_EQ(reading.find(u"なな"), std::u16string::npos);
            }
        }
    }
}

TEST_F(FactTableTest, ReadingsAreDistinctPerProduct) {
    // Equal products are read alike, different products differently.
    for (int a = 0; a < 100; ++a) {
        // Starting after a compares each pair once and no fact with itself.
        for (int b = a + 1; b < 100; ++b) {
            // The tens digit is the row and the ones digit the multiplier, so 37 stands for 3x7.
            const Fact& x = table[a / 10][a % 10];
            const Fact& y = table[b / 10][b % 10];
            // Both sides must be true or both false: 2x6 and 3x4 share 12 and so one reading,
            // while 12 and 18 need two.
            EXPECT_EQ(x.Product == y.Product, x.ProductReading == y.ProductReading)
                << Utf8(x.Expression) << " " << Utf8(y.Expression);
        }
    }
}

} // namespace
} // namespace kuku::drill
