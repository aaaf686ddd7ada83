// The card's core (web/card_binding.cpp), as the page's card calls it: the card's rules
// (card/card_book.h, card/check_session.h, card/card_file.h) compiled to a WebAssembly module of
// its own, kuku_card.js, which the page fetches only when the card is first opened.
//
// The page holds one CardScreen (card/card_screen.h): the device's whole book, and everything the
// card draws as one value, View(). The page draws it and hands it every tap, key and typed value;
// the screen's writes go to the page's store (card_store.js) through `write(ticket, change)`, and
// the store's answer comes back as Stored, NotStored or (after the change was made again on
// records another tab moved) Again and StoredAgain. The screen shows a change only once kept.

// The adult's target times, in tenths of a second (10 to 6000).
export interface Targets {
    ascendingTenths: number;
    descendingTenths: number;
    shuffledTenths: number;
    allRowsTenths: number;
}

export type OrderName = 'ascending' | 'descending' | 'shuffled';

// A check as the card's file has it (docs/card.md): the store keeps each one as this object.
export interface CheckFields {
    id: string;
    mode: 'listener' | 'alone' | 'practice';
    row?: number | 'all';
    order?: OrderName;
    recordedAt: number;
    stamp: number; // the book's clock when it was recorded: the order of checks
    date: string;
    durationMs: number;
    targetTenths?: number;
    asked: string;
    missed: string;
}

// What the store writes for one operation, in one transaction.
export interface BookChange {
    // The records of a page before ids, now written as these children: the store drops them.
    carried: boolean;
    // The choice (the chosen child's id, '' for none) and the targets, when either changed.
    // The class's name too, '' for none.
    settings: { chosen: string; targets: Targets; className: string } | null;
    // Children removed, by id: their records go, their removal is kept for good.
    removedChildren: string[];
    // Children new to the book, renamed, or whose checks changed: the name, number (0 for none),
    // reading ('' for none) and their stamp as they are now (`renamed`: to be written, since it is
    // new or changed), the checks to add and to drop (by id), and the checks newly kept as removed.
    children: {
        id: string;
        name: string;
        named: number;
        renamed: boolean;
        number: number;
        reading: string;
        added: CheckFields[];
        dropped: string[];
        removed: string[];
    }[];
}

// An operation's outcome: `refusal` is '' when it was done, else the text to show in
// card-message (and `change` is null).
// The print-out of the chosen child's card (card/print_sheet.h): every text it shows, and which
// facts are weak.
export interface PrintSheet {
    title: string; // the child's name and the card's
    stamps: string; // how many stamps
    orders: string[]; // the columns' heads, by order
    rows: { label: string; cells: { passed: boolean; first: string; best: string }[] }[]; // rows 1 to 9, then all rows
    weakHeading: string;
    mapCorner: string;
    numbers: string[]; // the map's heads, 1 to 9
    map: { product: string; weak: boolean }[][]; // [row - 1][times - 1]
    legend: string; // what marks a weak fact on the map
    weakCount: string; // how many weak facts, or that there are none
    weakLines: { label: string; facts: string[] }[]; // the rows with weak facts, each fact whole
}

// The class sheet (card/class_sheet.h): every text it shows; a row per child as the class is
// listed, each cell passed or not with its first pass's day.
export interface ClassSheet {
    title: string; // the class's name and the card's, also the document's title
    printed: string; // the day it is printed, in words
    numberHead: string;
    nameHead: string;
    stampsHead: string;
    passedHead: string; // before the columns' counts
    columns: { row: string; order: string; passed: string }[]; // the card's 28 cells, in its order
    rows: { number: string; name: string; reading: string; cells: { passed: boolean; date: string }[]; stamps: string }[];
    legend: string; // what a stamp and its date mean
}

// A control of the check screen as drawn (card/check_screen.h): `name` is its accessible name.
export interface CheckControl {
    shown: boolean;
    enabled: boolean;
    text: string;
    name: string;
    tip: string;
}

export interface CheckMiss {
    row: number;
    times: number;
    text: string; // 「７×３」
    missed: boolean;
}

export type CheckStep = 'ready' | 'reciting' | 'asking' | 'showingAnswer' | 'result' | 'tooFast' | 'saving' | 'closed';

