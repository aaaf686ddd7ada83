#pragma once

// The card screen: the 九九カード of the children who use this device as one value the front ends
// draw, as WindowCore holds the drill's window (drill/window_core.h). The list of children and
// which is chosen, the chosen child's 28 cells (段 1 to 9 by あがり, さがり and バラ, then ぜんぶ)
// with their stamps and best times, the にがて map, the adults' targets, the card's file, a cell's
// list of checks and the questions asked before a change that loses something.
//
// Data flows one way. A front end hands each thing the adult or the child did to one entry here,
// as a value (a tap on a cell, a key, a typed name, an import's bytes), and draws View() after it.
// A change is worked out by the card's core (card_book.h) and handed to the store through the
// CardStorePort; the card shows it only once the store answers (Stored) that it is kept, so that
// what the card shows is always what is stored. The page's store answers later (IndexedDB), the
// desktop's at once (SQLite): both the same way, with the ticket of the write. While a write is
// awaited no other change starts.
//
// The class is a view of the same records. The children are listed everywhere in the class's
// order (child_order.h), and an index from the front end is one into that list. The class view
// (class_screen.h) is worked out only while it shows, after each change; its edits (the class's
// name) and a collection of many files are the card's changes, through the same store. A
// collection is one write of every file's records, and its report opens once the store kept
// them (at once when nothing was new, with nothing written).
//
// What the store kept is loaded one way on both sides (Kept): a choice of a child the records no
// longer hold chooses the first child; targets out of range are the default targets. Neither
// refuses the card, since each can come from a second window's removal or an older kuku's rows,
// and a card that opens with its children is worth more than one that says it cannot.

#include "card/card_book.h"
#include "card/check_request.h"
#include "card/class_screen.h"
#include "card/collection.h"
#include "card/messages.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace kuku::card {

// The はなまる stamp as both front ends draw it, in a box 100 wide and high: ten petals round a
// circle, outlined, and a spiral in one stroke inside.
struct StampDrawing {
    std::uint32_t colour = 0xD7261E; // 0xRRGGBB
    double stroke = 0;               // the pen's width
    double petalRadius = 0;
    std::vector<std::array<double, 2>> petals; // the petals' centres
    std::vector<std::array<double, 2>> spiral; // the spiral's points, from its outer end
};
const StampDrawing& Stamp();

// What the stores kept besides the records: the choice (the child's id, or an older page's name
// of the child) and the targets, each as read, unchecked.
struct KeptSettings {
    std::optional<std::u16string> chosen; // an id in hex, or a name
    std::optional<Targets> targets;
    std::optional<std::u16string> className;
};
// The one way to load what a store kept: a chosen child the records do not hold, or none, is the
// first child; targets out of range are the defaults.
CardBook Kept(CardBook records, const KeptSettings& settings);

// How the records are kept: in a store that writes them, or only shown.
enum class Keeping {
    Kept,
    Damaged,     // read as far as they read; can start afresh beside them
    Newer,       // a newer kuku's: nothing read
    NotWritable, // read whole, in a place that cannot be written
    NotOpened,   // no place for records at all
};

// One change of the records, handed to the store. The desktop's store makes it again on the
// records as they are on its disk when another program wrote meanwhile, so it is a value.
// A child added with the number and reading typed beside the name, if any, in one change, so
// that a number another child has refuses the child rather than leaving one without it.
struct AddChildChange {
    std::u16string name;
    ChildId id; // drawn by the screen
    std::int64_t nowMs = 0;
    int number = NoNumber;
    std::u16string reading;
};
struct RenameChildChange {
    ChildId child;
    std::u16string name;
    std::int64_t nowMs = 0;
};
struct RemoveChildChange {
    ChildId child;
};
struct ChooseChange {
    ChildId child;
};
struct RecordChange {
    ChildId child;
    CheckRecord record;
};
struct RemoveCheckChange {
    ChildId child;
    CheckId check;
};
struct TargetsChange {
    Targets targets;
};
// A child's number and reading (child-number, child-reading).
struct PlaceChange {
    ChildId child;
    int number = NoNumber;
    std::u16string reading;
    std::int64_t nowMs = 0;
};
struct ClassNameChange {
    std::u16string name;
};
// An import, or a collection's records; a class list's name and targets become the card's.
struct MergeChange {
    CardBook incoming;
    std::optional<ClassList> classList;
};
using CardChange =
    std::variant<AddChildChange, RenameChildChange, RemoveChildChange, ChooseChange, RecordChange,
                 RemoveCheckChange, TargetsChange, PlaceChange, ClassNameChange, MergeChange>;
// The change made on `book`.
Result<CardBook> Apply(const CardBook& book, const CardChange& change);

