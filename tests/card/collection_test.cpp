// Collecting a class's files in one go: each file merged on its own in the order given, a refused
// one changing nothing and stopping nothing, a file over the class's limit named with how many
// and which children, the limits of one collection, and the report in the teacher's words.

#include "base/full_width.h"
#include "card/collection.h"
#include "card/record_text.h"
#include "tests/card/card_records.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

namespace kuku::card {
namespace {

using test_support::Check;
using test_support::Named;
using test_support::TestNow;

constexpr std::int64_t Day = 24LL * 60 * 60 * 1000;

// A child as a device of the class has it: its id drawn there, its checks numbered from
// `firstCheck` so that no two children share one.
Child Kid(std::u16string name, std::uint64_t id, int checks, std::uint64_t firstCheck) {
    Child child;
    child.id = {7, id};
    child.name = std::move(name);
    child.named = TestNow;
    for (int i = 0; i < checks; ++i)
        child.checks.push_back(
            Check({1 + i % 9, CheckOrder::Ascending}, 8'000, {}, firstCheck + std::uint64_t(i)));
    return child;
}

std::string FileOf(std::vector<Child> children) {
    CardBook book;
    book.children = std::move(children);
    const Result<std::string> file = Export(book);
    EXPECT_TRUE(file.Ok());
    return file.Ok() ? file.Value() : std::string();
}

NamedFile Named16(std::u16string name, std::string bytes) {
    return {std::move(name), std::move(bytes), std::nullopt};
}

std::string Text(std::u16string_view text) {
    return Utf8Of(text);
}

const Child Taro = Kid(u"たろう", 1, 3, 100);
const Child Hanako = Kid(u"はなこ", 2, 2, 200);

struct Expected {
    FileOutcome outcome;
    int children = 0;
    int checks = 0;
    std::optional<Refusal> why;
    std::u16string line;
};

TEST(Collection, EachFileMergedOnItsOwnAndReported) {
    Child taroLater = Taro;
    taroLater.checks.push_back(Check({9, CheckOrder::Descending}, 9'000, {3}, 150));
    Child ahead = Kid(u"じろう", 3, 1, 300);
    ahead.checks[0].recordedAtMs = TestNow + 2 * Day;
    ahead.checks[0].stamp = ahead.checks[0].recordedAtMs;
    // A child whose check is also under たろう: the files disagree, and the second is refused
    // whole.
    Child thief = Kid(u"さぶろう", 4, 1, 100);
    std::string deep(100'000, '[');

    const std::vector<NamedFile> files = {
        Named16(u"たろう.json", FileOf({Taro})),
        Named16(u"たろう（２）.json", FileOf({Taro})),
        Named16(u"こわれた.json", FileOf({Hanako}).substr(0, 120)),
        Named16(u"メモ.json", R"({"format":"memo","version":1})"),
        Named16(u"ふかい.json", deep),
        Named16(u"みらい.json", FileOf({ahead})),
        Named16(u"ちがう.json", FileOf({thief})),
        Named16(u"ふたり.json", FileOf({taroLater, Hanako})),
    };
    const std::vector<Expected> expected = {
        {FileOutcome::Added, 1, 3, {}, u"たろう.json：こども　１にん、きろく　３こ"},
        {FileOutcome::NothingNew, 0, 0, {}, u"たろう（２）.json：あたらしい　ものは　ありません"},
        {FileOutcome::Refused, 0, 0, Refusal::FileBroken,
         u"こわれた.json：いれませんでした。ファイルが　こわれているか、とちゅうで　きれています"},
        {FileOutcome::Refused, 0, 0, Refusal::NotCardFile,
         u"メモ.json：いれませんでした。この　ファイルは　kuku の　カードでは　ありません"},
        {FileOutcome::Refused, 0, 0, Refusal::NotCardFile, {}},
        {FileOutcome::Refused, 0, 0, Refusal::RecordFromTheFuture, {}},
        {FileOutcome::Refused, 0, 0, Refusal::ConflictingChecks, {}},
        {FileOutcome::Added, 1, 3, {}, u"ふたり.json：こども　１にん、きろく　３こ"},
    };

    const Collection collection = Collect({}, files, TestNow);
    ASSERT_EQ(collection.files.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const FileReport& report = collection.files[i];
        SCOPED_TRACE(Text(files[i].name));
        EXPECT_EQ(report.fileName, files[i].name);
        EXPECT_EQ(report.outcome, expected[i].outcome);
        EXPECT_EQ(report.children, expected[i].children);
        EXPECT_EQ(report.checks, expected[i].checks);
        EXPECT_EQ(report.why, expected[i].why);
        EXPECT_FALSE(report.classList);
        if (!expected[i].line.empty()) {
            EXPECT_EQ(Text(report.line), Text(expected[i].line));
        }
        // Every line starts with the file's name and says why a file was refused.
        EXPECT_TRUE(report.line.starts_with(files[i].name + u"："));
        if (report.why) {
            EXPECT_TRUE(report.line.ends_with(RefusalText(*report.why)));
        }
    }
    // The sum of the files taken; the refused ones left nothing, not even their good parts.
    EXPECT_TRUE(collection.changed);
    EXPECT_EQ(collection.children, 2);
    EXPECT_EQ(collection.checks, 6);
    ASSERT_EQ(collection.book.children.size(), 2U);
    EXPECT_EQ(Named(collection.book, u"たろう")->checks.size(), 4U);
    EXPECT_EQ(Named(collection.book, u"はなこ")->checks.size(), 2U);
    EXPECT_EQ(Named(collection.book, u"じろう"), nullptr);
    EXPECT_EQ(Named(collection.book, u"さぶろう"), nullptr);
    EXPECT_EQ(Text(collection.summary),
              Text(u"ファイル　８こ：いれた　２こ、あたらしい　ものなし　１こ、いれなかった　"
                   u"５こ。あたらしい　こども　２にん、きろく　６こ"));
    EXPECT_FALSE(collection.classList);
}

TEST(Collection, NothingTakenLeavesTheBookAsItWas) {
    CardBook book;
    book.children = {Taro};
    book.chosen = Taro.id;
    book.targets.ascendingTenths = 70;
    const std::vector<NamedFile> files = {Named16(u"たろう.json", FileOf({Taro})),
                                          Named16(u"から.json", "")};
    const Collection collection = Collect(book, files, TestNow);
    EXPECT_FALSE(collection.changed);
    EXPECT_EQ(collection.book, book);
    EXPECT_EQ(collection.children, 0);
    EXPECT_EQ(collection.checks, 0);
    EXPECT_EQ(collection.files[0].outcome, FileOutcome::NothingNew);
    EXPECT_EQ(collection.files[1].outcome, FileOutcome::Refused);
    EXPECT_EQ(
        Text(collection.summary),
        Text(u"ファイル　２こ：いれた　０こ、あたらしい　ものなし　１こ、いれなかった　１こ"));
}

// A file that only renames a child brings no child and no check, yet is taken.
TEST(Collection, ANewerNameIsTakenWithNothingElseNew) {
    CardBook book;
    book.children = {Taro};
    Child renamed = Taro;
    renamed.name = u"たろうくん";
    renamed.named = TestNow + 1000;
    const std::vector<NamedFile> files = {Named16(u"なまえ.json", FileOf({renamed}))};
    const Collection collection = Collect(book, files, TestNow);
    ASSERT_EQ(collection.files.size(), 1U);
    EXPECT_EQ(collection.files[0].outcome, FileOutcome::Added);
    EXPECT_EQ(Text(collection.files[0].line),
              Text(u"なまえ.json：なまえなどが　あたらしく　なりました"));
    EXPECT_TRUE(collection.changed);
    EXPECT_NE(Named(collection.book, u"たろうくん"), nullptr);
}

// The class list handed to every device comes back with the children's files: its name and
// targets become the card's, and each child's checks join the child the list named.
TEST(Collection, AClassListAndTheChildrensFiles) {
    CardBook teacher;
    teacher.className = u"２ねん　１くみ";
    teacher.targets.ascendingTenths = 80;
    Child taro = Taro;
    taro.checks.clear();
    taro.number = 1;
    taro.reading = u"たろう";
    Child hanako = Hanako;
    hanako.checks.clear();
    hanako.number = 2;
    teacher.children = {taro, hanako};
    const Result<std::string> list = ExportClassList(teacher);
    ASSERT_TRUE(list.Ok());

    Child taroDone = Taro; // the same child on the child's device, with its checks
    taroDone.number = 1;
    taroDone.reading = u"たろう";
    CardBook before;
    before.targets.ascendingTenths = 120;
    const std::vector<NamedFile> files = {
        Named16(u"２ねん１くみ.json", list.Value()),
        Named16(u"たろう.json", FileOf({taroDone})),
        Named16(u"２ねん１くみ（２）.json", list.Value()),
    };
    const Collection collection = Collect(before, files, TestNow);
    ASSERT_EQ(collection.files.size(), 3U);
    EXPECT_EQ(collection.files[0].outcome, FileOutcome::Added);
    EXPECT_TRUE(collection.files[0].classList);
    EXPECT_EQ(collection.files[0].children, 2);
    EXPECT_EQ(collection.files[0].checks, 0);
    EXPECT_EQ(Text(collection.files[0].line),
              Text(u"２ねん１くみ.json：こども　２にん、クラスの　なまえと　めやす"));
    EXPECT_EQ(collection.files[1].outcome, FileOutcome::Added);
    EXPECT_FALSE(collection.files[1].classList);
    EXPECT_EQ(Text(collection.files[1].line), Text(u"たろう.json：きろく　３こ"));
    EXPECT_EQ(collection.files[2].outcome, FileOutcome::NothingNew);
    EXPECT_TRUE(collection.files[2].classList);

    ASSERT_TRUE(collection.classList);
    EXPECT_EQ(Text(collection.classList->className), Text(u"２ねん　１くみ"));
    EXPECT_EQ(collection.classList->targets, teacher.targets);
    EXPECT_EQ(Text(collection.book.className), Text(u"２ねん　１くみ"));
    EXPECT_EQ(collection.book.targets, teacher.targets);
    ASSERT_EQ(collection.book.children.size(), 2U);
    const Child* joined = Named(collection.book, u"たろう");
    ASSERT_NE(joined, nullptr);
    EXPECT_EQ(joined->number, 1);
    EXPECT_EQ(joined->checks.size(), 3U);
}

std::vector<Child> Class(int count, std::uint64_t firstId) {
    std::vector<Child> children;
    for (int i = 0; i < count; ++i)
        children.push_back(Kid(u"こ" + FullWidthNumber(firstId + std::uint64_t(i), 3),
                               1000 + firstId + std::uint64_t(i), 1,
                               400 + firstId + std::uint64_t(i)));
    return children;
}

TEST(Collection, AFileOverTheClassLimitSaysByHowManyAndWho) {
    CardBook book;
    book.children = Class(2, 1);
    std::vector<Child> crowd = Class(37, 10);
    // Two of the file's children are on the card already: only the new ones are named.
    crowd.push_back(book.children[0]);
    crowd.push_back(book.children[1]);
    std::vector<Child> late = Class(3, 100);
    late[2].number = 1; // named first, as the class is listed
    late.push_back(book.children[0]);
    const std::vector<NamedFile> files = {
        Named16(u"１くみ.json", FileOf(crowd)),
        Named16(u"おくれて.json", FileOf(late)),
        Named16(u"たろう.json", FileOf({Taro})),
        Named16(u"１くみ（２）.json", FileOf(crowd)),
    };
    const Collection collection = Collect(book, files, TestNow);
    ASSERT_EQ(collection.files.size(), 4U);
    EXPECT_EQ(collection.files[0].outcome, FileOutcome::Added);
    EXPECT_EQ(collection.files[0].children, 37);

    const FileReport& over = collection.files[1];
    EXPECT_EQ(over.outcome, FileOutcome::OverLimit);
    EXPECT_EQ(over.why, Refusal::TooManyChildren);
    EXPECT_EQ(over.overBy, 2);
    std::vector<std::string> names;
    for (const std::u16string& name : over.overNames)
        names.push_back(Text(name));
    EXPECT_EQ(names, (std::vector<std::string>{"こ１０２", "こ１００", "こ１０１"}));
    EXPECT_EQ(Text(over.line),
              Text(u"おくれて.json：いれませんでした。こどもが　４０にんを　２にん"
                   u"　こえます。この　ファイルの　あたらしい　こ：こ１０２、こ１０"
                   u"０、こ１０１"));

    // One more still fits after the refused file, which left nothing behind.
    EXPECT_EQ(collection.files[2].outcome, FileOutcome::Added);
    EXPECT_EQ(collection.files[3].outcome, FileOutcome::NothingNew);
    EXPECT_EQ(collection.book.children.size(), 40U);
    EXPECT_EQ(Named(collection.book, u"こ１００"), nullptr);
}

// The files after the limits are not read at all, and say so; a file a front end could not unpack
// keeps its place in the report.
TEST(Collection, FilesPastTheLimitsAreNotRead) {
    std::vector<NamedFile> files;
    const std::string taro = FileOf({Taro});
    for (std::size_t i = 0; i < MaxCollectedFiles; ++i)
        files.push_back(Named16(u"たろう.json", taro));
    files.push_back({u"２くみ.zip", "", Unread::ZipBroken});
    files.push_back(Named16(u"はなこ.json", FileOf({Hanako})));
    const Collection many = Collect({}, files, TestNow);
    ASSERT_EQ(many.files.size(), MaxCollectedFiles + 2);
    EXPECT_EQ(many.files[0].outcome, FileOutcome::Added);
    EXPECT_EQ(many.files[MaxCollectedFiles - 1].outcome, FileOutcome::NothingNew);
    const FileReport& zip = many.files[MaxCollectedFiles];
    EXPECT_EQ(zip.outcome, FileOutcome::NotRead);
    EXPECT_EQ(zip.unread, Unread::ZipBroken);
    EXPECT_EQ(Text(zip.line), Text(u"２くみ.zip：よみませんでした。zip ファイルが　こわれているか、"
                                   u"zip では　ありません"));
    const FileReport& last = many.files.back();
    EXPECT_EQ(last.outcome, FileOutcome::NotRead);
    EXPECT_EQ(last.unread, Unread::TooManyFiles);
    EXPECT_EQ(Text(last.line),
              Text(u"はなこ.json：よみませんでした。ファイルは　いちどに　４００こまでです"));
    EXPECT_EQ(Named(many.book, u"はなこ"), nullptr);

    // Bytes: the first large file is read (and refused for its size), the next would pass the
    // total, and from there on nothing is read, however small.
    const std::vector<NamedFile> large = {
        Named16(u"おおきい.json", std::string(MaxCollectedBytes - 1000, ' ')),
        Named16(u"おおきい（２）.json", std::string(2000, ' ')),
        Named16(u"たろう.json", taro),
    };
    const Collection heavy = Collect({}, large, TestNow);
    EXPECT_EQ(heavy.files[0].outcome, FileOutcome::Refused);
    EXPECT_EQ(heavy.files[0].why, Refusal::FileTooLarge);
    for (std::size_t i = 1; i < large.size(); ++i) {
        EXPECT_EQ(heavy.files[i].outcome, FileOutcome::NotRead);
        EXPECT_EQ(heavy.files[i].unread, Unread::TooManyBytes);
        EXPECT_EQ(Text(heavy.files[i].line),
                  Text(large[i].name + u"：よみませんでした。いちどに　よめるのは　ぜんぶで　"
                                       u"２５６メガバイトまでです"));
    }
    EXPECT_FALSE(heavy.changed);
}

// However the files come, the class is the same: the collection is the merge of the files it
// took, in any order.
TEST(Collection, TheSameClassInAnyOrder) {
    Child taroLater = Taro;
    taroLater.checks.push_back(Check({9, CheckOrder::Descending}, 9'000, {3}, 150));
    Child hanakoRenamed = Hanako;
    hanakoRenamed.name = u"はなちゃん";
    hanakoRenamed.named = TestNow + 5;
    hanakoRenamed.removedChecks = {Hanako.checks[0].id};
    hanakoRenamed.checks.erase(hanakoRenamed.checks.begin());
    CardBook removal;
    removal.children = {Kid(u"じろう", 3, 2, 300)};
    removal.removedChildren = {Kid(u"けした", 9, 0, 0).id};
    std::string removalFile = Export(removal).Value();

    const std::vector<NamedFile> files = {
        Named16(u"あ.json", FileOf({Taro})),
        Named16(u"い.json", FileOf({taroLater, Hanako})),
        Named16(u"う.json", FileOf({hanakoRenamed})),
        Named16(u"え.json", removalFile),
        Named16(u"お.json", FileOf({Kid(u"けした", 9, 4, 900)})),
        Named16(u"こわれた.json", "{"),
    };
    const Collection first = Collect({}, files, TestNow);
    EXPECT_EQ(first.book.children.size(), 3U);
    EXPECT_EQ(Named(first.book, u"けした"), nullptr);
    ASSERT_NE(Named(first.book, u"はなちゃん"), nullptr);
    EXPECT_EQ(Named(first.book, u"はなちゃん")->checks.size(), 1U);

    std::vector<std::size_t> order(files.size());
    std::iota(order.begin(), order.end(), 0);
    int orders = 0;
    while (std::next_permutation(order.begin(), order.end())) {
        std::vector<NamedFile> shuffled;
        for (std::size_t i : order)
            shuffled.push_back(files[i]);
        const Collection other = Collect({}, shuffled, TestNow);
        ++orders;
        EXPECT_EQ(other.book.children, first.book.children) << orders;
        EXPECT_EQ(other.book.removedChildren, first.book.removedChildren) << orders;
    }
    EXPECT_EQ(orders, 719);

    // And the same as the files imported one by one.
    CardBook imported;
    for (const NamedFile& file : files) {
        Result<CardBook> next = Import(imported, file.bytes, TestNow);
        if (next.Ok())
            imported = std::move(next).Take();
    }
    EXPECT_EQ(imported, first.book);
}

} // namespace
} // namespace kuku::card