export interface CheckScreenView {
    step: CheckStep;
    windowTitle: string;
    title: CheckControl;
    child: CheckControl;
    target: CheckControl;
    alone: CheckControl;
    aloneOn: boolean;
    time: CheckControl;
    hint: CheckControl;
    question: CheckControl;
    correction: CheckControl;
    answer: CheckControl; // the typed digits in `text`
    padDigits: CheckControl[]; // 0 to 9
    padErase: CheckControl;
    padEnter: CheckControl;
    right: CheckControl;
    wrong: CheckControl;
    misses: CheckControl; // its legend in `name`
    missList: CheckMiss[];
    missColumns: number;
    next: CheckControl;
    start: CheckControl;
    stop: CheckControl;
    save: CheckControl;
    again: CheckControl;
    abandon: CheckControl;
    result: CheckControl;
    stamped: boolean;
    message: CheckControl;
    messageIsError: boolean;
    focus: 'screen' | 'answer' | 'miss';
    focusedMiss: number;
    keepAwake: boolean;
    running: boolean;
}

export type CheckButtonName = 'start' | 'stop' | 'right' | 'wrong' | 'next' | 'save' | 'again' | 'abandon' | 'erase' | 'enter';

// The check screen (card/check_screen.h): every event reads performance.now() itself.
export interface CheckScreen {
    View(): CheckScreenView;
    // A frame while the stopwatch runs: its new reading.
    Frame(): CheckControl & { running: boolean };
    // True when the tap saved: hand the screen to Card.RecordCheck, then Saved() or SaveFailed().
    Press(button: CheckButtonName): boolean;
    PadDigit(digit: number): void;
    // A KeyboardEvent's key: 'passed' leaves it to the page; 'saved' is taken, and saved as Press.
    Key(key: string, repeat: boolean): 'taken' | 'passed' | 'saved';
    AnswerTyped(text: string): void;
    ToggleMiss(index: number): void;
    MissFocused(index: number): void;
    AloneToggled(alone: boolean): void;
    Saved(): void;
    // The card's view's checkRefusal, said after the failure.
    SaveFailed(why: number | null): void;
    delete(): void;
}

// A control as drawn: there or not, usable or not, its text, its accessible name and its tip.
export interface Control {
    shown: boolean;
    enabled: boolean;
    text: string;
    name: string;
    tip: string;
}

// One of the 28 cells, by the id of its button (card-cell-7-descending, card-cell-all-ascending).
export interface CellView {
    id: string;
    passed: boolean; // the stamp is drawn
    first: string; // the top line: the first pass's date, or the word for not yet
    best: string; // the bottom line: the best time with its word, or ''
    control: Control; // name: the cell and its state; tip: with its target
    marked: boolean; // the cell the last save changed
    saving: boolean; // a check of it awaits the store's answer: shown, not yet kept
}

export interface TargetView extends Control {
    id: string; // card-target-ascending, …
    tenths: number;
}

export interface HistoryView {
    open: boolean;
    title: string;
    choiceLabel: string;
    choices: { id: string; text: string }[]; // the 28 cells, then the practices
    choice: number;
    empty: string; // said when the cell has no check
    entries: { checkId: string; removeId: string; line: string; remove: Control }[]; // newest first
    close: Control;
}

// class-report: a line a file of a collection, in the order given; `refused[i]`: line i says
// why that file was not taken.
export interface ReportView {
    open: boolean;
    serial: number; // a new report
    heading: Control;
    summary: string;
    lines: string[];
    refused: boolean[];
    close: Control; // class-report-close
}

export type ClassSort = 'number' | 'name' | 'stamps';

// One of the class table's 28 columns, a cell of the card (card-cell-7-descending).
export interface ClassColumn {
    cellId: string;
    row: string; // 「７」, 「ぜんぶ」
    order: string; // 「あ」, 「さ」, 「バ」
    passed: number; // how many children passed it
    passedText: string;
    name: string; // the column's accessible name, with the count
}

export interface ClassRow {
    childId: string;
    id: string; // class-row-<n>, n from 1 as shown
    number: string; // 「１２」, or ''
    name: string;
    reading: string; // furigana above the name, or ''
    passed: boolean[]; // the 28 cells, in the columns' order
    dates: string[]; // the first pass of each, short (「１２/３」), '' when not passed
    stamps: number;
    stampsText: string;
    open: Control; // the row's control: its name says the child and the stamps
}

