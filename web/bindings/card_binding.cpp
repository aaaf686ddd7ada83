// The card's core as the page's card sees it (web/kuku_card.d.ts), reached through embind in
// a module of its own, which the page loads only when the card is first opened.
//
// The page holds one Card, the device's whole book. An operation works out the next book and
// hands back the change the page's store must write (card::ChangeBetween, with each check in the
// card file's fields); the book becomes the next one only when the page says the store kept it
// (Commit), so that what the card shows is always what is stored.

#include "card/card_book.h"
#include "card/card_file.h"
#include "card/card_screen.h"
#include "card/card_texts.h"
#include "card/check_history.h"
#include "card/check_request.h"
#include "card/check_screen.h"
#include "card/check_session.h"
#include "card/messages.h"
#include "card/record_text.h"
#include "web/bindings/print_binding.h"

#include <emscripten/bind.h>
#include <emscripten/emscripten.h>
#include <emscripten/val.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace kuku::card {
namespace {

using emscripten::val;

// The browser's secure source, which the card's ids need.
class PageRandom final : public RandomSource {
public:
    std::uint64_t Next() override {
        val words = val::global("Uint32Array").new_(2);
        val::global("crypto").call<void>("getRandomValues", words);
        return (std::uint64_t(words[0].as<std::uint32_t>()) << 32) | words[1].as<std::uint32_t>();
    }
};

// performance.now() at a tap, in milliseconds with a fraction.
Time At(double milliseconds) {
    return Time(std::llround(milliseconds * 1e6));
}

std::string Text(std::string_view text) {
    return std::string(text);
}

// The cells in the card's order: rows 1 to 9 by order, then all rows.
std::vector<CardCell> AllCells() {
    return {CardCells().begin(), CardCells().end()};
}

val TargetsObject(const Targets& targets) {
    val object = val::object();
    object.set("ascendingTenths", targets.ascendingTenths);
    object.set("descendingTenths", targets.descendingTenths);
    object.set("shuffledTenths", targets.shuffledTenths);
    object.set("allRowsTenths", targets.allRowsTenths);
    return object;
}

// The page's numbers, whatever they are; SetTargets refuses those out of range.
Targets TargetsOf(const val& object) {
    const auto tenths = [&object](const char* key) {
        const val value = object[key];
        if (!value.isNumber())
            return 0;
        const double number = value.as<double>();
        return std::isfinite(number) && std::abs(number) < 1e6 ? int(std::lround(number)) : 0;
    };
    return {tenths("ascendingTenths"), tenths("descendingTenths"), tenths("shuffledTenths"),
            tenths("allRowsTenths")};
}

// A JSON text the core wrote, as the object it describes.
val Parsed(const std::string& text) {
    return val::global("JSON").call<val>("parse", text);
}

std::string ChosenText(const CardBook& book) {
    return book.chosen ? IdText(*book.chosen) : std::string();
}

val ChangeObject(const CardBook& after, const BookChange& change, bool carried = false) {
    val object = val::object();
    object.set("carried", carried);
    if (change.settings) {
        val settings = val::object();
        settings.set("chosen", ChosenText(after));
        settings.set("targets", TargetsObject(after.targets));
        object.set("settings", settings);
    } else {
        object.set("settings", val::null());
    }
    val removed = val::array();
    for (const ChildId id : change.removedChildren)
        removed.call<void>("push", IdText(id));
    object.set("removedChildren", removed);
    val children = val::array();
    for (const BookChange::ChildChange& child : change.children) {
        std::string added = "[";
        for (const CheckRecord& record : child.added)
            added += (added.size() > 1 ? "," : "") + CheckFileText(record);
        added += ']';
        val dropped = val::array();
        for (const CheckId id : child.dropped)
            dropped.call<void>("push", IdText(id));
        val removedChecks = val::array();
        for (const CheckId id : child.removed)
            removedChecks.call<void>("push", IdText(id));
        val entry = val::object();
        entry.set("id", IdText(child.id));
        entry.set("name", child.name);
        entry.set("named", double(child.named));
        entry.set("renamed", child.renamed);
        entry.set("added", Parsed(added));
        entry.set("dropped", dropped);
        entry.set("removed", removedChecks);
        children.call<void>("push", entry);
    }
    object.set("children", children);
    return object;
}

val AskedObjects(const std::vector<AskedFact>& asked) {
    val list = val::array();
    for (const AskedFact& fact : asked) {
        val object = val::object();
        object.set("row", fact.fact.row);
        object.set("times", fact.fact.times);
        object.set("expression", Facts()[fact.fact.row][fact.fact.times].Expression);
        object.set("right", fact.right);
        list.call<void>("push", object);
    }
    return list;
}

std::string PhaseName(CheckPhase phase) {
    switch (phase) {
    case CheckPhase::Ready:
        return "ready";
    case CheckPhase::Reciting:
        return "reciting";
    case CheckPhase::Marking:
        return "marking";
    case CheckPhase::Asking:
        return "asking";
    case CheckPhase::ShowingAnswer:
        return "showingAnswer";
    case CheckPhase::Finished:
        return "finished";
    case CheckPhase::Saved:
        return "saved";
    case CheckPhase::Abandoned:
        return "abandoned";
    }
    return "abandoned";
}

// One check as the page runs it; times are performance.now() at the taps.
class PageCheck {
public:
    PageCheck(CheckSession session, bool practice)
        : session_(std::move(session))
        , practice_(practice) {}