// A write for the store: the book the screen holds, and the change as a value; `before` and
// `after` are what changes in the records (for a check, a book of its child alone, so that the
// class's book is not copied on every save).
struct CardWrite {
    int ticket = 0;
    const CardBook& held;
    const CardChange& change;
    const CardBook& before;
    const CardBook& after;
};

class CardStorePort {
public:
    virtual ~CardStorePort() = default;
    // Keeps the change; the answer comes back as CardScreen::Stored(write.ticket, ...), at once
    // or later.
    virtual void Write(const CardWrite& write) = 0;
};

// The device's clock, as the card needs it: now, for the stamps of names and the check that no
// file comes from years ahead, and a moment's minute of the day, for the list of checks.
class CardClock {
public:
    virtual ~CardClock() = default;
    virtual std::int64_t NowMs() const = 0;
    virtual int MinuteOfDay(std::int64_t utcMs) const = 0;
};

enum class CardKey { Enter, Space, Escape, Left, Right, Up, Down, Home, End, Other };

struct CardCellView {
    std::string id;
    CardCell cell;
    CellView shown;
    std::u16string first; // the top line: the date of the first pass, or まだ
    std::u16string best;  // the bottom line: いちばん　６.８びょう, or empty
    CardControl control; // name: 「７のだん　さがり　はなまる　…」; tip with the target
    bool marked = false; // the cell the last save changed
    bool saving = false; // a check of it awaits the store's answer: shown, not yet kept
    friend bool operator==(const CardCellView&, const CardCellView&) = default;
};

struct CardChildView {
    std::string id; // the child's id in hex
    std::u16string name;
    bool chosen = false;
    std::u16string number;  // 「１２」, or empty
    std::u16string reading; // furigana above the name; empty when none
    friend bool operator==(const CardChildView&, const CardChildView&) = default;
};

struct CardTargetView {
    std::string id; // card-target-ascending, …
    CardControl control;
    int tenths = 0;
    friend bool operator==(const CardTargetView&, const CardTargetView&) = default;
};

enum class CardQuestion { None, RemoveChild, RenameChild, RemoveCheck, FreshEmpty };

struct CardQuestionView {
    CardQuestion asked = CardQuestion::None;
    std::u16string title;
    std::u16string text;
    std::u16string yes;
    std::u16string no;
    friend bool operator==(const CardQuestionView&, const CardQuestionView&) = default;
};

struct CardHistoryEntry {
    std::string checkId;  // the check's id in hex
    std::string removeId; // card-remove-check-<n>, n from 1 for the newest
    std::u16string line;
    CardControl remove;
    friend bool operator==(const CardHistoryEntry&, const CardHistoryEntry&) = default;
};

struct CardHistoryChoice {
    std::string id; // a cell's id, or PracticeId
    std::u16string text;
    friend bool operator==(const CardHistoryChoice&, const CardHistoryChoice&) = default;
};

// card-history: the chosen child's checks of one cell, newest first.
struct CardHistoryView {
    bool open = false;
    std::u16string title;
    std::u16string choiceLabel;
    std::vector<CardHistoryChoice> choices;
    std::size_t choice = 0;
    std::u16string empty; // said when the cell has no check
    std::vector<CardHistoryEntry> entries;
    CardControl close;
    friend bool operator==(const CardHistoryView&, const CardHistoryView&) = default;
};

// A file to write: the front end offers `fileName` and writes `bytes`, then says how it went.
struct CardExportView {
    int serial = 0; // a new export asked
    std::u16string fileName;
    std::string bytes;
    friend bool operator==(const CardExportView&, const CardExportView&) = default;
};

// class-report: what came of each file of a collection, shown over the card or the class view.
struct CardReportView {
    bool open = false;
    int serial = 0; // a new report
    CardControl heading;
    std::u16string summary;
    std::vector<std::u16string> lines; // a file each, in the order given
    std::vector<bool> refused;         // the file's line says why it was not taken
    CardControl close;                 // class-report-close
    friend bool operator==(const CardReportView&, const CardReportView&) = default;
};

enum class CardPage { Welcome, Card, Unread };

enum class CheckState { Closed, Open, Saving, Saved, SaveFailed };

