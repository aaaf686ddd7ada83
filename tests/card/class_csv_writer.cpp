// Writes the class's CSV and the checks' CSV of a class whose names a spreadsheet would run as
// formulas, beside Japanese names with readings, for the test that opens them in LibreOffice.
//   class_csv_writer CLASS.csv CHECKS.csv

#include "card/card_book.h"
#include "card/class_csv.h"
#include "tests/card/card_records.h"
#include "tests/card/seeded_random.h"

#include <cstdio>
#include <fstream>
#include <string>

namespace {

using namespace kuku;

struct Entry {
    std::u16string name;
    int number;
    std::u16string reading;
};

// Four names start with a character that makes a spreadsheet read a formula, and the last needs
// quoting for its comma and quotes. Names must differ, since main looks each child up by name
// after adding it.
const Entry Class[] = {
    {u"=HYPERLINK(\"x\",\"y\")", 1, u""},
    {u"+1", 2, u""},
    {u"-2", 3, u""},
    {u"@x", 4, u""},
    {u"田中　はな", 5, u"たなか　はな"},
    {u"渡辺　ゆうと", 6, u"わたなべ　ゆうと"},
    {u"a,\"b\"", 7, u""},
};

bool Write(const char* path, const std::string& bytes) {
    std::ofstream file(path, std::ios::binary);
    file << bytes;
    // Flushing before the check brings out an error that would otherwise show only when the
    // destructor closes the file, where nobody sees it. A file that couldn't be opened also ends
    // as false.
    return bool(file.flush());
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: class_csv_writer CLASS.csv CHECKS.csv\n");
        return 2;
    }
    // A fixed seed, so what is drawn from it is the same in every run.
    test_support::SeededRandom random(33);
    card::CardBook book;
    std::uint64_t checkId = 1;
    for (const Entry& entry : Class) {
        auto added = card::AddChild(book, entry.name, random, test_support::TestNow);
        if (!added.Ok()) {
            std::fprintf(stderr, "a name was refused: %d\n", int(added.Why()));
            return 1;
        }
        book = std::move(added).Take();
        const card::ChildId id = test_support::IdOf(book, entry.name);
        book = card::SetChildPlace(book, id, entry.number, entry.reading, test_support::TestNow)
                   .Value();
        // Record is given no child, so the child has to be chosen before the two checks are
        // recorded.
        book = card::Choose(book, id).Value();
        // checkId runs on across the children, so the seven entries use 1 to 14 without a repeat.
        book = card::Record(book, test_support::Check({7, card::CheckOrder::Descending}, 9'000, {3},
                                                      checkId++))
                   .Value();
        book = card::Record(book, test_support::Check({1, card::CheckOrder::Ascending}, 6'800, {},
                                                      checkId++))
                   .Value();
    }
    book = card::SetClassName(book, u"２ねん　１くみ").Value();
    const auto minuteOfDay = [](std::int64_t utcMs) { return int(utcMs / 60'000 % (24 * 60)); };
    // The second file is written only if the first succeeded; either failure exits with 1, wrong
    // arguments with 2.
    return Write(argv[1], card::ClassCsv(book)) &&
                   Write(argv[2], card::ChecksCsv(book, minuteOfDay))
               ? 0
               : 1;
}