// The class view (card/class_screen.h, ClassScreenView).
export interface ClassScreenView {
    windowTitle: string;
    back: Control; // class-back
    title: Control; // class-title
    className: Control; // class-name: `text` is the name
    sortLabel: Control;
    sortNumber: Control; // class-sort-number
    sortName: Control; // class-sort-name
    sortStamps: Control; // class-sort-stamps
    sort: ClassSort;
    table: Control; // class-table: its caption and accessible name
    numberHead: string;
    nameHead: string;
    stampsHead: string;
    rowHeads: string[]; // １ … ９, ぜんぶ: over each group of columns
    columns: ClassColumn[];
    rows: ClassRow[];
    empty: Control; // no child yet
    misses: {
        heading: Control;
        note: Control;
        mapCorner: string;
        mapNumbers: string[];
        children: number[][]; // [row - 1][times - 1]: how many have it weak now
        counts: string[][]; // the same in words, '' for none
        factNames: string[][];
        most: Control; // class-misses-most
    };
    exportList: Control; // class-export
    import: Control; // class-import
    print: Control; // class-print
    csv: Control; // class-csv
    checksCsv: Control; // class-csv-checks
}

// A file to collect: its name as the teacher knows it (a .zip's entry as 「２くみ.zip／たろう.json」)
// and its bytes.
// `unread`: not unpacked, and why (card/collection.h's Unread); `bytes` is then empty.
export interface NamedFile {
    name: string;
    bytes: Uint8Array;
    unread?: 'tooManyFiles' | 'tooManyBytes' | 'zipBroken' | 'entryBroken' | 'noCardFiles' | null;
}

export type QuestionName = '' | 'removeChild' | 'renameChild' | 'removeCheck' | 'freshEmpty';

// The card as drawn (card/card_screen.h, CardScreenView).
export interface CardScreenView {
    back: Control;
    title: Control;
    childrenHeading: Control;
    childList: Control;
    // number: 「１２」 or ''; reading: the furigana above the name, or ''
    children: { id: string; name: string; chosen: boolean; number: string; reading: string }[];
    name: Control; // child-name: `text` is what is typed, `tip` the placeholder
    number: Control; // child-number: the chosen child's number as typed
    reading: Control; // child-reading: the chosen child's reading as typed
    place: Control; // child-place: keeps both
    add: Control;
    rename: Control;
    remove: Control;
    page: 'welcome' | 'card' | 'unread';
    welcome: Control;
    unread: Control;
    cells: CellView[];
    orderHeadings: string[]; // the three orders, then the rows' heading
    rowHeadings: string[]; // rows 1 to 9, then all rows
    mapCorner: string; // the corner of the 9 × 9 map
    mapNumbers: string[]; // the map's heads, 1 to 9 in wide digits
    weakHeading: Control;
    weakNote: Control;
    misses: Control; // the map; `tip` has the weak facts in words
    weak: boolean[][]; // [row - 1][times - 1]
    factNames: string[][]; // each fact with whether it is weak, in words
    practise: Control;
    targetsLegend: Control;
    targets: TargetView[]; // ascending, descending, shuffled, all rows
    seconds: string;
    minTargetTenths: number;
    maxTargetTenths: number;
    adults: Control;
    exportAll: Control;
    exportAllOn: boolean;
    exportFile: Control;
    import: Control;
    importCap: number; // the most bytes an import reads: one more tells a file too large
    collectFiles: number; // the most files one collection takes, a .zip's entries counted
    collectBytes: number; // the most bytes one collection unpacks
    print: Control;
    classOpen: Control; // card-class
    classShown: boolean; // the class view shows: ClassView() is what it shows
    report: ReportView; // class-report
    historyOpen: Control;
    history: HistoryView;
    exportSerial: number; // a new export asked: ExportBytes() is the file, `exportName` its name
    exportName: string;
    question: { asked: QuestionName; title: string; text: string; yes: string; no: string };
    records: Control; // records the card only shows, and why
    freshFile: Control;
    freshEmpty: Control;
    message: Control;
    messageIsError: boolean;
    messageSerial: number;
    focus: string; // an element's id; moved there when focusSerial changes
    focusSerial: number;
    check: 'closed' | 'open' | 'saving' | 'saved' | 'saveFailed';
    checkCell: string | null; // the open check's cell, null for the practice
    checkSerial: number;
    checkRefusal: number | null; // why the check's save failed, for CheckScreen.SaveFailed
    busy: boolean; // a write awaits the store's answer
    freshEmptySerial: number; // starting afresh with no records was asked and answered yes
}