struct CardScreenView {
    std::u16string windowTitle;
    CardControl back;
    CardControl title; // card-title
    CardControl childrenHeading;
    CardControl childList;
    std::vector<CardChildView> children;
    CardControl name;    // child-name: `text` is what is typed
    CardControl number;  // child-number: the chosen child's 出席番号, `text` as typed
    CardControl reading; // child-reading: the chosen child's よみ, `text` as typed
    CardControl place;   // child-place: keeps the number and the reading as typed
    CardControl add;
    CardControl rename;
    CardControl remove;
    CardPage page = CardPage::Welcome;
    CardControl welcome; // card-welcome, only with no child
    CardControl unread;  // card-unread: damaged records that showed no one
    std::array<CardCellView, CellCount> cells;
    std::array<std::u16string, 4> orderHeadings; // あがり, さがり, バラ, then the row heading's
    std::array<std::u16string, 10> rowHeadings; // １のだん … ９のだん, ぜんぶ
    // The 9 × 9 map's heads: its corner, and the numbers 1 to 9 along both sides.
    std::u16string mapCorner;
    std::array<std::u16string, 9> mapNumbers;
    CardControl weakHeading;
    CardControl weakNote;
    CardControl misses; // card-misses: `tip` has the facts in words
    std::array<std::array<bool, 9>, 9> weak{};
    std::array<std::array<int, 9>, 9> timesMissed{};
    std::array<std::array<std::u16string, 9>, 9> factNames; // 「７×８　にがて」
    CardControl practise;
    CardControl targetsLegend;
    std::array<CardTargetView, 4> targets; // あがり, さがり, バラ, ぜんぶ
    std::u16string seconds;
    int minTargetTenths = MinTargetTenths;
    int maxTargetTenths = MaxTargetTenths;
    CardControl adults;
    CardControl exportAll;
    bool exportAllOn = false;
    CardControl exportFile; // card-export
    CardControl import;     // card-import
    std::size_t importCap = 0;
    CardControl print;
    CardControl classOpen; // card-class
    // The class view is open: ClassView() is what it shows.
    bool classShown = false;
    CardReportView report;
    CardControl historyOpen; // card-history-open
    CardHistoryView history;
    CardExportView exporting;
    CardQuestionView question;
    // card-records: records the card only shows
    CardControl records;
    CardControl freshFile;
    CardControl freshEmpty;
    // card-message: in view whatever the screen's size; an error is read out at once.
    CardControl message;
    bool messageIsError = false;
    int messageSerial = 0; // a new message, even with the same words
    // What has the focus: a control's id. The front end moves the focus when `focusSerial`
    // changes, and tells the screen where it went otherwise (Focused).
    std::string focus;
    int focusSerial = 0;
    // The check the card opened, and how its save went.
    CheckState check = CheckState::Closed;
    std::optional<Refusal> checkRefusal; // why the check's save failed, for the check to say
    std::optional<CheckRequest> checkRequest;
    int checkSerial = 0;
    bool busy = false; // a write awaits the store's answer
    // Starting afresh with no records was asked and answered yes: the front end starts afresh
    // beside the damaged records and loads again.
    int freshEmptySerial = 0;
    friend bool operator==(const CardScreenView&, const CardScreenView&) = default;
};

class CardScreen {
public:
    CardScreen(CardStorePort& store, const CardClock& clock, RandomSource& random,
               CardLayout layout = {});

    const CardScreenView& View() const { return view_; }
    // The records as the card holds them, for the print-out and the desktop's store.
    const CardBook& Book() const { return book_; }

    // What the store kept (through Kept), and how it keeps it; `place` is where, for a note.
    void Loaded(CardBook book, Keeping keeping = Keeping::Kept, std::u16string place = {});
    // Another window wrote: the records as they are now.
    void ChangedElsewhere(CardBook book);
    // The store's answer to the write of this ticket; `records`, when given, is the book as the
    // store has it now (the change made again on what another program wrote, or as it was).
    void Stored(int ticket, std::optional<Refusal> refused,
                std::optional<CardBook> records = std::nullopt);

    void CellTapped(CardCell cell);
    void PractiseTapped();
    void ChildChosen(std::size_t index);
    void NameTyped(std::u16string_view text);
    void AddTapped();
    void RenameTapped();
    void RemoveTapped();
    // The question's answer: yes, or no (やめる, Escape, the dialog closed).
    void Answered(bool yes);
    // One field's new target in tenths, by the field's index (あがり, さがり, バラ, ぜんぶ).
    void TargetEdited(std::size_t index, int tenths);
    void ExportAllToggled(bool on);
    void ExportTapped();
    // The file written under `fileName`, or not.
    void Exported(std::u16string_view fileName);
    void ExportNotWritten();
    // A file to import, before it is read: its size says whether to read it at all.
    bool ImportSize(std::uint64_t bytes);
    // An import's bytes, read and merged here.
    void ImportBytes(std::string_view bytes);
    // An import read elsewhere (a thread of the desktop's) with ReadImport, or not read at all.
    // A class list's book carries its name and targets, which become the card's; a class list of
    // no name and the default targets is taken as a card file, which changes neither.
    static Result<CardFileRead> ReadImport(std::string_view bytes, std::int64_t nowMs);
    void ImportStarted();
    void ImportRead(const Result<CardFileRead>& read);
    void ImportNotRead();
    void HistoryTapped();
    void HistoryChosen(std::size_t choice);
    void HistoryClosed();
    void RemoveCheckTapped(std::size_t index);
    void FreshEmptyTapped();
    // The check this card opened gave its record (its きろくする).
    void Record(const CheckRecord& record);
    // The check closed (saved and gone, or やめる).
    void CheckClosed();
    // The focus moved by the front end's own means (Tab, a tap).
    void Focused(std::string_view id);
    // A key on the card; true when the card took it (the front end then stops it).
    bool Key(CardKey key);
    // The chosen child's number and reading as typed, and their keeping (child-place).
    void NumberTyped(std::u16string_view text);
    void ReadingTyped(std::u16string_view text);
    void PlaceTapped();

