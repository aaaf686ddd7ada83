/*
 * Turns taps, typed text, files and the store's answers into the view of the card's page. Handlers
 * change the members and end in Update, which builds the view afresh from them. A change to the
 * records goes through Write: it works out the resulting book, sets pending_ and hands both to the
 * store port, and Stored, called with the same ticket, puts the result into book_ and says what
 * happened. One write is under way at a time; a collection of files that arrives meanwhile waits
 * in collectedLater_. Apply makes a change on a book without touching the screen, so a refusal is
 * known before the store is asked.
 */
#include "card/card_screen.h"

#include "base/fact_table.h"
#include "base/full_width.h"
#include "card/card_file.h"
#include "card/card_texts.h"
#include "card/check_history.h"
#include "card/check_session.h"
#include "card/check_texts.h"
#include "card/child_order.h"
#include "card/class_csv.h"
#include "card/record_text.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>

namespace kuku::card {

// The order is a contract: row by row with three orders each, then ぜんぶ last, so a cell's index is
// (row - 1) * 3 + order. Row 2 descending is (2 - 1) * 3 + 1 = 4. The arrow keys reckon with these
// indexes and historyChoice_ holds one.
const std::array<CardCell, CellCount>& CardCells() {
    static const std::array<CardCell, CellCount> cells = [] {
        std::array<CardCell, CellCount> all{};
        std::size_t i = 0;
        for (int row = 1; row <= 9; ++row)
            for (const CheckOrder order :
                 {CheckOrder::Ascending, CheckOrder::Descending, CheckOrder::Shuffled})
                all[i++] = {row, order};
        // i is 27 here, after nine rows of three; ぜんぶ has the ascending order alone.
        all[i] = {AllRows, CheckOrder::Ascending};
        return all;
    }();
    return cells;
}

// The same text serves as the focus id, as marked_ and as the saving cell, so these can be
// compared as plain strings.
std::string CellId(CardCell cell) {
    const std::string row = cell.row == AllRows ? "all" : std::to_string(cell.row);
    return "card-cell-" + row + "-" + std::string(OrderName(cell.order));
}

// The inverse of CellId, found by building each cell's id and comparing. An id of anything else
// gives nullopt, which is how Key learns that the focus is not on a cell.
std::optional<CardCell> CellNamed(std::string_view id) {
    for (const CardCell cell : CardCells())
        if (CellId(cell) == id)
            return cell;
    return std::nullopt;
}

// The drawing is worked out once, around the centre (50, 50) with an outer radius of 46, and
// shared by reference from then on.
const StampDrawing& Stamp() {
    static const StampDrawing drawing = [] {
        StampDrawing stamp;
        constexpr double centre = 50;
        constexpr double radius = 46;
        constexpr int petals = 10;
        constexpr int steps = 120;
        constexpr double pi = std::numbers::pi;
        stamp.stroke = radius * 0.08;
        stamp.petalRadius = radius * 0.26;
        // Petal centres lie one petal radius inside the edge: 46 - 11.96 = 34.04, so each petal's
        // outer edge just reaches 46.
        const double ring = radius - stamp.petalRadius;
        for (int i = 0; i < petals; ++i) {
            const double angle = 2 * pi * i / petals;
            stamp.petals.push_back(
                {centre + std::cos(angle) * ring, centre + std::sin(angle) * ring});
        }
        const double inner = ring * 0.8;
        // Both ends are included, which gives 121 points for 120 steps.
        for (int step = 0; step <= steps; ++step) {
            const double turn = double(step) / steps;
            // The spiral starts at -90 degrees, at (50, 22.77), which is straight up where y grows
            // downwards, and makes 2.6 turns.
            const double angle = -pi / 2 + turn * 2.6 * 2 * pi;
            // The radius shrinks evenly from 27.23 to 15 percent of that, about 4.08, so the line
            // ends short of the centre.
            const double r = inner * (1 - turn * 0.85);
            stamp.spiral.push_back({centre + std::cos(angle) * r, centre + std::sin(angle) * r});
        }
        return stamp;
    }();
    return drawing;
}

namespace {

// Keeps the rule the screen rests on: a book with children has one of them chosen, and an empty
// book has none. A choice whose child is gone counts as no choice. The first child here is the
// first in the book, not in the sorted list.
void ChooseFirstIfNone(CardBook& book) {
    if ((!book.chosen || !FindChild(book, *book.chosen)) && !book.children.empty())
        book.chosen = book.children.front().id;
    if (book.children.empty())
        book.chosen.reset();
}

// Draws the id an AddChildChange carries, so that the change made again gives the same child.
class Replay final : public RandomSource {
public:
    // The high word is handed out first and the low one second, so the id comes back whole when it
    // is drawn in that order from a fresh Replay.
    explicit Replay(ChildId id)
        : words_{id.high, id.low} {}
    std::uint64_t Next() override { return words_[next_++ % 2]; }

private:
    std::array<std::uint64_t, 2> words_;
    std::size_t next_ = 0;
};

// The index follows the order of targetIds in Update. Anything from 3 up lands on ぜんぶ, so a caller
// must check the range itself, as TargetEdited does.
int& TargetAt(Targets& targets, std::size_t index) {
    switch (index) {
    case 0:
        return targets.ascendingTenths;
    case 1:
        return targets.descendingTenths;
    case 2:
        return targets.shuffledTenths;
    default:
        return targets.allRowsTenths;
    }
}

int CheckCount(const CardBook& book) {
    int checks = 0;
    for (const Child& child : book.children)
        checks += int(child.checks.size());
    return checks;
}

std::u16string Joined(std::initializer_list<std::u16string_view> parts) {
    std::u16string text;
    for (const std::u16string_view part : parts) {
        if (part.empty())
            continue;
        if (!text.empty())
            text += u"　";
        text += part;
    }
    return text;
}

// Text and accessible name start out the same; a caller then replaces one of them where they
// differ, as for an input field, whose text is what was typed while its name stays the label.
CardControl Labelled(CardWord word, bool enabled = true) {
    CardControl control;
    control.text = std::u16string(CardWordText(word));
    control.name = control.text;
    control.enabled = enabled;
    return control;
}

} // namespace

// Puts the settings that are kept beside the records onto a book just read. Each setting is judged
// by itself and falls back to its default when it is missing or refused, so a bad one costs
// neither the records nor the other settings. Whatever targets, class name and choice the records
// came with are dropped.
CardBook Kept(CardBook records, const KeptSettings& settings) {
    records.targets = Targets{};
    if (settings.targets) {
        // SetTargets is run on an empty book merely for its checks; the targets themselves are
        // copied when it agrees.
        if (const Result<CardBook> targeted = SetTargets(CardBook{}, *settings.targets);
            targeted.Ok())
            records.targets = *settings.targets;
    }
    records.className.clear();
    if (settings.className) {
        if (const Result<std::u16string> name = CheckClassName(*settings.className); name.Ok())
            records.className = name.Value();
    }
    records.chosen.reset();
    if (settings.chosen) {
        std::optional<ChildId> id = ParseChildId(Utf8Of(*settings.chosen));
        // A kept choice that does not parse as an id is turned into one by LegacyChildId; an empty
        // one means no choice.
        if (!id && !settings.chosen->empty())
            id = LegacyChildId(*settings.chosen);
        // An id is taken only if its child is in these records; otherwise the first child is
        // chosen below.
        if (id && FindChild(records, *id))
            records.chosen = id;
    }
    ChooseFirstIfNone(records);
    return records;
}

// Makes one change on a given book and returns the new book or the refusal; the given book stays
// as it was. The type of the change picks the branch, and the last branch is the merge, so a new
// kind of change needs a branch of its own before it.
Result<CardBook> Apply(const CardBook& book, const CardChange& change) {
    return std::visit(
        [&book](const auto& made) -> Result<CardBook> {
            using Made = std::decay_t<decltype(made)>;
            if constexpr (std::is_same_v<Made, AddChildChange>) {
                // made.id was drawn before the change was built, so the steps below can name the
                // new child by it.
                Replay random(made.id);
                Result<CardBook> added = AddChild(book, made.name, random, made.nowMs);
                if (!added.Ok())
                    return added;
                // A refused number or reading refuses the whole addition: the child exists in
                // `added` alone, which is then given up.
                if (made.number != NoNumber || !made.reading.empty()) {
                    added = SetChildPlace(added.Value(), made.id, made.number, made.reading,
                                          made.nowMs);
                    if (!added.Ok())
                        return added;
                }
                // The child just added is the one the adult goes on with.
                return Choose(added.Value(), made.id);
            } else if constexpr (std::is_same_v<Made, RenameChildChange>) {
                return RenameChild(book, made.child, made.name, made.nowMs);
            } else if constexpr (std::is_same_v<Made, RemoveChildChange>) {
                return RemoveChild(book, made.child);
            } else if constexpr (std::is_same_v<Made, ChooseChange>) {
                return Choose(book, made.child);
            } else if constexpr (std::is_same_v<Made, RecordChange>) {
                // Record is given no child and works on the chosen one, so the check's child must
                // be chosen first.
                Result<CardBook> chosen = Choose(book, made.child);
                if (!chosen.Ok())
                    return chosen;
                return Record(chosen.Value(), made.record);
            } else if constexpr (std::is_same_v<Made, RemoveCheckChange>) {
                return RemoveCheck(book, made.child, made.check);
            } else if constexpr (std::is_same_v<Made, TargetsChange>) {
                return SetTargets(book, made.targets);
            } else if constexpr (std::is_same_v<Made, PlaceChange>) {
                return SetChildPlace(book, made.child, made.number, made.reading, made.nowMs);
            } else if constexpr (std::is_same_v<Made, ClassNameChange>) {
                return SetClassName(book, made.name);
            } else {
                Result<CardBook> merged = Merge(book, made.incoming);
                if (!merged.Ok())
                    return merged;
                // A card with children always has one chosen: after an import, the first.
                CardBook next = std::move(merged).Take();
                // Set after the merge, so that the class list's name and targets win whatever the
                // merged book holds.
                if (made.classList) {
                    next.className = made.classList->className;
                    next.targets = made.classList->targets;
                }
                ChooseFirstIfNone(next);
                return next;
            }
        },
        change);
}

CardScreen::CardScreen(CardStorePort& store, const CardClock& clock, RandomSource& random,
                       CardLayout layout)
    : store_(store)
    , clock_(clock)
    , random_(random)
    , layout_(layout) {
    // Gives the page a complete view to show before any records have been loaded.
    Update();
}

// The pointer goes into book_ and is good until book_ is replaced. Write can do that before it
// returns, when the store answers at once, so nothing may be read through it after a Write.
const Child* CardScreen::Chosen() const {
    return book_.chosen ? FindChild(book_, *book_.chosen) : nullptr;
}

// Starts over with the records as read: work under way and results still awaited are dropped.
// tickets_ is not set back, so a late answer to a write sent before the load finds no pending
// write or one with another number, and Stored ignores it.
void CardScreen::Loaded(CardBook book, Keeping keeping, std::u16string place) {
    book_ = std::move(book);
    ChooseFirstIfNone(book_);
    keeping_ = keeping;
    place_ = std::move(place);
    pending_.reset();
    importing_ = false;
    reportAwaited_.reset();
    collectedLater_.reset();
    classStale_ = true;
    message_.clear();
    if (keeping_ == Keeping::NotOpened)
        Message(std::u16string(RefusalText(Refusal::RecordsNotOpened)), true);
    Update();
}

// Ignored while a write is under way, because its result was worked out from the present book_ and
// takes its place when the store accepts it.
void CardScreen::ChangedElsewhere(CardBook book) {
    if (pending_)
        return;
    book_ = std::move(book);
    ChooseFirstIfNone(book_);
    classStale_ = true;
    Update();
}

// Sends a change to the store, or says why it is refused. With a write already under way, or
// records that cannot be kept, it returns without a word, so handlers test both first when they
// have anything to prepare. book_ itself is left alone here; Stored replaces it.
void CardScreen::Write(CardChange change) {
    if (pending_ || keeping_ != Keeping::Kept)
        return;
    // Each write gets the next number, by which Stored tells its answer from that of an earlier
    // one.
    Pending pending{++tickets_, std::move(change), std::nullopt, std::nullopt};
    CardBook alone;
    if (const auto* recording = std::get_if<RecordChange>(&pending.change)) {
        // A check changes its child only: it is made on a book of that child alone.
        const Child* child = FindChild(book_, recording->child);
        if (!child) {
            check_ = CheckState::SaveFailed;
            checkRefusal_ = Refusal::NoSuchChild;
            Refused(Refusal::NoSuchChild);
            return;
        }
        // With one child in the book, recording copies that child's checks and not everybody's.
        // The targets and class name go along unchanged.
        alone = CardBook{{*child}, {}, child->id, book_.targets, book_.className};
        Result<CardBook> next = card::Record(alone, recording->record);
        if (!next.Ok()) {
            check_ = CheckState::SaveFailed;
            checkRefusal_ = next.Why();
            Refused(next.Why());
            return;
        }
        // The book held one child, so the front is that child with the new check. Update shows it
        // while the store works, and Stored puts it in the place of the old one.
        pending.nextChild = std::move(std::move(next).Take().children.front());
        pending.next =
            CardBook{{*pending.nextChild}, {}, child->id, book_.targets, book_.className};
    } else {
        Result<CardBook> next = Apply(book_, pending.change);
        if (!next.Ok()) {
            Refused(next.Why());
            return;
        }
        pending.next = std::move(next).Take();
    }
    // A collection counted what it adds file by file; a single import is counted here.
    if (std::holds_alternative<MergeChange>(pending.change) && !reportAwaited_) {
        // Counts by id against the present book. If it holds child A with two checks and the
        // merged book holds A with three and B with four, the import brought one child and five
        // checks.
        std::set<ChildId> children;
        std::set<CheckId> checks;
        for (const Child& child : book_.children) {
            children.insert(child.id);
            for (const CheckRecord& record : child.checks)
                checks.insert(record.id);
        }
        importedChildren_ = importedChecks_ = 0;
        // The merged book is counted, not the incoming file, so the numbers tell what the book
        // gains.
        for (const Child& child : pending.next->children) {
            importedChildren_ += children.count(child.id) == 0;
            for (const CheckRecord& record : child.checks)
                importedChecks_ += checks.count(record.id) == 0;
        }
    }
    const bool oneChild = pending.nextChild.has_value();
    pending_ = std::move(pending);
    // The references stay good through the call: Stored, if the store answers at once, drops
    // pending_ only after the store is done with them.
    const Pending& sent = *pending_;
    // For a recording, the books before and after hold that one child, while the whole book goes
    // along separately. `alone` is a local, so it too lives until the store's call returns.
    const CardWrite write{sent.ticket, book_, sent.change, oneChild ? alone : book_, *sent.next};
    // Comes before the store is called, so that the page already shows the change as being kept,
    // even if the answer takes a while.
    Update();
    store_.Write(write);
}

// Takes the store's answer to a write: nullopt in `refused` means kept. An answer with no write
// under way, or with another ticket, is ignored, so answering twice does no harm to the book.
void CardScreen::Stored(int ticket, std::optional<Refusal> refused,
                        std::optional<CardBook> records) {
    if (!pending_ || pending_->ticket != ticket)
        return;
    // Moved out and cleared before anything else, since Update shows pending_ as busy and
    // CollectLater waits for it to be empty.
    Pending done = std::move(*pending_);
    pending_.reset();
    classStale_ = true;
    if (refused) {
        // After a refusal book_ stays as it was, unless the store sends the records it holds; then
        // those are shown instead.
        if (records) {
            book_ = std::move(*records);
            ChooseFirstIfNone(book_);
        }
        // The check stays open with the reason, and Record accepts it again from this state.
        if (std::holds_alternative<RecordChange>(done.change)) {
            check_ = CheckState::SaveFailed;
            checkRefusal_ = *refused;
        }
        // A collection not kept has nothing to report but why.
        reportAwaited_.reset();
        Refused(*refused);
        // A collection that waited for this write gets its turn after a refusal too; otherwise it
        // would wait on with the import controls disabled.
        CollectLater();
        return;
    }
    // The store's own records come first. A recording must be tested before done.next, because its
    // next book holds a single child and would replace the whole class.
    if (records) {
        book_ = std::move(*records);
    } else if (done.nextChild) {
        for (Child& child : book_.children)
            if (child.id == done.nextChild->id)
                child = std::move(*done.nextChild);
    } else if (done.next) {
        book_ = std::move(*done.next);
    }
    ChooseFirstIfNone(book_);
    // Says what was done and moves the focus to where the adult goes on. This runs after book_ has
    // been replaced, so names looked up in it are the ones kept.
    std::visit(
        [this](const auto& made) {
            using Made = std::decay_t<decltype(made)>;
            if constexpr (std::is_same_v<Made, AddChildChange>) {
                name_.clear();
                Message(AddedMessage(made.name), false);
                Focus("child-name");
            } else if constexpr (std::is_same_v<Made, RenameChildChange>) {
                name_.clear();
                const Child* child = FindChild(book_, made.child);
                Message(RenamedMessage(child ? child->name : made.name), false);
                Focus("child-rename");
            } else if constexpr (std::is_same_v<Made, RemoveChildChange>) {
                // The child is no longer in the book, so the name comes from what Answered put
                // aside before the write.
                Message(RemovedMessage(removedName_), false);
                Focus(book_.children.empty() ? "child-name" : "child-list");
            } else if constexpr (std::is_same_v<Made, ChooseChange>) {
                message_.clear();
            } else if constexpr (std::is_same_v<Made, RecordChange>) {
                check_ = CheckState::Saved;
                Message(CheckSavedMessage(made.record), false);
                if (made.record.mode != CheckMode::Practice) {
                    // The cell stays marked after the check is closed, and CheckClosed brings the
                    // focus back to it. Practice belongs to no cell and returns to its button
                    // instead.
                    marked_ = CellId(made.record.cell);
                    Focus(*marked_);
                } else {
                    Focus("card-practise-misses");
                }
            } else if constexpr (std::is_same_v<Made, RemoveCheckChange>) {
                Message(CheckRemovedMessage(), false);
                // The button that was tapped may have gone with its check, so the focus goes to a
                // control that remains.
                Focus(historyOpen_ ? "card-history-cell" : "card-history-open");
            } else if constexpr (std::is_same_v<Made, TargetsChange>) {
                Message(TargetsSavedMessage(), false);
            } else if constexpr (std::is_same_v<Made, PlaceChange>) {
                number_.reset();
                reading_.reset();
                const Child* child = FindChild(book_, made.child);
                Message(PlaceKeptMessage(child ? child->name : u""), false);
                Focus("child-place");
            } else if constexpr (std::is_same_v<Made, ClassNameChange>) {
                Message(ClassNamedMessage(book_.className), false);
            } else if constexpr (std::is_same_v<Made, MergeChange>) {
                // A collection has its report waiting; a single file gets a message with the
                // counts Write made.
                if (reportAwaited_) {
                    Report report = std::move(*reportAwaited_);
                    reportAwaited_.reset();
                    OpenReport(std::move(report));
                } else {
                    Message(ImportedMessage(importedChildren_, importedChecks_), false);
                }
            } else {
                // The condition depends on Made, so it fails only when this branch is built for a
                // real type: a new change without a message does not compile.
                static_assert(sizeof(Made) == 0, "a change without its message");
            }
        },
        done.change);
    Update();
    // Comes last because it may start the next write, and that write's state must be the one left
    // in the view.
    CollectLater();
}

void CardScreen::Refused(Refusal refusal) {
    Message(std::u16string(RefusalText(refusal)), true);
    Update();
}

// The serial grows even when the text is the same, so the same refusal twice in a row can still be
// announced twice. Update is left to the caller.
void CardScreen::Message(std::u16string text, bool error) {
    message_ = std::move(text);
    messageIsError_ = error;
    ++messageSerial_;
}

void CardScreen::Say(std::u16string text, bool error) {
    Message(std::move(text), error);
    Update();
}

// Asks the page to move the focus. The growing serial marks a new request even for the same id,
// which CheckClosed uses to ask again for the present one.
void CardScreen::Focus(std::string id) {
    focus_ = std::move(id);
    ++focusSerial_;
}

// Opens a check of the given cell, or a practice of missed facts when there is none. The check
// runs elsewhere on checkRequest_ and comes back through Record and CheckClosed.
void CardScreen::OpenCheck(std::optional<CardCell> cell) {
    if (keeping_ != Keeping::Kept)
        return;
    if (check_ != CheckState::Closed) {
        ++checkSerial_; // the check already open comes to the front
        Update();
        return;
    }
    const Child* chosen = Chosen();
    if (!chosen) {
        Refused(Refusal::NoChildChosen);
        return;
    }
    // The child and the targets are fixed at this moment: the result goes to the child the check
    // was opened for, whoever is chosen by then.
    CheckRequest request{chosen->id, chosen->name, cell, {}, book_.targets};
    if (!cell)
        request.practice = PracticeFacts(*chosen);
    checkRequest_ = std::move(request);
    check_ = CheckState::Open;
    ++checkSerial_;
    marked_.reset();
    Update();
}

void CardScreen::CellTapped(CardCell cell) {
    if (IsCardCell(cell)) {
        // The focus is set first, so that a check closed without being saved returns to this cell.
        Focus(CellId(cell));
        OpenCheck(cell);
    }
}

void CardScreen::PractiseTapped() {
    const Child* chosen = Chosen();
    // The same condition enables the button in Update; it is tested again because a practice
    // without weak facts would have nothing to ask.
    if (chosen && Misses(*chosen).weakCount > 0)
        OpenCheck(std::nullopt);
}

// Accepts a result from an open check, or again after a failed save. While one is being saved or
// is already saved, further calls are ignored, so a check is not sent twice.
void CardScreen::Record(const CheckRecord& record) {
    if ((check_ != CheckState::Open && check_ != CheckState::SaveFailed) || !checkRequest_)
        return;
    // Set before Write, which may already have turned it into SaveFailed or Saved by the time it
    // returns.
    check_ = CheckState::Saving;
    checkRefusal_.reset();
    Write(RecordChange{checkRequest_->child, record});
}

void CardScreen::CheckClosed() {
    // A check cannot be closed while the store has it, so that a refusal still finds it open and
    // can be shown there.
    if (check_ == CheckState::Saving)
        return;
    const bool saved = check_ == CheckState::Saved;
    check_ = CheckState::Closed;
    checkRequest_.reset();
    // Back on the card with the cell just checked, never on a control that leaves it.
    if (saved && marked_)
        Focus(*marked_);
    else if (!focus_.empty())
        Focus(focus_);
    Update();
}

void CardScreen::ChildChosen(std::size_t index) {
    // The index is the list's, as shown.
    const std::vector<std::size_t> order = ListOrder(book_);
    // The list is sorted, so the index goes through `order`: with {2, 0, 1}, tapping the first
    // line means children[2]. An index past the end or the child already chosen does nothing.
    if (index >= order.size() || book_.children[order[index]].id == book_.chosen)
        return;
    marked_.reset();
    const ChildId id = book_.children[order[index]].id;
    // Records kept only to look at are looked through child by child; the choice is not kept.
    if (keeping_ != Keeping::Kept) {
        book_.chosen = id;
        Update();
        return;
    }
    Write(ChooseChange{id});
}

void CardScreen::NameTyped(std::u16string_view text) {
    name_ = std::u16string(text);
    Update();
}

// The guard stands first so that an ignored tap draws no random id.
void CardScreen::AddTapped() {
    if (pending_ || keeping_ != Keeping::Kept)
        return;
    // What is typed in the number and reading fields and not yet kept goes with the new child.
    const Result<int> number = CheckNumber(number_.value_or(u""));
    // The fields' own typed text is used and not NumberText, which falls back to the chosen
    // child's number and would pass it on to the new child.
    if (!number.Ok()) {
        Refused(number.Why());
        return;
    }
    // The id and the time are drawn here and travel inside the change, so Apply itself depends on
    // neither clock nor chance. The name goes as typed and is judged by AddChild.
    Write(AddChildChange{name_, NewChildId(random_), clock_.NowMs(), number.Value(),
                         reading_.value_or(u"")});
}

// Typed text wins over the kept number even when it is empty, so an adult can clear the field
// without the old number springing back. nullopt means nothing has been typed.
std::u16string CardScreen::NumberText() const {
    if (number_)
        return *number_;
    const Child* chosen = Chosen();
    return chosen && chosen->number != NoNumber ? FullWidthNumber(chosen->number)
                                                : std::u16string();
}

// Follows the same rule as NumberText.
std::u16string CardScreen::ReadingText() const {
    if (reading_)
        return *reading_;
    const Child* chosen = Chosen();
    return chosen ? chosen->reading : std::u16string();
}

void CardScreen::NumberTyped(std::u16string_view text) {
    number_ = std::u16string(text);
    // Remembers whose field was typed in; Update drops the typed text once another child is
    // chosen, so it cannot end up with the wrong one.
    typedFor_ = book_.chosen;
    Update();
}

void CardScreen::ReadingTyped(std::u16string_view text) {
    reading_ = std::u16string(text);
    typedFor_ = book_.chosen;
    Update();
}

void CardScreen::PlaceTapped() {
    const Child* chosen = Chosen();
    if (!chosen || pending_ || keeping_ != Keeping::Kept)
        return;
    const Result<int> number = CheckNumber(NumberText());
    if (!number.Ok()) {
        Refused(number.Why());
        return;
    }
    // Both fields are always sent, the untouched one with its kept value, so changing the number
    // does not lose the reading.
    Write(PlaceChange{chosen->id, number.Value(), ReadingText(), clock_.NowMs()});
}

void CardScreen::RenameTapped() {
    const Child* chosen = Chosen();
    if (!chosen || pending_ || keeping_ != Keeping::Kept)
        return;
    // A name that cannot be one is refused before anything is asked.
    const Result<std::u16string> name = CheckName(name_);
    if (!name.Ok()) {
        Refused(name.Why());
        return;
    }
    // Another child with the name is a refusal, but the chosen child's own name passes. The name
    // is compared as CheckName returns it, not as typed.
    for (const Child& child : book_.children) {
        if (child.name == name.Value() && child.id != chosen->id) {
            Refused(Refusal::NameTaken);
            return;
        }
    }
    // The checked name is put aside, so the question and the write use the same one even if the
    // field is edited meanwhile.
    renameTo_ = name.Value();
    asked_ = CardQuestion::RenameChild;
    // The focus starts on the answer that changes nothing, here and in the other questions.
    Focus("card-question-no");
    Update();
}

void CardScreen::RemoveTapped() {
    if (!Chosen() || pending_ || keeping_ != Keeping::Kept)
        return;
    asked_ = CardQuestion::RemoveChild;
    Focus("card-question-no");
    Update();
}

void CardScreen::FreshEmptyTapped() {
    if (keeping_ != Keeping::Damaged)
        return;
    asked_ = CardQuestion::FreshEmpty;
    Focus("card-question-no");
    Update();
}

void CardScreen::RemoveCheckTapped(std::size_t index) {
    const std::vector<CheckRecord> list = HistoryList();
    if (index >= list.size() || pending_ || keeping_ != Keeping::Kept)
        return;
    // The check is remembered by id, since its index may mean another check by the time the answer
    // comes. The line is kept as text for the question.
    removing_ = list[index].id;
    removingLine_ = HistoryLine(list[index], clock_.MinuteOfDay(list[index].recordedAtMs));
    removingIndex_ = index;
    asked_ = CardQuestion::RemoveCheck;
    Focus("card-question-no");
    Update();
}

// Carries out or drops the question last asked. Without one it does nothing but refresh the view.
void CardScreen::Answered(bool yes) {
    const CardQuestion asked = asked_;
    // Cleared before any write, so that the view Write builds no longer shows the question.
    asked_ = CardQuestion::None;
    const Child* chosen = Chosen();
    switch (asked) {
    case CardQuestion::None:
        Update();
        return;
    case CardQuestion::RenameChild:
        // Every branch sets the focus before it writes, because Stored may run inside Write and
        // its own choice of focus must be the later one.
        Focus("child-rename");
        if (yes && chosen)
            Write(RenameChildChange{chosen->id, renameTo_, clock_.NowMs()});
        break;
    case CardQuestion::RemoveChild:
        Focus("child-remove");
        if (yes && chosen) {
            removedName_ = chosen->name;
            Write(RemoveChildChange{chosen->id});
        }
        break;
    case CardQuestion::RemoveCheck:
        // The buttons count from 1, as Update numbers them: index 0 is card-remove-check-1.
        Focus("card-remove-check-" + std::to_string(removingIndex_ + 1));
        if (yes && chosen && removing_)
            Write(RemoveCheckChange{chosen->id, *removing_});
        break;
    case CardQuestion::FreshEmpty:
        Focus("card-fresh-empty");
        // Nothing is emptied here; the growing number in the view is the request to start afresh.
        if (yes)
            ++freshSerial_;
        break;
    }
    Update();
}

void CardScreen::TargetEdited(std::size_t index, int tenths) {
    if (index >= 4)
        return;
    Targets targets = book_.targets;
    // The edit is made on a copy, and an unchanged value ends here without a write.
    TargetAt(targets, index) = tenths;
    if (targets == book_.targets)
        return;
    Write(TargetsChange{targets});
    Update(); // a refused target shows the kept one again
}

void CardScreen::ExportAllToggled(bool on) {
    exportAll_ = on;
    Update();
}

// Neither keeping_ nor pending_ is tested, so records that can only be looked at can still be
// exported.
void CardScreen::ExportTapped() {
    if (book_.children.empty())
        return;
    const Child* chosen = Chosen();
    const bool everyone = exportAll_ || !chosen;
    const Result<std::string> file =
        card::Export(book_, everyone ? std::nullopt : std::optional<ChildId>(chosen->id));
    if (!file.Ok()) {
        Refused(file.Why());
        return;
    }
    // The counts are taken with the file, because the message comes later, in Exported, when the
    // book may have changed.
    exportChildren_ = everyone ? int(book_.children.size()) : 1;
    exportChecks_ = everyone ? CheckCount(book_) : int(chosen->checks.size());
    StartExport(
        ExportKind::Card,
        ExportFileName(everyone ? std::nullopt : std::optional<std::u16string_view>(chosen->name)),
        file.Value());
}

void CardScreen::StartExport(ExportKind kind, std::u16string fileName, std::string bytes) {
    exportKind_ = kind;
    // The serial tells the page that there is a new file to write, even under the same name.
    ++exporting_.serial;
    exporting_.fileName = std::move(fileName);
    exporting_.bytes = std::move(bytes);
    Update();
}

void CardScreen::Exported(std::u16string_view fileName) {
    // The bytes are let go once they are written: Update copies exporting_ into every view, and a
    // file can be as large as MaxFileBytes.
    exporting_.bytes.clear();
    switch (exportKind_) {
    case ExportKind::Card:
        Message(ExportedMessage(fileName, exportChildren_, exportChecks_), false);
        break;
    case ExportKind::ClassList:
        Message(ClassListExportedMessage(fileName, exportChildren_), false);
        break;
    case ExportKind::ClassCsv:
        Message(ClassCsvExportedMessage(fileName, exportChildren_), false);
        break;
    case ExportKind::ChecksCsv:
        Message(ChecksCsvExportedMessage(fileName, exportChecks_), false);
        break;
    }
    Update();
}

void CardScreen::ExportNotWritten() {
    exporting_.bytes.clear();
    Message(std::u16string(CardWordText(CardWord::NotWritten)), true);
    Update();
}

// Lets a file be refused by its size before it is read into memory. Exactly 67,108,864 bytes still
// pass.
bool CardScreen::ImportSize(std::uint64_t bytes) {
    if (bytes <= MaxFileBytes)
        return true;
    Refused(Refusal::FileTooLarge);
    return false;
}

// Works from its arguments alone and changes nothing on the screen; the result goes to ImportRead.
// The size is tested here as well, for bytes that did not pass through ImportSize.
Result<CardFileRead> CardScreen::ReadImport(std::string_view bytes, std::int64_t nowMs) {
    if (bytes.size() > MaxFileBytes)
        return Refusal::FileTooLarge;
    return ReadImportFile(bytes, nowMs);
}

void CardScreen::ImportBytes(std::string_view bytes) {
    if (!ImportSize(bytes.size()))
        return;
    ImportRead(ReadImport(bytes, clock_.NowMs()));
}

void CardScreen::ImportStarted() {
    // Keeps the import controls disabled until the result arrives, by whichever way it comes.
    importing_ = true;
    // Remembers the button the import began from, so that closing the report returns there.
    importFrom_ = classShown_ ? "class-import" : "card-import";
    Update();
}

void CardScreen::ImportRead(const Result<CardFileRead>& read) {
    importing_ = false;
    Focus("card-import");
    if (!read.Ok()) {
        Refused(read.Why());
        return;
    }
    // A class list brings its name and targets, whatever they are.
    Write(MergeChange{read.Value().records, read.Value().classList});
    // Shows that importing is over even when Write returned without doing anything.
    Update();
}

void CardScreen::ImportNotRead() {
    importing_ = false;
    Message(std::u16string(CardWordText(CardWord::NotRead)), true);
    Update();
}

// Reads historyChoice_ as an index into CardCells, with CellCount itself meaning practice and
// anything larger an empty list. Update and RemoveCheckTapped both use it, so an entry's index
// means the same check in both.
std::vector<CheckRecord> CardScreen::HistoryList() const {
    const Child* chosen = Chosen();
    if (!chosen || historyChoice_ > CellCount)
        return {};
    return card::History(*chosen, historyChoice_ < CellCount
                                      ? std::optional<CardCell>(CardCells()[historyChoice_])
                                      : std::nullopt);
}

void CardScreen::HistoryTapped() {
    const Child* chosen = Chosen();
    if (!chosen)
        return;
    // The list opens at the cell of the newest check.
    historyChoice_ = 0;
    if (!chosen->checks.empty()) {
        // The last check is the newest, as a child's checks are kept oldest first.
        const CheckRecord& newest = chosen->checks.back();
        // Practice is assumed until a cell is found. A newest check of row 7 descending gives (7 -
        // 1) * 3 + 1 = 19.
        historyChoice_ = CellCount;
        if (newest.mode != CheckMode::Practice)
            for (std::size_t i = 0; i < CellCount; ++i)
                if (CardCells()[i] == newest.cell)
                    historyChoice_ = i;
    }
    historyOpen_ = true;
    Focus("card-history-cell");
    Update();
}

void CardScreen::HistoryChosen(std::size_t choice) {
    // CellCount itself is allowed: it is the practice entry after all the cells.
    if (choice > CellCount)
        return;
    historyChoice_ = choice;
    Update();
}

void CardScreen::HistoryClosed() {
    if (!historyOpen_)
        return;
    historyOpen_ = false;
    Focus("card-history-open");
    Update();
}

// Kept apart from the main view and filled by Update while the class page is shown, so it is empty
// otherwise.
const ClassScreenView& CardScreen::ClassView() const {
    return classView_;
}

void CardScreen::ClassTapped() {
    if (classShown_ || keeping_ == Keeping::NotOpened)
        return;
    classShown_ = true;
    classStale_ = true;
    Focus("class-back");
    Update();
}

void CardScreen::ClassClosed() {
    if (!classShown_)
        return;
    classShown_ = false;
    // The rows of the whole class are let go; ClassTapped marks the view stale, so they are built
    // again.
    classView_ = {};
    Focus("card-class");
    Update();
}

void CardScreen::ClassSorted(ClassSort sort) {
    if (!classShown_ || sort == classSort_)
        return;
    classSort_ = sort;
    classStale_ = true;
    Update();
}

void CardScreen::ClassRowTapped(std::size_t row) {
    if (!classShown_ || pending_ || row >= classView_.rows.size())
        return;
    // The row is resolved by the id it shows, not by its place, since the book may have changed
    // since the rows were built. A child no longer there is ignored.
    const std::optional<ChildId> id = ParseChildId(classView_.rows[row].childId);
    if (!id || !FindChild(book_, *id))
        return;
    classShown_ = false;
    classView_ = {};
    // On the card, where its keys start: its first cell.
    Focus(CellId(CardCells().front()));
    if (*id != book_.chosen) {
        marked_.reset();
        if (keeping_ != Keeping::Kept) {
            // Records that cannot be written are still looked through child by child, so the
            // choice is made in memory alone.
            book_.chosen = id;
        } else {
            Write(ChooseChange{*id});
            // No Update is needed: the conditions that would make Write return silently were ruled
            // out above, and otherwise it refreshes the view itself.
            return;
        }
    }
    Update();
}

void CardScreen::ClassNameEdited(std::u16string_view name) {
    if (pending_ || keeping_ != Keeping::Kept)
        return;
    const Result<std::u16string> kept = CheckClassName(name);
    // Compared after CheckClassName, so a name that comes out the same is not written; Update then
    // puts the kept one back in the field.
    if (kept.Ok() && kept.Value() == book_.className) {
        Update();
        return;
    }
    Write(ClassNameChange{std::u16string(name)});
    Update(); // a refused name shows the kept one again
}

void CardScreen::ClassExportTapped() {
    if (book_.children.empty())
        return;
    const Result<std::string> file = ExportClassList(book_);
    if (!file.Ok()) {
        Refused(file.Why());
        return;
    }
    exportChildren_ = int(book_.children.size());
    // A class list carries no checks.
    exportChecks_ = 0;
    StartExport(ExportKind::ClassList, ClassListFileName(book_.className), file.Value());
}

void CardScreen::ClassCsvTapped() {
    if (book_.children.empty())
        return;
    exportChildren_ = int(book_.children.size());
    exportChecks_ = CheckCount(book_);
    StartExport(ExportKind::ClassCsv, ClassCsvFileName(book_), ClassCsv(book_));
}

void CardScreen::ChecksCsvTapped() {
    if (book_.children.empty())
        return;
    exportChildren_ = int(book_.children.size());
    exportChecks_ = CheckCount(book_);
    // The clock goes along as a function, so the table's times of day agree with the ones in the
    // history.
    StartExport(ExportKind::ChecksCsv, ChecksCsvFileName(book_),
                ChecksCsv(book_, [this](std::int64_t utcMs) { return clock_.MinuteOfDay(utcMs); }));
}

void CardScreen::FilesChosen(std::span<const NamedFile> files) {
    if (keeping_ != Keeping::Kept || files.empty())
        return;
    importFrom_ = classShown_ ? "class-import" : "card-import";
    Collected(Collect(book_, files, clock_.NowMs()));
}

// Takes the outcome of several files at once: it waits if a write is under way, opens the report
// directly if nothing is new, and otherwise writes first and leaves the report to Stored.
void CardScreen::Collected(Collection collection) {
    if (pending_ && keeping_ == Keeping::Kept) {
        collectedLater_ = std::move(collection);
        // Set again so that no further import can begin while this one waits.
        importing_ = true;
        Update();
        return;
    }
    importing_ = false;
    if (keeping_ != Keeping::Kept) {
        Update();
        return;
    }
    // A collection can arrive without ImportStarted, for example when an earlier report has
    // cleared the origin.
    if (importFrom_.empty())
        importFrom_ = classShown_ ? "class-import" : "card-import";
    Report report;
    report.summary = std::move(collection.summary);
    for (FileReport& file : collection.files) {
        // A file that brought nothing new is not a failure; every other outcome except Added marks
        // its line and turns the report's message into an error.
        const bool refused =
            file.outcome != FileOutcome::Added && file.outcome != FileOutcome::NothingNew;
        report.lines.push_back(std::move(file.line));
        report.refused.push_back(refused);
        report.anyRefused = report.anyRefused || refused;
    }
    if (!collection.changed) {
        OpenReport(std::move(report));
        Update();
        return;
    }
    // Every file's records in one write; the report opens once they are kept.
    reportAwaited_ = std::move(report);
    // Apply merges the collected book into book_ as it is now and does not simply put it in its
    // place, so a write finished while the collection waited is taken into account. reportAwaited_
    // must be set by now: Write skips its own count because of it, and Stored may ask for it
    // before Write returns.
    Write(MergeChange{std::move(collection.book), std::move(collection.classList)});
    // With no write pending, either the change was refused or the store has already answered. In
    // the second case Stored has taken the report and the reset does nothing.
    if (!pending_)
        reportAwaited_.reset(); // refused before the store: said
    Update();
}

void CardScreen::CollectLater() {
    if (!collectedLater_ || pending_)
        return;
    // Moved out and cleared first, since Collected may put a collection back into the same member.
    Collection collection = std::move(*collectedLater_);
    collectedLater_.reset();
    Collected(std::move(collection));
}

void CardScreen::OpenReport(Report report) {
    // The summary is copied into the message before the report is moved away on the next line.
    Message(report.summary, report.anyRefused);
    report_ = std::move(report);
    reportOpen_ = true;
    ++reportSerial_;
    Focus("class-report-close");
}

void CardScreen::ReportClosed() {
    if (!reportOpen_)
        return;
    reportOpen_ = false;
    report_ = {};
    // Used before it is cleared, so that the next collection starts without an old origin.
    Focus(importFrom_.empty() ? "card-import" : importFrom_);
    importFrom_.clear();
    Update();
}

// Notes where the page's focus has gone. The serial stays as it is, so this is not taken for a
// request to move it, and the one field is set directly without building a whole view.
void CardScreen::Focused(std::string_view id) {
    focus_ = std::string(id);
    view_.focus = focus_;
}

// Returns whether the key was used. The innermost thing open comes first: a question, then the
// report, the history and the class page, and only then the focused control.
bool CardScreen::Key(CardKey key) {
    if (asked_ != CardQuestion::None) {
        if (key == CardKey::Escape) {
            Answered(false);
            return true;
        }
        // While a question is open, other keys are left to it, so that a cell behind it does not
        // react.
        return false;
    }
    if (key == CardKey::Escape) {
        // One press closes one layer, so Escape goes back step by step.
        if (reportOpen_) {
            ReportClosed();
            return true;
        }
        if (historyOpen_) {
            HistoryClosed();
            return true;
        }
        if (classShown_) {
            ClassClosed();
            return true;
        }
    }
    if (focus_ == "child-name" && key == CardKey::Enter) {
        AddTapped();
        return true;
    }
    if ((focus_ == "child-number" || focus_ == "child-reading") && key == CardKey::Enter &&
        Chosen()) {
        PlaceTapped();
        return true;
    }
    const std::optional<CardCell> cell = CellNamed(focus_);
    if (!cell)
        return false;
    // The position in CardCells is all the arrows need: three to a row, with ぜんぶ alone at the end,
    // at 27.
    const auto at =
        std::size_t(std::find(CardCells().begin(), CardCells().end(), *cell) - CardCells().begin());
    std::size_t to = at;
    switch (key) {
    case CardKey::Enter:
    case CardKey::Space:
        OpenCheck(*cell);
        return true;
    case CardKey::Left:
        // At an edge the focus stays put and does not wrap into the next row. From 4, Left gives 3
        // and Right gives 5; from 3, Left stays.
        to = at % 3 == 0 || at == CellCount - 1 ? at : at - 1;
        break;
    case CardKey::Right:
        to = at % 3 == 2 || at == CellCount - 1 ? at : at + 1;
        break;
    case CardKey::Up:
        // From ぜんぶ, Up goes to 24, the first cell of row 9; from row 1 it stays.
        to = at == CellCount - 1 ? CellCount - 4 : at >= 3 ? at - 3 : at;
        break;
    case CardKey::Down:
        // All three cells of row 9 lead down to ぜんぶ: from 25, 25 + 3 = 28 is past 27 and becomes
        // 27.
        to = at == CellCount - 1 ? at : at + 3 >= CellCount - 1 ? CellCount - 1 : at + 3;
        break;
    case CardKey::Home:
        to = 0;
        break;
    case CardKey::End:
        to = CellCount - 1;
        break;
    case CardKey::Escape:
    case CardKey::Other:
        return false;
    }
    if (to != at) {
        Focus(CellId(CardCells()[to]));
        Update();
    }
    // An arrow at the edge counts as used too, so it does not fall through to the page.
    return true;
}

// Builds the view entirely from the members and swaps it in at the end, so it may be called as
// often as wanted. Besides view_ it changes just the typed number and reading with typedFor_, and
// the class view with its stale mark.
void CardScreen::Update() {
    CardScreenView view;
    const Child* chosen = Chosen();
    // Two levels of access: writable needs records that can be kept, while opened is enough for
    // looking, choosing a child and the class page.
    const bool writable = keeping_ == Keeping::Kept;
    const bool opened = keeping_ != Keeping::NotOpened;

    view.windowTitle = std::u16string(CardWordText(CardWord::Title));
    view.back = Labelled(CardWord::Back);
    view.childrenHeading = Labelled(CardWord::Children);
    view.childList = Labelled(CardWord::Children, opened);
    // Listed in the order ChildChosen works with, so a line's index can be handed straight back.
    for (const std::size_t i : ListOrder(book_)) {
        const Child& child = book_.children[i];
        view.children.push_back(
            {IdText(child.id), child.name, child.id == book_.chosen,
             child.number != NoNumber ? FullWidthNumber(child.number) : std::u16string(),
             child.reading});
    }
    if (chosen)
        view.childList.name += u"　" + chosen->name;

    view.name = Labelled(CardWord::NameLabel, writable);
    view.name.tip = std::u16string(CardWordText(CardWord::NamePlaceholder));
    view.name.text = name_;
    // Typed for a child no longer chosen, the fields show the chosen child's again.
    if (typedFor_ != book_.chosen) {
        // Has to happen before NumberText and ReadingText are called below, as both prefer typed
        // text.
        number_.reset();
        reading_.reset();
        typedFor_ = book_.chosen;
    }
    view.number = Labelled(CardWord::NumberLabel, writable);
    view.number.tip = std::u16string(CardWordText(CardWord::NumberHint));
    view.number.text = NumberText();
    view.reading = Labelled(CardWord::ReadingLabel, writable);
    view.reading.tip = std::u16string(CardWordText(CardWord::ReadingHint));
    view.reading.text = ReadingText();
    view.place = Labelled(CardWord::Place, writable && chosen);
    view.add = Labelled(CardWord::Add, writable);
    view.rename = Labelled(CardWord::Rename, writable && chosen);
    view.remove = Labelled(CardWord::Remove, writable && chosen);

    // An empty book is welcomed when children can be added or nothing has been opened yet. An
    // empty book that cannot be written gets the unread page, so that it is not taken for a card
    // without children.
    view.page = chosen                                            ? CardPage::Card
                : book_.children.empty() && (writable || !opened) ? CardPage::Welcome
                                                                  : CardPage::Unread;
    view.welcome = Labelled(layout_.nameBeside ? CardWord::WelcomeBeside : CardWord::Welcome);
    view.welcome.shown = book_.children.empty() && view.page == CardPage::Welcome;
    view.unread.text = std::u16string(RecordsNoteText(RecordsNote::NothingRead));
    view.unread.name = view.unread.text;
    view.unread.shown = view.page == CardPage::Unread;

    view.title.text =
        chosen ? CardTitle(chosen->name, 0) : std::u16string(CardWordText(CardWord::Title));
    for (std::size_t order = 0; order < 3; ++order)
        view.orderHeadings[order] = std::u16string(OrderText(CheckOrder(order)));
    // The tenth heading is ぜんぶ, which has no row number of its own.
    for (int row = 1; row <= 10; ++row)
        view.rowHeadings[std::size_t(row - 1)] = RowText(row == 10 ? AllRows : row);
    view.mapCorner = CardWordText(CardWord::MapCorner);
    for (int n = 1; n <= 9; ++n)
        view.mapNumbers[std::size_t(n - 1)] = FullWidthNumber(n);

    // A check awaiting the store's answer is shown on its cell at once, as being kept: the frame
    // after the tap already holds what the save changes, and the cell's name says that it is not
    // kept yet. A save the store refuses takes it away again.
    const RecordChange* recording =
        pending_ ? std::get_if<RecordChange>(&pending_->change) : nullptr;
    const Child* shownChild = chosen;
    std::optional<std::string> savingCell;
    // The unsaved child stands in only while it is the one on view.
    if (recording && chosen && pending_->nextChild && pending_->nextChild->id == chosen->id) {
        shownChild = &*pending_->nextChild;
        if (recording->record.mode != CheckMode::Practice)
            savingCell = CellId(recording->record.cell);
    }
    const CardView card = shownChild ? ViewCard(*shownChild) : CardView{};
    // The number of stamps is known only now, so this replaces the title set with 0 above.
    if (chosen)
        view.title.text = CardTitle(chosen->name, card.stamps);
    view.title.name = view.title.text;
    for (std::size_t i = 0; i < CellCount; ++i) {
        const CardCell cell = CardCells()[i];
        CardCellView& shown = view.cells[i];
        shown.id = CellId(cell);
        shown.cell = cell;
        shown.shown = card.At(cell);
        shown.first = shown.shown.passed && shown.shown.firstPass
                          ? PassDateText(*shown.shown.firstPass)
                          : std::u16string(CardWordText(CardWord::NotYet));
        if (shown.shown.bestTenths)
            shown.best = std::u16string(CardWordText(CardWord::Best)) + u"　" +
                         TenthsText(*shown.shown.bestTenths);
        shown.control.text = CellText(shown.shown);
        shown.control.name = CellTitle(cell) + u"　" + shown.control.text;
        shown.control.tip = Joined({CellTitle(cell), CardWordText(CardWord::Target),
                                    TenthsText(TargetFor(book_.targets, cell))});
        shown.control.enabled = writable && chosen;
        shown.control.shown = chosen != nullptr;
        // An empty savingCell equals no id, so outside a save no cell is shown as saving.
        shown.saving = savingCell == shown.id;
        if (shown.saving)
            shown.control.name =
                CellTitle(cell) + u"　" + std::u16string(CheckTextOf(CheckText::Saving));
        // During a save the mark is on the cell being kept; otherwise it is on the last one saved,
        // until another check or child takes it away.
        shown.marked = savingCell ? shown.saving : marked_ && *marked_ == shown.id;
    }

    view.weakHeading = Labelled(CardWord::Weak);
    view.weakNote = Labelled(CardWord::WeakNote);
    view.misses = Labelled(CardWord::Weak);
    // Taken from the same child as the cells, so misses in a check still being saved already show.
    const MissMap misses = shownChild ? Misses(*shownChild) : MissMap{};
    std::u16string weakList;
    for (int row = 1; row <= 9; ++row) {
        for (int times = 1; times <= 9; ++times) {
            const bool weak = misses.weak[std::size_t(row - 1)][std::size_t(times - 1)];
            view.weak[std::size_t(row - 1)][std::size_t(times - 1)] = weak;
            view.timesMissed[std::size_t(row - 1)][std::size_t(times - 1)] =
                misses.timesMissed[std::size_t(row - 1)][std::size_t(times - 1)];
            // The fact table is indexed by the numbers themselves, 1 to 9, while the view's arrays
            // begin at 0.
            const std::u16string& expression = Facts()[row][times].Expression;
            view.factNames[std::size_t(row - 1)][std::size_t(times - 1)] =
                expression + u"　" +
                std::u16string(CardWordText(weak ? CardWord::Weak : CardWord::NotWeak));
            if (weak)
                weakList += (weakList.empty() ? u"" : u"、") + expression;
        }
    }
    view.misses.tip = weakList.empty()
                          ? std::u16string(CardWordText(CardWord::NoWeak))
                          : std::u16string(CardWordText(CardWord::WeakList)) + weakList;
    view.practise = Labelled(CardWord::Practise, writable && chosen && misses.weakCount > 0);

    view.targetsLegend = Labelled(CardWord::Targets, writable);
    const char* const targetIds[] = {"card-target-ascending", "card-target-descending",
                                     "card-target-shuffled", "card-target-all"};
    const std::u16string_view targetWords[] = {OrderText(CheckOrder::Ascending),
                                               OrderText(CheckOrder::Descending),
                                               OrderText(CheckOrder::Shuffled), u"ぜんぶ"};
    // A copy, since TargetAt hands out a reference that can be written through.
    Targets targets = book_.targets;
    for (std::size_t i = 0; i < 4; ++i) {
        CardTargetView& target = view.targets[i];
        target.id = targetIds[i];
        target.tenths = TargetAt(targets, i);
        target.control.text = std::u16string(targetWords[i]);
        target.control.name =
            target.control.text + std::u16string(CardWordText(CardWord::TargetOf));
        target.control.enabled = writable;
    }
    view.seconds = std::u16string(CardWordText(CardWord::Seconds));

    view.adults = Labelled(CardWord::Adults);
    view.exportAll = Labelled(CardWord::ExportAll, !book_.children.empty());
    view.exportAllOn = exportAll_;
    view.exportFile = Labelled(CardWord::Export, !book_.children.empty());
    view.import = Labelled(CardWord::Import, writable && !importing_);
    view.importCap = MaxFileBytes;
    view.print =
        Labelled(layout_.printsPdf ? CardWord::PrintPdf : CardWord::Print, chosen != nullptr);
    view.classOpen = Labelled(CardWord::ClassOpen, opened);
    view.classShown = classShown_;
    // The class view goes through every child, so it is rebuilt only when shown and out of date.
    // Any handler that changes the records or the sorting must set classStale_, or the page keeps
    // its old rows.
    if (classShown_ && classStale_) {
        classView_ = ViewClass(book_, classSort_, layout_);
        classStale_ = false;
    }
    if (classShown_) {
        // Set on every pass, because these two can change while the rows remain current.
        classView_.className.enabled = writable;
        classView_.import.enabled = writable && !importing_;
    }
    CardReportView& report = view.report;
    report.open = reportOpen_;
    report.serial = reportSerial_;
    report.heading = Labelled(CardWord::ReportHeading);
    report.close = Labelled(CardWord::ReportClose);
    if (reportOpen_) {
        report.summary = report_.summary;
        report.lines = report_.lines;
        report.refused = report_.refused;
    }
    view.historyOpen = CardControl{};
    view.historyOpen.text = std::u16string(HistoryWordText(HistoryWord::Open));
    view.historyOpen.name = view.historyOpen.text;
    view.historyOpen.enabled = chosen != nullptr;

    CardHistoryView& history = view.history;
    // An open history is hidden while no child is chosen.
    history.open = historyOpen_ && chosen;
    history.choiceLabel = std::u16string(HistoryWordText(HistoryWord::Choice));
    history.empty = std::u16string(HistoryWordText(HistoryWord::Empty));
    history.close.text = std::u16string(HistoryWordText(HistoryWord::Close));
    history.close.name = history.close.text;
    if (history.open) {
        for (const CardCell cell : CardCells())
            history.choices.push_back({CellId(cell), HistoryChoiceText(cell)});
        // Comes after all the cells, so its index is CellCount, the value HistoryList reads as
        // practice.
        history.choices.push_back({std::string(PracticeId), HistoryChoiceText(std::nullopt)});
        history.choice = historyChoice_;
        history.title = HistoryTitle(historyChoice_ < CellCount
                                         ? std::optional<CardCell>(CardCells()[historyChoice_])
                                         : std::nullopt);
        std::size_t n = 0;
        for (const CheckRecord& record : HistoryList()) {
            CardHistoryEntry entry;
            entry.checkId = IdText(record.id);
            // Numbered from 1 in the list's order; Answered builds the same id to return the
            // focus.
            entry.removeId = "card-remove-check-" + std::to_string(++n);
            entry.line = HistoryLine(record, clock_.MinuteOfDay(record.recordedAtMs));
            entry.remove.text = std::u16string(HistoryWordText(HistoryWord::Remove));
            entry.remove.name = entry.remove.text + u"　" + entry.line;
            entry.remove.enabled = writable;
            history.entries.push_back(std::move(entry));
        }
    }

    view.exporting = exporting_;

    CardQuestionView& question = view.question;
    question.asked = asked_;
    // The usual wording for no, which two of the questions below replace with their own.
    question.no = std::u16string(CardWordText(CardWord::No));
    switch (asked_) {
    case CardQuestion::None:
        break;
    case CardQuestion::RemoveChild:
        question.title = std::u16string(CardWordText(CardWord::RemoveTitle));
        question.text = chosen ? RemovalWarning(*chosen) : std::u16string();
        question.yes = std::u16string(CardWordText(CardWord::RemoveYes));
        break;
    case CardQuestion::RenameChild:
        question.title = std::u16string(CardWordText(CardWord::RenameTitle));
        question.text = chosen ? RenameQuestion(chosen->name, renameTo_) : std::u16string();
        question.yes = std::u16string(CardWordText(CardWord::RenameYes));
        break;
    case CardQuestion::RemoveCheck:
        question.title = std::u16string(HistoryWordText(HistoryWord::Open));
        question.text =
            std::u16string(HistoryWordText(HistoryWord::Question)) + u"\n" + removingLine_;
        question.yes = std::u16string(HistoryWordText(HistoryWord::Remove));
        question.no = std::u16string(HistoryWordText(HistoryWord::Keep));
        break;
    case CardQuestion::FreshEmpty:
        question.title = std::u16string(RecordsNoteText(RecordsNote::FreshEmpty));
        question.text = std::u16string(RecordsNoteText(RecordsNote::FreshQuestion));
        question.yes = std::u16string(RecordsNoteText(RecordsNote::FreshYes));
        question.no = std::u16string(RecordsNoteText(RecordsNote::FreshNo));
        break;
    }

    const bool shownOnly = keeping_ != Keeping::Kept && keeping_ != Keeping::NotOpened;
    view.records.shown = shownOnly;
    if (shownOnly) {
        // Newer and NotWritable are named; whatever remains is told as damaged.
        const RecordsNote note = keeping_ == Keeping::Newer         ? RecordsNote::Newer
                                 : keeping_ == Keeping::NotWritable ? RecordsNote::NotWritable
                                                                    : RecordsNote::Damaged;
        view.records.text = std::u16string(RecordsNoteText(note));
        if (!place_.empty())
            view.records.text +=
                u"\n" + std::u16string(RecordsNoteText(RecordsNote::Place)) + place_;
        view.records.name = view.records.text;
    }
    view.freshFile.text = std::u16string(RecordsNoteText(RecordsNote::FreshFromFile));
    view.freshFile.name = view.freshFile.text;
    view.freshFile.shown = keeping_ == Keeping::Damaged;
    view.freshEmpty.text = std::u16string(RecordsNoteText(RecordsNote::FreshEmpty));
    view.freshEmpty.name = view.freshEmpty.text;
    view.freshEmpty.shown = keeping_ == Keeping::Damaged;
    view.freshEmptySerial = freshSerial_;

    view.message.text = message_;
    view.message.name = message_;
    view.message.shown = !message_.empty();
    view.messageIsError = messageIsError_;
    view.messageSerial = messageSerial_;
    view.focus = focus_;
    view.focusSerial = focusSerial_;
    view.check = check_;
    // Shown only while the save stands failed, so a reason left from an earlier try does not
    // appear later.
    view.checkRefusal = check_ == CheckState::SaveFailed ? checkRefusal_ : std::nullopt;
    view.checkRequest = checkRequest_;
    view.checkSerial = checkSerial_;
    view.busy = pending_.has_value();
    view_ = std::move(view);
}

} // namespace kuku::card
