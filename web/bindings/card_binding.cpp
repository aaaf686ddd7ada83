// The card's core as the page's card sees it (web/kuku_card.d.ts), reached through embind in
// a module of its own, which the page loads only when the card is first opened.
//
// The page holds one CardScreen (card/card_screen.h), which holds the device's whole book and
// says, as one view, everything the card draws; the page's store keeps its writes. Each write is
// handed over as the change the store must make (card::ChangeBetween, with each check in the card
// file's fields); the screen shows it only once the store says it is kept.

#include "card/card_book.h"
#include "card/card_file.h"
#include "card/card_screen.h"
#include "card/card_texts.h"
#include "card/check_history.h"
#include "card/check_request.h"
#include "card/check_screen.h"
#include "card/check_session.h"
#include "card/class_screen.h"
#include "card/collection.h"
#include "card/messages.h"
#include "card/record_text.h"
#include "web/bindings/print_binding.h"

#include <emscripten/bind.h>
#include <emscripten/emscripten.h>
#include <emscripten/val.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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
        settings.set("className", after.className);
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
        entry.set("number", child.number);
        entry.set("reading", child.reading);
        entry.set("added", Parsed(added));
        entry.set("dropped", dropped);
        entry.set("removed", removedChecks);
        children.call<void>("push", entry);
    }
    object.set("children", children);
    return object;
}

// The device's wall clock, for the stamps of names and the check that no file comes from years
// ahead.
std::int64_t WallClockMs() {
    return std::llround(val::global("Date").call<double>("now"));
}

