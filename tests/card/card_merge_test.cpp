// How books merge: any order and grouping of any set of files gives the same book, a rename is
// one child's name whichever file comes first, a removal stays removed, version 1 files join in,
// and what is recent follows the book's clock, not a wall clock a file brings.

#include "card/card_file.h"
#include "tests/card/card_records.h"
#include "tests/card/seeded_random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace kuku::card {
namespace {

using test_support::Check;
using test_support::IdOf;
using test_support::IdsOf;
using test_support::Named;
using test_support::SeededRandom;
using test_support::TestNow;

constexpr CardCell Seven{7, CheckOrder::Ascending};
constexpr CardCell SevenDown{7, CheckOrder::Descending};
constexpr std::int64_t Day = 24LL * 60 * 60 * 1000;

// The records of a book, which every order of merging must agree on; the targets and the choice
// are each device's own.
CardBook Records(CardBook book) {
    book.targets = {};
    book.chosen.reset();
    return book;
}

Result<CardBook> Imported(const CardBook& book, const std::string& file, std::int64_t now) {
    return Import(book, file, now);
}

std::string ReplacedFirst(std::string text, std::string_view from, std::string_view to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

std::string Exported(const CardBook& book) {
    const Result<std::string> file = Export(book);
    EXPECT_TRUE(file.Ok());
    return file.Ok() ? file.Value() : std::string();
}

// Files of devices that share a class: four children, a pool of checks each belonging to one of
// them, each device holding a random part of it, with its own stamps for the checks it got later,
// its own renames and its own removals.
class Class {
public:
    explicit Class(std::uint64_t seed)
        : random_(seed) {
        for (std::uint64_t c = 0; c < Ids.size(); ++c) {
            for (int i = 0; i < 6; ++i) {
                CheckRecord record = Check(i % 2 ? Seven : SevenDown, 6000 + Below(4000),
                                           {int(Below(12))}, c * 100 + std::uint64_t(i) + 1);
                record.stamp = TestNow + std::int64_t(Below(50)) * 1000;
                pool_.push_back({c, record});
            }
        }
    }

    CardBook File() {
        CardBook file;
        for (std::size_t c = 0; c < Ids.size(); ++c) {
            if (Below(4) == 0)
                continue;
            Child child{Ids[c],
                        std::u16string(Names[Below(Names.size())]),
                        std::int64_t(Below(5)),
                        {},
                        {},
                        NoNumber,
                        {}};
            for (const auto& [owner, record] : pool_) {
                if (owner != c || Below(2) == 0)
                    continue;
                CheckRecord held = record;
                held.stamp += std::int64_t(Below(3)) * 500; // received later by this device
                if (Below(6) == 0)
                    child.removedChecks.push_back(held.id);
                else
                    child.checks.push_back(held);
            }
            std::sort(child.removedChecks.begin(), child.removedChecks.end());
            file.children.push_back(child);
        }
        if (Below(5) == 0)
            file.removedChildren.push_back(Ids[Below(Ids.size())]);
        return Merge(CardBook{}, file).Value();
    }

    std::uint64_t Below(std::uint64_t n) { return random_.Next() % n; }

private:
    static constexpr std::array<ChildId, 4> Ids = {
        {{0, 0x10}, {0, 0x20}, {0xfeed, 0x30}, {7, 0x40}}};
    static constexpr std::array<std::u16string_view, 4> Names = {u"たろう", u"はなこ", u"Taro",
                                                                 u"がく"};
    SeededRandom random_;
    std::vector<std::pair<std::uint64_t, CheckRecord>> pool_;
};

TEST(MergeProperties, AnyOrderAndGroupingGivesTheSameBook) {
    for (std::uint64_t seed = 1; seed <= 300; ++seed) {
        SCOPED_TRACE(seed);
        Class devices(seed);
        std::vector<CardBook> files;
        for (int i = 0; i < 4; ++i)
            files.push_back(devices.File());
        CardBook teacher;
        teacher.targets.ascendingTenths = 80;

        std::vector<std::size_t> order(files.size());
        std::iota(order.begin(), order.end(), 0);
        std::optional<CardBook> first;
        for (int permutation = 0; permutation < 6; ++permutation) {
            CardBook book = teacher;
            for (const std::size_t i : order)
                book = Merge(book, files[i]).Value();
            if (!first)
                first = book;
            EXPECT_EQ(Records(book), Records(*first)) << "order " << permutation;
            std::shuffle(order.begin(), order.end(), std::mt19937_64(seed * 31 + permutation));
        }
        EXPECT_EQ(first->targets, teacher.targets) << "the receiving book's own";

        // Grouped: two pairs merged apart, then together; and one merged into the rest.
        const CardBook pairs = Merge(Merge(teacher, Merge(files[0], files[1]).Value()).Value(),
                                     Merge(files[2], files[3]).Value())
                                   .Value();
        EXPECT_EQ(Records(pairs), Records(*first));
        const CardBook nested =
            Merge(
                teacher,
                Merge(files[3], Merge(files[2], Merge(files[1], files[0]).Value()).Value()).Value())
                .Value();
        EXPECT_EQ(Records(nested), Records(*first));

        // Idempotent: a file merged again, or the book into itself, changes nothing.
        for (const CardBook& file : files)
            EXPECT_EQ(Merge(*first, file).Value(), *first);
        EXPECT_EQ(Merge(*first, *first).Value(), *first);

        // And through the files themselves, in two orders.
        CardBook imported = teacher, backwards = teacher;
        for (std::size_t i = 0; i < files.size(); ++i) {
            imported = Imported(imported, Exported(files[i]), TestNow).Value();
            backwards = Imported(backwards, Exported(files[files.size() - 1 - i]), TestNow).Value();
        }
        EXPECT_EQ(Records(imported), Records(*first));
        EXPECT_EQ(Records(backwards), Records(*first));
        EXPECT_EQ(Records(Imported(CardBook{}, Exported(*first), TestNow).Value()),
                  Records(*first));
    }
}

// One device: "taro" with a check, its file handed on; renamed "Taro", two more checks, its file
// handed on again. A teacher collecting both in either order has one child, Taro, with all three.
TEST(MergeRenames, NewestNameWinsWhicheverFileComesFirst) {
    SeededRandom random(3);
    CardBook device = AddChild(CardBook{}, u"taro", random, TestNow).Value();
    const ChildId taro = device.children[0].id;
    device = Record(device, Check(Seven, 8000, {}, 1)).Value();
    const std::string before = Exported(device);
    device = RenameChild(device, taro, u"Taro", TestNow + 5 * 60'000).Value();
    device = Record(device, Check(Seven, 7000, {}, 6)).Value();
    device = Record(device, Check(SevenDown, 9000, {3}, 7)).Value();
    const std::string after = Exported(device);

    const CardBook oldFirst =
        Imported(Imported(CardBook{}, before, TestNow).Value(), after, TestNow).Value();
    const CardBook newFirst =
        Imported(Imported(CardBook{}, after, TestNow).Value(), before, TestNow).Value();
    EXPECT_EQ(oldFirst, newFirst);
    ASSERT_EQ(oldFirst.children.size(), 1u);
    EXPECT_EQ(oldFirst.children[0].name, u"Taro");
    EXPECT_EQ(oldFirst.children[0].checks.size(), 3u);

    // A second device that had only the first file renames the child too, its wall clock a day
    // behind: its rename is stamped just past what it had seen, before Taro's, so Taro stands
    // whichever file comes first.
    CardBook other = Imported(CardBook{}, before, TestNow).Value();
    other = RenameChild(other, taro, u"たろう", TestNow - Day).Value();
    const CardBook teacher1 =
        Imported(Imported(oldFirst, Exported(other), TestNow).Value(), after, TestNow).Value();
    const CardBook teacher2 =
        Imported(Imported(newFirst, after, TestNow).Value(), Exported(other), TestNow).Value();
    EXPECT_EQ(teacher1, teacher2);
    EXPECT_EQ(teacher1.children[0].name, u"Taro");
    EXPECT_EQ(teacher1.children[0].checks.size(), 3u);
}

TEST(MergeRemovals, ARemovedCheckOrChildStaysRemoved) {
    SeededRandom random(5);
    CardBook device = AddChild(CardBook{}, u"たろう", random, TestNow).Value();
    device = AddChild(device, u"はなこ", random, TestNow).Value();
    const ChildId taro = IdOf(device, u"たろう");
    const ChildId hanako = IdOf(device, u"はなこ");
    const CheckRecord slip = Check(Seven, 100, {}, 1); // two quick taps: 0.1 s
    device = Record(device, slip).Value();
    device = Record(device, Check(Seven, 8000, {}, 2)).Value();
    const std::string old = Exported(device);

    const CardBook takenBack = RemoveCheck(device, taro, slip.id).Value();
    EXPECT_EQ(Named(takenBack, u"たろう")->checks.size(), 1u);
    EXPECT_EQ(ViewCard(*Named(takenBack, u"たろう")).At(Seven).bestTenths, 80);
    const CardBook gone = RemoveChild(takenBack, hanako).Value();
    const std::string removals = Exported(gone);

    for (const bool removalsFirst : {false, true}) {
        SCOPED_TRACE(removalsFirst);
        const CardBook book =
            removalsFirst
                ? Imported(Imported(CardBook{}, removals, TestNow).Value(), old, TestNow).Value()
                : Imported(Imported(CardBook{}, old, TestNow).Value(), removals, TestNow).Value();
        EXPECT_EQ(Records(book), Records(gone));
        EXPECT_EQ(FindChild(book, hanako), nullptr);
        EXPECT_EQ(FindChild(book, taro)->checks.size(), 1u);
    }
    // The device itself: its old file brings back neither.
    EXPECT_EQ(Imported(gone, old, TestNow).Value(), gone);

    EXPECT_EQ(RemoveCheck(gone, taro, slip.id).Why(), Refusal::CheckNotValid);
    EXPECT_EQ(RemoveCheck(gone, hanako, slip.id).Why(), Refusal::NoSuchChild);
}

TEST(MergeRemovals, ACellsChecksNewestFirst) {
    SeededRandom random(9);
    CardBook book = AddChild(CardBook{}, u"たろう", random, TestNow).Value();
    for (const CheckRecord& record :
         {Check(Seven, 9000, {}, 1), Check(SevenDown, 9500, {}, 2), Check(Seven, 8000, {3}, 3),
          test_support::Practice({{7, 3}}, {}, 4), Check(Seven, 7000, {}, 5)})
        book = Record(book, record).Value();
    const Child& taro = book.children[0];
    EXPECT_EQ(IdsOf(History(taro, Seven)), (std::vector<std::uint64_t>{5, 3, 1}));
    EXPECT_EQ(IdsOf(History(taro, SevenDown)), (std::vector<std::uint64_t>{2}));
    EXPECT_EQ(IdsOf(History(taro, std::nullopt)), (std::vector<std::uint64_t>{4}));
    EXPECT_TRUE(History(taro, CardCell{1, CheckOrder::Shuffled}).empty());
}

// The shapes of the files that split a child: one check under two children, in one file or in
// two. A check belongs to one child, so each is refused, in either order.
TEST(MergeConflicts, OneCheckUnderTwoChildrenIsRefused) {
    const auto file = [](std::initializer_list<const char*> names) {
        std::string text = R"({"format":"kuku-card","version":1,"children":[)";
        bool first = true;
        for (const char* name : names) {
            std::string check = CheckFileText(Check(SevenDown, 9000, {3}, 1));
            check.erase(check.find(R"(,"stamp")"),
                        std::string_view(R"(,"stamp":1800000060000)").size());
            text += (first ? "" : ",") + std::string(R"({"name":")") + name + R"(","checks":[)" +
                    check + "]}";
            first = false;
        }
        return text + "]}";
    };
    const std::string a = file({"a"}), b = file({"b"});
    EXPECT_TRUE(Imported(CardBook{}, a, TestNow).Ok());
    EXPECT_EQ(Imported(Imported(CardBook{}, a, TestNow).Value(), b, TestNow).Why(),
              Refusal::ConflictingChecks);
    EXPECT_EQ(Imported(Imported(CardBook{}, b, TestNow).Value(), a, TestNow).Why(),
              Refusal::ConflictingChecks);
    EXPECT_EQ(Imported(CardBook{}, file({"b", "a"}), TestNow).Why(), Refusal::ConflictingChecks);
}

TEST(MergeClock, AMomentMoreThanADayAheadIsRefusedAndSaid) {
    SeededRandom random(11);
    CardBook device = AddChild(CardBook{}, u"たろう", random, TestNow).Value();
    CheckRecord record = Check(Seven, 8000, {}, 1);
    record.recordedAtMs = TestNow + Day - 60'000; // a clock a little ahead: taken
    device = Record(device, record).Value();
    const std::string file = Exported(device);
    EXPECT_TRUE(Imported(CardBook{}, file, TestNow).Ok());
    EXPECT_EQ(Imported(CardBook{}, file, TestNow - 2 * 60'000).Why(), Refusal::RecordFromTheFuture);
    EXPECT_EQ(RefusalText(Refusal::RecordFromTheFuture),
              u"ファイルに　あしたより　さきの　きろくが　あります。とけいを　たしかめてください");

    // A version 1 check of the year 5138, as a device with its clock far ahead wrote it.
    std::string v1 = R"({"format":"kuku-card","version":1,"children":[{"name":"たろう","checks":[)";
    std::string check = CheckFileText(Check(Seven, 8000, {3}, 2));
    check.erase(check.find(R"(,"stamp")"), std::string_view(R"(,"stamp":1800000120000)").size());
    v1 += ReplacedFirst(check, "1800000120000", "99999999999999") + "]}]}";
    EXPECT_EQ(Imported(CardBook{}, v1, TestNow).Why(), Refusal::RecordFromTheFuture);
}

// にがて follows the order the book recorded checks in. A device whose clock runs 20 hours ahead
// records 7×3 missed; the teacher's device, its clock right, takes the file in, then records
// three right answers in the next minutes: they come after the miss in the book's order, so 7×3
// is cleared, as it would be on the device that missed it.
TEST(MergeClock, RecentFollowsTheBooksOrderNotTheWallClock) {
    SeededRandom random(13);
    CardBook ahead = AddChild(CardBook{}, u"たろう", random, TestNow).Value();
    CheckRecord missed = Check(Seven, 8000, {3}, 1);
    missed.recordedAtMs = TestNow + 20LL * 60 * 60 * 1000;
    ahead = Record(ahead, missed).Value();

    CardBook teacher = Imported(CardBook{}, Exported(ahead), TestNow).Value();
    teacher = Choose(teacher, teacher.children[0].id).Value();
    ASSERT_TRUE(Misses(teacher.children[0]).weak[6][2]);
    for (std::uint64_t id = 2; id <= 4; ++id)
        teacher = Record(teacher, Check(Seven, 8000, {}, id)).Value();
    const Child& taro = teacher.children[0];
    EXPECT_FALSE(Misses(taro).weak[6][2]) << "three right answers after the miss clear it";
    EXPECT_EQ(taro.checks.back().id.low, 4u) << "the last recorded is the newest";
    EXPECT_GT(taro.checks.back().stamp, missed.recordedAtMs);
}

} // namespace
} // namespace kuku::card
