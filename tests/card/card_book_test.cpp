// The card's rules on values: the children, what passes, the best times, the ぜんぶ row and the
// にがて facts, as both front ends will show them.

#include "card/card_book.h"
#include "tests/card/card_records.h"
#include "tests/card/seeded_random.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace kuku::card {
namespace {

// The cells most cases use. The orders of row 7 have targets of their own, and AllRows goes with
// Ascending because IsValidRecord refuses ぜんぶ in descending order.
constexpr CardCell Seven{7, CheckOrder::Ascending};
constexpr CardCell SevenDown{7, CheckOrder::Descending};
constexpr CardCell SevenShuffled{7, CheckOrder::Shuffled};
constexpr CardCell Whole{AllRows, CheckOrder::Ascending};

using test_support::Check;
using test_support::IdOf;
using test_support::Named;
using test_support::Practice;
using test_support::TestNow;

// The generator is static, so each call draws on from where the last one stopped; built anew with
// the same seed, it would give every child the same draws. The Result comes back unopened, for
// tests that expect a refusal.
Result<CardBook> Add(const CardBook& book, std::u16string_view name) {
    static test_support::SeededRandom random(7);
    return AddChild(book, name, random, TestNow);
}

// Adds the names in the order given, so the first one becomes the chosen child. Value() is taken
// unchecked: pass only names that AddChild accepts, none of them twice.
CardBook WithChildren(std::initializer_list<const char16_t*> names) {
    CardBook book;
    for (const char16_t* name : names)
        book = Add(book, name).Value();
    return book;
}

// Records go to the chosen child, so a test that wants another one calls Choose first. A refused
// record fails the test, but the loop goes on with the book as it stood before that record.
CardBook Recorded(CardBook book, std::initializer_list<CheckRecord> records) {
    for (const CheckRecord& record : records) {
        Result<CardBook> next = Record(book, record);
        EXPECT_TRUE(next.Ok());
        if (next.Ok())
            book = next.Value();
    }
    return book;
}

// Counts pieces, not UTF-16 units: twenty 🐱 make a string of 40 units.
std::u16string Repeat(std::u16string_view piece, int times) {
    std::u16string text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}

TEST(ChildNames, KeptOrRefused) {
    struct Case {
        const char* what;
        std::u16string name;
        std::optional<std::u16string> kept;
        Refusal refusal = Refusal::NameEmpty;
    };
    // The rows pin the order of the rules: the ends are trimmed and the text composed before
    // counting, and the count is of code points. Twenty か with U+3099 are 40 code points that
    // compose to 20 が and pass. A tab at the end is trimmed while a line break inside is refused,
    // and a zero width space is refused even at the end. A joiner passes between the parts of an
    // emoji, not between kana or after the last part.
    const Case cases[] = {
        {"kana", u"たろう", u"たろう"},
        {"latin", u"Émile", u"Émile"},
        {"spaces at the ends dropped", u" 　はなこ　 ", u"はなこ"},
        {"space inside kept", u"はな　こ", u"はな　こ"},
        {"empty", u"", std::nullopt, Refusal::NameEmpty},
        {"only spaces", u"　 　", std::nullopt, Refusal::NameEmpty},
        {"20 kanji", Repeat(u"漢", 20), Repeat(u"漢", 20)},
        {"21 kanji", Repeat(u"漢", 21), std::nullopt, Refusal::NameTooLong},
        {"20 emoji, one code point each", Repeat(u"🐱", 20), Repeat(u"🐱", 20)},
        {"21 emoji", Repeat(u"🐱", 21), std::nullopt, Refusal::NameTooLong},
        {"markup", u"<b>たろう</b>", std::nullopt, Refusal::NameHasForbiddenCharacters},
        {"line break", u"た\nろう", std::nullopt, Refusal::NameHasForbiddenCharacters},
        {"direction override", u"\u202eたろう", std::nullopt, Refusal::NameHasForbiddenCharacters},
        {"unpaired surrogate", std::u16string(1, char16_t(0xd83d)) + u"た", std::nullopt,
         Refusal::NameHasForbiddenCharacters},
        {"composed", u"か\u3099ん", u"がん"},
        {"latin decomposed", u"E\u0301mile", u"Émile"},
        {"20 after composing, 40 before", Repeat(u"か\u3099", 20), Repeat(u"が", 20)},
        {"no-break space at the end", u"たろう\u00a0", u"たろう"},
        {"ideographic and thin spaces at the ends", u"\u3000\u2009たろう\u202f", u"たろう"},
        {"a tab at the end of a pasted name", u"たろう\t", u"たろう"},
        {"no-break space inside kept", u"はな\u00a0こ", u"はな\u00a0こ"},
        {"zero width space", u"はな\u200bこ", std::nullopt, Refusal::NameHasForbiddenCharacters},
        {"zero width space at the end", u"はなこ\u200b", std::nullopt,
         Refusal::NameHasForbiddenCharacters},
        {"Arabic letter mark", u"\u061cたろう", std::nullopt, Refusal::NameHasForbiddenCharacters},
        {"byte order mark", u"\ufeffたろう", std::nullopt, Refusal::NameHasForbiddenCharacters},
        {"left-to-right mark", u"たろう\u200e", std::nullopt, Refusal::NameHasForbiddenCharacters},
        {"isolate", u"\u2066たろう\u2069", std::nullopt, Refusal::NameHasForbiddenCharacters},
        {"a joiner between kana", u"はな\u200dこ", std::nullopt,
         Refusal::NameHasForbiddenCharacters},
        {"a joiner inside an emoji", u"👨\u200d👩\u200d👧", u"👨\u200d👩\u200d👧"},
        {"a joiner after a skin tone", u"👩🏽\u200d🚀", u"👩🏽\u200d🚀"},
        {"a joiner after U+FE0F", u"🏳\ufe0f\u200d🌈", u"🏳\ufe0f\u200d🌈"},
        {"a joiner at the end of an emoji", u"🐱\u200d", std::nullopt,
         Refusal::NameHasForbiddenCharacters},
        {"a control inside", u"た\u0007ろう", std::nullopt, Refusal::NameHasForbiddenCharacters},
        {"a C1 control", u"た\u0085ろう", std::nullopt, Refusal::NameHasForbiddenCharacters},
        {"line separator", u"た\u2028ろう", std::nullopt, Refusal::NameHasForbiddenCharacters},
        {"an unassigned code point", u"た\u0378", std::nullopt,
         Refusal::NameHasForbiddenCharacters},
        {"a noncharacter", u"た\uffff", std::nullopt, Refusal::NameHasForbiddenCharacters},
        {"only a zero width space", u"\u200b", std::nullopt, Refusal::NameHasForbiddenCharacters},
        {"only no-break spaces", u"\u00a0\u3000", std::nullopt, Refusal::NameEmpty},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each name meets an empty book, so neither a taken name nor a full book can be the reason
        // for a refusal.
        Result<CardBook> added = Add(CardBook{}, c.name);
        ASSERT_EQ(added.Ok(), c.kept.has_value());
        if (c.kept) {
            ASSERT_EQ(added.Value().children.size(), 1u);
            EXPECT_EQ(added.Value().children[0].name, *c.kept);
            EXPECT_EQ(added.Value().chosen, added.Value().children[0].id);
        } else {
            EXPECT_EQ(added.Why(), c.refusal);
        }
    }
}

// The limits stand in the texts as full-width digits, so a change of the name length or of
// MaxChildren needs its text changed with it.
TEST(ChildNames, RefusalTexts) {
    struct Case {
        Refusal refusal;
        std::u16string_view text;
    };
    const Case cases[] = {
        {Refusal::NameEmpty, u"なまえを　いれてください"},
        {Refusal::NameTooLong, u"なまえは　２０もじまでです"},
        {Refusal::NameTaken, u"おなじ　なまえの　こが　います"},
        {Refusal::TooManyChildren, u"こどもは　４０にんまでです"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RefusalText(c.refusal), c.text);
}

TEST(Children, DuplicatesAndTheFortyFirstRefused) {
    const CardBook book = WithChildren({u"たろう", u"はなこ", u"がく"});
    // Each the name of a child already there, however it was typed.
    for (const std::u16string_view same :
         {u"たろう", u"　たろう", u"たろう\u00a0", u"\u3000たろう\u2003", u"か\u3099く"})
        EXPECT_EQ(Add(book, same).Why(), Refusal::NameTaken);
    // U+308D is ろ, so after trimming this is たろう: renaming goes through the same clean-up and the
    // same clash test as adding.
    EXPECT_EQ(RenameChild(book, IdOf(book, u"はなこ"), u"た\u308dう\u00a0", TestNow).Why(),
              Refusal::NameTaken);
    // Looks like はなこ, yet the refusal is for the hidden character and not for a taken name: a zero
    // width space is not stripped to find a match.
    EXPECT_EQ(Add(book, u"はな\u200bこ").Why(), Refusal::NameHasForbiddenCharacters);

    CardBook full;
    for (int i = 0; i < MaxChildren; ++i) {
        std::u16string name = u"こ";
        // The names run こあ, こぃ, こい and on by code point, all different and none with a combining
        // mark, so each is a new child until the book is full.
        name.push_back(char16_t(u'あ' + i));
        full = Add(full, name).Value();
    }
    EXPECT_EQ(Add(full, u"さいご").Why(), Refusal::TooManyChildren);
}

// The list follows the order of the names, not of adding, while chosen stays with はなこ, added first
// though listed last.
TEST(Children, KeptInNameOrderFirstAddedChosen) {
    const CardBook book = WithChildren({u"はなこ", u"たろう", u"あきら"});
    ASSERT_EQ(book.children.size(), 3u);
    EXPECT_EQ(book.children[0].name, u"あきら");
    EXPECT_EQ(book.children[1].name, u"たろう");
    EXPECT_EQ(book.children[2].name, u"はなこ");
    EXPECT_EQ(book.chosen, IdOf(book, u"はなこ"));
}

TEST(Children, Rename) {
    const CardBook book =
        Recorded(WithChildren({u"たろう", u"はなこ"}), {Check(Seven, 8000, {}, 1)});
    struct Case {
        const char* what;
        std::u16string from, to;
        std::optional<Refusal> refusal;
    };
    const Case cases[] = {
        {"to a new name", u"たろう", u"タロウ", std::nullopt},
        {"to its own name", u"たろう", u"たろう", std::nullopt},
        {"to another child's", u"たろう", u"はなこ", Refusal::NameTaken},
        {"to nothing", u"たろう", u"　", Refusal::NameEmpty},
        {"nobody of that name", u"じろう", u"さぶろう", Refusal::NoSuchChild},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // じろう is not in the book, so the id passed matches no child and the refusal is
        // NoSuchChild. Renaming たろう to たろう is accepted: a child does not clash with itself.
        Result<CardBook> renamed = RenameChild(book, IdOf(book, c.from), c.to, TestNow);
        ASSERT_EQ(renamed.Ok(), !c.refusal);
        if (c.refusal) {
            EXPECT_EQ(renamed.Why(), *c.refusal);
            continue;
        }
        EXPECT_EQ(renamed.Value().chosen, IdOf(book, c.from)) << "the same child, renamed";
        const Child* child = Named(renamed.Value(), c.to);
        ASSERT_NE(child, nullptr);
        EXPECT_EQ(child->checks, Named(book, c.from)->checks);
    }
}

TEST(Children, RemovalSaysWhatGoes) {
    CardBook book = WithChildren({u"たろう", u"はなこ"});
    // Four checks and one practice, but two はなまる: 6.0 s and 5.0 s both pass in the same cell and
    // count once, the さがり check has a miss, and ぜんぶ in 80.0 s passes. The warning counts passed
    // cells, not passing checks.
    book = Recorded(book, {Check(Seven, 6000, {}, 1), Check(Seven, 5000, {}, 2),
                           Check(SevenDown, 9000, {3}, 3), Check(Whole, 80000, {}, 4),
                           Practice({{7, 3}}, {}, 5)});
    struct Case {
        std::u16string name;
        std::u16string warning;
    };
    const Case cases[] = {
        {u"たろう",
         u"「たろう」の　きろく（カードの　きろく　４こ、れんしゅう　１かい、はなまる　２こ）が　"
         u"ぜんぶ　きえます。けしますか？"},
        {u"はなこ", u"「はなこ」を　けします。きろくは　まだ　ありません。けしますか？"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RemovalWarning(*Named(book, c.name)), c.warning);

    // Removing the chosen child hands the choice to one who is left; removing the last leaves no
    // choice at all.
    const CardBook removed = RemoveChild(book, IdOf(book, u"たろう")).Value();
    EXPECT_EQ(Named(removed, u"たろう"), nullptr);
    EXPECT_EQ(removed.chosen, IdOf(book, u"はなこ"));
    const CardBook empty = RemoveChild(removed, IdOf(book, u"はなこ")).Value();
    EXPECT_TRUE(empty.children.empty());
    EXPECT_FALSE(empty.chosen);
    EXPECT_EQ(RemoveChild(book, IdOf(book, u"じろう")).Why(), Refusal::NoSuchChild);
}

TEST(Children, ChoiceAndRecordGoToTheChosen) {
    const CardBook book = WithChildren({u"たろう", u"はなこ"});
    EXPECT_EQ(Choose(book, IdOf(book, u"じろう")).Why(), Refusal::NoSuchChild);
    const CardBook hanako =
        Recorded(Choose(book, IdOf(book, u"はなこ")).Value(), {Check(Seven, 5000, {}, 1)});
    EXPECT_EQ(Named(hanako, u"はなこ")->checks.size(), 1u);
    EXPECT_TRUE(Named(hanako, u"たろう")->checks.empty());
    // An empty book has nobody to record for, and says so with NoChildChosen.
    EXPECT_EQ(Record(CardBook{}, Check(Seven, 5000, {}, 1)).Why(), Refusal::NoChildChosen);
}

TEST(Passing, ByTimeAndMisses) {
    struct Case {
        const char* what;
        CheckRecord record;
        bool passed;
    };
    // Check makes a listener check, so the mode is changed by hand; its row shows that working
    // alone does not stop a pass.
    CheckRecord alone = Check(SevenShuffled, 15000, {}, 1);
    alone.mode = CheckMode::Alone;
    // Times are cut down to tenths before the comparison: 10099 ms is 100 tenths, which meets the
    // target of 100, and 10100 ms is 101, which does not. One miss fails a check however fast it
    // was, and practice has no target to meet.
    const Case cases[] = {
        {"well within", Check(Seven, 6800, {}, 1), true},
        {"exactly the target", Check(Seven, 10000, {}, 1), true},
        {"shown as the target: 10.09 s is 10.0", Check(Seven, 10099, {}, 1), true},
        {"a tenth over", Check(Seven, 10100, {}, 1), false},
        {"one fact missed", Check(Seven, 5000, {4}, 1), false},
        {"さがり has its own target", Check(SevenDown, 12000, {}, 1), true},
        {"さがり over", Check(SevenDown, 12100, {}, 1), false},
        {"バラ alone", alone, true},
        {"ぜんぶ in 1分25秒", Check(Whole, 85000, {}, 1), true},
        {"ぜんぶ over", Check(Whole, 85100, {}, 1), false},
        {"ぜんぶ one miss", Check(Whole, 60000, {9}, 1), false},
        {"practice never", Practice({{7, 3}}, {}, 1), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A row that does not pass must still be a valid record, so that false comes from the
        // time, the miss or the mode and not from a malformed check.
        EXPECT_TRUE(IsValidRecord(c.record));
        EXPECT_EQ(Passed(c.record), c.passed);
    }
}

TEST(Passing, StampFirstDateAndBestTime) {
    CardBook book = WithChildren({u"たろう"});
    book = Recorded(book, {
                              Check(Seven, 12000, {}, 1, {2026, 12, 1}), // clean, too slow
                              Check(Seven, 7000, {2}, 2, {2026, 12, 2}), // fast, one miss
                              Check(Seven, 9500, {}, 3, {2026, 12, 3}),  // the first pass
                              Check(Seven, 8100, {}, 4, {2026, 12, 5}),  // the best
                              Check(SevenDown, 13000, {}, 5, {2026, 12, 5}),
                              Check(Whole, 84000, {}, 6, {2026, 12, 6}),
                          });
    const CardView view = ViewCard(*Named(book, u"たろう"));
    struct Case {
        const char* what;
        CardCell cell;
        // In order: whether the cell is passed, the date of the first pass, and the best time in
        // tenths of a second. The empty value is a cell never tried.
        CellView expected;
    };
    // For Seven the date is that of the 9500 ms check, the first clean one within target, and the
    // best is 81 tenths from 8100 ms; the 7000 ms check is faster but has a miss and counts for
    // neither. さがり shows 130 without a pass, as a best time must have no miss but need not meet
    // the target.
    const Case cases[] = {
        {"７のだん　あがり", Seven, {true, LocalDate{2026, 12, 3}, 81}},
        {"７のだん　さがり: clean but slow", SevenDown, {false, std::nullopt, 130}},
        {"７のだん　バラ: never tried", SevenShuffled, {}},
        {"３のだん　あがり: never tried", {3, CheckOrder::Ascending}, {}},
        {"ぜんぶ", Whole, {true, LocalDate{2026, 12, 6}, 840}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(view.At(c.cell), c.expected);
    }
    EXPECT_EQ(view.stamps, 2);
}

// The record keeps the target it was made under. 9.0 s passed against 100 tenths and stays passed
// after the book's target drops to 70, since the view judges by the record and not by the book.
TEST(Passing, TargetKeptInTheCheck) {
    CardBook book = Recorded(WithChildren({u"たろう"}), {Check(Seven, 9000, {}, 1)});
    Targets strict;
    strict.ascendingTenths = 70;
    book = SetTargets(book, strict).Value();
    EXPECT_TRUE(ViewCard(*Named(book, u"たろう")).At(Seven).passed);
    EXPECT_EQ(TargetFor(book.targets, Seven), 70);
}

// Accepted targets run from 10 to 6000 tenths, both included: one second to ten minutes.
TEST(Targets, Range) {
    struct Case {
        int tenths;
        bool accepted;
    };
    const Case cases[] = {{9, false},   {10, true},    {70, true},
                          {6000, true}, {6001, false}, {-1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tenths);
        // One field at a time takes the value while the other three keep their defaults, so a
        // field left out of the range test shows up.
        for (int field = 0; field < 4; ++field) {
            Targets targets;
            int* fields[] = {&targets.ascendingTenths, &targets.descendingTenths,
                             &targets.shuffledTenths, &targets.allRowsTenths};
            *fields[field] = c.tenths;
            Result<CardBook> set = SetTargets(CardBook{}, targets);
            ASSERT_EQ(set.Ok(), c.accepted);
            if (c.accepted)
                EXPECT_EQ(set.Value().targets, targets);
            else
                EXPECT_EQ(set.Why(), Refusal::TargetOutOfRange);
        }
    }
}

TEST(Records, OnlyChecksThatCouldHappen) {
    // Takes the record by value, so good stays as it is for the next case.
    auto with = [](CheckRecord record, auto change) {
        change(record);
        return record;
    };
    const CheckRecord good = Check(Seven, 8000, {}, 1);
    struct Case {
        const char* what;
        CheckRecord record;
    };
    // Some faults sit just past a limit: 86'400'001 ms is one more than the milliseconds in a day,
    // and 2028 is a leap year whose February still ends on the 29th. A check needs a target, while
    // for practice having one is the fault.
    const Case cases[] = {
        {"ぜんぶ さがり", Check({AllRows, CheckOrder::Descending}, 8000, {}, 1)},
        {"row 10", with(good, [](CheckRecord& r) { r.cell.row = 10; })},
        {"a fact of another row", with(good,
                                       [](CheckRecord& r) {
                                           r.asked[3].fact = {6, 4};
                                       })},
        {"あがり out of order",
         with(good, [](CheckRecord& r) { std::swap(r.asked[0], r.asked[1]); })},
        {"a fact left out", with(good, [](CheckRecord& r) { r.asked.pop_back(); })},
        {"バラ asking one fact twice",
         with(Check(SevenShuffled, 8000, {}, 1), [](CheckRecord& r) { r.asked[0] = r.asked[1]; })},
        {"30 February", with(good,
                             [](CheckRecord& r) {
                                 r.date = {2028, 2, 30};
                             })},
        {"negative time", with(good, [](CheckRecord& r) { r.durationMs = -1; })},
        {"more than a day", with(good, [](CheckRecord& r) { r.durationMs = 86'400'001; })},
        {"target of none", with(good, [](CheckRecord& r) { r.targetTenths = 0; })},
        {"practice with a target",
         with(Practice({{7, 3}}, {}, 1), [](CheckRecord& r) { r.targetTenths = 100; })},
        {"practice of nothing",
         with(Practice({{7, 3}}, {}, 1), [](CheckRecord& r) { r.asked.clear(); })},
    };
    const CardBook book = WithChildren({u"たろう"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(IsValidRecord(c.record));
        EXPECT_EQ(Record(book, c.record).Why(), Refusal::CheckNotValid);
    }
}

TEST(Records, SameIdKeptOnceDifferentContentRefused) {
    const CardBook once = Recorded(WithChildren({u"たろう"}), {Check(Seven, 8000, {}, 1)});
    // Recording the same check again gives back an equal book, so a repeat is harmless. The same
    // id with 8200 ms instead of 8000 is a conflict, and neither content silently wins.
    EXPECT_EQ(Record(once, Check(Seven, 8000, {}, 1)).Value(), once);
    EXPECT_EQ(Record(once, Check(Seven, 8200, {}, 1)).Why(), Refusal::ConflictingChecks);
}

TEST(Records, AtMostSoManyPerChild) {
    std::vector<CheckRecord> checks;
    for (std::uint64_t id = 1; id <= MaxChecksPerChild; ++id)
        checks.push_back(Check(Seven, 8000, {}, id));
    CardBook one = WithChildren({u"たろう"});
    CardBook incoming;
    // The copied child keeps its id, so Merge joins the checks to the child already there rather
    // than adding a second one.
    incoming.children.push_back(one.children[0]);
    incoming.children[0].checks = checks;
    const Result<CardBook> full = Merge(one, incoming);
    ASSERT_TRUE(full.Ok());
    EXPECT_EQ(Named(full.Value(), u"たろう")->checks.size(), std::size_t(MaxChecksPerChild));
    // A fresh id, so the refusal is for the number of checks and not for a repeated one.
    EXPECT_EQ(Record(full.Value(), Check(Seven, 8000, {}, MaxChecksPerChild + 1)).Why(),
              Refusal::TooManyChecks);
    EXPECT_EQ(RefusalText(Refusal::TooManyChecks), u"きろくが　おおすぎて　はいりません");
}

TEST(Misses, LastThreeChecksThatAskedAFact) {
    // Each step records one check; the expectation is whether 7×3 is にがて after it.
    struct Step {
        const char* what;
        CheckRecord record;
        bool weak;
    };
    // A fact is にがて while one of the last three checks that asked it missed it. The miss of id 1
    // is cleared at id 5, when the last three are 2, 4 and 5; id 3 asked row 3 and does not count.
    // The misses of ids 6 and 8 last until 9, 10 and 11 are all right. Checks and practice count
    // alike.
    const Step steps[] = {
        {"missed in あがり", Check(Seven, 9000, {3}, 1), true},
        {"one right", Check(SevenDown, 9000, {}, 2), true},
        {"a check of another row does not count", Check({3, CheckOrder::Ascending}, 9000, {}, 3),
         true},
        {"two right", Check(SevenShuffled, 9000, {}, 4), true},
        {"three right: cleared", Check(Seven, 9000, {}, 5), false},
        {"missed in ぜんぶ", Check(Whole, 80000, {3}, 6), true},
        {"right in practice", Practice({{7, 3}, {6, 8}}, {}, 7), true},
        {"missed in practice", Practice({{7, 3}}, {3}, 8), true},
        {"right", Practice({{7, 3}}, {}, 9), true},
        {"right", Practice({{7, 3}}, {}, 10), true},
        {"three right in practice: cleared", Practice({{7, 3}}, {}, 11), false},
    };
    CardBook book = WithChildren({u"たろう"});
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        book = Recorded(book, {step.record});
        const Child& child = *Named(book, u"たろう");
        const MissMap map = Misses(child);
        // The maps are indexed from zero: [6][2] is row 7, times 3.
        EXPECT_EQ(map.weak[6][2], step.weak);
        EXPECT_EQ(map.weakCount, step.weak ? 1 : 0);
        EXPECT_EQ(PracticeFacts(child).size(), step.weak ? 1u : 0u);
    }
    // Counts every miss recorded (ids 1, 6 and 8), although the fact is no longer weak.
    EXPECT_EQ(Misses(*Named(book, u"たろう")).timesMissed[6][2], 3);
}

TEST(Misses, PracticeFactsRowByRow) {
    const CardBook book = Recorded(WithChildren({u"たろう"}),
                                   {Check(Seven, 9000, {8, 2}, 1), Check(Whole, 90000, {6}, 2),
                                    Check({3, CheckOrder::Descending}, 9000, {4}, 3)});
    // Ordered by row and then by the second factor, whatever the order of the checks: row 3 comes
    // first though recorded last. 7×2 and 7×8 stay weak after being right in ぜんぶ, since one right
    // answer does not clear a miss. For ぜんぶ the helper's 6 means 7×6.
    const std::vector<FactId> expected = {{3, 4}, {7, 2}, {7, 6}, {7, 8}};
    EXPECT_EQ(PracticeFacts(*Named(book, u"たろう")), expected);
}

TEST(Cells, PassDates) {
    struct Case {
        LocalDate date;
        std::u16string text;
    };
    const Case cases[] = {
        {{2026, 12, 3}, u"１２がつ３にち"},
        {{2027, 1, 31}, u"１がつ３１にち"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PassDateText(c.date), c.text);
}

TEST(Cells, Titles) {
    struct Case {
        CardCell cell;
        std::u16string title;
    };
    const Case cases[] = {
        {SevenDown, u"７のだん　さがり"},
        {{1, CheckOrder::Ascending}, u"１のだん　あがり"},
        {{9, CheckOrder::Shuffled}, u"９のだん　バラ"},
        {Whole, u"ぜんぶ　あがり"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CellTitle(c.cell), c.title);
}

// What a store writes for each operation: only what changed.
TEST(Changes, OnlyWhatTheOperationChanged) {
    const CardBook start =
        Recorded(WithChildren({u"たろう", u"はなこ"}), {Check(Seven, 6'000, {}, 1)});
    const ChildId taro = IdOf(start, u"たろう");
    // Record writes to the chosen child, so what is expected of this child below holds only if the
    // choice is right.
    ASSERT_EQ(start.chosen, taro);
    const CheckRecord second = Check(SevenDown, 9'000, {3}, 2);

    const BookChange nothing = ChangeBetween(start, start);
    EXPECT_FALSE(nothing.settings);
    EXPECT_TRUE(nothing.removedChildren.empty());
    EXPECT_TRUE(nothing.children.empty());

    const BookChange recorded = ChangeBetween(start, Record(start, second).Value());
    EXPECT_FALSE(recorded.settings);
    ASSERT_EQ(recorded.children.size(), 1u);
    EXPECT_EQ(recorded.children[0].id, taro);
    EXPECT_EQ(recorded.children[0].added, std::vector<CheckRecord>{second}) << "the new check only";
    EXPECT_TRUE(recorded.children[0].dropped.empty());

    const CardBook withKenta = Add(start, u"けんた").Value();
    const BookChange added = ChangeBetween(start, withKenta);
    ASSERT_EQ(added.children.size(), 1u);
    EXPECT_EQ(added.children[0].name, u"けんた");
    EXPECT_EQ(added.children[0].id, IdOf(withKenta, u"けんた"));
    EXPECT_TRUE(added.children[0].added.empty());

    const BookChange renamed =
        ChangeBetween(start, RenameChild(start, taro, u"たろ", TestNow).Value());
    EXPECT_TRUE(renamed.removedChildren.empty()) << "the same child, under its new name";
    ASSERT_EQ(renamed.children.size(), 1u);
    EXPECT_EQ(renamed.children[0].id, taro);
    EXPECT_EQ(renamed.children[0].name, u"たろ");
    // Adding and renaming both happen at TestNow, yet the new mark must be greater: a rename has
    // to count as later than the earlier name even when the clock has not moved.
    EXPECT_GT(renamed.children[0].named, Named(start, u"たろう")->named);
    EXPECT_TRUE(renamed.children[0].added.empty()) << "its checks stay as they are";
    EXPECT_FALSE(renamed.settings);

    const ChildId hanako = IdOf(start, u"はなこ");
    // A removed child is reported by its id alone and not again among the changed children.
    const BookChange removed = ChangeBetween(start, RemoveChild(start, hanako).Value());
    EXPECT_EQ(removed.removedChildren, std::vector<ChildId>{hanako});
    EXPECT_TRUE(removed.children.empty());

    Targets stricter;
    stricter.ascendingTenths = 70;
    const BookChange targeted = ChangeBetween(start, SetTargets(start, stricter).Value());
    EXPECT_TRUE(targeted.settings);
    EXPECT_TRUE(targeted.children.empty());

    const CardBook two = Record(start, second).Value();
    const BookChange takenBack = ChangeBetween(two, RemoveCheck(two, taro, second.id).Value());
    ASSERT_EQ(takenBack.children.size(), 1u);
    // The id appears twice: in dropped for the check that has gone from the child's list, and in
    // removed for the removal itself.
    EXPECT_EQ(takenBack.children[0].dropped, std::vector<CheckId>{second.id});
    EXPECT_EQ(takenBack.children[0].removed, std::vector<CheckId>{second.id});
    EXPECT_TRUE(takenBack.children[0].added.empty());
}

} // namespace
} // namespace kuku::card