    std::u16string Title() const { return session_.Title(); }
    std::string Phase() const { return PhaseName(session_.Phase()); }
    bool Alone() const { return session_.JudgedBy() == Judge::Alone; }
    bool Practice() const { return practice_; }
    val Asked() const { return AskedObjects(session_.Asked()); }
    int QuestionIndex() const { return session_.QuestionIndex(); }
    std::u16string QuestionText() const { return session_.Question().Expression; }
    std::u16string ProductText() const { return session_.Question().Product; }
    std::u16string ElapsedText(double now) const {
        return StopwatchText(session_.Elapsed(At(now)));
    }
    bool Start(double now) { return session_.Start(At(now)); }
    bool Stop(double now) { return session_.Stop(At(now)); }
    bool ToggleMiss(int index) { return index >= 0 && session_.ToggleMiss(std::size_t(index)); }
    bool Right(double now) { return session_.Right(At(now)); }
    bool Wrong(double now) { return session_.Wrong(At(now)); }
    std::string Answer(const std::u16string& digits, double now) {
        switch (session_.Answer(digits, At(now))) {
        case AnswerOutcome::Right:
            return "right";
        case AnswerOutcome::Wrong:
            return "wrong";
        case AnswerOutcome::NotANumber:
            return "notANumber";
        case AnswerOutcome::NotAsked:
            return "notAsked";
        }
        return "notAsked";
    }
    bool Continue() { return session_.Continue(); }
    void Abandon() { session_.Abandon(); }

    // The record of the check as it stands, leaving the session to be saved again if the store
    // does not keep this one.
    std::optional<CheckRecord> Record(RandomSource& random, std::int64_t recordedAtMs,
                                      LocalDate today) const {
        CheckSession copy = session_;
        return copy.Save(random, recordedAtMs, today);
    }

private:
    CheckSession session_;
    bool practice_;
};

// The device's wall clock, for the stamps of names and the check that no file comes from years
// ahead.
std::int64_t WallClockMs() {
    return std::llround(val::global("Date").call<double>("now"));
}

// The page's steady clock, performance.now(), read when the core asks: at each event and frame.
class PageClock final : public Clock {
public:
    Time Now() const override { return At(emscripten_get_now()); }
};

// The device's wall clock and calendar day, for a saved check's record.
class PageWallClock final : public WallClock {
public:
    std::int64_t NowMs() const override { return WallClockMs(); }
    LocalDate Today() const override {
        val now = val::global("Date").new_();
        return {now.call<int>("getFullYear"), now.call<int>("getMonth") + 1,
                now.call<int>("getDate")};
    }
};

val ControlObject(const CheckControl& control) {
    val object = val::object();
    object.set("shown", control.shown);
    object.set("enabled", control.enabled);
    object.set("text", control.text);
    object.set("name", control.name);
    object.set("tip", control.tip);
    return object;
}

std::string StepName(CheckStep step) {
    switch (step) {
    case CheckStep::Ready:
        return "ready";
    case CheckStep::Reciting:
        return "reciting";
    case CheckStep::Asking:
        return "asking";
    case CheckStep::ShowingAnswer:
        return "showingAnswer";
    case CheckStep::Result:
        return "result";
    case CheckStep::TooFast:
        return "tooFast";
    case CheckStep::Saving:
        return "saving";
    case CheckStep::Closed:
        return "closed";
    }
    return "closed";
}

// A DOM key (KeyboardEvent.key) as the check's key.
CheckKey KeyNamed(const std::string& key) {
    static constexpr std::pair<std::string_view, CheckKey> Keys[] = {
        {"Enter", CheckKey::Enter},
        {" ", CheckKey::Space},
        {"Backspace", CheckKey::Backspace},
        {"Escape", CheckKey::Escape},
        {"ArrowLeft", CheckKey::Left},
        {"ArrowRight", CheckKey::Right},
        {"ArrowUp", CheckKey::Up},
        {"ArrowDown", CheckKey::Down},
        {"PageDown", CheckKey::PageDown},
        {"x", CheckKey::X},
        {"X", CheckKey::X},
    };
    if (key.size() == 1 && key[0] >= '0' && key[0] <= '9')
        return CheckKey(int(CheckKey::Digit0) + (key[0] - '0'));
    for (const auto& [name, value] : Keys)
        if (name == key)
            return value;
    return CheckKey::Other;
}

std::optional<CheckButton> ButtonNamed(const std::string& name) {
    static constexpr std::pair<std::string_view, CheckButton> Buttons[] = {
        {"start", CheckButton::Start},    {"stop", CheckButton::Stop},
        {"right", CheckButton::Right},    {"wrong", CheckButton::Wrong},
        {"next", CheckButton::Next},      {"save", CheckButton::Save},
        {"again", CheckButton::Again},    {"abandon", CheckButton::Abandon},
        {"erase", CheckButton::PadErase}, {"enter", CheckButton::PadEnter},
    };
    for (const auto& [key, value] : Buttons)
        if (key == name)
            return value;
    return std::nullopt;
}

// The check screen (card/check_screen.h) as the page draws it. Its clocks and random source live
// beside it, where the screen's references to them stay put whatever embind does with this.
class PageCheckScreen {
public:
    explicit PageCheckScreen(const CheckRequest& request)
        : parts_(std::make_unique<Parts>(request)) {}