    // The class view (class_screen.h): card-class opens it, class-back closes it.
    const ClassScreenView& ClassView() const;
    void ClassTapped();
    void ClassClosed();
    void ClassSorted(ClassSort sort);
    // A row, by its index as shown: that child is chosen and the card shows again.
    void ClassRowTapped(std::size_t row);
    void ClassNameEdited(std::u16string_view name);
    void ClassExportTapped(); // the class list's file, through `exporting`
    void ClassCsvTapped();    // the class's CSV, through `exporting`
    void ChecksCsvTapped();   // every check's CSV, through `exporting`
    // Files to collect, each as given or from inside a .zip (collection.h), merged here; or
    // collected elsewhere (a thread of the desktop's) with Collect, then handed in.
    void FilesChosen(std::span<const NamedFile> files);
    void Collected(Collection collection);
    void ReportClosed();

    // A message of the front end's own doings (the print-out written, or not), said as any other.
    void Say(std::u16string text, bool error);

private:
    const Child* Chosen() const;
    void Write(CardChange change);
    void Refused(Refusal refusal);
    void Message(std::u16string text, bool error);
    void Focus(std::string id);
    void OpenCheck(std::optional<CardCell> cell);
    std::vector<CheckRecord> HistoryList() const;
    // What the number and reading fields hold: as typed, or the chosen child's.
    std::u16string NumberText() const;
    std::u16string ReadingText() const;
    enum class ExportKind { Card, ClassList, ClassCsv, ChecksCsv };
    void StartExport(ExportKind kind, std::u16string fileName, std::string bytes);
    // A collection's report, opened once its records are kept.
    struct Report {
        std::u16string summary;
        std::vector<std::u16string> lines;
        std::vector<bool> refused;
        bool anyRefused = false;
    };
    void OpenReport(Report report);
    // A collection that came while another write was awaited, taken once it is answered.
    void CollectLater();
    void Update();

    CardStorePort& store_;
    const CardClock& clock_;
    RandomSource& random_;
    CardLayout layout_;
    CardBook book_;
    Keeping keeping_ = Keeping::Kept;
    std::u16string place_;
    std::u16string name_;
    bool exportAll_ = false;
    bool importing_ = false;
    // The write awaiting the store's answer.
    struct Pending {
        int ticket = 0;
        CardChange change;
        std::optional<CardBook> next;
        std::optional<Child> nextChild; // a check: its child alone
    };
    std::optional<Pending> pending_;
    int tickets_ = 0;
    CardQuestion asked_ = CardQuestion::None;
    std::u16string renameTo_;
    std::optional<CheckId> removing_;
    std::u16string removingLine_;
    std::size_t removingIndex_ = 0;
    std::u16string removedName_;
    int importedChildren_ = 0;
    int importedChecks_ = 0;
    std::optional<std::string> marked_;
    bool historyOpen_ = false;
    std::size_t historyChoice_ = 0;
    std::optional<CheckRequest> checkRequest_;
    CheckState check_ = CheckState::Closed;
    std::optional<Refusal> checkRefusal_;
    int checkSerial_ = 0;
    std::u16string message_;
    bool messageIsError_ = false;
    int messageSerial_ = 0;
    std::string focus_;
    int focusSerial_ = 0;
    CardExportView exporting_;
    int exportChildren_ = 0;
    int exportChecks_ = 0;
    int freshSerial_ = 0;
    ExportKind exportKind_ = ExportKind::Card;
    // The number and reading as typed, for the child chosen then (none: a child to add).
    std::optional<std::u16string> number_;
    std::optional<std::u16string> reading_;
    std::optional<ChildId> typedFor_;
    bool classShown_ = false;
    ClassSort classSort_ = ClassSort::Number;
    bool classStale_ = true;
    ClassScreenView classView_;
    // Where the collection was started (card-import, class-import), for the focus after its report.
    std::string importFrom_;
    std::optional<Report> reportAwaited_;      // its records' write is awaited
    std::optional<Collection> collectedLater_; // came while another write was awaited
    bool reportOpen_ = false;
    int reportSerial_ = 0;
    Report report_;
    CardScreenView view_;
};

} // namespace kuku::card
