// The core's binding (web/binding.cpp), as the page calls it: the names here are checked against
// every call the page makes, and kuku_core.js is built to match them.

export type RowId = 'row-1' | 'row-2' | 'row-3' | 'row-4' | 'row-5' | 'row-6' | 'row-7' | 'row-8' | 'row-9';
export type BoxId = RowId | 'all-rows' | 'all-rows-with-zero' | 'times-zero' | 'show-reading' | 'reverse-quiz';
export type OrderId = 'order-ascending' | 'order-descending' | 'order-shuffled';
export type LabelId = 'question' | 'equals' | 'answer' | 'reading';

// What the core reads and writes on the page: controls by their element ids, texts as strings,
// due times as performance.now() milliseconds.
export interface WindowPort {
    IsChecked(box: BoxId): boolean;
    // Ticks or unticks the box only: the core runs its change handler itself.
    SetChecked(box: BoxId, checked: boolean): void;
    SetVisible(box: BoxId, visible: boolean): void;
    IsChosen(order: OrderId): boolean;
    IntervalIndex(): number;
    SetLabelText(label: LabelId, text: string): void;
    WakeTimerAt(due: number | null): void;
    // Say this now, replacing anything unfinished; never waited for.
    Say(text: string): void;
    StopSpeaking(): void;
}

export interface Clock {
    now(): number;
}

// One window's core; delete() frees it.
export interface WindowCore {
    StartTimedDrill(): void;
    Step(): void;
    BoxChanged(box: BoxId): void;
    IntervalChanged(): void;
    TimerWakeUp(): void;
    Close(): void;
    // こえ: on says so at once, off stops speaking.
    SetVoice(on: boolean): void;
    // The voice as the child left it: on without a word.
    RestoreVoice(on: boolean): void;
    delete(): void;
}

export interface KukuRuntime {
    WindowCore: new (window: WindowPort, clock: Clock) => WindowCore;
    // The boxes whose change the core handles.
    BoxesWithChangeHandler(): BoxId[];
}

export interface ModuleOptions {
    onRuntimeInitialized?: () => void;
}

// Older Emscripten returns the module with a `ready` promise, newer ones the promise itself.
export default function KukuCore(
    options: ModuleOptions & Partial<KukuRuntime>,
): Promise<KukuRuntime> | { ready: Promise<KukuRuntime> };
