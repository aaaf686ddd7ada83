/*
 * Writes a class's cards and checks as two CSV texts for a spreadsheet, and names the files for
 * them. ClassCsv gives a row per child in list order; ChecksCsv gives a row per record, the
 * children's records mixed and sorted by stamp. Both build their lines with Row, which places the
 * commas and sends free text through CsvField for guarding and quoting. Heads and cells match by
 * position alone, so a column added to one must be added to the other at the same place.
 */
#include "card/class_csv.h"

#include "card/child_order.h"
#include "card/record_text.h"
#include "card/screen_controls.h"

#include <algorithm>
#include <tuple>
#include <vector>

namespace kuku::card {

namespace {

// The columns' heads and the words of the cells, for a teacher's spreadsheet.
constexpr std::u16string_view NumberHead = u"ばんごう";
constexpr std::u16string_view NameHead = u"なまえ";
constexpr std::u16string_view ReadingHead = u"よみ";
constexpr std::u16string_view FirstPassHead = u"　はなまるの　ひ";      // after the cell's title
constexpr std::u16string_view BestHead = u"　いちばん　はやい　びょう"; // after the cell's title
constexpr std::u16string_view StampsHead = u"はなまるの　かず";
constexpr std::u16string_view DateHead = u"ひづけ";
constexpr std::u16string_view ClockHead = u"じこく";
constexpr std::u16string_view CellHead = u"けんてい";
constexpr std::u16string_view ModeHead = u"やりかた";
constexpr std::u16string_view SecondsHead = u"かかった　びょう";
constexpr std::u16string_view TargetHead = u"めやすの　びょう";
constexpr std::u16string_view PassedHead = u"はなまる";
constexpr std::u16string_view MissedHead = u"まちがえた　もの";
constexpr std::u16string_view Practice = u"れんしゅう";
constexpr std::u16string_view WithListener = u"きいてもらう";
constexpr std::u16string_view Alone = u"ひとりで";
constexpr std::u16string_view PassedWord = u"はなまる";
constexpr std::u16string_view NotPassedWord = u"まだ";

// Spreadsheet programs take this mark as the sign of UTF-8; without it some read the file in a
// local code page and garble the kana.
constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view LineEnd = "\r\n";

// Characters that no file name on the teacher's computer may hold, and the spaces a class name
// has between its words.
bool LeftOutOfFileName(char16_t c) {
    return std::u16string_view(u"/\\:*?\"<>| \u3000").find(c) != std::u16string_view::npos;
}

// Whole-number arithmetic writes 68 as 6.8, with a point whatever the locale. Expects tenths of
// zero or more.
std::string Seconds(int tenths) {
    return std::to_string(tenths / 10) + '.' + std::to_string(tenths % 10);
}

// Holds for 0 to 99 only: 7 gives 07.
std::string TwoDigits(int number) {
    return std::string(1, char('0' + number / 10)) + char('0' + number % 10);
}

class Row {
public:
    Row& Add(std::u16string_view text) {
        Next();
        line_ += CsvField(text);
        return *this;
    }
    // Numbers and dates written here: ASCII that needs neither quotes nor a guard.
    Row& Plain(std::string_view text) {
        Next();
        line_ += text;
        return *this;
    }
    void To(std::string& csv) {
        csv += line_;
        csv += LineEnd;
    }

private:
    void Next() {
        // A flag rather than a test for an empty line_: the first field may itself be empty, as
        // for a child without a number, and the second still needs its comma.
        if (!first_)
            line_ += ',';
        first_ = false;
    }
    std::string line_;
    bool first_ = true;
};

std::string NumberText(const Child& child) {
    return child.number == NoNumber ? std::string() : std::to_string(child.number);
}

// The class 1年 2組 gives kuku-class-1年2組.csv. A name of which nothing is left adds no hyphen
// either.
std::u16string FileName(std::u16string_view kind, const CardBook& book) {
    std::u16string name = u"kuku-";
    name.append(kind);
    std::u16string className;
    for (char16_t c : book.className)
        if (!LeftOutOfFileName(c))
            className += c;
    if (!className.empty())
        name.append(u"-" + className);
    return name + u".csv";
}

} // namespace

// The guard goes in before the quotes, so that it ends up inside them: =1,2 becomes "'=1,2".
// Searching byte by byte works because UTF-8 uses no ASCII byte within a longer character.
std::string CsvField(std::u16string_view text) {
    std::string field = Utf8Of(text);
    // A spreadsheet takes these for the start of a formula (a tab and a carriage return too,
    // which some strip before looking): a ' before it keeps the field text.
    if (!field.empty() && std::string_view("=+-@\t\r").find(field.front()) != std::string::npos)
        field.insert(field.begin(), '\'');
    if (field.find_first_of(",\"\r\n") == std::string::npos)
        return field;
    std::string quoted = "\"";
    for (char c : field) {
        // A quote inside a quoted field is doubled: a"b becomes "a""b".
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + '"';
}

std::string ClassCsv(const CardBook& book) {
    std::string csv(ByteOrderMark);
    Row head;
    head.Add(NumberHead).Add(NameHead).Add(ReadingHead);
    // The rows below walk CardCells() again with two fields per cell, so both loops must keep the
    // same order and number of fields.
    for (const CardCell cell : CardCells()) {
        head.Add(CellTitle(cell) + std::u16string(FirstPassHead));
        head.Add(CellTitle(cell) + std::u16string(BestHead));
    }
    head.Add(StampsHead).To(csv);
    for (const std::size_t index : ListOrder(book)) {
        const Child& child = book.children[index];
        const CardView card = ViewCard(child);
        Row row;
        row.Plain(NumberText(child)).Add(child.name).Add(child.reading);
        for (const CardCell cell : CardCells()) {
            const CellView& shown = card.At(cell);
            // A cell without a pass or a best time still gets its empty field; otherwise the later
            // columns would move left.
            row.Plain(shown.passed && shown.firstPass ? DateText(*shown.firstPass) : "");
            row.Plain(shown.bestTenths ? Seconds(*shown.bestTenths) : "");
        }
        row.Plain(std::to_string(card.stamps)).To(csv);
    }
    return csv;
}

std::string ChecksCsv(const CardBook& book,
                      const std::function<int(std::int64_t utcMs)>& minuteOfDay) {
    std::string csv(ByteOrderMark);
    Row()
        .Add(NumberHead)
        .Add(NameHead)
        .Add(DateHead)
        .Add(ClockHead)
        .Add(CellHead)
        .Add(ModeHead)
        .Add(SecondsHead)
        .Add(TargetHead)
        .Add(PassedHead)
        .Add(MissedHead)
        .To(csv);
    // Oldest first by the book's clock, as the card orders them, whoever did them.
    std::vector<std::pair<const Child*, const CheckRecord*>> checks;
    // Only pointers are gathered, so the book must stay unchanged until the rows are written.
    for (const Child& child : book.children)
        for (const CheckRecord& record : child.checks)
            checks.emplace_back(&child, &record);
    // The order rests on stamp and then id, not on recordedAtMs, so the clock column need not rise
    // from row to row. Records equal in both keep the book's order.
    std::stable_sort(checks.begin(), checks.end(), [](const auto& a, const auto& b) {
        return std::tie(a.second->stamp, a.second->id) < std::tie(b.second->stamp, b.second->id);
    });
    for (const auto& [child, record] : checks) {
        const bool practice = record->mode == CheckMode::Practice;
        // The caller turns UTC into local time. Clamping to 0 to 1439 keeps the hour within two
        // digits for TwoDigits: minute 545 is written 09:05.
        const int minute = std::clamp(minuteOfDay(record->recordedAtMs), 0, 24 * 60 - 1);
        // Misses in the order asked, parted by spaces, such as 7×8 6×7. Each factor is written as
        // one character, which relies on facts running from 1 to 9.
        std::u16string missed;
        for (const AskedFact& asked : record->asked) {
            if (asked.right)
                continue;
            if (!missed.empty())
                missed += u' ';
            missed += char16_t(u'0' + asked.fact.row);
            missed += u'×';
            missed += char16_t(u'0' + asked.fact.times);
        }
        Row row;
        // Ten fields in the order of the ten heads. A practice has no cell, so its word stands in
        // both the check and the manner columns, while its time, target and pass stay empty but
        // keep their commas.
        row.Plain(NumberText(*child))
            .Add(child->name)
            .Plain(DateText(record->date))
            .Plain(TwoDigits(minute / 60) + ':' + TwoDigits(minute % 60))
            .Add(practice ? std::u16string(Practice) : CellTitle(record->cell))
            .Add(practice                              ? Practice
                 : record->mode == CheckMode::Listener ? WithListener
                                                       : Alone)
            .Plain(practice ? "" : Seconds(DurationTenths(*record)))
            .Plain(practice ? "" : Seconds(record->targetTenths))
            .Add(practice          ? u""
                 : Passed(*record) ? PassedWord
                                   : NotPassedWord)
            .Add(missed)
            .To(csv);
    }
    return csv;
}

std::u16string ClassCsvFileName(const CardBook& book) {
    return FileName(u"class", book);
}

std::u16string ChecksCsvFileName(const CardBook& book) {
    return FileName(u"checks", book);
}

} // namespace kuku::card