    val View() const {
        const CheckScreenView& view = parts_->screen.View();
        val object = val::object();
        object.set("step", StepName(view.step));
        object.set("windowTitle", view.windowTitle);
        const std::pair<const char*, const CheckControl*> controls[] = {
            {"title", &view.title},       {"child", &view.child},
            {"target", &view.target},     {"alone", &view.alone},
            {"time", &view.time},         {"hint", &view.hint},
            {"question", &view.question}, {"correction", &view.correction},
            {"answer", &view.answer},     {"padErase", &view.padErase},
            {"padEnter", &view.padEnter}, {"right", &view.right},
            {"wrong", &view.wrong},       {"misses", &view.misses},
            {"next", &view.next},         {"start", &view.start},
            {"stop", &view.stop},         {"save", &view.save},
            {"again", &view.again},       {"abandon", &view.abandon},
            {"result", &view.result},     {"message", &view.message},
        };
        for (const auto& [name, control] : controls)
            object.set(name, ControlObject(*control));
        val digits = val::array();
        for (const CheckControl& digit : view.padDigits)
            digits.call<void>("push", ControlObject(digit));
        object.set("padDigits", digits);
        val misses = val::array();
        for (const CheckMiss& miss : view.missList) {
            val entry = val::object();
            entry.set("row", miss.fact.row);
            entry.set("times", miss.fact.times);
            entry.set("text", miss.text);
            entry.set("missed", miss.missed);
            misses.call<void>("push", entry);
        }
        object.set("missList", misses);
        object.set("missColumns", view.missColumns);
        object.set("aloneOn", view.aloneOn);
        object.set("stamped", view.stamped);
        object.set("messageIsError", view.messageIsError);
        object.set("focus", std::string(view.focus == CheckFocus::Answer ? "answer"
                                        : view.focus == CheckFocus::Miss ? "miss"
                                                                         : "screen"));
        object.set("focusedMiss", int(view.focusedMiss));
        object.set("keepAwake", view.keepAwake);
        object.set("running", view.running);
        return object;
    }
    // What a frame changes: the stopwatch only.
    val Frame() {
        parts_->screen.Frame();
        const CheckScreenView& view = parts_->screen.View();
        val object = ControlObject(view.time);
        object.set("running", view.running);
        return object;
    }
    // True when the tap saved: the record waits for Card.RecordCheck.
    bool Press(const std::string& name) {
        const std::optional<CheckButton> button = ButtonNamed(name);
        return button && Pending(parts_->screen.Press(*button));
    }
    void PadDigit(int digit) { parts_->screen.PadDigit(digit); }
    // 'taken', 'passed', or 'saved' (taken, and the record waits for Card.RecordCheck).
    std::string Key(const std::string& key, bool repeat) {
        const KeyResult result = parts_->screen.Key({KeyNamed(key), repeat});
        if (Pending(result.record))
            return "saved";
        return result.outcome == KeyOutcome::Taken ? "taken" : "passed";
    }
    void AnswerTyped(const std::u16string& text) { parts_->screen.AnswerTyped(text); }
    void ToggleMiss(int index) {
        if (index >= 0)
            parts_->screen.ToggleMiss(std::size_t(index));
    }
    void MissFocused(int index) {
        if (index >= 0)
            parts_->screen.MissFocused(std::size_t(index));
    }
    void AloneToggled(bool alone) { parts_->screen.AloneToggled(alone); }
    void Saved() { parts_->screen.Saved(); }
    void SaveFailed() { parts_->screen.SaveFailed(); }

    const std::optional<CheckRecord>& Record() const { return parts_->record; }

private:
    bool Pending(const std::optional<CheckRecord>& record) {
        if (record)
            parts_->record = record;
        return record.has_value();
    }

    struct Parts {
        explicit Parts(const CheckRequest& request)
            : screen(request, clock, wallClock, random) {}
        PageClock clock;
        PageWallClock wallClock;
        PageRandom random;
        CheckScreen screen;
        std::optional<CheckRecord> record;
    };
    std::unique_ptr<Parts> parts_;
};

std::optional<ChildId> ChildNamed(const std::string& id) {
    return ParseChildId(id);
}

class PageCard {
public:
    // The book from the store: its records as a card file, those a page before ids kept as a
    // version 1 file (or empty), and the settings.
    std::u16string Load(const std::string& file, const std::string& version1, const val& settings) {
        const Result<CardBook> kept = ReadCardFile(file);
        if (!kept.Ok())
            return std::u16string(RefusalText(Refusal::RecordsBroken));
        CardBook older;
        if (!version1.empty()) {
            Result<CardBook> read = ReadCardFile(version1);
            if (!read.Ok())
                return std::u16string(RefusalText(Refusal::RecordsBroken));
            older = std::move(read).Take();
            // Carried forward now: a check from a clock that was set ahead is not the newest for
            // good.
            const std::int64_t now = WallClockMs();
            for (Child& child : older.children)
                for (CheckRecord& record : child.checks)
                    record.stamp = Version1Stamp(record.recordedAtMs, now);
        }
        Result<CardBook> merged = Merge(CardBook{}, kept.Value());
        if (!merged.Ok())
            return std::u16string(RefusalText(Refusal::RecordsBroken));
        CardBook current = std::move(merged).Take();
        CardBook book = current;
        if (!older.children.empty()) {
            Result<CardBook> all = Merge(current, older);
            if (!all.Ok())
                return std::u16string(RefusalText(Refusal::RecordsBroken));
            book = std::move(all).Take();
        }
        TakeSettings(book, settings);
        carried_.reset();
        if (!older.children.empty()) {
            // The settings are written with the records, the choice by the child's id.
            current.chosen.reset();
            carried_ = std::move(current);
        }
        book_ = std::move(book);
        Discard();
        return {};
    }

