// The card's file: what Export writes, what Import takes back, how two devices' files merge, and
// every kind of bad file refused. Import returns a new book or a refusal and never changes the one
// it is given, so a refusal leaves the front end's book as it was.

#include "card/card_file.h"
#include "card/record_text.h"
#include "tests/card/card_records.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace kuku::card {
namespace {

using test_support::Check;
using test_support::Practice;
using test_support::TestNow;

constexpr CardCell Seven{7, CheckOrder::Ascending};
constexpr CardCell SevenDown{7, CheckOrder::Descending};
constexpr CardCell Whole{AllRows, CheckOrder::Ascending};

// The moment files are imported at: after every check the tests make.
constexpr std::int64_t Later = TestNow + 400LL * 24 * 60 * 60 * 1000;

// Fixed ids, so the expected file text can name them: the high half comes first, 32 hex digits in
// all, and Taro is written 0000000000000000000000000000007a.
constexpr ChildId Taro{0, 0x7a};
constexpr ChildId Hanako{0, 0x4a};

// A device's book of these children, each with these checks, as records kept.
CardBook Book(std::initializer_list<Child> children) {
    CardBook incoming;
    // By value: the elements of an initializer_list are const, and each child has to be changed
    // and then moved.
    for (Child child : children) {
        child.named = TestNow;
        incoming.children.push_back(std::move(child));
    }
    // Merging into an empty book leaves the children as a book in use holds them, so later
    // comparisons with imported books are like with like. Value() is unchecked: the children must
    // be ones that Merge accepts.
    return Merge(CardBook{}, incoming).Value();
}

CheckRecord Alone(CheckRecord record) {
    record.mode = CheckMode::Alone;
    return record;
}

// Swaps whole entries, so every fact of row 4 is still asked once and the miss of 4×8 travels with
// its fact. The mixed order has to survive writing and reading, which a sorted list would not
// show.
CheckRecord Shuffled(std::uint64_t id) {
    CheckRecord record = Alone(Check({4, CheckOrder::Shuffled}, 14000, {8}, id));
    std::swap(record.asked[0], record.asked[5]);
    std::swap(record.asked[2], record.asked[8]);
    return record;
}

// What one device holds: たろう's first checks.
const CardBook FirstDevice = Book({{Taro,
                                    u"たろう",
                                    0,
                                    {Check(Seven, 8000, {}, 1), Check(SevenDown, 9000, {3}, 2),
                                     Practice({{7, 3}, {6, 8}}, {8}, 3)},
                                    {},
                                    NoNumber,
                                    {}}});
// Another, which already took in one of them: たろう again and はなこ.
const CardBook SecondDevice = Book({{Taro,
                                     u"たろう",
                                     0,
                                     {Check(SevenDown, 9000, {3}, 2), Check(Whole, 84000, {}, 4)},
                                     {},
                                     NoNumber,
                                     {}},
                                    {Hanako,
                                     u"はなこ🌸",
                                     0,
                                     {Shuffled(5), Check({2, CheckOrder::Ascending}, 5000, {}, 6)},
                                     {},
                                     NoNumber,
                                     {}}});

// Without an id the whole book is written. A refusal fails the test and gives an empty string, so
// the caller carries on without reading a value that is not there.
std::string Exported(const CardBook& book, std::optional<ChildId> only = std::nullopt) {
    const Result<std::string> file = Export(book, only);
    EXPECT_TRUE(file.Ok());
    return file.Ok() ? file.Value() : std::string();
}

// The moment is fixed at Later, so two imports in a test differ in the book and the bytes alone.
Result<CardBook> Imported(const CardBook& book, std::string_view file) {
    return Import(book, file, Later);
}

// Changes the first occurrence only, which decides the check or child a case spoils. If from is
// not there, the test fails: otherwise a case could go on with an unchanged, sound file after the
// format had moved.
std::string Replaced(std::string text, std::string_view from, std::string_view to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

// The book's file as a kuku before ids wrote it: version 1, children by name, no stamps.
std::string Version1(const CardBook& book) {
    std::string text = R"({"format":"kuku-card","version":1,"children":[)";
    for (std::size_t c = 0; c < book.children.size(); ++c) {
        // The name is written unescaped, so the children passed in need names that JSON takes as
        // they are. Removals, numbers and readings are left out.
        const Child& child = book.children[c];
        text +=
            (c ? "," : "") + std::string(R"({"name":")") + Utf8Of(child.name) + R"(","checks":[)";
        for (std::size_t i = 0; i < child.checks.size(); ++i) {
            std::string check = CheckFileText(child.checks[i]);
            // CheckFileText writes the stamp, so it is cut out again: from the comma before
            // "stamp" up to the comma before the next key. Starting the second search at + 1 steps
            // over the first comma; without it nothing would be erased. The cut relies on a key
            // following the stamp, here "date".
            const std::size_t at = check.find(R"(,"stamp":)");
            check.erase(at, check.find(',', at + 1) - at);
            text += (i ? "," : "") + check;
        }
        text += "]}";
    }
    return text + "]}\n";
}

TEST(CardFile, WrittenAsDocumented) {
    CardBook book = Book({{Taro,
                           u"たろう",
                           0,
                           {Check(SevenDown, 6839, {3}, 1), Practice({{7, 3}, {6, 8}}, {8}, 2)},
                           {{0, 9}},
                           NoNumber,
                           {}}});
    // 0x5e is no child of the book, so this removal takes nobody away and only its writing is
    // shown.
    book.removedChildren = {{0, 0x5e}};
    // The whole text is compared, so the order of the keys, the 32-digit ids and the final line
    // break are part of the format. Moments follow the ids: 1800000000000 plus 60000 for id 1 and
    // 120000 for id 2. Practice is written without row, order and target, and a child without
    // number or reading has no such keys.
    EXPECT_EQ(Exported(book),
              R"({"format":"kuku-card","version":3,)"
              R"("removedChildren":["0000000000000000000000000000005e"],"children":[)"
              R"({"id":"0000000000000000000000000000007a","name":"たろう","named":1800000000000,)"
              R"("removedChecks":["00000000000000000000000000000009"],"checks":[)"
              R"({"id":"00000000000000000000000000000001","mode":"listener","row":7,)"
              R"("order":"descending","recordedAt":1800000060000,"stamp":1800000060000,)"
              R"("date":"2026-12-16","durationMs":6839,"targetTenths":120,)"
              R"("asked":"7x9 7x8 7x7 7x6 7x5 7x4 7x3 7x2 7x1","missed":"7x3"},)"
              R"({"id":"00000000000000000000000000000002","mode":"practice",)"
              R"("recordedAt":1800000120000,"stamp":1800000120000,"date":"2026-12-16",)"
              R"("durationMs":20000,"asked":"7x3 6x8","missed":"6x8"}]}]})"
              "\n");
    // '&' written escaped, as '<' and '>' would be.
    const CardBook amp = Book({{Taro, u"あ&い", 0, {}, {}, NoNumber, {}}});
    EXPECT_NE(Exported(amp).find(R"("name":"あ\u0026い")"), std::string::npos);
}

TEST(CardFile, ReadBackAsWritten) {
    for (const CardBook* book : {&FirstDevice, &SecondDevice}) {
        const Result<CardBook> back = Imported(CardBook{}, Exported(*book));
        ASSERT_TRUE(back.Ok());
        // Children only: this file carries neither the targets nor the chosen child, so those of
        // the two books need not agree.
        EXPECT_EQ(back.Value().children, book->children);
    }
}

TEST(CardFile, OneChildOrAll) {
    const Result<CardBook> one = Imported(CardBook{}, Exported(SecondDevice, Hanako));
    ASSERT_TRUE(one.Ok());
    ASSERT_EQ(one.Value().children.size(), 1u);
    EXPECT_EQ(one.Value().children[0], *FindChild(SecondDevice, Hanako));
    // An id the book lacks is refused, rather than giving a file with no children.
    EXPECT_EQ(Export(SecondDevice, ChildId{1, 2}).Why(), Refusal::NoSuchChild);
}

TEST(CardFile, MergeInEitherOrderGivesOneBook) {
    const std::string first = Exported(FirstDevice);
    const std::string second = Exported(SecondDevice);
    CardBook teacher;
    // Targets unlike the defaults, so the merges below would show it if a device's file changed
    // them.
    teacher = SetTargets(teacher, Targets{70, 90, 120, 850}).Value();

    const CardBook firstThenSecond = Imported(Imported(teacher, first).Value(), second).Value();
    const CardBook secondThenFirst = Imported(Imported(teacher, second).Value(), first).Value();
    // Whole books are equal, chosen child included. Both files hold たろう, who comes before はなこ in
    // name order and so is the first child either way.
    EXPECT_EQ(firstThenSecond, secondThenFirst);
    EXPECT_EQ(firstThenSecond.targets, teacher.targets);
    EXPECT_EQ(firstThenSecond.chosen, Taro) << "the first child, since the teacher had none";

    struct Case {
        ChildId id;
        std::vector<std::uint64_t> ids;
    };
    // Check 2 is in both files and appears once: 1, 2, 3 and 2, 4 give 1, 2, 3, 4.
    const Case cases[] = {{Taro, {1, 2, 3, 4}}, {Hanako, {5, 6}}};
    for (const Case& c : cases) {
        const Child* child = FindChild(firstThenSecond, c.id);
        ASSERT_NE(child, nullptr);
        std::vector<std::uint64_t> ids;
        for (const CheckRecord& record : child->checks)
            ids.push_back(record.id.low);
        EXPECT_EQ(ids, c.ids);
    }
    // The same files again, or a device's own file, add nothing.
    EXPECT_EQ(Imported(firstThenSecond, first).Value(), firstThenSecond);
    EXPECT_EQ(Imported(firstThenSecond, Exported(firstThenSecond)).Value(), firstThenSecond);
    EXPECT_EQ(Imported(FirstDevice, first).Value(), FirstDevice);
}

// A version 1 file has no ids, so the reader has to derive the child's id from its name.
// LegacyChildId gives the same id for the same name, which is why たろう of two devices becomes one
// child.
TEST(CardFile, Version1FilesReadAndMergedByName) {
    // Two devices of an older kuku, each with its たろう: one child here, matched by name.
    const CardBook older1 = Book({{LegacyChildId(u"たろう"),
                                   u"たろう",
                                   0,
                                   {Check(Seven, 8000, {}, 1), Check(SevenDown, 9000, {3}, 2)},
                                   {},
                                   NoNumber,
                                   {}}});
    const CardBook older2 = Book(
        {{LegacyChildId(u"たろう"), u"たろう", 0, {Check(Whole, 84000, {}, 4)}, {}, NoNumber, {}},
         {LegacyChildId(u"はなこ"), u"はなこ", 0, {Shuffled(5)}, {}, NoNumber, {}}});
    const std::string one = Version1(older1);
    const std::string two = Version1(older2);
    // Makes sure the helper really wrote the old version; the steps below would otherwise prove
    // nothing about it.
    ASSERT_NE(one.find(R"("version":1)"), std::string::npos);
    const CardBook oneThenTwo = Imported(Imported(CardBook{}, one).Value(), two).Value();
    EXPECT_EQ(oneThenTwo, Imported(Imported(CardBook{}, two).Value(), one).Value());
    ASSERT_EQ(oneThenTwo.children.size(), 2u);
    const Child* taro = FindChild(oneThenTwo, LegacyChildId(u"たろう"));
    ASSERT_NE(taro, nullptr);
    EXPECT_EQ(taro->checks.size(), 3u);
    // With no stamp in the file, the reader takes recordedAt in its place.
    EXPECT_EQ(taro->checks[0].stamp, taro->checks[0].recordedAtMs) << "ordered by recordedAt";
    // Its name decomposed, or with a space at its end, is still the same child.
    const CardBook same = Imported(oneThenTwo, Replaced(one, "たろう", "た\u308dう\u00a0")).Value();
    EXPECT_EQ(same, oneThenTwo);
    // And a version 2 file of the merged book brings it back as it is.
    EXPECT_EQ(Imported(CardBook{}, Exported(oneThenTwo)).Value().children, oneThenTwo.children);
    // A version 1 file cannot carry what only version 2 has.
    EXPECT_EQ(Imported(CardBook{}, Replaced(one, R"("checks":[)", R"("named":1,"checks":[)")).Why(),
              Refusal::NotCardFile);
    // The same kind of fault, a key too new for the version, gets another refusal here because it
    // stands inside a check and not on the child.
    EXPECT_EQ(Imported(CardBook{}, Replaced(one, R"("date")", R"("stamp":1,"date")")).Why(),
              Refusal::BadCheckInFile);
}

TEST(CardFile, BadFilesRefusedAndNothingChanged) {
    const std::string good = Exported(FirstDevice);
    const std::string two = Exported(SecondDevice);
    std::string manyChildren = R"({"format":"kuku-card","version":1,"children":[)";
    // Runs through i == MaxChildren, so the list holds one child too many, named c0, c1 and so on.
    for (int i = 0; i <= MaxChildren; ++i)
        manyChildren +=
            std::string(i ? "," : "") + R"({"name":"c)" + std::to_string(i) + R"(","checks":[]})";
    manyChildren += "]}";
    const std::string deep = R"({"format":"kuku-card","version":1,"children":)" +
                             std::string(100, '[') + std::string(100, ']') + "}";
    // The same check again and again: the count is refused before any check is read.
    const std::size_t checkStart = good.find(R"({"id")", good.find(R"("checks":[)"));
    // A check holds no object inside it, so the first brace after its start closes it; + 1 takes
    // the brace along.
    const std::size_t checkEnd = good.find('}', checkStart) + 1;
    const std::string check = good.substr(checkStart, checkEnd - checkStart);
    std::string manyChecks = good.substr(0, checkStart) + check;
    // One check is already there, so this brings the count to MaxChecksPerChild + 1. Copies of one
    // check would merge into a single one, so TooManyChecks shows that the entries of the list are
    // counted as they stand.
    for (int i = 0; i < MaxChecksPerChild; ++i)
        manyChecks += ',' + check;
    manyChecks += "]}]}";
    // Changes check 2, the first with 9000 ms in this file. The file is sound by itself and
    // clashes only with a book that holds check 2 as it was, which is why the imports below start
    // from SecondDevice.
    const std::string conflicting = Replaced(two, R"("durationMs":9000)", R"("durationMs":9100)");

    struct Case {
        const char* what;
        // Raw bytes: some cases hold zero bytes or broken UTF-8, and the picture gives its length
        // of 16 because a plain literal would end at the first zero.
        std::string bytes;
        // A fault inside a check gives BadCheckInFile, one in a name BadNameInFile, and a wrong
        // key or id on the file or a child NotCardFile. A newer version wins over unknown keys in
        // the records, so the user is told to update and not that the file is bad.
        Refusal refusal;
    };
    // 4294967396 is 2^32 + 100, which cut to 32 bits would be a valid target of 100. たろう seven
    // times is 21 characters, one too many. Cutting 2 bytes removes the last brace and the line
    // break. Spaces after the value are allowed in JSON, so the huge file is refused for its size
    // alone.
    const Case cases[] = {
        {"empty", "", Refusal::NotCardFile},
        {"plain text", "たろう　７のだん", Refusal::NotCardFile},
        {"a picture", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), Refusal::NotCardFile},
        {"a JSON array", "[]", Refusal::NotCardFile},
        {"another program's JSON", R"({"name":"たろう"})", Refusal::NotCardFile},
        {"the wrong format name", Replaced(good, "kuku-card", "kuku-cards"), Refusal::NotCardFile},
        {"version 0", Replaced(good, R"("version":3)", R"("version":0)"), Refusal::NotCardFile},
        {"an extra key", Replaced(good, R"("version":3,)", R"("version":3,"x":0,)"),
         Refusal::NotCardFile},
        {"records before the version",
         Replaced(Replaced(good, R"("version":3,)", ""), "]}]}", R"(]}],"version":3})"),
         Refusal::NotCardFile},
        {"a child without its id",
         Replaced(good, R"("id":"0000000000000000000000000000007a",)", ""), Refusal::NotCardFile},
        {"a child's id not in hex", Replaced(good, "0000000000000000000000000000007a", "x"),
         Refusal::NotCardFile},
        {"a removal that is no id",
         Replaced(good, R"("removedChildren":[)", R"("removedChildren":[1)"), Refusal::NotCardFile},
        {"a check without its stamp", Replaced(good, R"("stamp":1800000060000,)", ""),
         Refusal::BadCheckInFile},
        {"deeply nested", deep, Refusal::NotCardFile},
        {"a newer version", Replaced(good, R"("version":3)", R"("version":4)"),
         Refusal::NewerVersion},
        {"a newer version, its records unknown here",
         Replaced(Replaced(good, R"("version":3)", R"("version":4)"), R"("mode")", R"("kind")"),
         Refusal::NewerVersion},
        {"cut in half", good.substr(0, good.size() / 2), Refusal::FileBroken},
        {"cut before the last brace", good.substr(0, good.size() - 2), Refusal::FileBroken},
        {"broken UTF-8", Replaced(good, "たろう", "\xE3\x81"), Refusal::FileBroken},
        {"huge", good + std::string(MaxFileBytes, ' '), Refusal::FileTooLarge},
        {"41 children", manyChildren, Refusal::TooManyChildren},
        {"20,001 checks of a child", manyChecks, Refusal::TooManyChecks},
        {"markup in a name", Replaced(good, "たろう", "<script>x</script>"),
         Refusal::BadNameInFile},
        {"escaped markup in a name", Replaced(good, "たろう", R"(\u003cimg src=x\u003e)"),
         Refusal::BadNameInFile},
        {"a control character in a name", Replaced(good, "たろう", R"(た\u0007ろう)"),
         Refusal::BadNameInFile},
        {"a name of 21 characters",
         Replaced(good, "たろう", "たろうたろうたろうたろうたろうたろうたろう"),
         Refusal::BadNameInFile},
        {"an empty name", Replaced(good, "たろう", ""), Refusal::BadNameInFile},
        {"a zero width space in a name", Replaced(good, "たろう", R"(たろ\u200bう)"),
         Refusal::BadNameInFile},
        {"a bidi mark in a name", Replaced(good, "たろう", "\u061cたろう"), Refusal::BadNameInFile},
        {"a bad name after a good child", Replaced(two, "はなこ🌸", R"(\u202eはなこ)"),
         Refusal::BadNameInFile},
        {"one id, two contents",
         Replaced(good, R"("missed":"7x3"})",
                  R"("missed":"7x3"},{"id":"00000000000000000000000000000001","mode":"listener",)"
                  R"("row":7,"order":"ascending","recordedAt":1800000060000,)"
                  R"("stamp":1800000060000,"date":"2026-12-16",)"
                  R"("durationMs":9999,"targetTenths":100,)"
                  R"("asked":"7x1 7x2 7x3 7x4 7x5 7x6 7x7 7x8 7x9","missed":""})"),
         Refusal::ConflictingChecks},
        {"an id of the book with another content", conflicting, Refusal::ConflictingChecks},
        {"a fraction", Replaced(good, R"("durationMs":8000)", R"("durationMs":8000.5)"),
         Refusal::BadCheckInFile},
        {"an absurd number", Replaced(good, R"("durationMs":8000)", R"("durationMs":1e300)"),
         Refusal::BadCheckInFile},
        {"a time past a day", Replaced(good, R"("durationMs":8000)", R"("durationMs":86400001)"),
         Refusal::BadCheckInFile},
        {"a negative moment", Replaced(good, R"("recordedAt":1800000060000)", R"("recordedAt":-1)"),
         Refusal::BadCheckInFile},
        {"row 10", Replaced(good, R"("row":7)", R"("row":10)"), Refusal::BadCheckInFile},
        {"row as text", Replaced(good, R"("row":7)", R"("row":"7")"), Refusal::BadCheckInFile},
        {"target 0", Replaced(good, R"("targetTenths":100)", R"("targetTenths":0)"),
         Refusal::BadCheckInFile},
        {"a target past an int",
         Replaced(good, R"("targetTenths":100)", R"("targetTenths":4294967396)"),
         Refusal::BadCheckInFile},
        {"a miss not asked", Replaced(good, R"("missed":"7x3")", R"("missed":"6x3")"),
         Refusal::BadCheckInFile},
        {"a fact of row 0", Replaced(good, "7x1 7x2", "0x1 7x2"), Refusal::BadCheckInFile},
        {"30 February", Replaced(good, "2026-12-16", "2028-02-30"), Refusal::BadCheckInFile},
        {"an id not in hex",
         Replaced(good, "00000000000000000000000000000001", "0000000000000000000000000000000g"),
         Refusal::BadCheckInFile},
        {"an unknown mode", Replaced(good, R"("mode":"listener")", R"("mode":"teacher")"),
         Refusal::BadCheckInFile},
        {"an extra key in a check", Replaced(good, R"("missed":"7x3")", R"("missed":"7x3","x":1)"),
         Refusal::BadCheckInFile},
        {"a key missing", Replaced(good, R"("date":"2026-12-16",)", ""), Refusal::BadCheckInFile},
    };
    const CardBook book = SecondDevice;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Result<CardBook> imported = Imported(book, c.bytes);
        ASSERT_FALSE(imported.Ok());
        EXPECT_EQ(imported.Why(), c.refusal);
    }
    // Each bad file is a sound one with one thing changed; the sound ones are taken.
    EXPECT_TRUE(Imported(book, good).Ok());
    EXPECT_TRUE(Imported(book, two).Ok());
}

// Strict JSON only, wherever in the file the fault stands: what another reader might let pass is
// refused, and what JSON allows is taken.
TEST(CardFile, ReadAsStrictJson) {
    const std::string good = Exported(FirstDevice);
    struct Case {
        const char* what;
        std::string bytes;
        std::optional<Refusal> refusal; // none: read
    };
    // FileBroken marks text that breaks JSON's own rules or repeats a key; correct JSON with an
    // unsuitable value gets the refusal of the place it stands in. 8e3 equals 8000 and 3.0 equals
    // 3, yet both are refused, since a number has to be written as a plain integer.
    // 9007199254740992 is 2^53 itself and is refused already. The row with space inside also turns
    // the version to 2, which is read as well.
    const Case cases[] = {
        {"a byte order mark first", "\xEF\xBB\xBF" + good, std::nullopt},
        {"space around", " \t\r\n" + good + " \n", std::nullopt},
        {"space inside", Replaced(good, R"("version":3,)", " \"version\" :\n2 ,\t"), std::nullopt},
        {"escapes in a name", Replaced(good, "たろう", R"(た\u308dう)"), std::nullopt},
        {"an escaped emoji in a name", Replaced(good, "たろう", R"(\ud83d\udc31)"), std::nullopt},
        {"a trailing comma", Replaced(good, "]}]}", ",]}]}"), Refusal::FileBroken},
        {"single quotes", Replaced(good, R"("format")", "'format'"), Refusal::FileBroken},
        {"a comment", good + "// note", Refusal::FileBroken},
        {"two values", good + good, Refusal::FileBroken},
        {"a leading zero", Replaced(good, R"("row":7)", R"("row":07)"), Refusal::FileBroken},
        {"a plus sign", Replaced(good, R"("row":7)", R"("row":+7)"), Refusal::FileBroken},
        {"NaN", Replaced(good, R"("row":7)", R"("row":NaN)"), Refusal::FileBroken},
        {"an unknown escape", Replaced(good, "たろう", R"(\x41)"), Refusal::FileBroken},
        {"a raw control character", Replaced(good, "たろう", "た\x01"), Refusal::FileBroken},
        {"invalid UTF-8", Replaced(good, "たろう", "\xFF"), Refusal::FileBroken},
        {"overlong UTF-8", Replaced(good, "たろう", "\xC0\xAF"), Refusal::FileBroken},
        {"a surrogate in UTF-8", Replaced(good, "たろう", "\xED\xA0\x80"), Refusal::FileBroken},
        {"a lone high surrogate", Replaced(good, "たろう", R"(\ud83d)"), Refusal::FileBroken},
        {"a lone low surrogate", Replaced(good, "たろう", R"(\ude00)"), Refusal::FileBroken},
        {"a key twice at the top", Replaced(good, R"("version":3,)", R"("version":3,"version":3,)"),
         Refusal::FileBroken},
        {"a key twice in a check", Replaced(good, R"("row":7,)", R"("row":7,"row":7,)"),
         Refusal::FileBroken},
        {"a number past 2^53",
         Replaced(good, R"("recordedAt":1800000060000)", R"("recordedAt":9007199254740992)"),
         Refusal::BadCheckInFile},
        {"a number past 64 bits",
         Replaced(good, R"("durationMs":8000)", R"("durationMs":99999999999999999999999)"),
         Refusal::BadCheckInFile},
        {"an exponent", Replaced(good, R"("durationMs":8000)", R"("durationMs":8e3)"),
         Refusal::BadCheckInFile},
        {"a version as text", Replaced(good, R"("version":3)", R"("version":"3")"),
         Refusal::NotCardFile},
        {"a version 1.0", Replaced(good, R"("version":3)", R"("version":3.0)"),
         Refusal::NotCardFile},
        {"a check that is a number", Replaced(good, R"("checks":[)", R"("checks":[0,)"),
         Refusal::BadCheckInFile},
        {"a check that is a list", Replaced(good, R"("checks":[)", R"("checks":[[],)"),
         Refusal::BadCheckInFile},
        {"a field that is an object", Replaced(good, R"("row":7)", R"("row":{})"),
         Refusal::BadCheckInFile},
        {"children that are an object", Replaced(good, R"("children":[)", R"("children":{"a":[)"),
         Refusal::NotCardFile},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Reads without merging, so the result depends on the bytes alone and not on a book.
        const Result<CardBook> read = ReadCardFile(c.bytes);
        if (!c.refusal) {
            ASSERT_TRUE(read.Ok());
            // Checks only, as some of the accepted cases change the name.
            EXPECT_EQ(read.Value().children[0].checks, FirstDevice.children[0].checks);
        } else {
            ASSERT_FALSE(read.Ok());
            EXPECT_EQ(read.Why(), *c.refusal);
        }
    }
    // A raw string, so the escape reaches the reader as written; U+308D is ろ.
    EXPECT_EQ(ReadCardFile(Replaced(good, "たろう", R"(た\u308dう)")).Value().children[0].name,
              u"たろう");
    // Through the rule a typed name goes through: the name it looks like, and so one child.
    for (const std::string_view same :
         {"たろう\u00a0", R"(たろう\u00a0)", "　たろう ", "た\u308dう", "たろ\u3046"}) {
        SCOPED_TRACE(same);
        const Result<CardBook> read = ReadCardFile(Replaced(good, "たろう", same));
        ASSERT_TRUE(read.Ok());
        EXPECT_EQ(read.Value().children[0].name, u"たろう");
        // Merging the file into the book it came from must change nothing, so it is the cleaned
        // name that is compared and stored.
        const Result<CardBook> merged = Imported(FirstDevice, Replaced(good, "たろう", same));
        ASSERT_TRUE(merged.Ok());
        EXPECT_EQ(merged.Value(), FirstDevice);
    }
    // か followed by U+3099, the combining voiced mark, becomes が, one code point in place of two.
    const std::string decomposed = Replaced(good, "たろう", "か\u3099く");
    EXPECT_EQ(ReadCardFile(decomposed).Value().children[0].name, u"がく");
    // Two escapes, one character: the surrogate pair d83d dc31 stands for U+1F431.
    EXPECT_EQ(ReadCardFile(Replaced(good, "たろう", R"(\ud83d\udc31)")).Value().children[0].name,
              u"🐱");
}

// Shapes that once made the reader slow or greedy, each made as large as a file may be. A reader
// that took time or memory out of proportion to the file would not get through them (the
// benchmark card_import prints how long each takes).
TEST(CardFile, HostileShapesRefusedWhateverTheirSize) {
    const std::string head = R"({"format":"kuku-card","version":1,)";
    const auto repeated = [](std::string_view open, std::string_view item, std::string_view close,
                             std::size_t bytes) {
        std::string text(open);
        text.reserve(bytes);
        // Goes on while there is room for one more item, its comma and the closing text, so the
        // result does not grow past bytes.
        for (std::size_t i = 0; text.size() + item.size() + 16 + close.size() < bytes; ++i) {
            text += i ? "," : "";
            text += item;
        }
        return text.append(close);
    };
    // Keys all different: k0, k1, k2, ...
    const auto keys = [](std::string_view open, std::string_view close, std::size_t bytes,
                         std::size_t keyLength) {
        std::string text(open);
        text.reserve(bytes);
        // For a keyLength of 6 the prefix is a single k; for 1000 it is 990 of them, so the keys
        // differ only in their last digits and a comparison has to run through the whole common
        // start.
        const std::string prefix(keyLength > 10 ? keyLength - 10 : 1, 'k');
        // The number makes every key different. A key that came twice would be FileBroken, another
        // refusal than the one these cases are about.
        for (std::size_t i = 0; text.size() + keyLength + 16 + close.size() < bytes; ++i) {
            text += i ? ",\"" : "\"";
            text += prefix;
            text += std::to_string(i);
            text += "\":0";
        }
        return text.append(close);
    };
    struct Case {
        const char* what;
        std::string bytes;
        Refusal refusal;
    };
    // 8 << 20 bytes is nearly 20 times 430'000: work that grows with the square of the size would
    // take about 380 times as long, so a slow reader stands out in the larger round.
    for (const std::size_t size : {std::size_t(430'000), std::size_t(8) << 20}) {
        SCOPED_TRACE(size);
        // Where the version comes last, the outcome depends on it: with 9 the answer is
        // NewerVersion in spite of the unknown keys before it, with 1 it is NotCardFile. So the
        // reader cannot settle on a refusal at the first unknown key and has to look further for
        // the version. The last case takes 8 off each half to leave room for the text around the
        // lists.
        const Case cases[] = {
            {"extra keys after the version", keys(head + R"("children":[],)", "}", size, 6),
             Refusal::NotCardFile},
            {"extra keys before the version", keys("{", R"(,"version":1})", size, 6),
             Refusal::NotCardFile},
            {"extra keys before a newer version",
             keys(R"({"format":"kuku-card",)", R"(,"version":9})", size, 6), Refusal::NewerVersion},
            {"long keys sharing their start", keys("{", "}", size, 1000), Refusal::NotCardFile},
            {"an object of many keys in a check",
             keys(head + R"("children":[{"name":"a","checks":[{)", "}]}]}", size, 6),
             Refusal::BadCheckInFile},
            {"empty objects", repeated("[", "{}", "]", size), Refusal::NotCardFile},
            {"empty objects as children", repeated(head + R"("children":[)", "{}", "]}", size),
             Refusal::NotCardFile},
            {"empty objects as checks",
             repeated(head + R"("children":[{"name":"a","checks":[)", "{}", "]}]}", size),
             Refusal::BadCheckInFile},
            {"zeros", repeated("[", "0", "]", size), Refusal::NotCardFile},
            {"zeros as checks",
             repeated(head + R"("children":[{"name":"a","checks":[)", "0", "]}]}", size),
             Refusal::BadCheckInFile},
            {"nested lists", std::string(size / 2, '[') + std::string(size / 2, ']'),
             Refusal::NotCardFile},
            {"nested lists before the version",
             "{\"x\":" + std::string(size / 2 - 8, '[') + std::string(size / 2 - 8, ']') + "}",
             Refusal::NotCardFile},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            // A larger file would be refused for its size, and the shape would go untested.
            ASSERT_LE(c.bytes.size(), MaxFileBytes);
            const Result<CardBook> read = ReadCardFile(c.bytes);
            ASSERT_FALSE(read.Ok());
            EXPECT_EQ(read.Why(), c.refusal);
        }
    }
    // The shapes read to their end, at the largest a file may be; the others stop at their first
    // item whatever follows.
    EXPECT_EQ(ReadCardFile(keys("{", R"(,"version":3})", MaxFileBytes, 6)).Why(),
              Refusal::NotCardFile);
    // Here no version ever comes, so the reader has the whole object to go through before it can
    // answer.
    EXPECT_EQ(ReadCardFile(keys("{", "}", MaxFileBytes, 1000)).Why(), Refusal::NotCardFile);
}

// The longest check there is: ぜんぶ, every fact missed, every number at its largest.
CheckRecord Longest(std::uint64_t id) {
    CheckRecord record = Check(Whole, 86'400'000, {}, id, {9999, 12, 31});
    record.id = {~std::uint64_t(0), id};
    // The id is taken off so that each record has a moment of its own, still 15 digits long.
    record.recordedAtMs = 253402300799999 - std::int64_t(id);
    record.stamp = record.recordedAtMs;
    record.targetTenths = MaxTargetTenths;
    // Each wrong fact is written a second time in the missed list, so this gives the longest text.
    for (AskedFact& asked : record.asked)
        asked.right = false;
    return record;
}

TEST(CardFile, EveryBookAtItsLimitsExportsAndImports) {
    // Names as long as they come in the file: '&' is written as six bytes.
    CardBook incoming;
    // Runs on across the children, so no check id comes twice in the book.
    std::uint64_t id = 0;
    for (int i = 0; i < MaxChildren; ++i) {
        // The name is exactly MaxNameLength long: ampersands, then two characters that tell the
        // children apart. For i = 23 these are u'ア' + 2, which is イ, and ３. Without them all the
        // children would have one name.
        Child child{{~std::uint64_t(0), std::uint64_t(i)},
                    std::u16string(MaxNameLength - 2, u'&') + char16_t(u'ア' + i / 10) +
                        char16_t(u'０' + i % 10),
                    253402300799999,
                    {},
                    {},
                    MaxNumber,
                    std::u16string(MaxReadingLength, u'ヴ')};
        // An even share for each child. The division must leave no remainder, or the book would
        // not be full and the single check added below would fit in.
        for (int c = 0; c < MaxChecksPerBook / MaxChildren; ++c)
            child.checks.push_back(Longest(++id));
        incoming.children.push_back(std::move(child));
    }
    // The high half is 1, where the children have all ones, so no removal hits a child of the
    // book.
    for (int i = 0; i < MaxRemovedChildren; ++i)
        incoming.removedChildren.push_back({1, std::uint64_t(i)});
    const CardBook book = Merge(CardBook{}, incoming).Value();
    const Result<std::string> file = Export(book);
    ASSERT_TRUE(file.Ok());
    // What a full book exports must stay within the size that reading accepts, or its own file
    // would come back as FileTooLarge. Raising one of the limits used here can break this.
    EXPECT_LE(file.Value().size(), MaxFileBytes);
    const Result<CardBook> back = ReadCardFile(file.Value());
    ASSERT_TRUE(back.Ok());
    EXPECT_EQ(back.Value().children, book.children);
    EXPECT_EQ(back.Value().removedChildren, book.removedChildren);
    // One check more is one the book does not take, even as a removal.
    CardBook more;
    more.children.push_back(
        {incoming.children[0].id, incoming.children[0].name, 0, {Longest(++id)}, {}, NoNumber, {}});
    EXPECT_EQ(Merge(book, more).Why(), Refusal::TooManyChecks);
    // Only a removal is left now, of an id the book does not hold, and it counts towards the same
    // limit as a check.
    more.children[0].checks.clear();
    more.children[0].removedChecks = {{5, 5}};
    EXPECT_EQ(Merge(book, more).Why(), Refusal::TooManyChecks);
}

// A class list carries the class's name and targets and its children's places (number,
// reading), never a check: each child's device takes the list, and its checks then carry the
// child's id from the list.
TEST(CardFile, ClassListCarriesPlacesAndNoChecks) {
    CardBook teacher = SecondDevice;
    teacher = SetChildPlace(teacher, Taro, 12, u"タロウ", Later).Value();
    teacher = SetClassName(teacher, u"２ねん　１くみ").Value();
    teacher.targets = Targets{70, 90, 120, 600};
    // Leaves a removal with はなこ, so that the empty removedChecks below show that the list leaves
    // removals out as well.
    teacher = RemoveCheck(teacher, Hanako, CheckId{0, 6}).Value();
    const Result<std::string> list = ExportClassList(teacher);
    ASSERT_TRUE(list.Ok());
    // Looks for a list with something in it; an empty "checks" list would be let pass.
    EXPECT_EQ(list.Value().find("\"checks\":[{"), std::string::npos) << list.Value();

    const Result<CardFileRead> read = ReadAnyCardFile(list.Value());
    ASSERT_TRUE(read.Ok());
    ASSERT_TRUE(read.Value().classList);
    EXPECT_EQ(*read.Value().classList, (ClassList{u"２ねん　１くみ", Targets{70, 90, 120, 600}}));
    ASSERT_EQ(read.Value().records.children.size(), 2u);
    for (const Child& child : read.Value().records.children) {
        EXPECT_TRUE(child.checks.empty());
        EXPECT_TRUE(child.removedChecks.empty());
    }
    const Child* taro = FindChild(read.Value().records, Taro);
    ASSERT_NE(taro, nullptr);
    EXPECT_EQ(taro->number, 12);
    EXPECT_EQ(taro->reading, u"タロウ");

    // A child's device: the list's targets and name become its own, its records stay.
    const Result<CardBook> device = ImportAny(FirstDevice, list.Value(), Later);
    ASSERT_TRUE(device.Ok());
    EXPECT_EQ(device.Value().className, u"２ねん　１くみ");
    EXPECT_EQ(device.Value().targets, (Targets{70, 90, 120, 600}));
    // The list has no checks for たろう, and that must not be read as their removal: all three of the
    // device's own stay.
    EXPECT_EQ(FindChild(device.Value(), Taro)->checks.size(), 3u);
    EXPECT_EQ(FindChild(device.Value(), Taro)->number, 12);
    // An ordinary import leaves the device's settings as they are.
    const Result<CardBook> plain = Import(FirstDevice, list.Value(), Later);
    ASSERT_TRUE(plain.Ok());
    EXPECT_EQ(plain.Value().targets, Targets{});
    EXPECT_EQ(plain.Value().className, u"");

    // The places go through the records' file and back.
    const Result<CardBook> again = Imported(CardBook{}, Exported(teacher));
    ASSERT_TRUE(again.Ok());
    EXPECT_EQ(FindChild(again.Value(), Taro)->reading, u"タロウ");
    // はなこ was given no place, and comes back with NoNumber; a written number of 0 is refused
    // below.
    EXPECT_EQ(FindChild(again.Value(), Hanako)->number, NoNumber);

    struct Case {
        const char* what;
        std::string bytes;
    };
    const std::string good = list.Value();
    // 0 and 100 are refused as numbers, and a target of 5 is under the least, 10. Targets come
    // complete or the list is refused, with neither a key missing nor one too many. The last row
    // turns a records' file into version 2, which has no places.
    const Case bad[] = {
        {"number 0", Replaced(good, R"("number":12)", R"("number":0)")},
        {"number 100", Replaced(good, R"("number":12)", R"("number":100)")},
        {"number as text", Replaced(good, R"("number":12)", R"("number":"12")")},
        {"a reading in kanji", Replaced(good, "タロウ", "太郎")},
        {"an empty reading", Replaced(good, "\"タロウ\"", "\"\"")},
        {"a name without targets",
         Replaced(good, R"("targets":{"ascending":70,"descending":90,"shuffled":120,"all":600},)",
                  "")},
        {"a target missing", Replaced(good, R"("ascending":70,)", "")},
        {"a target out of range", Replaced(good, R"("ascending":70)", R"("ascending":5)")},
        {"an extra target", Replaced(good, R"("all":600)", R"("all":600,"x":1)")},
        {"a class name with a control", Replaced(good, "２ねん　１くみ", "２ねん\\u0007")},
        {"a number in version 2", Replaced(Exported(teacher), R"("version":3)", R"("version":2)")},
    };
    for (const Case& c : bad) {
        SCOPED_TRACE(c.what);
        // Any refusal will do here; a row fails only if its file is read.
        EXPECT_FALSE(ReadAnyCardFile(c.bytes).Ok());
    }
}

// Compared character by character: the gaps are ideographic spaces, except for the plain space
// after kuku.
TEST(CardFile, RefusalTexts) {
    struct Case {
        Refusal refusal;
        std::u16string_view text;
    };
    const Case cases[] = {
        {Refusal::NotCardFile, u"この　ファイルは　kuku の　カードでは　ありません"},
        {Refusal::NewerVersion,
         u"あたらしい　kuku の　ファイルです。kuku を　あたらしく　してください"},
        {Refusal::FileBroken, u"ファイルが　こわれているか、とちゅうで　きれています"},
        {Refusal::FileTooLarge, u"ファイルが　おおきすぎます"},
        {Refusal::BadNameInFile, u"ファイルの　なまえに　つかえない　もじが　あります"},
        {Refusal::BadCheckInFile, u"ファイルの　きろくに　おかしな　ところが　あります"},
        {Refusal::ConflictingChecks, u"おなじ　きろくが　ちがう　なかみで　はいっています"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RefusalText(c.refusal), c.text);
}

} // namespace
} // namespace kuku::card
