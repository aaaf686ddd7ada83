// The card's core (web/card_binding.cpp), as the page's card calls it: the 九九カード's rules
// (card/card_book.h, card/check_session.h, card/card_file.h) compiled to a WebAssembly module of
// its own, kuku_card.js, which the page fetches only when the card is first opened.
//
// The page holds one Card: the device's whole book. A change goes in two steps, so that only what
// the store has kept is ever shown: an operation returns the change the store must write (or the
// refusal to show), and once the store's transaction is done the page calls Commit(); if the store
// failed, Discard(). A second operation before either discards the first.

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
    settings: { chosen: string; targets: Targets } | null;
    // Children removed, by id: their records go, their removal is kept for good.
    removedChildren: string[];
    // Children new to the book, renamed, or whose checks changed: the name and its stamp as they
    // are now (`renamed`: to be written, since it is new or changed), the checks to add and to
    // drop (by id), and the checks newly kept as removed.
    children: {
        id: string;
        name: string;
        named: number;
        renamed: boolean;
        added: CheckFields[];
        dropped: string[];
        removed: string[];
    }[];
}

// An operation's outcome: `refusal` is '' when it was done, else the text to show in
// card-message (and `change` is null).
export interface Outcome {
    refusal: string;
    change: BookChange | null;
    // What is said once the store kept it: 「たろう」を　くわえました, what an import added.
    said: string;
}

// One cell of the card as drawn. Cells go by the ids of their buttons, card-cell-R-O.
export interface CellView {
    id: string; // card-cell-7-descending, card-cell-all-ascending
    row: number; // 1 to 9, 0 for ぜんぶ
    order: OrderName;
    title: string; // 「７のだん　さがり」
    passed: boolean; // はなまる
    firstPass: string; // 「１２がつ３にち」, '' before a pass
    best: string; // 「６.８びょう」, '' without a time
    target: string; // the target in force for a new check, in the same words
    first: string; // the top line: the first pass's date, or まだ
    bestLine: string; // the bottom line: いちばん　６.８びょう, or ''
    name: string; // the accessible name: the cell, then its state in words
    tip: string; // the cell and its target
    marked: boolean; // the cell the last save changed
}

// What the card shows: the children, the choice, the targets, and for the chosen child the 28
// cells, the stamps and the にがて map.
export interface CardView {
    children: { id: string; name: string }[]; // by name; two children may share one
    chosen: string; // the chosen child's id, '' with no child
    chosenName: string;
    welcome: boolean; // no child at all: the welcome shows
    title: string; // the card's heading
    targets: Targets;
    cells: CellView[]; // 28: rows 1 to 9 by あがり, さがり, バラ, then ぜんぶ; [] with no child
    stamps: number;
    // [row - 1][times - 1]: にがて now, and every miss ever.
    weak: boolean[][];
    timesMissed: number[][];
    weakCount: number;
    factNames: string[][]; // [row - 1][times - 1]: 「７×８　にがて」; [] with no child
    missesText: string; // the にがて facts in words; '' with no child
}

// The print-out of the chosen child's card (card/print_sheet.h): every text it shows, and which
// facts are にがて.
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

export type CheckPhase =
    | 'ready' // the title shown, はじめ awaited
    | 'reciting' // the stopwatch runs until おわり
    | 'marking' // the listener ticks what was said wrong, then saves
    | 'asking' // a question shown, for ○ / × or for the child's answer
    | 'showingAnswer' // alone, after a wrong answer: the right one until the child goes on
    | 'finished' // the last answer given; saves
    | 'saved'
    | 'abandoned';

export interface AskedFact {
    row: number;
    times: number;
    expression: string; // 「７×３」
    right: boolean;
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
    SaveFailed(): void;
    delete(): void;
}

// One check or practice (card/check_session.h). `now` is performance.now() at the tap.
export interface CheckSession {
    Title(): string;
    Phase(): CheckPhase;
    Alone(): boolean;
    Practice(): boolean;
    Asked(): AskedFact[];
    QuestionIndex(): number;
    // The fact asked now (asking, showingAnswer).
    QuestionText(): string; // 「７×３」
    ProductText(): string; // 「２１」
    // The stopwatch as shown: 「６.８びょう」.
    ElapsedText(now: number): string;
    Start(now: number): boolean;
    Stop(now: number): boolean;
    ToggleMiss(index: number): boolean;
    Right(now: number): boolean;
    Wrong(now: number): boolean;
    Answer(digits: string, now: number): 'right' | 'wrong' | 'notANumber' | 'notAsked';
    Continue(): boolean;
    Abandon(): void;
    delete(): void;
}

// One check as the card lists a cell's checks, newest first, for taking one back.
export interface HistoryEntry {
    id: string;
    date: string; // 「１２がつ３にち」
    time: string; // 「６.８びょう」
    passed: boolean;
    asked: AskedFact[];
    line: string; // 「１２がつ３にち　１５じ４２ふん　０.１びょう　まちがい　なし　はなまる」
}

// A cell (or the practices) the list of checks can show.
export interface HistoryChoice {
    id: string; // card-cell-7-descending, or 'practice'
    text: string; // 「７のだん　さがり」
    title: string; // 「７のだん　さがり　の　きろく」
}

// The words of the list of checks and of its question.
export interface HistoryWords {
    open: string;
    choice: string;
    empty: string;
    remove: string;
    keep: string;
    close: string;
    question: string;
}

