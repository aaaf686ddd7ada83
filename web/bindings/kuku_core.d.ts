// The core's binding (web/binding.cpp), as the page calls it: the names here are checked against
// every call the page makes, and kuku_core.js is built to match them.

// Controls go by their element ids, which the window's form (form/window.json) names: a box's,
// an order's radio button's, a label's.
export type BoxId = string;
export type OrderId = string;
export type LabelId = string;

// The こえ toggle: pressed or not; without a Japanese voice disabled (and saying why).
export interface VoiceToggle {
    on: boolean;
    offered: boolean;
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

// Where a key takes the focus or the choice, by the form's Tab order and its radio group; keys
// as KeyboardEvent.key names them.
export interface KeyRules {
    // Tab (Shift+Tab when backward) from the control `current` ('' for none): the next control
    // of the order that can take the focus, round at the ends; null when none can.
    nextInTabOrder(current: string, backward: boolean, canTakeFocus: (id: string) => boolean): string | null;
    // An arrow key on an order's radio button: the order it moves to (itself at an end); null for
    // any other key.
    orderAfterKey(order: OrderId, key: string): OrderId | null;
    // A key on the interval list with item `index` of `count` selected: the item it selects; null
    // for a key that does not move the selection.
    itemAfterKey(index: number, count: number, key: string): number | null;
    // A key that no control took ('PageDown', 'ArrowRight', ' '): whether it steps the drill as
    // ひとつずつ does.
    stepsTheDrill(key: string): boolean;
}

export interface KukuRuntime extends KeyRules {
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