    // As much of damaged records as the core takes, for a card that only shows them: one card
    // file a child (and one of the removals), each merged in unless the core refuses it.
    void LoadWhatCan(const val& files, const val& settings) {
        CardBook book;
        const auto count = files["length"].as<unsigned>();
        for (unsigned i = 0; i < count; ++i) {
            const Result<CardBook> read = ReadCardFile(files[i].as<std::string>());
            if (!read.Ok())
                continue;
            if (Result<CardBook> merged = Merge(book, read.Value()); merged.Ok())
                book = std::move(merged).Take();
        }
        TakeSettings(book, settings);
        carried_.reset();
        book_ = std::move(book);
        Discard();
    }

    // A new book for new records: a card file's (empty: none), written whole by the store into a
    // new database and taken on Commit.
    val StartAfresh(const std::string& file) {
        Discard();
        Result<CardBook> fresh = file.empty() ? Result<CardBook>(CardBook{})
                                              : card::Import(CardBook{}, file, WallClockMs());
        if (!fresh.Ok())
            return Outcome(fresh.Why());
        val outcome = Done(fresh.Value(), ChangeBetween(CardBook{}, fresh.Value()));
        next_ = std::move(fresh).Take();
        return outcome;
    }

    // Whether the store still keeps records of a page before ids, which CarryForward writes anew.
    bool HasVersion1() const { return carried_.has_value(); }
    val CarryForward() {
        Discard();
        if (!carried_)
            return Outcome(Refusal::RecordsBroken);
        val outcome = val::object();
        outcome.set("refusal", std::u16string());
        outcome.set("change", ChangeObject(book_, ChangeBetween(*carried_, book_), true));
        next_ = book_;
        carrying_ = true;
        return outcome;
    }

    val View() const {
        val view = val::object();
        val children = val::array();
        for (const Child& child : book_.children) {
            val entry = val::object();
            entry.set("id", IdText(child.id));
            entry.set("name", child.name);
            children.call<void>("push", entry);
        }
        view.set("children", children);
        view.set("chosen", ChosenText(book_));
        const Child* chosenChild = book_.chosen ? FindChild(book_, *book_.chosen) : nullptr;
        view.set("chosenName", chosenChild ? chosenChild->name : std::u16string());
        // The welcome only with no child at all: with children one is always chosen.
        view.set("welcome", book_.children.empty());
        view.set("targets", TargetsObject(book_.targets));
        val cells = val::array();
        val weak = val::array();
        val timesMissed = val::array();
        int stamps = 0;
        int weakCount = 0;
        view.set("factNames", val::array());
        view.set("missesText", std::u16string());
        if (const Child* child = chosenChild) {
            const CardView card = ViewCard(*child);
            for (const CardCell cell : AllCells()) {
                const CellView& shown = card.At(cell);
                val object = val::object();
                object.set("id", CellId(cell));
                object.set("row", cell.row);
                object.set("order", Text(OrderName(cell.order)));
                object.set("title", CellTitle(cell));
                object.set("passed", shown.passed);
                object.set("firstPass",
                           shown.firstPass ? PassDateText(*shown.firstPass) : std::u16string());
                object.set("best",
                           shown.bestTenths ? TenthsText(*shown.bestTenths) : std::u16string());
                object.set("target", TenthsText(TargetFor(book_.targets, cell)));
                // The cell's lines and names as the card screen words them.
                object.set("first", shown.passed && shown.firstPass
                                        ? PassDateText(*shown.firstPass)
                                        : std::u16string(CardWordText(CardWord::NotYet)));
                object.set("bestLine", shown.bestTenths
                                           ? std::u16string(CardWordText(CardWord::Best)) + u"　" +
                                                 TenthsText(*shown.bestTenths)
                                           : std::u16string());
                object.set("name", CellTitle(cell) + u"　" + CellText(shown));
                object.set("tip", CellTitle(cell) + u"　" +
                                      std::u16string(CardWordText(CardWord::Target)) + u"　" +
                                      TenthsText(TargetFor(book_.targets, cell)));
                object.set("marked", marked_ == CellId(cell));
                cells.call<void>("push", object);
            }
            stamps = card.stamps;
            const MissMap misses = Misses(*child);
            std::u16string weakList;
            val factNames = val::array();
            for (int row = 1; row <= 9; ++row) {
                val names = val::array();
                for (int times = 1; times <= 9; ++times) {
                    const bool isWeak = misses.weak[row - 1][times - 1];
                    const std::u16string& expression = Facts()[row][times].Expression;
                    names.call<void>("push", expression + u"　" +
                                                 std::u16string(CardWordText(
                                                     isWeak ? CardWord::Weak : CardWord::NotWeak)));
                    if (isWeak)
                        weakList += (weakList.empty() ? u"" : u"、") + expression;
                }
                factNames.call<void>("push", names);
            }
            view.set("factNames", factNames);
            view.set("missesText",
                     weakList.empty()
                         ? std::u16string(CardWordText(CardWord::NoWeak))
                         : std::u16string(CardWordText(CardWord::WeakList)) + weakList);
            for (int row = 0; row < 9; ++row) {
                val weakRow = val::array();
                val missedRow = val::array();
                for (int times = 0; times < 9; ++times) {
                    weakRow.call<void>("push", misses.weak[row][times]);
                    missedRow.call<void>("push", misses.timesMissed[row][times]);
                }
                weak.call<void>("push", weakRow);
                timesMissed.call<void>("push", missedRow);
            }
            weakCount = misses.weakCount;
        }
        view.set("cells", cells);
        view.set("stamps", stamps);
        view.set("title", chosenChild ? CardTitle(chosenChild->name, stamps)
                                      : std::u16string(CardWordText(CardWord::Title)));
        view.set("weak", weak);
        view.set("timesMissed", timesMissed);
        view.set("weakCount", weakCount);
        return view;
    }