// The store as the card screen reaches it.
export interface StorePort {
    write(ticket: number, change: BookChange): void;
}

// What the check's page and the print-out take of the card: the check it opens, and the sheet.
export interface Card {
    PrintSheet(): PrintSheet | null; // null when nobody is chosen
    // The check screen of the check the card opened (the cell's id is the check page's own).
    NewCheckScreen(cellId: string): CheckScreen;
}

export interface CardScreen {
    // What the store kept; `first`: the quick first read. 'busy': not taken while a write awaits
    // its answer; 'broken': the records do not read.
    Load(file: Uint8Array, version1: Uint8Array, settings: unknown, first: boolean): 'taken' | 'busy' | 'broken';
    LoadWhatCan(files: Uint8Array[], settings: unknown): void;
    NotLoaded(why: 'newer' | 'notOpened'): void;
    HasVersion1(): boolean;
    CarryForward(): BookChange | null;
    CarriedForward(): void;
    StartAfresh(file: Uint8Array): BookChange | null;
    AfreshKept(): void;
    AfreshNotKept(): void;
    Stored(ticket: number): void;
    NotStored(ticket: number): void;
    Again(ticket: number, file: Uint8Array, version1: Uint8Array, settings: unknown): BookChange | null;
    StoredAgain(ticket: number): void;
    View(): CardScreenView;
    PrintSheet(): PrintSheet | null;
    ClassSheet(): ClassSheet; // printed today, by the device's calendar
    ExportBytes(): Uint8Array<ArrayBuffer>; // a copy of its own
    CellTapped(id: string): void;
    PractiseTapped(): void;
    ChildChosen(index: number): void;
    NameTyped(text: string): void;
    AddTapped(): void;
    RenameTapped(): void;
    RemoveTapped(): void;
    Answered(yes: boolean): void;
    TargetEdited(index: number, seconds: number): void;
    ExportAllToggled(on: boolean): void;
    ExportTapped(): void;
    Exported(fileName: string): void;
    ExportNotWritten(): void;
    ImportSize(bytes: number): boolean;
    ImportStarted(): void;
    ImportBytes(bytes: Uint8Array): void;
    ImportNotRead(): void;
    HistoryTapped(): void;
    HistoryChosen(index: number): void;
    HistoryClosed(): void;
    RemoveCheckTapped(index: number): void;
    FreshEmptyTapped(): void;
    CheckClosed(): void;
    Focused(id: string): void;
    // A key's KeyboardEvent.key; true when the card took it.
    Key(key: string): boolean;
    NumberTyped(text: string): void;
    ReadingTyped(text: string): void;
    PlaceTapped(): void;
    // The class view; asked for only while View().classShown.
    ClassView(): ClassScreenView;
    ClassTapped(): void;
    ClassClosed(): void;
    ClassSorted(sort: ClassSort): void;
    // A row by its index as shown: that child's card shows.
    ClassRowTapped(row: number): void;
    ClassNameEdited(name: string): void;
    ClassExportTapped(): void; // the class list, through exportSerial
    ClassCsvTapped(): void; // the class's CSV, through exportSerial
    ChecksCsvTapped(): void; // every check's CSV, through exportSerial
    // Files to collect, a .zip's already opened into its files; the report shows what came of each.
    FilesChosen(files: NamedFile[]): void;
    ReportClosed(): void;
    // The check screen of the check this screen opened.
    NewCheckScreen(): CheckScreen;
    // The record the check screen's save button (check-save) gave, for the store to keep; false
    // when it gave none.
    RecordCheck(check: CheckScreen): boolean;
    delete(): void;
}

// The stamp in a box of 100: ten petals round a circle, and a spiral inside.
export interface StampDrawing {
    stroke: number;
    petalRadius: number;
    petals: [number, number][];
    spiral: [number, number][];
}

export interface CardRuntime {
    CardScreen: new (port: StorePort) => CardScreen;
    Stamp(): StampDrawing;
    // Where each phrase but the first starts, in UTF-16 offsets (card/phrases.h).
    PhraseStarts(text: string): number[];
}

declare function KukuCard(options?: object): Promise<CardRuntime>;
export default KukuCard;