// ---------------------------------------------------------------------------------------------
// The card screen (card/card_screen.h) as the page draws it. The page's IndexedDB store
// (web/card/card_store.js) is its store port: a write goes to the page's `write(ticket, change)`
// at once, the store keeps it in one transaction, and its answer comes back here (Stored,
// NotStored, or StoredAgain after the change was made again on records another tab moved).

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
CheckKey CheckKeyNamed(const std::string& key) {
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
        const KeyResult result = parts_->screen.Key({CheckKeyNamed(key), repeat});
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
    // `why` is the card's view's checkRefusal: a refusal's number, or null.
    void SaveFailed(const val& why) {
        std::optional<Refusal> refusal;
        if (why.isNumber()) {
            const int code = why.as<int>();
            if (code >= 0 && code <= int(LastRefusal))
                refusal = Refusal(code);
        }
        parts_->screen.SaveFailed(refusal);
    }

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

// The device's wall clock and its calendar, which the core does not know.
class PageCardClock final : public CardClock {
public:
    std::int64_t NowMs() const override { return WallClockMs(); }
    int MinuteOfDay(std::int64_t utcMs) const override {
        const val at = val::global("Date").new_(double(utcMs));
        return at.call<int>("getHours") * 60 + at.call<int>("getMinutes");
    }
};

// The store port: hands each write to the page as the change its store keeps, and remembers the
// change as a value, to make it again on the records as another tab left them.
class PageStorePort final : public CardStorePort {
public:
    explicit PageStorePort(val port)
        : port_(std::move(port)) {}
    void Write(const CardWrite& write) override {
        ticket_ = write.ticket;
        change_ = write.change;
        port_.call<void>("write", write.ticket,
                         ChangeObject(write.after, ChangeBetween(write.before, write.after)));
    }
    int Ticket() const { return ticket_; }
    const std::optional<CardChange>& Change() const { return change_; }
    void Done() { change_.reset(); }

private:
    val port_;
    int ticket_ = 0;
    std::optional<CardChange> change_;
};

// The view goes to the page as one JSON text, which the page parses in one call: a value built
// field by field through embind costs a call into JavaScript for every field, some 600 of them,
// on every event.
using Json = nlohmann::json;

Json ControlJson(const CardControl& control) {
    return {{"shown", control.shown},
            {"enabled", control.enabled},
            {"text", Utf8Of(control.text)},
            {"name", Utf8Of(control.name)},
            {"tip", Utf8Of(control.tip)}};
}

template <typename Strings> Json StringList(const Strings& strings) {
    Json list = Json::array();
    for (const auto& text : strings)
        list.push_back(Utf8Of(text));
    return list;
}

std::string PageName(CardPage page) {
    switch (page) {
    case CardPage::Welcome:
        return "welcome";
    case CardPage::Card:
        return "card";
    case CardPage::Unread:
        return "unread";
    }
    return "welcome";
}

std::string QuestionName(CardQuestion question) {
    switch (question) {
    case CardQuestion::None:
        return "";
    case CardQuestion::RemoveChild:
        return "removeChild";
    case CardQuestion::RenameChild:
        return "renameChild";
    case CardQuestion::RemoveCheck:
        return "removeCheck";
    case CardQuestion::FreshEmpty:
        return "freshEmpty";
    }
    return "";
}

std::string CheckStateName(CheckState state) {
    switch (state) {
    case CheckState::Closed:
        return "closed";
    case CheckState::Open:
        return "open";
    case CheckState::Saving:
        return "saving";
    case CheckState::Saved:
        return "saved";
    case CheckState::SaveFailed:
        return "saveFailed";
    }
    return "closed";
}

CardKey KeyNamed(const std::string& key) {
    static constexpr std::pair<std::string_view, CardKey> Keys[] = {
        {"Enter", CardKey::Enter},    {" ", CardKey::Space},          {"Escape", CardKey::Escape},
        {"ArrowLeft", CardKey::Left}, {"ArrowRight", CardKey::Right}, {"ArrowUp", CardKey::Up},
        {"ArrowDown", CardKey::Down}, {"Home", CardKey::Home},        {"End", CardKey::End},
    };
    for (const auto& [name, value] : Keys)
        if (name == key)
            return value;
    return CardKey::Other;
}

// One cell as drawn.
Json CellJson(const CardCellView& cell) {
    return {{"id", cell.id},
            {"passed", cell.shown.passed},
            {"first", Utf8Of(cell.first)},
            {"best", Utf8Of(cell.best)},
            {"control", ControlJson(cell.control)},
            {"marked", cell.marked},
            {"saving", cell.saving}};
}

Json HistoryJson(const CardHistoryView& history) {
    Json choices = Json::array();
    for (const CardHistoryChoice& choice : history.choices)
        choices.push_back({{"id", choice.id}, {"text", Utf8Of(choice.text)}});
    Json entries = Json::array();
    for (const CardHistoryEntry& entry : history.entries)
        entries.push_back({{"checkId", entry.checkId},
                           {"removeId", entry.removeId},
                           {"line", Utf8Of(entry.line)},
                           {"remove", ControlJson(entry.remove)}});
    return {{"open", history.open},
            {"title", Utf8Of(history.title)},
            {"choiceLabel", Utf8Of(history.choiceLabel)},
            {"choices", std::move(choices)},
            {"choice", history.choice},
            {"empty", Utf8Of(history.empty)},
            {"entries", std::move(entries)},
            {"close", ControlJson(history.close)}};
}

Json ReportJson(const CardReportView& report) {
    Json refused = Json::array();
    for (const bool each : report.refused)
        refused.push_back(each);
    return {{"open", report.open},
            {"serial", report.serial},
            {"heading", ControlJson(report.heading)},
            {"summary", Utf8Of(report.summary)},
            {"lines", StringList(report.lines)},
            {"refused", std::move(refused)},
            {"close", ControlJson(report.close)}};
}

std::string SortName(ClassSort sort) {
    switch (sort) {
    case ClassSort::Number:
        return "number";
    case ClassSort::Name:
        return "name";
    case ClassSort::Stamps:
        return "stamps";
    }
    return "number";
}

// Why the page did not unpack a file (web/card/zip_files.js's Unread).
std::optional<Unread> UnreadNamed(std::string_view name) {
    static constexpr std::pair<std::string_view, Unread> Reasons[] = {
        {"tooManyFiles", Unread::TooManyFiles}, {"tooManyBytes", Unread::TooManyBytes},
        {"zipBroken", Unread::ZipBroken},       {"entryBroken", Unread::EntryBroken},
        {"noCardFiles", Unread::NoCardFiles},
    };
    for (const auto& [key, value] : Reasons)
        if (key == name)
            return value;
    // A reason this page does not know is still a file not read.
    return Unread::EntryBroken;
}

std::optional<ClassSort> SortNamed(std::string_view name) {
    static constexpr std::pair<std::string_view, ClassSort> Sorts[] = {
        {"number", ClassSort::Number}, {"name", ClassSort::Name}, {"stamps", ClassSort::Stamps}};
    for (const auto& [key, value] : Sorts)
        if (key == name)
            return value;
    return std::nullopt;
}

// The class view (card/class_screen.h) as one JSON text, apart from the card's: it is asked for
// only while the class view shows, so the card's view after a save stays as small as it was.
// A row's 28 cells are two short lists rather than 28 objects: 40 rows of them are most of it.
Json ClassJson(const ClassScreenView& view) {
    Json object = Json::object();
    const std::pair<const char*, const CardControl*> controls[] = {
        {"back", &view.back},
        {"title", &view.title},
        {"className", &view.className},
        {"sortLabel", &view.sortLabel},
        {"sortNumber", &view.sortNumber},
        {"sortName", &view.sortName},
        {"sortStamps", &view.sortStamps},
        {"table", &view.table},
        {"empty", &view.empty},
        {"exportList", &view.exportList},
        {"import", &view.import},
        {"print", &view.print},
        {"csv", &view.csv},
        {"checksCsv", &view.checksCsv},
    };
    for (const auto& [name, control] : controls)
        object[name] = ControlJson(*control);
    object["windowTitle"] = Utf8Of(view.windowTitle);
    object["sort"] = SortName(view.sort);
    object["numberHead"] = Utf8Of(view.numberHead);
    object["nameHead"] = Utf8Of(view.nameHead);
    object["stampsHead"] = Utf8Of(view.stampsHead);
    object["rowHeads"] = StringList(view.rowHeads);
    Json columns = Json::array();
    for (const ClassColumnView& column : view.columns)
        columns.push_back({{"cellId", column.cellId},
                           {"row", Utf8Of(column.row)},
                           {"order", Utf8Of(column.order)},
                           {"passed", column.passed},
                           {"passedText", Utf8Of(column.passedText)},
                           {"name", Utf8Of(column.name)}});
    object["columns"] = std::move(columns);
    Json rows = Json::array();
    for (const ClassRowView& row : view.rows) {
        Json passed = Json::array();
        Json dates = Json::array();
        for (const ClassCellMark& cell : row.cells) {
            passed.push_back(cell.passed);
            dates.push_back(Utf8Of(cell.date));
        }
        rows.push_back({{"childId", row.childId},
                        {"id", row.id},
                        {"number", Utf8Of(row.number)},
                        {"name", Utf8Of(row.name)},
                        {"reading", Utf8Of(row.reading)},
                        {"passed", std::move(passed)},
                        {"dates", std::move(dates)},
                        {"stamps", row.stamps},
                        {"stampsText", Utf8Of(row.stampsText)},
                        {"open", ControlJson(row.open)}});
    }
    object["rows"] = std::move(rows);
    const ClassMissesView& misses = view.misses;
    Json children = Json::array();
    Json counts = Json::array();
    Json names = Json::array();
    for (std::size_t row = 0; row < 9; ++row) {
        children.push_back(misses.children[row]);
        counts.push_back(StringList(misses.counts[row]));
        names.push_back(StringList(misses.factNames[row]));
    }
    object["misses"] = {
        {"heading", ControlJson(misses.heading)}, {"note", ControlJson(misses.note)},
        {"mapCorner", Utf8Of(misses.mapCorner)},  {"mapNumbers", StringList(misses.mapNumbers)},
        {"children", std::move(children)},        {"counts", std::move(counts)},
        {"factNames", std::move(names)},          {"most", ControlJson(misses.most)}};
    return object;
}

// Records as one of the page's stores kept them, through the one load rule (Kept).
struct ReadRecords {
    CardBook book;
    // What the store keeps by id, while it still keeps records of a page before ids.
    std::optional<CardBook> carried;
};

std::optional<ReadRecords> ReadKept(const std::string& file, const std::string& version1,
                                    const val& settings);

KeptSettings SettingsOf(const val& settings) {
    KeptSettings kept;
    if (!settings.isNull() && !settings.isUndefined()) {
        const val targets = settings["targets"];
        if (!targets.isNull() && !targets.isUndefined())
            kept.targets = TargetsOf(targets);
        if (settings["chosen"].isString())
            kept.chosen = settings["chosen"].as<std::u16string>();
        if (settings["className"].isString())
            kept.className = settings["className"].as<std::u16string>();
    }
    return kept;
}

// The book from the store: its records as a card file, those of a page before ids as a version 1
// file (or empty), and the settings. Nothing when they do not read.
std::optional<ReadRecords> ReadKept(const std::string& file, const std::string& version1,
                                    const val& settings) {
    const Result<CardBook> kept = ReadCardFile(file);
    if (!kept.Ok())
        return std::nullopt;
    CardBook older;
    if (!version1.empty()) {
        Result<CardBook> read = ReadCardFile(version1);
        if (!read.Ok())
            return std::nullopt;
        older = std::move(read).Take();
        // Carried forward now: a check from a clock that was set ahead is not the newest for good.
        const std::int64_t now = WallClockMs();
        for (Child& child : older.children)
            for (CheckRecord& record : child.checks)
                record.stamp = Version1Stamp(record.recordedAtMs, now);
    }
    Result<CardBook> merged = Merge(CardBook{}, kept.Value());
    if (!merged.Ok())
        return std::nullopt;
    ReadRecords read{std::move(merged).Take(), std::nullopt};
    if (!older.children.empty()) {
        Result<CardBook> all = Merge(read.book, older);
        if (!all.Ok())
            return std::nullopt;
        read.carried = std::move(read.book);
        // The settings are written with the records, the choice by the child's id.
        read.carried->chosen.reset();
        read.book = std::move(all).Take();
    }
    read.book = Kept(std::move(read.book), SettingsOf(settings));
    return read;
}

class PageCardScreen {
public:
    explicit PageCardScreen(val port)
        : parts_(std::make_unique<Parts>(std::move(port))) {}

    // What the store kept. `first`: the card's first read (the chosen child's checks only);
    // otherwise the whole book, or another tab's change, taken unless a write is awaited (whose
    // answer then brings the records as they are). 'broken' when they do not read.
    std::string Load(const std::string& file, const std::string& version1, const val& settings,
                     bool first) {
        std::optional<ReadRecords> read = ReadKept(file, version1, settings);
        if (!read)
            return "broken";
        carried_ = std::move(read->carried);
        if (first) {
            parts_->screen.Loaded(std::move(read->book), Keeping::Kept);
            return "taken";
        }
        if (parts_->screen.View().busy)
            return "busy";
        parts_->screen.ChangedElsewhere(std::move(read->book));
        return "taken";
    }

    // As much of damaged records as the core takes, only to be shown: one card file a child (and
    // one of the removals), each merged in unless the core refuses it.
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
        carried_.reset();
        parts_->screen.Loaded(Kept(std::move(book), SettingsOf(settings)), Keeping::Damaged);
    }
    // Records of a newer kuku's ('newer'), or no place for records at all ('notOpened').
    void NotLoaded(const std::string& why) {
        carried_.reset();
        parts_->screen.Loaded(CardBook{}, why == "newer" ? Keeping::Newer : Keeping::NotOpened);
    }

    // Records of a page before ids, which the store writes anew by id once (CarryForward, then
    // CarriedForward once it is kept).
    bool HasVersion1() const { return carried_.has_value(); }
    val CarryForward() const {
        if (!carried_)
            return val::null();
        return ChangeObject(parts_->screen.Book(), ChangeBetween(*carried_, parts_->screen.Book()),
                            true);
    }
    void CarriedForward() { carried_.reset(); }

    // New records beside damaged ones, from a card file's bytes (empty: none), for the store to
    // write whole into a new database: the change, or null with the refusal said.
    val StartAfresh(const std::string& file) {
        fresh_.reset();
        Result<CardBook> fresh = file.empty() ? Result<CardBook>(CardBook{})
                                              : card::Import(CardBook{}, file, WallClockMs());
        if (!fresh.Ok()) {
            parts_->screen.Say(std::u16string(RefusalText(fresh.Why())), true);
            return val::null();
        }
        val change = ChangeObject(fresh.Value(), ChangeBetween(CardBook{}, fresh.Value()));
        fresh_ = std::move(fresh).Take();
        return change;
    }
    // The new records kept: the card keeps them from now on.
    void AfreshKept() {
        if (fresh_)
            parts_->screen.Loaded(Kept(std::move(*fresh_), {}), Keeping::Kept);
        fresh_.reset();
    }
    void AfreshNotKept() {
        fresh_.reset();
        parts_->screen.Say(std::u16string(RefusalText(Refusal::RecordsNotSaved)), true);
    }

    // The store's answers to the write of `ticket`.
    void Stored(int ticket) {
        parts_->port.Done();
        parts_->screen.Stored(ticket, std::nullopt);
    }
    void NotStored(int ticket) {
        parts_->port.Done();
        parts_->screen.Stored(ticket, Refusal::RecordsNotSaved);
    }
    // The change of `ticket` made again on the records as the store has them now (another tab
    // wrote meanwhile, or the card held only its first read): the change for the store to write,
    // or null when it cannot be made on them (said, with the records as they are).
    val Again(int ticket, const std::string& file, const std::string& version1,
              const val& settings) {
        again_.reset();
        const std::optional<CardChange>& change = parts_->port.Change();
        if (!change || parts_->port.Ticket() != ticket)
            return val::null();
        std::optional<ReadRecords> read = ReadKept(file, version1, settings);
        if (!read) {
            Refuse(ticket, Refusal::RecordsBroken, std::nullopt);
            return val::null();
        }
        carried_ = std::move(read->carried);
        CardBook& now = read->book;
        if (const auto* recording = std::get_if<RecordChange>(&*change)) {
            // As the screen records a check: on a book of its child alone, the choice left as is.
            const Child* child = FindChild(now, recording->child);
            if (!child) {
                Refuse(ticket, Refusal::NoSuchChild, std::move(now));
                return val::null();
            }
            const CardBook alone{{*child}, {}, child->id, now.targets, now.className};
            Result<CardBook> next = card::Record(alone, recording->record);
            if (!next.Ok()) {
                Refuse(ticket, next.Why(), std::move(now));
                return val::null();
            }
            val written = ChangeObject(next.Value(), ChangeBetween(alone, next.Value()));
            for (Child& each : now.children)
                if (each.id == child->id)
                    each = std::move(std::move(next).Take().children.front());
            again_ = std::move(now);
            return written;
        }
        Result<CardBook> next = Apply(now, *change);
        if (!next.Ok()) {
            Refuse(ticket, next.Why(), std::move(now));
            return val::null();
        }
        val written = ChangeObject(next.Value(), ChangeBetween(now, next.Value()));
        again_ = std::move(next).Take();
        return written;
    }
    void StoredAgain(int ticket) {
        parts_->port.Done();
        std::optional<CardBook> records = std::move(again_);
        again_.reset();
        parts_->screen.Stored(ticket, std::nullopt, std::move(records));
    }

    val View() const {
        const CardScreenView& view = parts_->screen.View();
        Json object = Json::object();
        const std::pair<const char*, const CardControl*> controls[] = {
            {"back", &view.back},
            {"title", &view.title},
            {"childrenHeading", &view.childrenHeading},
            {"childList", &view.childList},
            {"name", &view.name},
            {"number", &view.number},
            {"reading", &view.reading},
            {"place", &view.place},
            {"add", &view.add},
            {"rename", &view.rename},
            {"remove", &view.remove},
            {"welcome", &view.welcome},
            {"unread", &view.unread},
            {"weakHeading", &view.weakHeading},
            {"weakNote", &view.weakNote},
            {"misses", &view.misses},
            {"practise", &view.practise},
            {"targetsLegend", &view.targetsLegend},
            {"adults", &view.adults},
            {"exportAll", &view.exportAll},
            {"exportFile", &view.exportFile},
            {"import", &view.import},
            {"print", &view.print},
            {"classOpen", &view.classOpen},
            {"historyOpen", &view.historyOpen},
            {"records", &view.records},
            {"freshFile", &view.freshFile},
            {"freshEmpty", &view.freshEmpty},
            {"message", &view.message},
        };
        for (const auto& [name, control] : controls)
            object[name] = ControlJson(*control);
        object["page"] = PageName(view.page);
        Json children = Json::array();
        for (const CardChildView& child : view.children)
            children.push_back({{"id", child.id},
                                {"name", Utf8Of(child.name)},
                                {"chosen", child.chosen},
                                {"number", Utf8Of(child.number)},
                                {"reading", Utf8Of(child.reading)}});
        object["children"] = std::move(children);
        Json cells = Json::array();
        for (const CardCellView& cell : view.cells)
            cells.push_back(CellJson(cell));
        object["cells"] = std::move(cells);
        object["orderHeadings"] = StringList(view.orderHeadings);
        object["rowHeadings"] = StringList(view.rowHeadings);
        object["mapCorner"] = Utf8Of(view.mapCorner);
        object["mapNumbers"] = StringList(view.mapNumbers);
        Json weak = Json::array();
        Json names = Json::array();
        for (std::size_t row = 0; row < 9; ++row) {
            weak.push_back(view.weak[row]);
            names.push_back(StringList(view.factNames[row]));
        }
        object["weak"] = std::move(weak);
        object["factNames"] = std::move(names);
        Json targets = Json::array();
        for (const CardTargetView& target : view.targets) {
            Json entry = ControlJson(target.control);
            entry["id"] = target.id;
            entry["tenths"] = target.tenths;
            targets.push_back(std::move(entry));
        }
        object["targets"] = std::move(targets);
        object["seconds"] = Utf8Of(view.seconds);
        object["minTargetTenths"] = view.minTargetTenths;
        object["maxTargetTenths"] = view.maxTargetTenths;
        object["exportAllOn"] = view.exportAllOn;
        object["importCap"] = view.importCap;
        object["collectFiles"] = MaxCollectedFiles;
        object["collectBytes"] = MaxCollectedBytes;
        object["classShown"] = view.classShown;
        object["report"] = ReportJson(view.report);
        object["history"] = HistoryJson(view.history);
        object["exportSerial"] = view.exporting.serial;
        object["exportName"] = Utf8Of(view.exporting.fileName);
        object["question"] = {{"asked", QuestionName(view.question.asked)},
                              {"title", Utf8Of(view.question.title)},
                              {"text", Utf8Of(view.question.text)},
                              {"yes", Utf8Of(view.question.yes)},
                              {"no", Utf8Of(view.question.no)}};
        object["messageIsError"] = view.messageIsError;
        object["messageSerial"] = view.messageSerial;
        object["focus"] = view.focus;
        object["focusSerial"] = view.focusSerial;
        object["check"] = CheckStateName(view.check);
        object["checkCell"] = view.checkRequest && view.checkRequest->cell
                                  ? Json(CellId(*view.checkRequest->cell))
                                  : Json(nullptr);
        object["checkSerial"] = view.checkSerial;
        object["checkRefusal"] = view.checkRefusal ? Json(int(*view.checkRefusal)) : Json(nullptr);
        object["busy"] = view.busy;
        object["freshEmptySerial"] = view.freshEmptySerial;
        return Parsed(object.dump());
    }
    // The class view, while view.classShown says it shows.
    val ClassView() const { return Parsed(ClassJson(parts_->screen.ClassView()).dump()); }
    // The print-out of the chosen child's card, or null when nobody is chosen.
    val PrintSheet() const { return PrintSheetValue(parts_->screen.Book()); }
    // The class sheet, printed on the device's calendar day.
    val ClassSheet() const {
        return ClassSheetValue(parts_->screen.Book(), PageWallClock{}.Today());
    }
    // The file an export asked for, as its bytes.
    // The file's bytes as they are: a string would lose the CSV's byte order mark, which UTF-8's
    // decoding takes away.
    val ExportBytes() const {
        const std::string& bytes = parts_->screen.View().exporting.bytes;
        return val::global("Uint8Array")
            .new_(emscripten::typed_memory_view(
                bytes.size(), reinterpret_cast<const unsigned char*>(bytes.data())));
    }

    void CellTapped(const std::string& id) {
        if (const std::optional<CardCell> cell = CellNamed(id))
            parts_->screen.CellTapped(*cell);
    }
    void PractiseTapped() { parts_->screen.PractiseTapped(); }
    void ChildChosen(int index) {
        if (index >= 0)
            parts_->screen.ChildChosen(std::size_t(index));
    }
    void NameTyped(const std::u16string& text) { parts_->screen.NameTyped(text); }
    void AddTapped() { parts_->screen.AddTapped(); }
    void RenameTapped() { parts_->screen.RenameTapped(); }
    void RemoveTapped() { parts_->screen.RemoveTapped(); }
    void Answered(bool yes) { parts_->screen.Answered(yes); }
    // A target field's value as typed, in seconds (NaN when it is no number).
    void TargetEdited(int index, double seconds) {
        if (index < 0)
            return;
        const int tenths =
            std::isfinite(seconds) && std::abs(seconds) < 1e5 ? int(std::lround(seconds * 10)) : 0;
        parts_->screen.TargetEdited(std::size_t(index), tenths);
    }
    void ExportAllToggled(bool on) { parts_->screen.ExportAllToggled(on); }
    void ExportTapped() { parts_->screen.ExportTapped(); }
    void Exported(const std::u16string& name) { parts_->screen.Exported(name); }
    void ExportNotWritten() { parts_->screen.ExportNotWritten(); }
    bool ImportSize(double bytes) {
        return parts_->screen.ImportSize(bytes < 0 ? 0 : std::uint64_t(bytes));
    }
    void ImportStarted() { parts_->screen.ImportStarted(); }
    void ImportBytes(const std::string& bytes) { parts_->screen.ImportBytes(bytes); }
    void ImportNotRead() { parts_->screen.ImportNotRead(); }
    void HistoryTapped() { parts_->screen.HistoryTapped(); }
    void HistoryChosen(int choice) {
        if (choice >= 0)
            parts_->screen.HistoryChosen(std::size_t(choice));
    }
    void HistoryClosed() { parts_->screen.HistoryClosed(); }
    void RemoveCheckTapped(int index) {
        if (index >= 0)
            parts_->screen.RemoveCheckTapped(std::size_t(index));
    }
    void FreshEmptyTapped() { parts_->screen.FreshEmptyTapped(); }
    void CheckClosed() { parts_->screen.CheckClosed(); }
    void Focused(const std::string& id) { parts_->screen.Focused(id); }
    bool Key(const std::string& key) { return parts_->screen.Key(KeyNamed(key)); }
    void NumberTyped(const std::u16string& text) { parts_->screen.NumberTyped(text); }
    void ReadingTyped(const std::u16string& text) { parts_->screen.ReadingTyped(text); }
    void PlaceTapped() { parts_->screen.PlaceTapped(); }
    void ClassTapped() { parts_->screen.ClassTapped(); }
    void ClassClosed() { parts_->screen.ClassClosed(); }
    void ClassSorted(const std::string& sort) {
        if (const std::optional<ClassSort> chosen = SortNamed(sort))
            parts_->screen.ClassSorted(*chosen);
    }
    void ClassRowTapped(int row) {
        if (row >= 0)
            parts_->screen.ClassRowTapped(std::size_t(row));
    }
    void ClassNameEdited(const std::u16string& name) { parts_->screen.ClassNameEdited(name); }
    void ClassExportTapped() { parts_->screen.ClassExportTapped(); }
    void ClassCsvTapped() { parts_->screen.ClassCsvTapped(); }
    void ChecksCsvTapped() { parts_->screen.ChecksCsvTapped(); }
    // The files chosen or dropped, as {name, bytes}, a .zip's already opened into its files.
    void FilesChosen(const val& files) {
        std::vector<NamedFile> named;
        const auto count = files["length"].as<unsigned>();
        named.reserve(count);
        for (unsigned i = 0; i < count; ++i) {
            const val file = files[i];
            const val unread = file["unread"];
            named.push_back(
                {file["name"].as<std::u16string>(), file["bytes"].as<std::string>(),
                 unread.isString() ? UnreadNamed(unread.as<std::string>()) : std::nullopt});
        }
        parts_->screen.FilesChosen(named);
    }
    void ReportClosed() { parts_->screen.ReportClosed(); }

    // The check the screen opened, as the check's page runs it.
    // The check screen of the check this screen opened: its child, its cell or the practice of
    // its weak facts, and the targets.
    PageCheckScreen NewCheckScreen() const {
        const std::optional<CheckRequest>& request = parts_->screen.View().checkRequest;
        return PageCheckScreen(request ? *request : CheckRequest{{}, {}, CardCell{-1}, {}, {}});
    }
    // The record the check screen's save button gave, handed to the screen, which has the store
    // keep it. False when the check gave none.
    bool RecordCheck(const PageCheckScreen& check) {
        if (!check.Record())
            return false;
        parts_->screen.Record(*check.Record());
        return true;
    }

private:
    void Refuse(int ticket, Refusal refusal, std::optional<CardBook> records) {
        parts_->port.Done();
        parts_->screen.Stored(ticket, refusal, std::move(records));
    }

    // The screen's ports live beside it, where its references to them stay put whatever embind
    // does with this object.
    struct Parts {
        explicit Parts(val page)
            : port(std::move(page))
            , screen(port, clock, random) {}
        PageStorePort port;
        PageCardClock clock;
        PageRandom random;
        CardScreen screen;
    };
    std::unique_ptr<Parts> parts_;
    std::optional<CardBook> carried_;
    std::optional<CardBook> fresh_;
    std::optional<CardBook> again_;
};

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