    val PrintSheet() const { return PrintSheetValue(book_); }

    std::u16string RemovalWarning(const std::string& id) const {
        const Child* child = Find(id);
        return child ? card::RemovalWarning(*child) : std::u16string();
    }

    // A cell's checks newest first (by the cell's id; "practice" for practices), for taking one
    // back, each with its line; `minuteOfDay` reads a moment on the device's clock, which the
    // core does not know.
    val History(const std::string& cellId, const val& minuteOfDay) const {
        val list = val::array();
        const Child* child = book_.chosen ? FindChild(book_, *book_.chosen) : nullptr;
        const std::optional<CardCell> cell = CellNamed(cellId);
        if (!child || (!cell && cellId != "practice"))
            return list;
        for (const CheckRecord& record : card::History(*child, cell)) {
            val entry = val::object();
            entry.set("id", IdText(record.id));
            entry.set("date", PassDateText(record.date));
            entry.set("time", TenthsText(DurationTenths(record)));
            entry.set("passed", Passed(record));
            entry.set("asked", AskedObjects(record.asked));
            const int minute = minuteOfDay(double(record.recordedAtMs)).as<int>();
            entry.set("line", HistoryLine(record, minute));
            list.call<void>("push", entry);
        }
        return list;
    }

    // What the list offers to choose, in the card's order and then the practices, and the cell of
    // the chosen child's newest check, where the list opens.
    val HistoryChoices() const {
        val choices = val::array();
        const auto add = [&](const std::string& id, std::optional<CardCell> cell) {
            val choice = val::object();
            choice.set("id", id);
            choice.set("text", HistoryChoiceText(cell));
            choice.set("title", HistoryTitle(cell));
            choices.call<void>("push", choice);
        };
        for (const CardCell cell : AllCells())
            add(CellId(cell), cell);
        add("practice", std::nullopt);
        return choices;
    }
    std::string HistoryStart() const {
        const Child* child = book_.chosen ? FindChild(book_, *book_.chosen) : nullptr;
        if (!child || child->checks.empty())
            return CellId(AllCells().front());
        const CheckRecord& newest = child->checks.back();
        return newest.mode == CheckMode::Practice ? "practice" : CellId(newest.cell);
    }
    val HistoryWords() const {
        val words = val::object();
        const std::pair<const char*, HistoryWord> named[] = {
            {"open", HistoryWord::Open},         {"choice", HistoryWord::Choice},
            {"empty", HistoryWord::Empty},       {"remove", HistoryWord::Remove},
            {"keep", HistoryWord::Keep},         {"close", HistoryWord::Close},
            {"question", HistoryWord::Question},
        };
        for (const auto& [name, word] : named)
            words.set(name, std::u16string(HistoryWordText(word)));
        return words;
    }

