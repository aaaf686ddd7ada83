// The card screen as both front ends draw it: each case drives it by events, as a tap or a key
// reaches it, against a store that answers later (the page's) or refuses, and reads the view.

#include "card/card_file.h"
#include "card/card_screen.h"
#include "card/card_texts.h"
#include "card/check_history.h"
#include "card/class_csv.h"
#include "card/class_screen.h"
#include "card/collection.h"
#include "card/record_text.h"
#include "card_records.h"
#include "seeded_random.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>

namespace kuku::card {
namespace {

using test_support::Check;
using test_support::SeededRandom;
using test_support::TestNow;

// A store that keeps what it is told and answers when the test says so, or at once.
class FakeStore final : public CardStorePort {
public:
    // Keeps the two books of the latest write for a test to compare and queues the ticket. With
    // answerAtOnce set, the answer reaches the screen before this call returns, so the screen's
    // Stored runs inside its own write.
    void Write(const CardWrite& write) override {
        ++writes;
        lastBefore = write.before;
        lastAfter = write.after;
        tickets.push_back(write.ticket);
        if (answerAtOnce)
            Answer();
    }
    // Answers the oldest awaited write, kept when `refused` is empty and refused otherwise. With
    // no write awaited, the assertion fails and returns from this helper, while the calling test
    // runs on.
    void Answer(std::optional<Refusal> refused = std::nullopt) {
        ASSERT_FALSE(tickets.empty());
        const int ticket = tickets.front();
        // The ticket leaves the queue before the screen hears of it, because Stored may start the
        // next write at once. Were it still at the front, a nested Answer would answer the old
        // ticket a second time.
        tickets.pop_front();
        screen->Stored(ticket, refused);
    }
    // Set by the fixture once the screen exists, since the screen itself needs a store to be
    // built. It must be set before a first write is answered.
    CardScreen* screen = nullptr;
    // Cleared by a test that looks at the card between a write and its answer. From then on, that
    // test has to call Answer itself for each write it wants settled.
    bool answerAtOnce = true;
    // Counts writes when they are asked for, so a write that is refused later still counts. Tests
    // compare it before and after an event to show that nothing was sent.
    int writes = 0;
    std::deque<int> tickets;
    CardBook lastBefore, lastAfter;
};

// A clock that stands still at TestNow and reads minutes of the day in UTC. TestNow is minute
// 30,000,000 since the epoch, which leaves 480 after whole days of 1,440, so it reads 8:00, and a
// check with id 1, one minute later, gives 481.
class FixedClock final : public CardClock {
public:
    std::int64_t NowMs() const override { return TestNow; }
    int MinuteOfDay(std::int64_t utcMs) const override { return int((utcMs / 60'000) % (24 * 60)); }
};

// Drives one screen over a fake store, a fixed clock and seeded random numbers, starting with no
// child. Events go in through the screen, writes land in the store, and the store's answers come
// back to the screen; the helpers then read the resulting view.
class CardScreenTest : public ::testing::Test {
protected:
    // The body runs after the members are built, so the screen is complete when the store gets its
    // address. This closes the circle between the two before a test sends its first event.
    CardScreenTest() { store.screen = &screen; }

    // Types and adds as two events, without checking that the child was taken. A number or reading
    // typed just before goes into the same add, and a refused name stays in the field.
    void Add(std::u16string_view name) {
        screen.NameTyped(name);
        screen.AddTapped();
    }
    const CardScreenView& View() const { return screen.View(); }
    // The names in the order the card lists them, which is by number and reading where children
    // have them, and so may differ from their order in the book.
    std::vector<std::u16string> Names() const {
        std::vector<std::u16string> names;
        for (const CardChildView& child : View().children)
            names.push_back(child.name);
        return names;
    }
    // An empty name means that no child in the view is marked as chosen.
    std::u16string ChosenName() const {
        for (const CardChildView& child : View().children)
            if (child.chosen)
                return child.name;
        return {};
    }
    // Finds the cell in the view as it now stands and returns a reference into it, so tests ask
    // again after an event. A cell the view lacks throws, which ends the test rather than letting
    // it read some other cell.
    const CardCellView& Cell(CardCell cell) const {
        for (const CardCellView& shown : View().cells)
            if (shown.cell == cell)
                return shown;
        throw std::logic_error("no such cell");
    }
    // A check of `cell` opened from the card and saved, as the check screen hands it.
    void SaveCheck(CardCell cell, std::int64_t ms, std::initializer_list<int> missed,
                   std::uint64_t id) {
        // The check has to be open before a record is handed over, so the tap comes first. The
        // assertion leaves only this helper when it fails. Afterwards the check is still on show,
        // as Saved or Saving depending on the store, and a test closes it with CheckClosed before
        // going on.
        screen.CellTapped(cell);
        ASSERT_EQ(View().check, CheckState::Open);
        screen.Record(Check(cell, ms, missed, id));
    }

    FakeStore store;
    FixedClock clock;
    // A fixed seed makes the ids given to new children the same in each run. Tests that build
    // books of their own use other seeds, so that their children do not get the ids of this
    // screen's children.
    SeededRandom random{7};
    // Declared last because it is built from the three members above, which must exist before it
    // and outlive it.
    CardScreen screen{store, clock, random};
};

TEST(CardCells, EachIdNamesItsCellAndNoOther) {
    // The ids are collected in the order of the cells, so that the positions below can be checked
    // before the list is sorted.
    std::vector<std::string> ids;
    for (const CardCell cell : CardCells()) {
        ASSERT_TRUE(IsCardCell(cell));
        ids.push_back(CellId(cell));
        EXPECT_EQ(CellNamed(ids.back()), cell);
    }
    EXPECT_EQ(ids.front(), "card-cell-1-ascending");
    // Cells run row by row with three orders in a row, so index 19 is six full rows (18 cells) and
    // then the second order of row 7.
    EXPECT_EQ(ids[19], "card-cell-7-descending");
    EXPECT_EQ(ids.back(), "card-cell-all-ascending");
    // std::unique drops only neighbours that are equal, hence the sort first. When it returns the
    // end, no two cells share an id.
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(std::unique(ids.begin(), ids.end()), ids.end());
    // The row of all facts has the ascending order alone, and rows start at 1, so neither of these
    // ids names a cell.
    EXPECT_FALSE(CellNamed("card-cell-all-descending"));
    EXPECT_FALSE(CellNamed("card-cell-0-ascending"));
}

TEST(CardStamp, TenPetalsAndASpiralInsideTheBox) {
    const StampDrawing& stamp = Stamp();
    EXPECT_EQ(stamp.petals.size(), 10u);
    EXPECT_GT(stamp.spiral.size(), 100u);
    for (const auto& point : stamp.petals) {
        EXPECT_GE(point[0] - stamp.petalRadius, 0);
        EXPECT_LE(point[0] + stamp.petalRadius, 100);
    }
}

// What a store kept loads one way on both sides.
TEST(KeptRecords, AMissingChoiceIsTheFirstChildAndBadTargetsTheDefaults) {
    SeededRandom random(3);
    // The book keeps children by code point, so あきら comes before はなこ though added later, and ゆき,
    // merged in below, comes last. That makes あきら the first child the cases fall back on.
    CardBook records = AddChild({}, u"はなこ", random, TestNow).Take();
    records = AddChild(records, u"あきら", random, TestNow).Take();
    // A child an older page kept by name, carried forward with the id its name gives.
    CardBook older;
    older.children.push_back({LegacyChildId(u"ゆき"), u"ゆき", TestNow, {}, {}, NoNumber, {}});
    records = Merge(records, older).Take();
    const ChildId hanako = test_support::IdOf(records, u"はなこ");
    const Targets strict{70, 90, 120, 600};
    // The id's text is narrow while a kept choice is UTF-16, so it is widened character by
    // character.
    std::u16string hanakoId;
    for (const char c : IdText(hanako))
        hanakoId.push_back(char16_t(c));
    // `chosen` and `targets` are what the store kept, either of which may be absent; `shown` is
    // the child that ends up chosen and `kept` the targets that end up in force.
    struct Case {
        const char* name;
        std::optional<std::u16string> chosen;
        std::optional<Targets> targets;
        std::u16string shown;
        Targets kept;
    };
    // Targets are in tenths of a second: 5 is half a second, and 6001 is a tenth over ten minutes.
    // One bad value discards the whole set: the 100 given for the second target in those two cases
    // gives way to the default 120 as well.
    const Case cases[] = {
        {"nothing kept", std::nullopt, std::nullopt, u"あきら", {}},
        {"kept by id", hanakoId, strict, u"はなこ", strict},
        {"a removed child", u"0123456789abcdef0123456789abcdef", strict, u"あきら", strict},
        {"an older page's name", u"ゆき", std::nullopt, u"ゆき", {}},
        {"a target below a second", std::nullopt, Targets{5, 100, 150, 850}, u"あきら", {}},
        {"a target over ten minutes", std::nullopt, Targets{100, 100, 150, 6001}, u"あきら", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CardBook book = Kept(records, {c.chosen, c.targets, std::nullopt});
        ASSERT_TRUE(book.chosen);
        EXPECT_EQ(FindChild(book, *book.chosen)->name, c.shown);
        EXPECT_EQ(book.targets, c.kept);
    }
    // With no child in the book there is nobody to fall back on, so the choice stays empty even
    // though a name was kept.
    EXPECT_FALSE(Kept(CardBook{}, {u"はなこ", {}, {}}).chosen);
}

TEST_F(CardScreenTest, TheWelcomeShowsOnlyWithNoChild) {
    // Nothing has been loaded or added yet, so this is the state a new screen starts in.
    EXPECT_EQ(View().page, CardPage::Welcome);
    EXPECT_TRUE(View().welcome.shown);
    EXPECT_EQ(View().welcome.text, CardWordText(CardWord::Welcome));
    Add(u"たろう");
    EXPECT_FALSE(View().welcome.shown);
    EXPECT_EQ(View().page, CardPage::Card);

    // Forty children loaded with no choice kept: one is chosen, never the welcome.
    SeededRandom seeds(11);
    // The names are こ followed by a wide number from ０ to ３９, and こ０ sorts first by code point,
    // which makes it the one chosen below.
    CardBook many;
    for (int i = 0; i < MaxChildren; ++i)
        many =
            AddChild(many, std::u16string(u"こ").append(FullWidthNumber(i)), seeds, TestNow).Take();
    screen.Loaded(Kept(many, {}));
    EXPECT_FALSE(View().welcome.shown);
    EXPECT_EQ(View().page, CardPage::Card);
    EXPECT_EQ(ChosenName(), u"こ０");
}

TEST(CardScreenLayout, TheDesktopsWelcomePointsLeft) {
    FakeStore store;
    FixedClock clock;
    SeededRandom random(1);
    // The layout is given when the screen is built, so this test cannot use the fixture's screen.
    // Its store has no screen to answer, which is enough here because the test only reads the view
    // and writes nothing.
    CardScreen screen(store, clock, random, {.nameBeside = true, .printsPdf = true});
    EXPECT_EQ(screen.View().welcome.text, CardWordText(CardWord::WelcomeBeside));
    EXPECT_EQ(screen.View().print.text, CardWordText(CardWord::PrintPdf));
}

TEST_F(CardScreenTest, TheChildJustAddedIsChosenAndSaid) {
    Add(u"たろう");
    Add(u"あきら");
    // あきら is listed first although added second, which shows that the choice follows the adding
    // and not the place in the list.
    EXPECT_EQ(Names(), (std::vector<std::u16string>{u"あきら", u"たろう"}));
    EXPECT_EQ(ChosenName(), u"あきら");
    EXPECT_EQ(View().message.text, AddedMessage(u"あきら"));
    EXPECT_FALSE(View().messageIsError);
    EXPECT_TRUE(View().name.text.empty());
    // The field is emptied and keeps the focus, so another name can be typed straight away.
    EXPECT_EQ(View().focus, "child-name");
}

TEST_F(CardScreenTest, RefusalsAreSaidAsErrorsAndKeepTheCard) {
    Add(u"たろう");
    // The serial is copied now because the view moves on with the next event. It tells one message
    // from the next even when their words are the same.
    const int serial = View().messageSerial;
    Add(u"たろう");
    EXPECT_EQ(View().message.text, RefusalText(Refusal::NameTaken));
    EXPECT_TRUE(View().messageIsError);
    EXPECT_TRUE(View().message.shown);
    EXPECT_GT(View().messageSerial, serial);
    EXPECT_EQ(View().name.text, u"たろう"); // what was typed stays, to be mended
    EXPECT_EQ(Names().size(), 1u);
    // The same refusal again is said again.
    const int again = View().messageSerial;
    screen.AddTapped();
    EXPECT_GT(View().messageSerial, again);
}

TEST_F(CardScreenTest, AChangeShowsOnlyOnceTheStoreKeptIt) {
    store.answerAtOnce = false;
    Add(u"たろう");
    EXPECT_TRUE(View().busy);
    EXPECT_TRUE(Names().empty());
    // The second add is dropped and not put off: after the answer below, たろう is the only child. A
    // finished collection is treated differently and waits for the write before it.
    Add(u"はなこ"); // while a write is awaited nothing else starts
    EXPECT_EQ(store.writes, 1);
    store.Answer();
    EXPECT_FALSE(View().busy);
    EXPECT_EQ(Names(), std::vector<std::u16string>{u"たろう"});
}

TEST_F(CardScreenTest, RenamingAsksFirst) {
    Add(u"たろう");
    screen.NameTyped(u"じろう");
    screen.RenameTapped();
    EXPECT_EQ(View().question.asked, CardQuestion::RenameChild);
    EXPECT_EQ(View().question.text, RenameQuestion(u"たろう", u"じろう"));
    // The focus goes to the button for no, so a key pressed without reading leaves the child's
    // name alone.
    EXPECT_EQ(View().focus, "card-question-no");
    // The single write counted here is the one that added たろう.
    EXPECT_EQ(store.writes, 1); // nothing written yet
    screen.Answered(false);
    EXPECT_EQ(Names(), std::vector<std::u16string>{u"たろう"});
    // After a no, the focus returns to the control that asked the question.
    EXPECT_EQ(View().focus, "child-rename");

    // The name is not typed again: じろう stayed in the field through the no, so asking once more is
    // enough.
    screen.RenameTapped();
    screen.Answered(true);
    EXPECT_EQ(Names(), std::vector<std::u16string>{u"じろう"});
    EXPECT_EQ(View().message.text, RenamedMessage(u"じろう"));

    // A name that cannot be one is refused before anything is asked.
    screen.NameTyped(u"");
    screen.RenameTapped();
    EXPECT_EQ(View().question.asked, CardQuestion::None);
    EXPECT_EQ(View().message.text, RefusalText(Refusal::NameEmpty));
}

TEST_F(CardScreenTest, RemovingAsksWithWhatGoesAndChoosesTheFirstLeft) {
    Add(u"たろう");
    Add(u"はなこ");
    // はなこ was added last and is therefore the chosen child, so the check becomes hers. At 9.0
    // seconds it beats the 12.0 target with nothing missed, which gives the one record and one
    // はなまる that the question counts.
    SaveCheck({7, CheckOrder::Descending}, 9'000, {}, 1);
    screen.CheckClosed();
    screen.RemoveTapped();
    EXPECT_EQ(View().question.asked, CardQuestion::RemoveChild);
    EXPECT_EQ(
        View().question.text,
        u"「はなこ」の　きろく（カードの　きろく　１こ、はなまる　１こ）が　ぜんぶ　きえます。"
        u"けしますか？");
    EXPECT_EQ(View().question.text.find(u"けんてい"), std::u16string::npos);
    EXPECT_TRUE(screen.Key(CardKey::Escape)); // Escape is no
    EXPECT_EQ(Names().size(), 2u);
    screen.RemoveTapped();
    screen.Answered(true);
    EXPECT_EQ(Names(), std::vector<std::u16string>{u"たろう"});
    EXPECT_EQ(ChosenName(), u"たろう");
    EXPECT_EQ(View().message.text, RemovedMessage(u"はなこ"));
    // たろう is the last child left, so removing him brings the card back to the welcome and not to
    // another child.
    screen.RemoveTapped();
    screen.Answered(true);
    EXPECT_EQ(View().page, CardPage::Welcome);
    EXPECT_TRUE(View().welcome.shown);
}

TEST_F(CardScreenTest, ASavedCheckMarksItsCellAndHoldsTheFocus) {
    Add(u"たろう");
    store.answerAtOnce = false;
    // 9.0 seconds is inside the 12.0 second target for this order and no fact is missed, so the
    // check earns a stamp.
    const CardCell seven{7, CheckOrder::Descending};
    SaveCheck(seven, 9'000, {}, 1);
    EXPECT_EQ(View().check, CheckState::Saving);
    // Shown at once, as being kept, and said so, while the store has not answered.
    EXPECT_TRUE(Cell(seven).shown.passed);
    EXPECT_TRUE(Cell(seven).saving);
    EXPECT_TRUE(Cell(seven).marked);
    EXPECT_EQ(Cell(seven).control.name, u"７のだん　さがり　きろくしています");
    // The title's count already includes the stamp that is still being saved.
    EXPECT_EQ(View().title.text, CardTitle(u"たろう", 1));
    // Only the child's own records go to the store.
    EXPECT_EQ(store.lastAfter.children.size(), 1u);
    store.Answer();
    EXPECT_EQ(View().check, CheckState::Saved);
    EXPECT_TRUE(Cell(seven).shown.passed);
    EXPECT_FALSE(Cell(seven).saving);
    EXPECT_TRUE(Cell(seven).marked);
    // The mark belongs to the check just saved, so exactly one cell in the view may carry it.
    EXPECT_EQ(std::count_if(View().cells.begin(), View().cells.end(),
                            [](const CardCellView& cell) { return cell.marked; }),
              1);
    // The date is the one Check gives its records, December 16, and the best time is the 9,000
    // milliseconds shown as 9.0 seconds.
    EXPECT_EQ(Cell(seven).control.name,
              u"７のだん　さがり　はなまる　１２がつ１６にち　いちばん　９.０びょう");
    EXPECT_EQ(View().message.text, u"７のだん　さがりを　きろくしました。はなまる！");
    screen.CheckClosed();
    EXPECT_EQ(View().focus, "card-cell-7-descending");
    // Enter on the cell opens its check again: it never leaves the card.
    EXPECT_TRUE(screen.Key(CardKey::Enter));
    EXPECT_EQ(View().check, CheckState::Open);
    // Opening the check again takes the mark off, while the stamp itself belongs to the kept
    // record.
    EXPECT_FALSE(Cell(seven).marked);
}

TEST_F(CardScreenTest, AFailedSaveIsSaidAndTheCellDoesNotPretend) {
    Add(u"たろう");
    store.answerAtOnce = false;
    const CardCell all{AllRows, CheckOrder::Ascending};
    // 80.0 seconds is inside the 85.0 second target for the whole table, so the cell would be
    // stamped if the store kept the check.
    SaveCheck(all, 80'000, {}, 1);
    EXPECT_TRUE(Cell(all).saving);
    store.Answer(Refusal::RecordsNotSaved);
    EXPECT_FALSE(Cell(all).saving);
    EXPECT_EQ(View().check, CheckState::SaveFailed);
    EXPECT_EQ(View().checkRefusal, Refusal::RecordsNotSaved);
    EXPECT_EQ(View().message.text, RefusalText(Refusal::RecordsNotSaved));
    EXPECT_TRUE(View().messageIsError);
    // The stamp shown while saving is withdrawn, and the cell reads as it did before the check.
    EXPECT_FALSE(Cell(all).shown.passed);
    EXPECT_EQ(Cell(all).control.text, u"まだ");
    EXPECT_FALSE(Cell(all).marked);
    // The check stays open and may be saved again.
    screen.Record(Check(all, 80'000, {}, 1));
    // Trying again clears the old refusal at once, before the store has answered the new write.
    EXPECT_EQ(View().checkRefusal, std::nullopt);
    store.Answer();
    EXPECT_TRUE(Cell(all).shown.passed);
    EXPECT_EQ(View().check, CheckState::Saved);

    // A child removed meanwhile (by another window) is why the check's next save fails.
    screen.CheckClosed();
    SaveCheck(all, 81'000, {}, 2);
    store.Answer(Refusal::NoSuchChild);
    EXPECT_EQ(View().check, CheckState::SaveFailed);
    EXPECT_EQ(View().checkRefusal, Refusal::NoSuchChild);
}

// Another window wrote while a save was on its way: its records are not taken under the awaited
// write, and the store, having made the change again on them, answers with the records as they
// are now; the card shows those, the other window's child beside the saved check.
TEST_F(CardScreenTest, AChangeMadeAgainOnRecordsWrittenElsewhereShowsThem) {
    Add(u"たろう");
    // A copy of the book from before the save, since both the other window's change and the remade
    // one must start from the same records.
    const CardBook before = screen.Book();
    store.answerAtOnce = false;
    const CardCell seven{7, CheckOrder::Descending};
    const CheckRecord record = Check(seven, 9'000, {}, 1);
    // Done by hand and not through SaveCheck, because the same record is needed again below to
    // make the change a second time.
    screen.CellTapped(seven);
    screen.Record(record);
    ASSERT_TRUE(View().busy);
    SeededRandom other{99};
    const Result<CardBook> elsewhere = AddChild(before, u"はなこ", other, TestNow);
    ASSERT_TRUE(elsewhere.Ok());
    // A write is awaited, so the new records are left aside for now: the next line still finds たろう
    // alone.
    screen.ChangedElsewhere(elsewhere.Value());
    EXPECT_EQ(Names(), std::vector<std::u16string>{u"たろう"});
    // Plays the store's part by applying the same change to the records the other window left, so
    // the result holds both はなこ and the saved check.
    const Result<CardBook> remade =
        Apply(elsewhere.Value(), RecordChange{before.children.front().id, record});
    ASSERT_TRUE(remade.Ok());
    // The ticket is taken from the queue by hand because FakeStore's Answer passes no records, and
    // this answer has to carry the remade book.
    const int ticket = store.tickets.front();
    store.tickets.pop_front();
    screen.Stored(ticket, std::nullopt, remade.Value());
    EXPECT_FALSE(View().busy);
    EXPECT_EQ(View().children.size(), 2u);
    EXPECT_EQ(ChosenName(), u"たろう");
    EXPECT_TRUE(Cell(seven).shown.passed);
    EXPECT_TRUE(Cell(seven).marked);
    EXPECT_EQ(View().check, CheckState::Saved);
    // An answer for a ticket already answered changes nothing.
    screen.Stored(ticket, Refusal::RecordsNotSaved);
    EXPECT_EQ(View().check, CheckState::Saved);
    EXPECT_FALSE(View().messageIsError);
}

TEST_F(CardScreenTest, TheCellsSayTheirStateInWords) {
    Add(u"たろう");
    // Nothing is missed, but 20.0 seconds is over the 15.0 second target for this order. The cell
    // therefore has no stamp, yet it still shows the time as the best so far.
    SaveCheck({3, CheckOrder::Shuffled}, 20'000, {}, 1); // slower than the target: no stamp
    screen.CheckClosed();
    const CardCellView& slow = Cell({3, CheckOrder::Shuffled});
    EXPECT_EQ(slow.first, u"まだ");
    EXPECT_EQ(slow.best, u"いちばん　２０.０びょう");
    EXPECT_EQ(slow.control.name, u"３のだん　バラ　まだ　いちばん　２０.０びょう");
    EXPECT_EQ(slow.control.tip, u"３のだん　バラ　めやす　１５.０びょう");
    EXPECT_EQ(Cell({1, CheckOrder::Ascending}).control.name, u"１のだん　あがり　まだ");
}

TEST_F(CardScreenTest, ImportsSayWhatTheyAdded) {
    SeededRandom other(99);
    CardBook file = AddChild({}, u"はなこ", other, TestNow).Take();
    file = AddChild(file, u"じろう", other, TestNow).Take();
    // Record adds the check to the book's chosen child, so はなこ is chosen first to make it hers.
    file = Choose(file, test_support::IdOf(file, u"はなこ")).Take();
    file = Record(file, Check({2, CheckOrder::Ascending}, 8'000, {}, 5)).Take();
    const std::string bytes = Export(file).Value();

    screen.ImportBytes(bytes);
    EXPECT_EQ(View().message.text, ImportedMessage(2, 1));
    EXPECT_EQ(View().message.text, u"ファイルから　こども　２にん、きろく　１こを　いれました");
    EXPECT_FALSE(View().messageIsError);
    // じろう sorts before はなこ by code point. He is chosen although the file had はなこ as its own
    // choice.
    EXPECT_EQ(ChosenName(), u"じろう"); // the first, so the card shows someone
    EXPECT_FALSE(View().welcome.shown);

    // The same bytes again add no child and no check, and this counts as a success with nothing
    // new, not as an error.
    screen.ImportBytes(bytes);
    EXPECT_EQ(View().message.text, ImportedMessage(0, 0));

    // The file now holds two checks, one of which the card already has, so the message counts one.
    // The children are known too and are left out of the sentence.
    file = Record(file, Check({2, CheckOrder::Descending}, 8'000, {}, 6)).Take();
    screen.ImportBytes(Export(file).Value());
    EXPECT_EQ(View().message.text, u"ファイルから　きろく　１こを　いれました");

    // Valid JSON is not enough: the format it names has to be the card's own.
    screen.ImportBytes("{\"format\":\"other\"}");
    EXPECT_TRUE(View().messageIsError);
    EXPECT_EQ(View().message.text, RefusalText(Refusal::NotCardFile));
    // The size is judged by itself, ahead of any bytes, and one byte over the cap is already
    // refused.
    EXPECT_FALSE(screen.ImportSize(MaxFileBytes + 1));
    EXPECT_EQ(View().message.text, RefusalText(Refusal::FileTooLarge));
    EXPECT_EQ(View().importCap, MaxFileBytes);
}

// A child's device takes the teacher's class list through the card's own import: the class's
// name and targets with the children; a child's card file leaves both as they were.
TEST_F(CardScreenTest, AClassListImportedBringsTheClassNameAndTargets) {
    Add(u"たろう");
    // Target 0 is the ascending one, set here to 7.0 seconds, away from the default, so that the
    // import below could be seen to overwrite it.
    screen.TargetEdited(0, 70);
    SeededRandom other(99);
    CardBook teacher = AddChild({}, u"はなこ", other, TestNow).Take();
    screen.ImportBytes(Export(teacher).Value());
    EXPECT_EQ(View().targets[0].tenths, 70);
    EXPECT_EQ(screen.Book().className, u"");

    teacher = SetClassName(teacher, u"２ねん　１くみ").Take();
    teacher = SetTargets(teacher, {80, 120, 150, 850}).Take();
    // Number 5 goes into the class list with the child. It puts はなこ ahead of たろう below, because a
    // child without a number is listed after those who have one.
    teacher = SetChildPlace(teacher, teacher.children[0].id, 5, u"はなこ", TestNow).Take();
    screen.ImportBytes(ExportClassList(teacher).Value());
    EXPECT_FALSE(View().messageIsError);
    EXPECT_EQ(screen.Book().className, u"２ねん　１くみ");
    EXPECT_EQ(View().targets[0].tenths, 80);
    ASSERT_EQ(Names(), (std::vector<std::u16string>{u"はなこ", u"たろう"}));
    EXPECT_EQ(View().children[0].number, u"５");
    // A list of a class with no name and the usual targets is a class list all the same.
    screen.ImportBytes(
        ExportClassList(SetTargets(SetClassName(teacher, u"").Take(), {}).Take()).Value());
    // The empty name and the default targets are applied like any others, replacing the class name
    // and the 8.0 seconds that the list before had set.
    EXPECT_EQ(screen.Book().className, u"");
    EXPECT_EQ(View().targets[0].tenths, Targets{}.ascendingTenths);
}

TEST_F(CardScreenTest, ExportsSayWhatTheyWrote) {
    Add(u"たろう");
    Add(u"はなこ");
    SaveCheck({5, CheckOrder::Ascending}, 7'000, {}, 1);
    screen.CheckClosed();
    // Tapping only prepares a name and bytes in the view; the front end writes them and reports
    // back through Exported or ExportNotWritten. Until then, nothing is said to have been written.
    screen.ExportTapped();
    EXPECT_EQ(View().exporting.fileName, u"kuku-card-はなこ.json");
    ASSERT_TRUE(ReadCardFile(View().exporting.bytes).Ok());
    // The book has two children, but without the choice to export everyone the file holds just the
    // chosen one, はなこ.
    EXPECT_EQ(ReadCardFile(View().exporting.bytes).Value().children.size(), 1u);
    screen.Exported(u"kuku-card-はなこ.json");
    EXPECT_EQ(View().message.text,
              u"「kuku-card-はなこ.json」に　こども　１にん、きろく　１こを　だしました");
    screen.ExportAllToggled(true);
    const int serial = View().exporting.serial;
    screen.ExportTapped();
    // A higher serial tells the front end that there is a new file to write.
    EXPECT_GT(View().exporting.serial, serial);
    EXPECT_EQ(View().exporting.fileName, u"kuku-card-みんな.json");
    screen.ExportNotWritten();
    EXPECT_TRUE(View().messageIsError);
    EXPECT_EQ(View().message.text, CardWordText(CardWord::NotWritten));
}

TEST_F(CardScreenTest, TargetsOutOfRangeAreRefusedAndShownAsKept) {
    Add(u"たろう");
    screen.TargetEdited(0, 70);
    EXPECT_EQ(View().targets[0].tenths, 70);
    EXPECT_EQ(View().message.text, TargetsSavedMessage());
    // One tenth over the limit is refused, and the view goes back to the kept value, here the
    // default, and not the number that was typed.
    screen.TargetEdited(3, MaxTargetTenths + 1);
    EXPECT_EQ(View().targets[3].tenths, Targets{}.allRowsTenths);
    EXPECT_EQ(View().message.text, RefusalText(Refusal::TargetOutOfRange));
    EXPECT_EQ(View().targets[3].id, "card-target-all");
    EXPECT_EQ(View().targets[1].control.name, u"さがりの　めやす");
}

TEST_F(CardScreenTest, TheHistoryListsNewestFirstAndAsksBeforeRemoving) {
    Add(u"たろう");
    const CardCell two{2, CheckOrder::Ascending};
    SaveCheck(two, 8'000, {}, 1);
    screen.CheckClosed();
    // The second check misses the fact with 3, so the stamp of this cell rests on the first check
    // alone.
    SaveCheck(two, 12'000, {3}, 2);
    screen.CheckClosed();
    screen.HistoryTapped();
    ASSERT_TRUE(View().history.open);
    EXPECT_EQ(View().history.choices[View().history.choice].id, "card-cell-2-ascending");
    // Newest first puts the check with id 2 at index 0. The ids of the remove buttons count from 1
    // by position in the list, not by the check's own id.
    ASSERT_EQ(View().history.entries.size(), 2u);
    EXPECT_EQ(View().history.entries[0].removeId, "card-remove-check-1");
    EXPECT_NE(View().history.entries[0].line.find(u"まちがい　１こ"), std::u16string::npos);
    EXPECT_NE(View().history.entries[1].line.find(u"はなまる"), std::u16string::npos);

    // Index 1 is the older check, the one with the stamp; its button is card-remove-check-2.
    screen.RemoveCheckTapped(1);
    EXPECT_EQ(View().question.asked, CardQuestion::RemoveCheck);
    EXPECT_EQ(View().question.text, std::u16string(HistoryWordText(HistoryWord::Question)) + u"\n" +
                                        View().history.entries[1].line);
    screen.Answered(false);
    EXPECT_EQ(View().history.entries.size(), 2u);
    EXPECT_EQ(View().focus, "card-remove-check-2");
    screen.RemoveCheckTapped(1);
    screen.Answered(true);
    EXPECT_EQ(View().history.entries.size(), 1u);
    EXPECT_EQ(View().message.text, CheckRemovedMessage());
    EXPECT_FALSE(Cell(two).shown.passed); // the stamp went with its check

    EXPECT_TRUE(screen.Key(CardKey::Escape));
    EXPECT_FALSE(View().history.open);
    EXPECT_EQ(View().focus, "card-history-open");
}

TEST_F(CardScreenTest, ArrowsMoveThroughTheCellsAndEnterOpensTheCheck) {
    Add(u"たろう");
    // The screen learns where the focus is from the front end, and the arrow keys move on from
    // there.
    screen.Focused("card-cell-1-ascending");
    // Each step starts where the one before it ended. Right stops at the end of a row without
    // wrapping, and Down keeps the column. The last cell stands alone, so Up from it goes to the
    // first column of row 9, although End was pressed in the third.
    struct Step {
        CardKey key;
        const char* focus;
    } steps[] = {
        {CardKey::Right, "card-cell-1-descending"}, {CardKey::Right, "card-cell-1-shuffled"},
        {CardKey::Right, "card-cell-1-shuffled"},   {CardKey::Down, "card-cell-2-shuffled"},
        {CardKey::End, "card-cell-all-ascending"},  {CardKey::Up, "card-cell-9-ascending"},
        {CardKey::Down, "card-cell-all-ascending"}, {CardKey::Home, "card-cell-1-ascending"},
    };
    for (const Step& step : steps) {
        EXPECT_TRUE(screen.Key(step.key));
        EXPECT_EQ(View().focus, step.focus);
    }
    EXPECT_TRUE(screen.Key(CardKey::Space));
    EXPECT_EQ(View().check, CheckState::Open);
    ASSERT_TRUE(View().checkRequest);
    EXPECT_EQ(View().checkRequest->childName, u"たろう");
    EXPECT_EQ(View().checkRequest->cell, (CardCell{1, CheckOrder::Ascending}));
    // A key elsewhere is the front end's own (a button's Enter presses it).
    screen.Focused("card-export");
    // False hands the key back to the front end, which is free to act on it.
    EXPECT_FALSE(screen.Key(CardKey::Enter));
    // Enter in the name field adds, and is taken.
    screen.Focused("child-name");
    screen.NameTyped(u"はなこ");
    EXPECT_TRUE(screen.Key(CardKey::Enter));
    EXPECT_EQ(Names().size(), 2u);
}

TEST_F(CardScreenTest, RecordsOnlyShownOfferNoChange) {
    SeededRandom other(5);
    CardBook kept = AddChild({}, u"たろう", other, TestNow).Take();
    screen.Loaded(kept, Keeping::Damaged, u"/tmp/card.sqlite3");
    EXPECT_TRUE(View().records.shown);
    EXPECT_NE(View().records.text.find(u"/tmp/card.sqlite3"), std::u16string::npos);
    EXPECT_TRUE(View().freshEmpty.shown);
    EXPECT_FALSE(View().add.enabled);
    EXPECT_FALSE(View().cells[0].control.enabled);
    // The add is ignored because these records can only be looked at, so no write reaches the
    // store.
    Add(u"はなこ");
    EXPECT_EQ(store.writes, 0);
    screen.FreshEmptyTapped();
    EXPECT_EQ(View().question.asked, CardQuestion::FreshEmpty);
    // Saying yes raises this serial, which is how the front end learns that the new empty records
    // were asked for.
    const int fresh = View().freshEmptySerial;
    screen.Answered(true);
    EXPECT_GT(View().freshEmptySerial, fresh);

    screen.Loaded({}, Keeping::Damaged);
    EXPECT_EQ(View().page, CardPage::Unread); // not "nobody is there"
    EXPECT_FALSE(View().welcome.shown);
}

// Every way the records can be held, from a card that had a child: it shows, and what it says
// matches how they are held.
TEST_F(CardScreenTest, EveryKeepingDraws) {
    struct Case {
        Keeping keeping;
        bool canAdd;
        bool error;
    };
    // The cases share one screen. Each begins by adding a child, so the load that follows replaces
    // a card that was in use.
    for (const Case& held :
         {Case{Keeping::Kept, true, false}, Case{Keeping::Damaged, false, false},
          Case{Keeping::Newer, false, false}, Case{Keeping::NotWritable, false, false},
          Case{Keeping::NotOpened, false, true}}) {
        SCOPED_TRACE(int(held.keeping));
        Add(u"たろう");
        screen.Loaded({}, held.keeping);
        EXPECT_EQ(View().add.enabled, held.canAdd);
        EXPECT_EQ(View().messageIsError, held.error);
        // Loading also clears the message left by the add, so the line is empty unless the records
        // could not be opened.
        EXPECT_EQ(View().message.text.empty(), !held.error);
        // Puts the screen back into a state that can be changed; without it, the next case's add
        // would be ignored.
        screen.Loaded({}, Keeping::Kept);
    }
}

TEST_F(CardScreenTest, ThePractiseButtonOpensOnlyWithWeakFacts) {
    Add(u"たろう");
    EXPECT_FALSE(View().practise.enabled);
    // The check misses 7×8 alone. The tables count from 0, so that fact is found below at [6][7].
    SaveCheck({7, CheckOrder::Ascending}, 9'000, {8}, 1);
    screen.CheckClosed();
    EXPECT_TRUE(View().practise.enabled);
    EXPECT_TRUE(View().weak[6][7]);
    EXPECT_EQ(View().factNames[6][7], u"７×８　にがて");
    EXPECT_EQ(View().misses.tip, u"にがて：７×８");
    screen.PractiseTapped();
    ASSERT_TRUE(View().checkRequest);
    // A practice belongs to no cell of the card, so its request carries the facts to ask instead.
    EXPECT_FALSE(View().checkRequest->cell);
    EXPECT_EQ(View().checkRequest->practice, (std::vector<FactId>{{7, 8}}));
}

// The class: a child's number and reading, the class view, the class's files and collecting.

TEST_F(CardScreenTest, ANumberAndReadingAreKeptOrRefusedWithWhatWasTyped) {
    Add(u"たろう");
    // たろう takes number 3 so that a case below can collide with it. The field still shows his
    // number when the next child is added, but a number that was not typed anew is not given to
    // her.
    screen.NumberTyped(u"3");
    screen.PlaceTapped();
    Add(u"山田　花子");
    ASSERT_EQ(ChosenName(), u"山田　花子");
    struct Case {
        const char* name;
        std::u16string number, reading;
        std::optional<Refusal> refused;
        std::u16string shownNumber, shownReading; // in the list once kept
    };
    // The cases run on one child, each starting from what the last one kept. Her numbers 12 and 7
    // are both above たろう's 3, so she stays last in the list, and after the case that clears both
    // fields the refused cases leave her with neither.
    const Case cases[] = {
        {"ascii digits and hiragana", u"12", u"やまだ　はなこ", {}, u"１２", u"やまだ　はなこ"},
        {"wide digits and katakana, spaces dropped", u" ７ ", u"ヤマダ ", {}, u"７", u"ヤマダ"},
        {"nothing takes both away", u"", u"", {}, u"", u""},
        {"a hundred", u"100", u"", Refusal::NumberOutOfRange, u"", u""},
        {"nought", u"0", u"", Refusal::NumberOutOfRange, u"", u""},
        {"not a number", u"a1", u"", Refusal::NumberOutOfRange, u"", u""},
        {"another child's number", u"３", u"", Refusal::NumberTaken, u"", u""},
        {"a reading in kanji", u"5", u"山田", Refusal::ReadingNotKana, u"", u""},
        {"a reading in latin letters", u"", u"yamada", Refusal::ReadingNotKana, u"", u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int writes = store.writes;
        screen.NumberTyped(c.number);
        screen.ReadingTyped(c.reading);
        screen.PlaceTapped();
        const CardChildView& hanako = View().children.back(); // no number sorts after たろう's 3
        ASSERT_EQ(hanako.name, u"山田　花子");
        if (c.refused) {
            EXPECT_EQ(View().message.text, RefusalText(*c.refused));
            EXPECT_TRUE(View().messageIsError);
            // What was typed stays, to be mended.
            EXPECT_EQ(View().number.text, c.number);
            EXPECT_EQ(View().reading.text, c.reading);
            EXPECT_EQ(store.writes, writes);
        } else {
            // A kept number and reading go to the store together, as one write.
            EXPECT_EQ(store.writes, writes + 1);
            EXPECT_EQ(View().message.text, PlaceKeptMessage(u"山田　花子"));
            EXPECT_FALSE(View().messageIsError);
            EXPECT_EQ(View().focus, "child-place");
            EXPECT_EQ(View().number.text, c.shownNumber);
            EXPECT_EQ(View().reading.text, c.shownReading);
        }
        // The list shows what is kept, whatever was refused.
        const Child* kept = test_support::Named(screen.Book(), u"山田　花子");
        ASSERT_TRUE(kept);
        // The view shows the number in wide digits, and as empty text where the book holds
        // NoNumber.
        EXPECT_EQ(hanako.number, kept->number == NoNumber ? u"" : FullWidthNumber(kept->number));
        EXPECT_EQ(hanako.reading, kept->reading);
        if (!c.refused) {
            EXPECT_EQ(hanako.number, c.shownNumber);
            EXPECT_EQ(hanako.reading, c.shownReading);
        }
    }
    // Choosing another child shows that child's own; Enter in a field keeps them.
    screen.NumberTyped(u"8");
    screen.ChildChosen(0);
    EXPECT_EQ(ChosenName(), u"たろう");
    EXPECT_EQ(View().number.text, u"３");
    EXPECT_EQ(View().reading.text, u"");
    screen.Focused("child-reading");
    screen.ReadingTyped(u"たろう");
    EXPECT_TRUE(screen.Key(CardKey::Enter));
    EXPECT_EQ(test_support::Named(screen.Book(), u"たろう")->reading, u"たろう");
    EXPECT_EQ(View().message.text, PlaceKeptMessage(u"たろう"));
}

TEST_F(CardScreenTest, AChildIsAddedWithTheNumberAndReadingTypedInOneWrite) {
    screen.NumberTyped(u"4");
    screen.ReadingTyped(u"すずき");
    Add(u"鈴木");
    // The child, the number and the reading went to the store as one change, so no moment exists
    // when the child is kept without them.
    EXPECT_EQ(store.writes, 1);
    ASSERT_EQ(View().children.size(), 1u);
    EXPECT_EQ(View().children[0].number, u"４");
    EXPECT_EQ(View().children[0].reading, u"すずき");
    EXPECT_EQ(View().message.text, AddedMessage(u"鈴木"));
    EXPECT_EQ(View().number.text, u"４"); // the new child's, as kept

    // A number another child has refuses the child, so that none is added without it.
    screen.NumberTyped(u"４");
    Add(u"佐藤");
    EXPECT_EQ(store.writes, 1);
    EXPECT_EQ(View().message.text, RefusalText(Refusal::NumberTaken));
    EXPECT_EQ(View().children.size(), 1u);
    screen.NumberTyped(u"123");
    screen.AddTapped();
    EXPECT_EQ(View().message.text, RefusalText(Refusal::NumberOutOfRange));
    // Clearing the number leaves the latin reading as the one thing wrong. The name 佐藤 is still in
    // the field from the refused add.
    screen.NumberTyped(u"");
    screen.ReadingTyped(u"sato");
    screen.AddTapped();
    EXPECT_EQ(View().message.text, RefusalText(Refusal::ReadingNotKana));
    EXPECT_EQ(store.writes, 1);
}

TEST_F(CardScreenTest, TheListIsInTheClassesOrderAndChoosesThroughIt) {
    struct Entry {
        std::u16string name, number, reading;
    };
    // Kept by code point, 田中 before 相川 and 井上 first; listed by number, then reading.
    const Entry entries[] = {{u"田中", u"", u"たなか"},
                             {u"相川", u"", u"あいかわ"},
                             {u"井上", u"10", u"いのうえ"},
                             {u"佐藤", u"2", u""},
                             {u"鈴木", u"1", u"すずき"}};
    for (const Entry& entry : entries) {
        screen.NumberTyped(entry.number);
        screen.ReadingTyped(entry.reading);
        Add(entry.name);
    }
    // Numbers compare as numbers, so 2 comes before 10. The two without a number follow, and their
    // readings put あいかわ before たなか.
    const std::vector<std::u16string> listed{u"鈴木", u"佐藤", u"井上", u"相川", u"田中"};
    ASSERT_EQ(Names(), listed);
    EXPECT_EQ(View().children[2].number, u"１０");
    EXPECT_EQ(View().children[3].reading, u"あいかわ");
    // Counts down from the last position to 0; testing before the decrement keeps the unsigned
    // index from wrapping. The index is a place in the list and not in the book: 井上 is listed at 2
    // but kept first.
    for (std::size_t i = listed.size(); i-- > 0;) {
        SCOPED_TRACE(i);
        screen.ChildChosen(i);
        EXPECT_EQ(ChosenName(), listed[i]);
        EXPECT_TRUE(View().children[i].chosen);
        EXPECT_EQ(View().title.text.substr(0, listed[i].size()), listed[i]);
    }
    const int writes = store.writes;
    // One past the last child names nobody, so nothing is chosen and nothing is written.
    screen.ChildChosen(listed.size());
    EXPECT_EQ(store.writes, writes);
}

TEST_F(CardScreenTest, TheClassViewOpensSortsAndCloses) {
    screen.NumberTyped(u"2");
    Add(u"はなこ");
    screen.NumberTyped(u"1");
    Add(u"たろう");
    SaveCheck({2, CheckOrder::Ascending}, 8'000, {}, 1);
    screen.CheckClosed();
    EXPECT_FALSE(View().classShown);
    EXPECT_TRUE(View().classOpen.enabled);
    EXPECT_EQ(View().classOpen.text, CardWordText(CardWord::ClassOpen));

    screen.ClassTapped();
    EXPECT_TRUE(View().classShown);
    EXPECT_EQ(View().focus, "class-back");
    // The rows on show have to equal a view made afresh from the same book, which would catch a
    // view left over from before a change.
    EXPECT_EQ(screen.ClassView(), ViewClass(screen.Book(), ClassSort::Number, {}));
    ASSERT_EQ(screen.ClassView().rows.size(), 2u);
    EXPECT_EQ(screen.ClassView().rows[0].name, u"たろう");

    screen.ClassSorted(ClassSort::Name);
    EXPECT_EQ(screen.ClassView(), ViewClass(screen.Book(), ClassSort::Name, {}));
    EXPECT_EQ(screen.ClassView().rows[0].name, u"たろう");
    screen.ClassSorted(ClassSort::Stamps);
    EXPECT_EQ(screen.ClassView().sort, ClassSort::Stamps);
    EXPECT_EQ(screen.ClassView(), ViewClass(screen.Book(), ClassSort::Stamps, {}));

    // A change made while it shows is in it at once.
    screen.ClassNameEdited(u"２ねん　１くみ");
    EXPECT_EQ(screen.ClassView(), ViewClass(screen.Book(), ClassSort::Stamps, {}));
    EXPECT_EQ(screen.ClassView().className.text, u"２ねん　１くみ");
    // And another window's, as soon as it tells.
    SeededRandom other{99};
    // No write is awaited this time, so the other window's records are taken at once.
    screen.ChangedElsewhere(AddChild(screen.Book(), u"あきら", other, TestNow).Take());
    EXPECT_EQ(screen.ClassView(), ViewClass(screen.Book(), ClassSort::Stamps, {}));
    EXPECT_EQ(screen.ClassView().rows.size(), 3u);

    screen.ClassClosed();
    EXPECT_FALSE(View().classShown);
    EXPECT_EQ(View().focus, "card-class");
    // Opened again, it keeps its sort.
    screen.ClassTapped();
    EXPECT_EQ(screen.ClassView().sort, ClassSort::Stamps);
    // The first Escape closes the class view and is taken; the second finds nothing to close and
    // is handed back.
    EXPECT_TRUE(screen.Key(CardKey::Escape));
    EXPECT_FALSE(View().classShown);
    EXPECT_EQ(View().focus, "card-class");
    EXPECT_FALSE(screen.Key(CardKey::Escape));
}

TEST_F(CardScreenTest, ARowOpensItsChildsCard) {
    Add(u"たろう");
    Add(u"はなこ");
    // Chooses たろう, so that opening はなこ's row has to change the choice and therefore needs a write.
    screen.ChildChosen(0);
    ASSERT_EQ(ChosenName(), u"たろう");
    screen.ClassTapped();
    store.answerAtOnce = false;
    // A copy, because the index found in it is used again after the class view has been closed and
    // reopened.
    const std::vector<ClassRowView> rows = screen.ClassView().rows;
    const auto hanako =
        std::size_t(std::find_if(rows.begin(), rows.end(),
                                 [](const ClassRowView& row) { return row.name == u"はなこ"; }) -
                    rows.begin());
    ASSERT_LT(hanako, rows.size());
    screen.ClassRowTapped(hanako);
    // The class view closes without waiting for the store, but the other child is shown only once
    // the choice has been kept.
    EXPECT_FALSE(View().classShown);
    EXPECT_TRUE(View().busy);
    store.Answer();
    EXPECT_EQ(ChosenName(), u"はなこ");
    EXPECT_EQ(View().page, CardPage::Card);
    EXPECT_EQ(View().focus, "card-cell-1-ascending");

    // The chosen child's row shows the card without a write; a row past the end does nothing.
    store.answerAtOnce = true;
    screen.ClassTapped();
    const int writes = store.writes;
    screen.ClassRowTapped(hanako);
    EXPECT_FALSE(View().classShown);
    EXPECT_EQ(store.writes, writes);
    screen.ClassTapped();
    screen.ClassRowTapped(rows.size() + 1);
    EXPECT_TRUE(View().classShown);
}

TEST_F(CardScreenTest, TheClassNameIsKeptOrRefused) {
    Add(u"たろう");
    screen.ClassTapped();
    screen.ClassNameEdited(u"２ねん　１くみ");
    EXPECT_EQ(screen.Book().className, u"２ねん　１くみ");
    EXPECT_EQ(View().message.text, ClassNamedMessage(u"２ねん　１くみ"));
    EXPECT_EQ(View().message.text, u"クラスの　なまえを　「２ねん　１くみ」に　しました");
    const int writes = store.writes;
    // The wide space at the end is trimmed before comparing, so the name counts as unchanged.
    screen.ClassNameEdited(u"２ねん　１くみ　"); // the same name kept: nothing to write
    EXPECT_EQ(store.writes, writes);
    screen.ClassNameEdited(u"<b>２くみ</b>");
    EXPECT_EQ(View().message.text, RefusalText(Refusal::ClassNameBad));
    EXPECT_TRUE(View().messageIsError);
    EXPECT_EQ(screen.ClassView().className.text, u"２ねん　１くみ");
    // An empty class name is allowed and takes the name away, unlike an empty name for a child,
    // which is refused.
    screen.ClassNameEdited(u"");
    EXPECT_EQ(screen.Book().className, u"");
    EXPECT_EQ(View().message.text, u"クラスの　なまえを　けしました");
}

TEST_F(CardScreenTest, TheClassesFilesAreItsListAndItsSpreadsheets) {
    screen.NumberTyped(u"1");
    screen.ReadingTyped(u"たなか　はなこ");
    Add(u"田中　花子");
    Add(u"たろう");
    SaveCheck({3, CheckOrder::Ascending}, 8'000, {}, 1);
    screen.CheckClosed();
    screen.ClassTapped();

    screen.ClassExportTapped();
    // Without a class name the file gets the plain name. Once there is one, it is added with its
    // wide space left out.
    EXPECT_EQ(View().exporting.fileName, u"kuku-class.json");
    screen.ClassNameEdited(u"２ねん　１くみ");
    int serial = View().exporting.serial;
    screen.ClassExportTapped();
    EXPECT_GT(View().exporting.serial, serial);
    EXPECT_EQ(View().exporting.fileName, u"kuku-class-２ねん１くみ.json");
    EXPECT_EQ(View().exporting.bytes, ExportClassList(screen.Book()).Value());
    const Result<CardFileRead> list = ReadAnyCardFile(View().exporting.bytes);
    ASSERT_TRUE(list.Ok());
    ASSERT_TRUE(list.Value().classList);
    EXPECT_EQ(list.Value().classList->className, u"２ねん　１くみ");
    EXPECT_EQ(list.Value().records.children.size(), 2u);
    screen.Exported(u"kuku-class-２ねん１くみ.json");
    EXPECT_EQ(
        View().message.text,
        u"「kuku-class-２ねん１くみ.json」に　クラスの　めいぼ（こども　２にん）を　だしました");

    serial = View().exporting.serial;
    screen.ClassCsvTapped();
    EXPECT_GT(View().exporting.serial, serial);
    EXPECT_EQ(View().exporting.fileName, ClassCsvFileName(screen.Book()));
    EXPECT_EQ(View().exporting.bytes, ClassCsv(screen.Book()));
    screen.Exported(View().exporting.fileName);
    EXPECT_EQ(View().message.text, ClassCsvExportedMessage(ClassCsvFileName(screen.Book()), 2));
    // The bytes are let go once the front end says they were written.
    EXPECT_TRUE(View().exporting.bytes.empty());

    screen.ChecksCsvTapped();
    EXPECT_EQ(View().exporting.fileName, ChecksCsvFileName(screen.Book()));
    // The spreadsheet takes its times of day from the function it is given, so the test passes the
    // same clock the screen uses.
    EXPECT_EQ(View().exporting.bytes,
              ChecksCsv(screen.Book(), [this](std::int64_t ms) { return clock.MinuteOfDay(ms); }));
    screen.Exported(View().exporting.fileName);
    EXPECT_EQ(View().message.text, ChecksCsvExportedMessage(ChecksCsvFileName(screen.Book()), 1));
    screen.ChecksCsvTapped();
    screen.ExportNotWritten();
    EXPECT_TRUE(View().messageIsError);
    EXPECT_EQ(View().message.text, CardWordText(CardWord::NotWritten));
}

// Files as a class hands them in: the children's own device's files, one again, a broken one and
// one that would take the card past forty children.
class CollectingTest : public CardScreenTest {
protected:
    // The base fixture is already complete here, so せんせい can be added through the screen with the
    // store answering at once. The files are then made from separate books, as other devices would
    // make them.
    CollectingTest() {
        Add(u"せんせい");
        SeededRandom other(99);
        CardBook hanako = AddChild({}, u"はなこ", other, TestNow).Take();
        hanako = Record(hanako, Check({2, CheckOrder::Ascending}, 8'000, {}, 5)).Take();
        CardBook jiro = AddChild({}, u"じろう", other, TestNow).Take();
        CardBook many;
        for (int i = 0; i < MaxChildren; ++i)
            many = AddChild(many, std::u16string(u"こ").append(FullWidthNumber(i)), other, TestNow)
                       .Take();
        // The order matters to the last file: せんせい, はなこ and じろう make three children by then, and
        // forty more would make 43, three over the limit. はなこ's second file repeats the first, and
        // the fourth stops in the middle of its JSON.
        files = {File(u"はなこ.json", Export(hanako).Value()),
                 File(u"じろう.json", Export(jiro).Value()),
                 File(u"はなこ（２）.json", Export(hanako).Value()),
                 File(u"こわれた.json", "{\"format\":\"kuku-card\",\"version\":"),
                 File(u"クラス.json", Export(many).Value())};
    }
    static NamedFile File(std::u16string name, std::string bytes) {
        NamedFile file;
        file.name = std::move(name);
        file.bytes = std::move(bytes);
        return file;
    }
    std::vector<NamedFile> files;
};

TEST_F(CollectingTest, EveryFileIsReportedAndTheRecordsKeptInOneWrite) {
    // Worked out before the files are handed over, since it has to start from the same book the
    // screen will start from.
    const Collection expected = Collect(screen.Book(), files, TestNow);
    ASSERT_TRUE(expected.changed);
    store.answerAtOnce = false;
    const int writes = store.writes;
    screen.FilesChosen(files);
    // Five files cause a single write, so the store keeps what was taken from them together or not
    // at all.
    EXPECT_EQ(store.writes, writes + 1);
    EXPECT_TRUE(View().busy);
    EXPECT_FALSE(View().report.open); // not before the store kept them
    EXPECT_EQ(store.lastAfter.children, expected.book.children);
    store.Answer();
    EXPECT_EQ(store.writes, writes + 1);
    EXPECT_EQ(Names(), (std::vector<std::u16string>{u"じろう", u"せんせい", u"はなこ"}));

    const CardReportView& report = View().report;
    ASSERT_TRUE(report.open);
    EXPECT_EQ(report.heading.text, CardWordText(CardWord::ReportHeading));
    EXPECT_EQ(report.close.text, CardWordText(CardWord::ReportClose));
    EXPECT_EQ(report.summary, expected.summary);
    ASSERT_EQ(report.lines.size(), files.size());
    for (std::size_t i = 0; i < files.size(); ++i)
        EXPECT_EQ(report.lines[i], expected.files[i].line);
    // The repeated file is not a refusal, as it merely brings nothing new. The broken file and the
    // one with too many children are refused, and the others are still taken.
    EXPECT_EQ(report.refused, (std::vector<bool>{false, false, false, true, true}));
    EXPECT_NE(report.lines[4].find(u"３にん　こえます"), std::u16string::npos);
    EXPECT_EQ(View().message.text, expected.summary);
    EXPECT_TRUE(View().messageIsError); // some files were not taken: read out at once
    EXPECT_EQ(View().focus, "class-report-close");

    screen.ReportClosed();
    EXPECT_FALSE(View().report.open);
    EXPECT_EQ(View().focus, "card-import");
}

TEST_F(CollectingTest, NothingNewIsReportedWithoutAWrite) {
    // This first round takes はなこ in, so that the same file brings nothing new the second time.
    screen.FilesChosen(std::span(files).first(1));
    screen.ReportClosed();
    const int writes = store.writes;
    const int serial = View().report.serial;
    screen.ClassTapped();
    screen.FilesChosen(std::span(files).first(1));
    EXPECT_EQ(store.writes, writes);
    ASSERT_TRUE(View().report.open);
    // The serial rises for this report too, though no write went with it.
    EXPECT_GT(View().report.serial, serial);
    EXPECT_EQ(View().report.refused, std::vector<bool>{false});
    EXPECT_EQ(View().report.summary, u"ファイル　１こ：いれた　０こ、あたらしい　ものなし　１こ");
    EXPECT_EQ(View().message.text, View().report.summary);
    EXPECT_FALSE(View().messageIsError);
    // Started from the class view, the focus goes back there.
    screen.ReportClosed();
    EXPECT_EQ(View().focus, "class-import");
    EXPECT_TRUE(View().classShown);
}

TEST_F(CollectingTest, ACollectionFromAnotherThreadWaitsForTheWriteBeforeIt) {
    store.answerAtOnce = false;
    screen.NameTyped(u"あきら");
    screen.AddTapped();
    ASSERT_TRUE(View().busy);
    screen.ImportStarted();
    EXPECT_FALSE(View().import.enabled);
    // The collection is made from a book that does not yet show あきら, whose write is still awaited.
    // It must therefore be fitted to the newer records later and not simply replace them.
    screen.Collected(Collect(screen.Book(), std::span(files).first(2), TestNow));
    // One write added せんせい in the fixture and the other is あきら's; the collection has sent nothing
    // yet.
    EXPECT_EQ(store.writes, 2); // the add only
    store.Answer();             // the add kept, the collection's write goes
    EXPECT_EQ(store.writes, 3);
    EXPECT_FALSE(View().report.open);
    store.Answer();
    ASSERT_TRUE(View().report.open);
    // あきら is still there beside the collected children, so the collection was applied on top of
    // the add that went before it.
    EXPECT_EQ(Names(), (std::vector<std::u16string>{u"あきら", u"じろう", u"せんせい", u"はなこ"}));
    EXPECT_TRUE(View().import.enabled);

    // A store that cannot keep the collection says so, and nothing is reported as taken.
    screen.ReportClosed();
    SeededRandom other(5);
    const CardBook yuki = AddChild({}, u"ゆき", other, TestNow).Take();
    const std::vector<NamedFile> more{File(u"ゆき.json", Export(yuki).Value())};
    screen.FilesChosen(more);
    store.Answer(Refusal::RecordsNotSaved);
    EXPECT_FALSE(View().report.open);
    EXPECT_EQ(View().message.text, RefusalText(Refusal::RecordsNotSaved));
    // The refused collection leaves the four children as they were.
    EXPECT_EQ(Names().size(), 4u);
    // Nor later, under another import.
    screen.ImportBytes(more.front().bytes);
    store.Answer();
    EXPECT_FALSE(View().report.open);
    EXPECT_EQ(View().message.text, ImportedMessage(1, 0));
}

TEST_F(CollectingTest, AClassListAmongTheFilesSetsTheClassesNameAndTargets) {
    SeededRandom other(5);
    CardBook teacher = AddChild({}, u"ゆき", other, TestNow).Take();
    teacher = SetClassName(teacher, u"３くみ").Take();
    teacher = SetTargets(teacher, {90, 120, 150, 850}).Take();
    // Added before any span over the files is made, since growing the vector may move its elements
    // and leave an earlier span dangling.
    files.push_back(File(u"クラスの　めいぼ.json", ExportClassList(teacher).Value()));
    screen.FilesChosen(std::span(files).first(1));
    // The second choice of files comes while the first report is still open. The new report takes
    // its place, so there is one line below and not two.
    screen.FilesChosen(std::span(files).last(1));
    EXPECT_EQ(screen.Book().className, u"３くみ");
    EXPECT_EQ(View().targets[0].tenths, 90);
    EXPECT_EQ(Names(), (std::vector<std::u16string>{u"せんせい", u"はなこ", u"ゆき"}));
    EXPECT_EQ(View().report.lines.size(), 1u);
}

TEST_F(CollectingTest, EscapeClosesTheReportThenTheClassView) {
    screen.ClassTapped();
    screen.FilesChosen(files);
    ASSERT_TRUE(View().report.open);
    // One Escape closes one thing, the topmost first: the report goes and the class view under it
    // stays.
    EXPECT_TRUE(screen.Key(CardKey::Escape));
    EXPECT_FALSE(View().report.open);
    EXPECT_TRUE(View().classShown);
    EXPECT_EQ(View().focus, "class-import");
    EXPECT_TRUE(screen.Key(CardKey::Escape));
    EXPECT_FALSE(View().classShown);
    EXPECT_EQ(View().focus, "card-class");
}

// What only the desktop's window tests stated until now: the card with no child, the targets a
// new card starts with, and the list of checks of a cell that has none.

TEST_F(CardScreenTest, WithNoChildOnlyAddingIsOffered) {
    struct Case {
        const char* what;
        // A reference into the view, so the table is built anew for each round and not kept across
        // events.
        const CardControl& control;
        bool enabledWithNone;
        bool enabledWithOne;
    };
    // The practice button stays off with one child as well, because a child just added has no weak
    // facts to practise.
    const auto table = [this] {
        return std::vector<Case>{
            {"child-add", View().add, true, true},
            {"child-rename", View().rename, false, true},
            {"child-remove", View().remove, false, true},
            {"card-history-open", View().historyOpen, false, true},
            {"card-practise-misses", View().practise, false, false},
        };
    };
    // The controls as the table has them, and the cells shown (and usable) with a child only.
    const auto offered = [&](bool withOne) {
        for (const Case& c : table()) {
            SCOPED_TRACE(c.what);
            EXPECT_EQ(c.control.enabled, withOne ? c.enabledWithOne : c.enabledWithNone);
        }
        // The cells are in the view even without a child, but they are not shown.
        for (const CardCellView& cell : View().cells) {
            SCOPED_TRACE(cell.id);
            EXPECT_EQ(cell.control.shown, withOne);
            if (withOne) {
                EXPECT_TRUE(cell.control.enabled);
            }
        }
    };
    offered(false);
    Add(u"たろう");
    screen.NameTyped(u"じろう"); // a rename needs a new name typed
    offered(true);
}

TEST_F(CardScreenTest, ANewCardsTargets) {
    struct Case {
        std::string id;
        int tenths;
    };
    const Case cases[] = {{"card-target-ascending", 100},
                          {"card-target-descending", 120},
                          {"card-target-shuffled", 150},
                          {"card-target-all", 850}};
    // Checked before a child is added: the targets belong to the card and are there from the
    // start.
    ASSERT_EQ(View().targets.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].id);
        EXPECT_EQ(View().targets[i].id, cases[i].id);
        EXPECT_EQ(View().targets[i].tenths, cases[i].tenths);
    }
    Add(u"たろう");
    // Times under a minute are written in seconds, so 120 tenths reads 12.0. From a minute up they
    // have minutes too: 850 tenths is 85.0 seconds, written 1:25.0.
    EXPECT_EQ(Cell({7, CheckOrder::Descending}).control.tip,
              u"７のだん　さがり　めやす　１２.０びょう");
    EXPECT_EQ(Cell({AllRows, CheckOrder::Ascending}).control.tip,
              u"ぜんぶ　あがり　めやす　１:２５.０");
}

TEST_F(CardScreenTest, TheHistoryOfACellWithoutChecksSaysSo) {
    Add(u"たろう");
    SaveCheck({2, CheckOrder::Ascending}, 8'000, {}, 1);
    screen.CheckClosed();
    screen.HistoryTapped();
    ASSERT_TRUE(View().history.open);
    EXPECT_EQ(View().history.title, u"２のだん　あがり　の　きろく");
    EXPECT_EQ(View().history.entries.size(), 1u);
    const auto& choices = View().history.choices;
    // The distance from the start gives the position that HistoryChosen expects. A cell that was
    // not found would give the list's size, which the assertion below stops before it is used as
    // an index.
    const std::size_t down =
        std::size_t(std::find_if(choices.begin(), choices.end(),
                                 [](const CardHistoryChoice& choice) {
                                     return choice.id == "card-cell-2-descending";
                                 }) -
                    choices.begin());
    ASSERT_LT(down, choices.size());
    EXPECT_EQ(choices[down].text, u"２のだん　さがり");
    screen.HistoryChosen(down);
    EXPECT_EQ(View().history.title, u"２のだん　さがり　の　きろく");
    // The one check belongs to the ascending cell, so the list is empty here and the sentence for
    // an empty list stands in its place.
    EXPECT_TRUE(View().history.entries.empty());
    EXPECT_EQ(View().history.empty, u"まだ　きろくが　ありません");
}

} // namespace
} // namespace kuku::card