EMSCRIPTEN_BINDINGS(kuku_card) {
    emscripten::function("Stamp", &StampObject);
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
    emscripten::class_<PageCardScreen>("CardScreen")
        .constructor<val>()
        .function("Load", &PageCardScreen::Load)
        .function("LoadWhatCan", &PageCardScreen::LoadWhatCan)
        .function("NotLoaded", &PageCardScreen::NotLoaded)
        .function("HasVersion1", &PageCardScreen::HasVersion1)
        .function("CarryForward", &PageCardScreen::CarryForward)
        .function("CarriedForward", &PageCardScreen::CarriedForward)
        .function("StartAfresh", &PageCardScreen::StartAfresh)
        .function("AfreshKept", &PageCardScreen::AfreshKept)
        .function("AfreshNotKept", &PageCardScreen::AfreshNotKept)
        .function("Stored", &PageCardScreen::Stored)
        .function("NotStored", &PageCardScreen::NotStored)
        .function("Again", &PageCardScreen::Again)
        .function("StoredAgain", &PageCardScreen::StoredAgain)
        .function("View", &PageCardScreen::View)
        .function("PrintSheet", &PageCardScreen::PrintSheet)
        .function("ClassSheet", &PageCardScreen::ClassSheet)
        .function("ExportBytes", &PageCardScreen::ExportBytes)
        .function("CellTapped", &PageCardScreen::CellTapped)
        .function("PractiseTapped", &PageCardScreen::PractiseTapped)
        .function("ChildChosen", &PageCardScreen::ChildChosen)
        .function("NameTyped", &PageCardScreen::NameTyped)
        .function("AddTapped", &PageCardScreen::AddTapped)
        .function("RenameTapped", &PageCardScreen::RenameTapped)
        .function("RemoveTapped", &PageCardScreen::RemoveTapped)
        .function("Answered", &PageCardScreen::Answered)
        .function("TargetEdited", &PageCardScreen::TargetEdited)
        .function("ExportAllToggled", &PageCardScreen::ExportAllToggled)
        .function("ExportTapped", &PageCardScreen::ExportTapped)
        .function("Exported", &PageCardScreen::Exported)
        .function("ExportNotWritten", &PageCardScreen::ExportNotWritten)
        .function("ImportSize", &PageCardScreen::ImportSize)
        .function("ImportStarted", &PageCardScreen::ImportStarted)
        .function("ImportBytes", &PageCardScreen::ImportBytes)
        .function("ImportNotRead", &PageCardScreen::ImportNotRead)
        .function("HistoryTapped", &PageCardScreen::HistoryTapped)
        .function("HistoryChosen", &PageCardScreen::HistoryChosen)
        .function("HistoryClosed", &PageCardScreen::HistoryClosed)
        .function("RemoveCheckTapped", &PageCardScreen::RemoveCheckTapped)
        .function("FreshEmptyTapped", &PageCardScreen::FreshEmptyTapped)
        .function("CheckClosed", &PageCardScreen::CheckClosed)
        .function("Focused", &PageCardScreen::Focused)
        .function("Key", &PageCardScreen::Key)
        .function("NumberTyped", &PageCardScreen::NumberTyped)
        .function("ReadingTyped", &PageCardScreen::ReadingTyped)
        .function("PlaceTapped", &PageCardScreen::PlaceTapped)
        .function("ClassView", &PageCardScreen::ClassView)
        .function("ClassTapped", &PageCardScreen::ClassTapped)
        .function("ClassClosed", &PageCardScreen::ClassClosed)
        .function("ClassSorted", &PageCardScreen::ClassSorted)
        .function("ClassRowTapped", &PageCardScreen::ClassRowTapped)
        .function("ClassNameEdited", &PageCardScreen::ClassNameEdited)
        .function("ClassExportTapped", &PageCardScreen::ClassExportTapped)
        .function("ClassCsvTapped", &PageCardScreen::ClassCsvTapped)
        .function("ChecksCsvTapped", &PageCardScreen::ChecksCsvTapped)
        .function("FilesChosen", &PageCardScreen::FilesChosen)
        .function("ReportClosed", &PageCardScreen::ReportClosed)
        .function("NewCheckScreen", &PageCardScreen::NewCheckScreen)
        .function("RecordCheck", &PageCardScreen::RecordCheck);
}

} // namespace
} // namespace kuku::card