    // The child just added is chosen (card_screen.h).
    val AddChild(const std::u16string& name) {
        const Result<std::u16string> kept = CheckName(name);
        return Outcome(Apply(book_, AddChildChange{name, NewChildId(random_), WallClockMs()}),
                       kept.Ok() ? AddedMessage(kept.Value()) : std::u16string());
    }
    // The question asked before a rename, or the refusal of the new name before anything is
    // asked: {refusal, text}.
    val RenameQuestion(const std::string& id, const std::u16string& newName) const {
        val question = val::object();
        const Child* child = Find(id);
        const Result<std::u16string> name = CheckName(newName);
        std::optional<Refusal> refused;
        if (!child)
            refused = Refusal::NoChildChosen;
        else if (!name.Ok())
            refused = name.Why();
        else
            for (const Child& other : book_.children)
                if (other.name == name.Value() && other.id != child->id)
                    refused = Refusal::NameTaken;
        question.set("refusal", refused ? std::u16string(RefusalText(*refused)) : std::u16string());
        question.set("text",
                     refused ? std::u16string() : card::RenameQuestion(child->name, name.Value()));
        return question;
    }
    val RenameChild(const std::string& id, const std::u16string& newName) {
        const std::optional<ChildId> child = ChildNamed(id);
        const Result<std::u16string> kept = CheckName(newName);
        return Outcome(child ? card::RenameChild(book_, *child, newName, WallClockMs())
                             : Result<CardBook>(Refusal::NoSuchChild),
                       kept.Ok() ? RenamedMessage(kept.Value()) : std::u16string());
    }
    val RemoveChild(const std::string& id) {
        const std::optional<ChildId> child = ChildNamed(id);
        const Child* removed = child ? FindChild(book_, *child) : nullptr;
        return Outcome(child ? card::RemoveChild(book_, *child)
                             : Result<CardBook>(Refusal::NoSuchChild),
                       removed ? RemovedMessage(removed->name) : std::u16string());
    }
    val RemoveCheck(const std::string& checkId) {
        const std::optional<CheckId> check = ParseId(checkId);
        if (!book_.chosen || !check)
            return Outcome(Refusal::NoChildChosen);
        return Outcome(card::RemoveCheck(book_, *book_.chosen, *check), CheckRemovedMessage());
    }
    val Choose(const std::string& id) {
        const std::optional<ChildId> child = ChildNamed(id);
        return Outcome(child ? card::Choose(book_, *child)
                             : Result<CardBook>(Refusal::NoSuchChild));
    }
    val SetTargets(const val& targets) {
        return Outcome(card::SetTargets(book_, TargetsOf(targets)), TargetsSavedMessage());
    }
    // A check changes its child only, so it is recorded on a book of that child alone: the
    // class's book is neither copied nor searched on every save. The child's own stamps are all
    // a check's stamp is ordered against. The child is the one the check was begun for, which
    // another tab may have removed, or unchosen, meanwhile.
    val Record(const PageCheck& check, const std::string& childId, double recordedAtMs, int year,
               int month, int day) {
        const LocalDate today{year, month, day};
        const std::optional<CheckRecord> record =
            IsValidDate(today) && std::isfinite(recordedAtMs)
                ? check.Record(random_, std::llround(recordedAtMs), today)
                : std::nullopt;
        if (!record)
            return Outcome(Refusal::CheckNotValid);
        return RecordFor(*record, childId);
    }
    val RecordFor(const CheckRecord& record, const std::string& childId) {
        const std::optional<ChildId> id = ChildNamed(childId);
        const Child* child = id ? FindChild(book_, *id) : nullptr;
        if (!child)
            return Outcome(id ? Refusal::NoSuchChild : Refusal::NoChildChosen);
        const CardBook alone{{*child}, {}, child->id, book_.targets};
        Result<CardBook> next = card::Record(alone, record);
        if (!next.Ok())
            return Outcome(next.Why());
        val outcome =
            Done(next.Value(), ChangeBetween(alone, next.Value()), CheckSavedMessage(record));
        nextChild_ = std::move(std::move(next).Take().children.front());
        nextMarked_ = record.mode == CheckMode::Practice ? std::string() : CellId(record.cell);
        return outcome;
    }
    // A card with children has one chosen: after an import into an empty card, the first.
    // What it added is said: children, checks, or nothing new.
    val Import(const std::string& file) {
        const Result<CardBook> read = card::CardScreen::ReadImport(file, WallClockMs());
        if (!read.Ok())
            return Outcome(read.Why());
        Result<CardBook> next = Apply(book_, MergeChange{read.Value()});
        if (!next.Ok())
            return Outcome(next.Why());
        int children = 0, checks = 0;
        for (const Child& child : next.Value().children) {
            const Child* before = FindChild(book_, child.id);
            children += before == nullptr;
            for (const CheckRecord& record : child.checks)
                checks += !before || std::none_of(before->checks.begin(), before->checks.end(),
                                                  [&](const CheckRecord& kept) {
                                                      return kept.id == record.id;
                                                  });
        }
        return Outcome(std::move(next), ImportedMessage(children, checks));
    }
    double MaxFileBytes() const { return double(card::MaxFileBytes); }

    void Commit() {
        if (next_)
            book_ = std::move(*next_);
        if (nextChild_ || next_)
            marked_ = nextMarked_;
        for (Child& child : book_.children) {
            if (nextChild_ && child.id == nextChild_->id)
                child = std::move(*nextChild_);
        }
        if (carrying_)
            carried_.reset();
        Discard();
    }
    void Discard() {
        next_.reset();
        nextChild_.reset();
        nextMarked_.clear();
        carrying_ = false;
    }

    val Export(const std::string& id) const {
        const std::optional<ChildId> child = id.empty() ? std::nullopt : ChildNamed(id);
        const Result<std::string> file = !id.empty() && !child
                                             ? Result<std::string>(Refusal::NoSuchChild)
                                             : card::Export(book_, child);
        val object = val::object();
        object.set("refusal",
                   file.Ok() ? std::u16string() : std::u16string(RefusalText(file.Why())));
        object.set("text", file.Ok() ? val(file.Value()) : val(std::string()));
        const Child* one = child ? FindChild(book_, *child) : nullptr;
        object.set("fileName", ExportFileName(one ? std::optional<std::u16string_view>(one->name)
                                                  : std::nullopt));
        int checks = 0;
        for (const Child& each : book_.children)
            if (!one || each.id == one->id)
                checks += int(each.checks.size());
        object.set("said", ExportedMessage(
                               ExportFileName(one ? std::optional<std::u16string_view>(one->name)
                                                  : std::nullopt),
                               one ? 1 : int(book_.children.size()), checks));
        return object;
    }

    // The check screen of a cell of the chosen child's card, or with '' the practice of its
    // にがて facts; a cell not on the card gives a check that never starts.
    PageCheckScreen NewCheckScreen(const std::string& cellId) const {
        const Child* child = book_.chosen ? FindChild(book_, *book_.chosen) : nullptr;
        CheckRequest request;
        if (child) {
            request.child = child->id;
            request.childName = child->name;
        }
        request.targets = book_.targets;
        if (cellId.empty())
            request.practice = child ? PracticeFacts(*child) : std::vector<FactId>{};
        else
            request.cell = CellNamed(cellId).value_or(CardCell{-1, CheckOrder::Ascending});
        return PageCheckScreen(request);
    }
    // The record the screen's きろくする gave, for the child of `childId`, as Record does.
    val RecordCheck(const PageCheckScreen& screen, const std::string& childId) {
        if (!screen.Record())
            return Outcome(Refusal::CheckNotValid);
        return RecordFor(*screen.Record(), childId);
    }

