// The core's binding (web/binding.cpp), as the page calls it: the names here are checked against
// every call the page makes, and kuku_core.js is built to match them.

export type RowId = 'row-1' | 'row-2' | 'row-3' | 'row-4' | 'row-5' | 'row-6' | 'row-7' | 'row-8' | 'row-9';
export type BoxId = RowId | 'all-rows' | 'all-rows-with-zero' | 'times-zero' | 'show-reading' | 'reverse-quiz';
export type OrderId = 'order-ascending' | 'order-descending' | 'order-shuffled';
export type LabelId = 'question' | 'equals' | 'answer' | 'reading';

// The こえ toggle: pressed or not; without a Japanese voice disabled, saying why.
export interface VoiceToggle {
    on: boolean;
    offered: boolean;
    why: string;
}

// Everything on the window that the core decides: the boxes' ticks, whether しきは なに is
// offered, the chosen order, the interval list's selection (0 to 3), the labels' texts and the
// こえ toggle.
export interface WindowView {
    ticked: Record<BoxId, boolean>;
    reverseOffered: boolean;
    order: OrderId;
    intervalIndex: number;
    labels: Record<'question' | 'answer' | 'reading', string>;
    voice: VoiceToggle;
}

// What the core tells the page, one port per job: what to draw; when to wake it
// (performance.now() milliseconds) and whether the screen stays on; what to say. Nothing here
// answers the core.
export interface WindowPort {
    Show(view: WindowView): void;
}

export interface WakeUpPort {
    WakeAt(due: number | null): void;
    // On from a timed drill's start until it ends by itself, a step drill takes over or the
    // window closes.
    KeepScreenAwake(awake: boolean): void;
}

export interface SpeechPort {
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
    // The child set the box to `ticked`.
    BoxClicked(box: BoxId, ticked: boolean): void;
    OrderChosen(order: OrderId): void;
    // The interval list's selection, 0 to 3.
    IntervalChosen(index: number): void;
    TimerWakeUp(): void;
    Close(): void;
    // こえ: on says so at once, off stops speaking.
    VoiceToggled(on: boolean): void;
    // Whether the browser lists a Japanese voice; false until the page has asked.
    VoiceAvailable(available: boolean): void;
    delete(): void;
}

export interface KukuRuntime {
    // `voiceLeftOn`: the こえ toggle as the child left it last time.
    WindowCore: new (window: WindowPort, wakeUps: WakeUpPort, speech: SpeechPort, clock: Clock,
        voiceLeftOn: boolean) => WindowCore;
}

export interface ModuleOptions {
    onRuntimeInitialized?: () => void;
}

// Older Emscripten returns the module with a `ready` promise, newer ones the promise itself.
export default function KukuCore(
    options: ModuleOptions & Partial<KukuRuntime>,
): Promise<KukuRuntime> | { ready: Promise<KukuRuntime> };
