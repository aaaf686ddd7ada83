// The class's CSV for a school's spreadsheet: fields quoted as RFC 4180 says, a field a
// spreadsheet could run guarded, the byte order mark and CRLF, and a class of two read back
// field by field.

#include "card/class_csv.h"
#include "card/record_text.h"
#include "card/screen_controls.h"
#include "tests/card/card_records.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kuku::card {
namespace {

using test_support::Check;
using test_support::Practice;
using test_support::TestNow;

// The guard goes on before the quoting: =1,2 becomes '=1,2 and then, for its comma, "'=1,2" in
// quotes. Only the first character decides on the guard, so a=1+2 and a formula after a space stay
// as they are. A leading carriage return gets both guard and quotes, a leading tab the guard
// alone.
TEST(ClassCsv, FieldsQuotedAndGuarded) {
    struct Case {
        const char* name;
        std::u16string text;
        std::string field;
    };
    const Case cases[] = {
        {"plain", u"たろう", "たろう"},
        {"empty", u"", ""},
        {"comma", u"たなか,たろう", "\"たなか,たろう\""},
        {"quote", u"\"たろう\"", "\"\"\"たろう\"\"\""},
        {"line feed", u"た\nろう", "\"た\nろう\""},
        {"carriage return inside", u"た\rろう", "\"た\rろう\""},
        {"equals", u"=HYPERLINK(\"http://x\")", "\"'=HYPERLINK(\"\"http://x\"\")\""},
        {"plus", u"+1", "'+1"},
        {"minus", u"-2", "'-2"},
        {"at", u"@x", "'@x"},
        {"tab", u"\tx", "'\tx"},
        {"carriage return first", u"\rx", "\"'\rx\""},
        {"formula and comma", u"=1,2", "\"'=1,2\""},
        {"formula character later", u"a=1+2", "a=1+2"},
        {"wide equals", u"＝１", "＝１"},
        {"apostrophe", u"'a", "'a"},
        {"space", u" =1", " =1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CsvField(c.text), c.field);
    }
}

// RFC 4180 read back, on its own: a record per CRLF outside quotes, "" for a quote inside them.
std::vector<std::vector<std::string>> Records(std::string_view csv) {
    // Starts with one record so that records.back() is valid from the first field on; an empty
    // text still gives no records, as that one is popped at the end.
    std::vector<std::vector<std::string>> records(1);
    std::string field;
    bool quoted = false;
    for (std::size_t i = 0; i < csv.size(); ++i) {
        const char c = csv[i];
        if (quoted) {
            // The doubled quote has to be tested before the closing one, or the first of the pair
            // would end the field. The extra step of i skips the second quote, so it isn't read as
            // a closing quote.
            if (c == '"' && i + 1 < csv.size() && csv[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            records.back().push_back(std::move(field));
            // A moved-from string holds an unspecified value, so it is cleared before the next
            // field is gathered in it.
            field.clear();
        } else if (c == '\r' && i + 1 < csv.size() && csv[i + 1] == '\n') {
            // The last field of a record has no comma after it, so the CRLF ends field and record
            // together. A carriage return without a line feed after it falls through to the last
            // branch and stays in the field.
            records.back().push_back(std::move(field));
            field.clear();
            records.emplace_back();
            ++i;
        } else {
            EXPECT_NE(c, '\n') << "a bare line feed at " << i;
            field += c;
        }
    }
    // After a final CRLF one record without fields and an empty field are left over, and the
    // leftover record is popped. Without that CRLF the pop would drop a real record, so this
    // reports it. gtest's ASSERT macros need a function that returns void, so a failure here is
    // recorded and the parse goes on.
    EXPECT_TRUE(field.empty() && records.back().empty()) << "the last line has no CRLF";
    records.pop_back();
    return records;
}

// Stripped by its size before a text goes to Records, which would otherwise keep it as the start
// of the first head and fail the comparison with ばんごう.
constexpr std::string_view Bom = "\xEF\xBB\xBF";

// A child with a number and a reading, another with neither whose name a spreadsheet would run.
CardBook TwoChildren() {
    CardBook book;
    Child tanaka;
    tanaka.id = {1, 1};
    tanaka.name = u"田中　はな";
    tanaka.reading = u"たなか　はな";
    tanaka.number = 12;
    tanaka.named = TestNow;
    // 1のだん あがり: passed in 9.0 s on the 3rd, then faster; 7のだん さがり: clean but over the
    // target, a best time and no stamp; a practice that gives neither.
    tanaka.checks = {
        Check({1, CheckOrder::Ascending}, 9'000, {}, 1, {2026, 12, 3}),
        Check({1, CheckOrder::Ascending}, 6'849, {}, 2, {2026, 12, 9}),
        Check({7, CheckOrder::Descending}, 13'000, {}, 3, {2026, 12, 9}),
        Practice({{7, 3}, {7, 8}}, {3}, 5),
    };
    // Number and reading are left at the defaults of Child, which both files write as empty
    // fields.
    Child plus;
    plus.id = {1, 2};
    plus.name = u"+1";
    plus.named = TestNow;
    // The misses 4 and 6 come out as 7×4 7×6 in the checks' file. They also keep this check from a
    // stamp, although its 80.0 s are within the 85.0 s target.
    plus.checks = {Check({AllRows}, 80'000, {4, 6}, 4, {2026, 12, 10}),
                   Check({9, CheckOrder::Shuffled}, 14'000, {}, 6, {2026, 12, 11})};
    // Index 1 is the 9のだん バラ check, the one row expected to say ひとりで; the other checks say きいてもらう.
    plus.checks[1].mode = CheckMode::Alone;
    // Kept by name: the list puts the numbered child first all the same.
    book.children = {plus, tanaka};
    book.className = u"２ねん　１くみ";
    return book;
}

// Finds a column by its head, so the tests needn't count positions. An unknown name records a
// failure and returns 0, which keeps the caller's index valid while the test runs on.
std::size_t Column(const std::vector<std::string>& head, const std::u16string& name) {
    for (std::size_t i = 0; i < head.size(); ++i)
        if (head[i] == Utf8Of(name))
            return i;
    ADD_FAILURE() << "no column " << Utf8Of(name);
    return 0;
}

TEST(ClassCsv, AClassOfTwoFieldByField) {
    const std::string csv = ClassCsv(TwoChildren());
    // Fatal, because substr below throws when the text is shorter than the mark.
    ASSERT_TRUE(csv.starts_with(Bom));
    const auto records = Records(std::string_view(csv).substr(Bom.size()));
    ASSERT_EQ(records.size(), 3U);
    const std::vector<std::string>& head = records[0];
    // Three columns for the child, two for each cell (the day of the first pass and the best time)
    // and the count of stamps: 3 + 2 × 28 + 1 = 60.
    ASSERT_EQ(head.size(), 3 + 2 * CellCount + 1);
    EXPECT_EQ(head[0], "ばんごう");
    EXPECT_EQ(head[1], "なまえ");
    EXPECT_EQ(head[2], "よみ");
    EXPECT_EQ(head[3], "１のだん　あがり　はなまるの　ひ");
    EXPECT_EQ(head[4], "１のだん　あがり　いちばん　はやい　びょう");
    EXPECT_EQ(head[5], "１のだん　さがり　はなまるの　ひ");
    // Cell i has its day at 3 + 2i and its time one further, so ぜんぶ, cell 27, starts at 57.
    EXPECT_EQ(head[3 + 2 * 27], "ぜんぶ　あがり　はなまるの　ひ");
    EXPECT_EQ(head.back(), "はなまるの　かず");
    for (std::size_t i = 1; i < records.size(); ++i)
        EXPECT_EQ(records[i].size(), head.size()) << i;

    const std::vector<std::string>& tanaka = records[1];
    EXPECT_EQ(tanaka[0], "12");
    EXPECT_EQ(tanaka[1], "田中　はな");
    EXPECT_EQ(tanaka[2], "たなか　はな");
    // The day stays that of the first pass, the 3rd, while the time beside it comes from the
    // faster check of the 9th: 6'849 ms, written as 6.8.
    EXPECT_EQ(tanaka[Column(head, u"１のだん　あがり　はなまるの　ひ")], "2026-12-03");
    EXPECT_EQ(tanaka[Column(head, u"１のだん　あがり　いちばん　はやい　びょう")], "6.8");
    EXPECT_EQ(tanaka[Column(head, u"７のだん　さがり　はなまるの　ひ")], "");
    // A check without misses but over its target gives a best time and no day, as 13.0 s against
    // 12.0 s does here.
    EXPECT_EQ(tanaka[Column(head, u"７のだん　さがり　いちばん　はやい　びょう")], "13.0");
    EXPECT_EQ(tanaka[Column(head, u"ぜんぶ　あがり　はなまるの　ひ")], "");
    EXPECT_EQ(tanaka.back(), "1");
    // No other cell has anything.
    int filled = 0;
    // Leaves out the child's three columns and the count at the end. The three filled cells are
    // the day and time of 1のだん あがり and the time of 7のだん さがり.
    for (std::size_t i = 3; i + 1 < tanaka.size(); ++i)
        filled += !tanaka[i].empty();
    EXPECT_EQ(filled, 3);

    const std::vector<std::string>& plus = records[2];
    EXPECT_EQ(plus[0], "");
    EXPECT_EQ(plus[1], "'+1");
    EXPECT_EQ(plus[2], "");
    EXPECT_EQ(plus[Column(head, u"ぜんぶ　あがり　はなまるの　ひ")], "");
    // A check with misses gives no best time either, however fast it was.
    EXPECT_EQ(plus[Column(head, u"ぜんぶ　あがり　いちばん　はやい　びょう")], "");
    EXPECT_EQ(plus[Column(head, u"９のだん　バラ　はなまるの　ひ")], "2026-12-11");
    EXPECT_EQ(plus[Column(head, u"９のだん　バラ　いちばん　はやい　びょう")], "14.0");
    EXPECT_EQ(plus.back(), "1");
}

TEST(ClassCsv, EveryCheckOldestFirst) {
    // The device's clock nine hours ahead of UTC.
    const auto minuteOfDay = [](std::int64_t utcMs) {
        // Whole minutes since the epoch, moved by 540 and wrapped at 1440: 08:00 UTC is minute
        // 480, so 1020, which is 17:00.
        return int((utcMs / 60'000 + 9 * 60) % (24 * 60));
    };
    const std::string csv = ChecksCsv(TwoChildren(), minuteOfDay);
    ASSERT_TRUE(csv.starts_with(Bom));
    const auto records = Records(std::string_view(csv).substr(Bom.size()));
    // The two children's rows are mixed, as they go by the moment of recording and not by the day
    // in ひづけ: the practice dated the 16th stands before the check dated the 11th. じこく is left
    // empty here because the loop below checks it apart.
    const std::vector<std::vector<std::string>> expected = {
        {"ばんごう", "なまえ", "ひづけ", "じこく", "けんてい", "やりかた", "かかった　びょう",
         "めやすの　びょう", "はなまる", "まちがえた　もの"},
        {"12", "田中　はな", "2026-12-03", "", "１のだん　あがり", "きいてもらう", "9.0", "10.0",
         "はなまる", ""},
        {"12", "田中　はな", "2026-12-09", "", "１のだん　あがり", "きいてもらう", "6.8", "10.0",
         "はなまる", ""},
        {"12", "田中　はな", "2026-12-09", "", "７のだん　さがり", "きいてもらう", "13.0", "12.0",
         "まだ", ""},
        {"", "'+1", "2026-12-10", "", "ぜんぶ　あがり", "きいてもらう", "80.0", "85.0", "まだ",
         "7×4 7×6"},
        {"12", "田中　はな", "2026-12-16", "", "れんしゅう", "れんしゅう", "", "", "", "7×3"},
        {"", "'+1", "2026-12-11", "", "９のだん　バラ", "ひとりで", "14.0", "15.0", "はなまる", ""},
    };
    ASSERT_EQ(records.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        // A copy, so that the time can be cleared once checked and the rest compared as a whole
        // row.
        std::vector<std::string> row = records[i];
        ASSERT_EQ(row.size(), expected[i].size());
        if (i > 0) {
            // Check i was recorded i minutes after the tests' moment, 08:00 UTC.
            const int minute = minuteOfDay(TestNow + std::int64_t(i) * 60'000);
            // Hours and minutes are padded to two digits: row 1 expects 17:01.
            EXPECT_EQ(row[3], (minute / 60 < 10 ? "0" : "") + std::to_string(minute / 60) + ":" +
                                  (minute % 60 < 10 ? "0" : "") + std::to_string(minute % 60));
            row[3].clear();
        }
        EXPECT_EQ(row, expected[i]);
    }
}

TEST(ClassCsv, AnEmptyClassIsItsHeadOnly) {
    const std::string csv = ClassCsv({});
    ASSERT_TRUE(csv.starts_with(Bom));
    // The first line feed being the last character proves there is a single line.
    EXPECT_EQ(csv.find('\n'), csv.size() - 1);
    EXPECT_TRUE(csv.ends_with("\r\n"));
    EXPECT_EQ(Records(std::string_view(csv).substr(Bom.size())).size(), 1U);
}

// The class's name is added after a hyphen, and without one the hyphen goes too. Spaces of both
// widths, the slash and the colon are dropped and not replaced, so 2/1 くみ:A gives 21くみA.
TEST(ClassCsv, FileNames) {
    CardBook book;
    EXPECT_EQ(Utf8Of(ClassCsvFileName(book)), "kuku-class.csv");
    EXPECT_EQ(Utf8Of(ChecksCsvFileName(book)), "kuku-checks.csv");
    book.className = u"２ねん　１くみ";
    EXPECT_EQ(Utf8Of(ClassCsvFileName(book)), "kuku-class-２ねん１くみ.csv");
    EXPECT_EQ(Utf8Of(ChecksCsvFileName(book)), "kuku-checks-２ねん１くみ.csv");
    book.className = u"2/1 くみ:A";
    EXPECT_EQ(Utf8Of(ClassCsvFileName(book)), "kuku-class-21くみA.csv");
}

} // namespace
} // namespace kuku::card