    // A cell not on the card gives a check that never starts.
    PageCheck NewCheck(const std::string& cellId, bool alone) {
        marked_.clear();
        const CardCell cell = CellNamed(cellId).value_or(CardCell{-1, CheckOrder::Ascending});
        return PageCheck(
            CheckSession(cell, alone ? Judge::Alone : Judge::Listener, book_.targets, random_),
            false);
    }
    PageCheck NewPractice(bool alone) {
        const Child* child = book_.chosen ? FindChild(book_, *book_.chosen) : nullptr;
        return PageCheck(
            CheckSession::Practice(child ? PracticeFacts(*child) : std::vector<FactId>{},
                                   alone ? Judge::Alone : Judge::Listener, random_),
            true);
    }
    bool AloneByDefault(const std::string& cellId) const {
        const std::optional<CardCell> cell = CellNamed(cellId);
        return cell && DefaultJudge(cell->order) == Judge::Alone;
    }

private:
    // Settings the core would not have kept leave the defaults: the targets checked on an empty
    // book, so that the class's book is not copied for them. A page before ids kept the chosen
    // child's name, which gives its id.
    static void TakeSettings(CardBook& book, const val& settings) {
        KeptSettings kept;
        if (!settings.isNull() && !settings.isUndefined()) {
            const val targets = settings["targets"];
            if (!targets.isNull() && !targets.isUndefined())
                kept.targets = TargetsOf(targets);
            if (settings["chosen"].isString())
                kept.chosen = settings["chosen"].as<std::u16string>();
        }
        book = Kept(std::move(book), kept);
    }

    const Child* Find(const std::string& id) const {
        const std::optional<ChildId> child = ChildNamed(id);
        return child ? FindChild(book_, *child) : nullptr;
    }

    val Outcome(Result<CardBook> next, std::u16string said = {}) {
        Discard();
        if (!next.Ok()) {
            val outcome = val::object();
            outcome.set("refusal", std::u16string(RefusalText(next.Why())));
            outcome.set("change", val::null());
            outcome.set("said", std::u16string());
            return outcome;
        }
        val outcome = Done(next.Value(), ChangeBetween(book_, next.Value()), std::move(said));
        next_ = std::move(next).Take();
        return outcome;
    }

    static val Done(const CardBook& after, const BookChange& change, std::u16string said = {}) {
        val outcome = val::object();
        outcome.set("refusal", std::u16string());
        outcome.set("change", ChangeObject(after, change));
        outcome.set("said", std::move(said));
        return outcome;
    }

