/*
 * Builds the table of multiplication facts from 0×0 to 9×9. The kana readings are constants, while
 * the written numbers are worked out from the indices; FillFactTable joins the two, and Facts
 * keeps one filled copy for all its callers. An entry's position is its only link to its numbers,
 * so moving one in Readings gives a fact the wrong words without any error.
 */
#include "base/fact_table.h"

#include "base/full_width.h"

namespace kuku {
namespace {

// Plain pointers to literals let the whole table be constexpr; the text is copied only when a Fact
// is made. An expression ends in が exactly when its product is below ten: ににんが, し for 2×2, but にご,
// じゅう for 2×5.
struct Reading {
    const char16_t* expression;
    const char16_t* product;
};

// The recitation of every fact, [row][multiplier]. The sound changes (さざんが, はっぱ, ...) are
// part of the traditional wording, so they are written out rather than derived.
constexpr std::array<std::array<Reading, 10>, 10> Readings = {{
    {{
        {u"れいれいが", u"れい"},
        {u"れいいちが", u"れい"},
        {u"れいにが", u"れい"},
        {u"れいさんが", u"れい"},
        {u"れいしが", u"れい"},
        {u"れいごが", u"れい"},
        {u"れいろくが", u"れい"},
        {u"れいしちが", u"れい"},
        {u"れいはちが", u"れい"},
        {u"れいくが", u"れい"},
    }},
    {{
        {u"いんれいが", u"れい"},
        {u"いんいちが", u"いち"},
        {u"いんにが", u"に"},
        {u"いんさんが", u"さん"},
        {u"いんしが", u"し"},
        {u"いんごが", u"ご"},
        {u"いんろくが", u"ろく"},
        {u"いんしちが", u"しち"},
        {u"いんはちが", u"はち"},
        {u"いんくが", u"く"},
    }},
    {{
        {u"にれいが", u"れい"},
        {u"にいちが", u"に"},
        {u"ににんが", u"し"},
        {u"にさんが", u"ろく"},
        {u"にしが", u"はち"},
        {u"にご", u"じゅう"},
        {u"にろく", u"じゅうに"},
        {u"にしち", u"じゅうし"},
        {u"にはち", u"じゅうろく"},
        {u"にく", u"じゅうはち"},
    }},
    {{
        {u"さんれいが", u"れい"},
        {u"さんいちが", u"さん"},
        {u"さんにが", u"ろく"},
        {u"さざんが", u"く"},
        {u"さんし", u"じゅうに"},
        {u"さんご", u"じゅうご"},
        {u"さぶろく", u"じゅうはち"},
        {u"さんしち", u"にじゅういち"},
        {u"さんぱ", u"にじゅうし"},
        {u"さんく", u"にじゅうしち"},
    }},
    {{
        {u"しれいが", u"れい"},
        {u"しいちが", u"し"},
        {u"しにが", u"はち"},
        {u"しさん", u"じゅうに"},
        {u"しし", u"じゅうろく"},
        {u"しご", u"にじゅう"},
        {u"しろく", u"にじゅうし"},
        {u"ししち", u"にじゅうはち"},
        {u"しは", u"さんじゅうに"},
        {u"しく", u"さんじゅうろく"},
    }},
    {{
        {u"ごれいが", u"れい"},
        {u"ごいちが", u"ご"},
        {u"ごに", u"じゅう"},
        {u"ごさん", u"じゅうご"},
        {u"ごし", u"にじゅう"},
        {u"ごご", u"にじゅうご"},
        {u"ごろく", u"さんじゅう"},
        {u"ごしち", u"さんじゅうご"},
        {u"ごは", u"しじゅう"},
        {u"ごっく", u"しじゅうご"},
    }},
    {{
        {u"ろくれいが", u"れい"},
        {u"ろくいちが", u"ろく"},
        {u"ろくに", u"じゅうに"},
        {u"ろくさん", u"じゅうはち"},
        {u"ろくし", u"にじゅうし"},
        {u"ろくご", u"さんじゅう"},
        {u"ろくろく", u"さんじゅうろく"},
        {u"ろくしち", u"しじゅうに"},
        {u"ろくは", u"しじゅうはち"},
        {u"ろっく", u"ごじゅうし"},
    }},
    {{
        {u"しちれいが", u"れい"},
        {u"しちいちが", u"しち"},
        {u"しちに", u"じゅうし"},
        {u"しちさん", u"にじゅういち"},
        {u"しちし", u"にじゅうはち"},
        {u"しちご", u"さんじゅうご"},
        {u"しちろく", u"しじゅうに"},
        {u"しちしち", u"しじゅうく"},
        {u"しちは", u"ごじゅうろく"},
        {u"しちく", u"ろくじゅうさん"},
    }},
    {{
        {u"はちれいが", u"れい"},
        {u"はちいちが", u"はち"},
        {u"はちに", u"じゅうろく"},
        {u"はちさん", u"にじゅうし"},
        {u"はちし", u"さんじゅうに"},
        {u"はちご", u"しじゅう"},
        {u"はちろく", u"しじゅうはち"},
        {u"はちしち", u"ごじゅうろく"},
        {u"はっぱ", u"ろくじゅうし"},
        {u"はっく", u"しちじゅうに"},
    }},
    {{
        {u"くれいが", u"れい"},
        {u"くいちが", u"く"},
        {u"くに", u"じゅうはち"},
        {u"くさん", u"にじゅうしち"},
        {u"くし", u"さんじゅうろく"},
        {u"くご", u"しじゅうご"},
        {u"くろく", u"ごじゅうし"},
        {u"くしち", u"ろくじゅうさん"},
        {u"くは", u"しちじゅうに"},
        {u"くく", u"はちじゅういち"},
    }},
}};

constexpr char16_t MultiplicationSign = u'\u00D7';

} // namespace

// Overwrites all hundred entries, so whatever the table held before does not matter. Row 2 with
// multiplier 6 gives ２×６, １２, にろく and じゅうに.
void FillFactTable(FactTable& table) {
    for (int row = 0; row < 10; ++row) {
        for (int multiplier = 0; multiplier < 10; ++multiplier) {
            const Reading& reading = Readings[row][multiplier];
            // The values follow the order in which Fact declares its fields. All four are strings,
            // so two swapped by mistake would still compile.
            table[row][multiplier] = Fact{
                FullWidthNumber(row) + MultiplicationSign + FullWidthNumber(multiplier),
                FullWidthNumber(row * multiplier),
                reading.expression,
                reading.product,
            };
        }
    }
}

// The table is filled at the first call, and the language makes threads that call at the same
// moment wait until it is ready. Callers share it by reference, so it is const.
const FactTable& Facts() {
    static const FactTable table = [] {
        FactTable filled;
        FillFactTable(filled);
        return filled;
    }();
    return table;
}

} // namespace kuku