export interface Card {
    // The book from the store: its records as a card file's bytes (UTF-8), those a page before
    // ids kept as a version 1 file (empty when there are none), and its settings (null: none kept
    // yet, the defaults). Returns '' or the refusal's text (the stored records are broken; the
    // card stays as it was).
    Load(file: Uint8Array, version1: Uint8Array, settings: { chosen: string; targets: Targets } | null): string;
    // Damaged records, as far as the core takes them: one card file a child's records (and one
    // of the removed children), each merged in unless refused, for a card that only shows them.
    LoadWhatCan(files: Uint8Array[], settings: { chosen: string; targets: Targets } | null): void;
    // New records beside damaged ones: a card file's bytes imported into an empty book (no bytes:
    // an empty book); the change writes it whole into a new database, and Commit takes it.
    StartAfresh(file: Uint8Array): Outcome;
    // Whether the records of a page before ids are to be written anew, by CarryForward's change.
    HasVersion1(): boolean;
    CarryForward(): Outcome;
    View(): CardView;
    PrintSheet(): PrintSheet | null; // null when nobody is chosen
    RemovalWarning(id: string): string;
    // The chosen child's checks of a cell (by its id, or 'practice'), newest first;
    // `minuteOfDay` gives a moment's minutes from midnight on the device's clock.
    History(cellId: string, minuteOfDay: (ms: number) => number): HistoryEntry[];
    HistoryChoices(): HistoryChoice[];
    // Where the list opens: the cell of the chosen child's newest check.
    HistoryStart(): string;
    HistoryWords(): HistoryWords;

    AddChild(name: string): Outcome;
    // Asked before a rename: the question's text, or the new name's refusal.
    RenameQuestion(id: string, newName: string): { refusal: string; text: string };
    RenameChild(id: string, newName: string): Outcome;
    RemoveChild(id: string): Outcome;
    // Takes one of the chosen child's checks back, by its id; kept as removed.
    RemoveCheck(checkId: string): Outcome;
    Choose(id: string): Outcome;
    SetTargets(targets: Targets): Outcome;
    // The session's record, for the child of `childId` (the one chosen when the check began);
    // `date` is the device's calendar day.
    Record(session: CheckSession, childId: string, recordedAtMs: number, year: number, month: number, day: number): Outcome;
    // A card file's bytes, merged into the book.
    Import(file: Uint8Array): Outcome;
    // The longest file Import takes: one byte more tells a file too large without reading it all.
    MaxFileBytes(): number;
    Commit(): void;
    Discard(): void;

    // The file of one child (by its id), or of all with ''.
    // `fileName` is the name to offer, `said` what is said once it is downloaded.
    Export(id: string): { refusal: string; text: string; fileName: string; said: string };

    // The check screen of a cell of the chosen child's card, by the cell's id, or with '' the
    // practice of its にがて facts.
    NewCheckScreen(cellId: string): CheckScreen;
    // The record the screen's きろくする gave, for the child of `childId`, as Record does.
    RecordCheck(screen: CheckScreen, childId: string): Outcome;
    // A check of a cell of the chosen child's card, by the cell's id; `alone` picks the way.
    NewCheck(cellId: string, alone: boolean): CheckSession;
    // にがてを　れんしゅう of the chosen child's にがて facts.
    NewPractice(alone: boolean): CheckSession;
    // Whether a check of this cell is by default with a listener (あがり, さがり) or alone (バラ).
    AloneByDefault(cellId: string): boolean;
    delete(): void;
}

// What the card says of its records when it cannot keep them: 'damaged', 'newer', 'notWritable',
// 'nothingRead', 'place', 'freshFromFile', 'freshEmpty', 'freshQuestion', 'freshYes', 'freshNo',
// and the refusals 'notOpened', 'broken', 'notSaved'.
export type RecordsKey =
    | 'damaged' | 'newer' | 'notWritable' | 'nothingRead' | 'place' | 'freshFromFile' | 'freshEmpty'
    | 'freshQuestion' | 'freshYes' | 'freshNo' | 'notOpened' | 'broken' | 'notSaved';

// Every word the card's view shows, from the core (card/card_texts.h).
export interface CardWords {
    title: string;
    children: string;
    nameLabel: string;
    namePlaceholder: string;
    add: string;
    rename: string;
    remove: string;
    back: string;
    welcome: string;
    weak: string;
    weakNote: string;
    practise: string;
    targets: string;
    targetOf: string;
    seconds: string;
    exportAll: string;
    export: string;
    import: string;
    print: string;
    adults: string;
    removeTitle: string;
    removeYes: string;
    renameTitle: string;
    renameYes: string;
    no: string;
    notRead: string;
    orders: string[]; // あがり, さがり, バラ
    rows: string[]; // １のだん … ９のだん, ぜんぶ
    cellIds: string[]; // the 28 cells' ids in the card's order: rows 1 to 9 by order, then ぜんぶ
    targetMinTenths: number;
    targetMaxTenths: number;
}

// The stamp in a box of 100: ten petals round a circle, and a spiral inside.
export interface StampDrawing {
    stroke: number;
    petalRadius: number;
    petals: [number, number][];
    spiral: [number, number][];
}

export interface CardRuntime {
    Card: new () => Card;
    RecordsText(key: RecordsKey): string;
    Words(): CardWords;
    Stamp(): StampDrawing;
    // Where each phrase but the first starts, in UTF-16 offsets (card/phrases.h).
    PhraseStarts(text: string): number[];
}

declare function KukuCard(options?: object): Promise<CardRuntime>;
export default KukuCard;