    CardBook book_;
    // What Commit makes of the book: a whole new book, or for a check one child's new record.
    std::optional<CardBook> next_;
    std::optional<Child> nextChild_;
    // The cell the last saved check changed, drawn marked; and the one the pending save would.
    std::string marked_;
    std::string nextMarked_;
    // The records as the store keeps them by id, while it still keeps some of a page before ids.
    std::optional<CardBook> carried_;
    bool carrying_ = false;
    PageRandom random_;
};

// Every word of the card screen (card_texts.h), by the name the page's view uses.
val Words() {
    static constexpr std::pair<const char*, CardWord> Named[] = {
        {"title", CardWord::Title},
        {"children", CardWord::Children},
        {"nameLabel", CardWord::NameLabel},
        {"namePlaceholder", CardWord::NamePlaceholder},
        {"add", CardWord::Add},
        {"rename", CardWord::Rename},
        {"remove", CardWord::Remove},
        {"back", CardWord::Back},
        {"welcome", CardWord::Welcome},
        {"weak", CardWord::Weak},
        {"weakNote", CardWord::WeakNote},
        {"practise", CardWord::Practise},
        {"targets", CardWord::Targets},
        {"targetOf", CardWord::TargetOf},
        {"seconds", CardWord::Seconds},
        {"exportAll", CardWord::ExportAll},
        {"export", CardWord::Export},
        {"import", CardWord::Import},
        {"print", CardWord::Print},
        {"adults", CardWord::Adults},
        {"removeTitle", CardWord::RemoveTitle},
        {"removeYes", CardWord::RemoveYes},
        {"renameTitle", CardWord::RenameTitle},
        {"renameYes", CardWord::RenameYes},
        {"no", CardWord::No},
        {"notRead", CardWord::NotRead},
    };
    val words = val::object();
    for (const auto& [name, word] : Named)
        words.set(name, std::u16string(CardWordText(word)));
    val orders = val::array();
    for (const CheckOrder order :
         {CheckOrder::Ascending, CheckOrder::Descending, CheckOrder::Shuffled})
        orders.call<void>("push", std::u16string(OrderText(order)));
    words.set("orders", orders);
    val rows = val::array();
    for (int row = 1; row <= 10; ++row)
        rows.call<void>("push", RowText(row == 10 ? AllRows : row));
    words.set("rows", rows);
    val cellIds = val::array();
    for (const CardCell cell : CardCells())
        cellIds.call<void>("push", CellId(cell));
    words.set("cellIds", cellIds);
    words.set("targetMinTenths", MinTargetTenths);
    words.set("targetMaxTenths", MaxTargetTenths);
    return words;
}

// The stamp's drawing, in a box of 100.
val StampObject() {
    const StampDrawing& stamp = Stamp();
    val object = val::object();
    object.set("stroke", stamp.stroke);
    object.set("petalRadius", stamp.petalRadius);
    const auto points = [](const std::vector<std::array<double, 2>>& list) {
        val out = val::array();
        for (const auto& point : list) {
            val pair = val::array();
            pair.call<void>("push", point[0]);
            pair.call<void>("push", point[1]);
            out.call<void>("push", pair);
        }
        return out;
    };
    object.set("petals", points(stamp.petals));
    object.set("spiral", points(stamp.spiral));
    return object;
}

// What the card says of records it only shows, and of records it cannot open or keep, by key.
std::u16string RecordsText(const std::string& key) {
    static constexpr std::pair<std::string_view, RecordsNote> Notes[] = {
        {"damaged", RecordsNote::Damaged},
        {"newer", RecordsNote::Newer},
        {"notWritable", RecordsNote::NotWritable},
        {"nothingRead", RecordsNote::NothingRead},
        {"place", RecordsNote::Place},
        {"freshFromFile", RecordsNote::FreshFromFile},
        {"freshEmpty", RecordsNote::FreshEmpty},
        {"freshQuestion", RecordsNote::FreshQuestion},
        {"freshYes", RecordsNote::FreshYes},
        {"freshNo", RecordsNote::FreshNo},
    };
    for (const auto& [name, note] : Notes)
        if (name == key)
            return std::u16string(RecordsNoteText(note));
    if (key == "notOpened")
        return std::u16string(RefusalText(Refusal::RecordsNotOpened));
    if (key == "broken")
        return std::u16string(RefusalText(Refusal::RecordsBroken));
    if (key == "notSaved")
        return std::u16string(RefusalText(Refusal::RecordsNotSaved));
    return {};
}

EMSCRIPTEN_BINDINGS(kuku_card) {
    emscripten::function("RecordsText", &RecordsText);
    emscripten::function("Words", &Words);
    emscripten::function("Stamp", &StampObject);
    emscripten::class_<PageCheck>("CheckSession")
        .function("Title", &PageCheck::Title)
        .function("Phase", &PageCheck::Phase)
        .function("Alone", &PageCheck::Alone)
        .function("Practice", &PageCheck::Practice)
        .function("Asked", &PageCheck::Asked)
        .function("QuestionIndex", &PageCheck::QuestionIndex)
        .function("QuestionText", &PageCheck::QuestionText)
        .function("ProductText", &PageCheck::ProductText)
        .function("ElapsedText", &PageCheck::ElapsedText)
        .function("Start", &PageCheck::Start)
        .function("Stop", &PageCheck::Stop)
        .function("ToggleMiss", &PageCheck::ToggleMiss)
        .function("Right", &PageCheck::Right)
        .function("Wrong", &PageCheck::Wrong)
        .function("Answer", &PageCheck::Answer)
        .function("Continue", &PageCheck::Continue)
        .function("Abandon", &PageCheck::Abandon);
    emscripten::class_<PageCheckScreen>("CheckScreen")
        .function("View", &PageCheckScreen::View)
        .function("Frame", &PageCheckScreen::Frame)
        .function("Press", &PageCheckScreen::Press)
        .function("PadDigit", &PageCheckScreen::PadDigit)
        .function("Key", &PageCheckScreen::Key)
        .function("AnswerTyped", &PageCheckScreen::AnswerTyped)
        .function("ToggleMiss", &PageCheckScreen::ToggleMiss)
        .function("MissFocused", &PageCheckScreen::MissFocused)
        .function("AloneToggled", &PageCheckScreen::AloneToggled)
        .function("Saved", &PageCheckScreen::Saved)
        .function("SaveFailed", &PageCheckScreen::SaveFailed);
    emscripten::class_<PageCard>("Card")
        .constructor<>()
        .function("Load", &PageCard::Load)
        .function("LoadWhatCan", &PageCard::LoadWhatCan)
        .function("StartAfresh", &PageCard::StartAfresh)
        .function("HasVersion1", &PageCard::HasVersion1)
        .function("CarryForward", &PageCard::CarryForward)
        .function("View", &PageCard::View)
        .function("PrintSheet", &PageCard::PrintSheet)
        .function("RemovalWarning", &PageCard::RemovalWarning)
        .function("History", &PageCard::History)
        .function("HistoryChoices", &PageCard::HistoryChoices)
        .function("HistoryStart", &PageCard::HistoryStart)
        .function("HistoryWords", &PageCard::HistoryWords)
        .function("RemoveCheck", &PageCard::RemoveCheck)
        .function("AddChild", &PageCard::AddChild)
        .function("RenameChild", &PageCard::RenameChild)
        .function("RenameQuestion", &PageCard::RenameQuestion)
        .function("RemoveChild", &PageCard::RemoveChild)
        .function("Choose", &PageCard::Choose)
        .function("SetTargets", &PageCard::SetTargets)
        .function("Record", &PageCard::Record)
        .function("Import", &PageCard::Import)
        .function("MaxFileBytes", &PageCard::MaxFileBytes)
        .function("Commit", &PageCard::Commit)
        .function("Discard", &PageCard::Discard)
        .function("Export", &PageCard::Export)
        .function("NewCheckScreen", &PageCard::NewCheckScreen)
        .function("RecordCheck", &PageCard::RecordCheck)
        .function("NewCheck", &PageCard::NewCheck)
        .function("NewPractice", &PageCard::NewPractice)
        .function("AloneByDefault", &PageCard::AloneByDefault);
}

} // namespace
} // namespace kuku::card
