// Starts the page: fits the window to the screen, creates the core on the window's controls and
// connects the two. 「おわる」 stops the drill; an installed app then closes, a tab shows the
// window as it was at the start.
import KukuCore from './kuku_core.js';
import { WindowControls } from './window_port.js';
import { ScreenAwake } from './screen_awake.js';
import { WakeUp } from './wake_up.js';
import { PageVoice, rememberedVoice, rememberVoice } from './voice.js';

const ClientWidth = 393;
const ClientHeight = 635;

/** @typedef {import('./kuku_core.js').KukuRuntime} KukuRuntime */
/** @typedef {import('./kuku_core.js').WindowCore} WindowCore */

/** @param {string} id */
function byId(id) {
    const element = document.getElementById(id);
    if (!element) throw new Error(`the page has no #${id}`);
    return element;
}

// The stage: on a screen much wider than the window's shape, the question, ＝, the answer and the
// reading line leave the window for the room beside it, drawn as large as that room allows, and
// the window keeps only the controls (and its top-right corner). A landscape screen is one more
// than StageRatio times as wide as the window scaled to its height; the stage then takes at least
// StageShare of the screen's width and never less than MinStageWidth, and the window never goes
// below scale 1 (on a screen too low for that, the window stays whole and scales down as before).
const StageRatio = 1.3;
const StageShare = 0.45;
const MinStageWidth = 300;
// The stage's texts in ems of their font: the question or the answer ("９×９") beside the ＝
// column, two rows of them, and the longest reading line ("ろくろく", U+3000, "さんじゅうろく": 12
// characters) with a little room to spare.
const EqualsColumn = 1.25;
const ResultWidth = 3.2;
const RowHeight = 1.45;
const ReadingGap = 0.3;
const ReadingEms = 12.4;
const ReadingHeight = 1.5;

// One uniform scale for the window, as large as fits, the window centred in what is left over;
// or, on a landscape screen, the window at the right-hand side and the stage left of it. The room
// is the root's box, the screen's layout viewport: the body, which clips the window, is as large,
// and a pinch zoom does not change it (where innerWidth may follow the zoom, Safari's does).
function fitToScreen() {
    const width = document.documentElement.clientWidth;
    const height = document.documentElement.clientHeight;
    const stageScale = Math.min(height / ClientHeight,
        (width - Math.max(MinStageWidth, StageShare * width)) / ClientWidth);
    const onStage = width > StageRatio * ClientWidth * height / ClientHeight && stageScale >= 1;
    document.body.classList.toggle('stage', onStage);
    const scale = onStage ? stageScale : Math.min(width / ClientWidth, height / ClientHeight);
    const left = onStage ? Math.floor(width - ClientWidth * scale)
        : Math.max(0, Math.floor((width - ClientWidth * scale) / 2));
    const top = Math.max(0, Math.floor((height - ClientHeight * scale) / 2));
    byId('main-window').style.transform = `translate(${left}px, ${top}px) scale(${scale})`;
    if (!onStage) return;

    // The stage in page pixels, then in the window's coordinates, which its texts are placed in.
    const margin = Math.round(0.06 * Math.min(left, height));
    const stageWidth = left - 2 * margin;
    const stageHeight = height - 2 * margin;
    let reading = stageWidth / ReadingEms;
    const font = Math.min(stageWidth / (EqualsColumn + ResultWidth),
        (stageHeight - ReadingHeight * reading) / (2 * RowHeight + ReadingGap));
    reading = Math.min(reading, 0.6 * font);
    const blockHeight = (2 * RowHeight + ReadingGap) * font + ReadingHeight * reading;
    const x = margin;
    const y = margin + (stageHeight - blockHeight) / 2;
    const stage = document.body.style;
    stage.setProperty('--stage-x', `${(x - left) / scale}px`);
    stage.setProperty('--stage-y', `${(y - top) / scale}px`);
    stage.setProperty('--stage-width', `${stageWidth / scale}px`);
    stage.setProperty('--stage-font', `${font / scale}px`);
    stage.setProperty('--reading-font', `${reading / scale}px`);
}

window.addEventListener('resize', fitToScreen);
window.addEventListener('orientationchange', fitToScreen);

// The window's controls as the HTML has them, before anything changed them: what a fresh window
// starts from. A reload starts from there too, whatever the browser kept of the boxes' ticks from
// the page before (Gecko puts them back while the page loads).
for (const input of byId('main-window').querySelectorAll('input')) input.checked = input.defaultChecked;
const startState = /** @type {HTMLElement} */ (byId('main-window').cloneNode(true));
const awake = new ScreenAwake();
const speech = new PageVoice();
/** @type {WindowCore | null} */
let core = null;
/** @type {WindowControls | null} */
let controls = null;
/** @type {WakeUp | null} */
let wakeUp = null;

/**
 * @param {KukuRuntime} runtime
 * @param {HTMLElement} form
 */
function openWindow(runtime, form) {
    const wake = new WakeUp(() => core?.TimerWakeUp());
    wakeUp = wake;
    controls = new WindowControls(form, {
        startTimedDrill: () => core?.StartTimedDrill(),
        quit: () => closeWindow(runtime),
        step: () => core?.Step(),
        boxClicked: (box, ticked) => core?.BoxClicked(box, ticked),
        orderChosen: (order) => core?.OrderChosen(order),
        intervalChosen: (index) => core?.IntervalChosen(index),
        voiceToggled(on) {
            rememberVoice(on);
            core?.SetVoice(on);
        },
    });
    const wakeUps = {
        /** @param {number | null} due */
        WakeAt: (due) => wake.at(due),
        /** @param {boolean} on */
        KeepScreenAwake: (on) => (on ? awake.keep() : awake.release()),
    };
    const voice = {
        /** @param {string} text */
        Say: (text) => speech.say(text),
        StopSpeaking: () => speech.stop(),
    };
    core = new runtime.WindowCore(controls, wakeUps, voice, performance);
    showVoice();
    // For measuring how soon the window answers a click (the Performance API shows it).
    performance.mark('kuku-window-open');
}

// The toggle and the core's voice as the child left them, where a Japanese voice is there: a voice
// appearing later turns it on then, without a word.
function showVoice() {
    const on = speech.available && rememberedVoice();
    controls?.showVoice(speech.available, on);
    core?.RestoreVoice(on);
}
speech.onAvailabilityChange = showVoice;

/** @param {KukuRuntime} runtime */
function closeWindow(runtime) {
    core?.Close();
    wakeUp?.stop();
    if (matchMedia('(display-mode: standalone), (display-mode: fullscreen), (display-mode: minimal-ui)').matches) {
        window.close();
    }
    // Still here (a browser tab, or closing was refused): a fresh window in its start state.
    const old = core;
    core = null;
    old?.delete();
    const form = /** @type {HTMLElement} */ (startState.cloneNode(true));
    byId('main-window').replaceWith(form);
    fitToScreen();
    openWindow(runtime, form);
}

let started = false;
// The window is fitted to the screen once the core has filled it in, so that the browser lays it
// out once before its first paint rather than twice. The browser's voices are asked for once the
// window has been drawn: Chromium's first look at speechSynthesis waits on its browser process,
// time a slow phone would otherwise spend before the window answers; until then the toggle shows
// what it shows without a voice.
/** @param {KukuRuntime} runtime */
function start(runtime) {
    if (started) return;
    started = true;
    openWindow(runtime, byId('main-window'));
    fitToScreen();
    requestAnimationFrame(() => setTimeout(() => {
        speech.listen();
        // For tests and measurements: from here on the toggle shows the browser's voices.
        performance.mark('kuku-voice-listening');
    }));
}

// The core compiles synchronously, so it is running before the first event reaches the page.
// Emscripten fills the object it is given with the binding's names.
/** @type {import('./kuku_core.js').ModuleOptions & Partial<KukuRuntime>} */
const coreModule = { onRuntimeInitialized: () => start(/** @type {KukuRuntime} */ (coreModule)) };
const loading = KukuCore(coreModule);
Promise.resolve('ready' in loading ? loading.ready : loading).then(() => start(/** @type {KukuRuntime} */ (coreModule)));

document.addEventListener('keydown', (event) => {
    if (event.key !== 'Tab' || event.ctrlKey || event.altKey || event.metaKey) return;
    event.preventDefault();
    controls?.moveFocus(event.shiftKey);
});

// The service worker keeps the site for offline use. A new version it finds waits until this page
// holds everything it will ever need (its modules and the core have run, the page and both fonts
// have loaded); then it may take over at once: this page fetches nothing more, and the next load
// is the new version whole.
async function wholeLoaded() {
    if (document.readyState !== 'complete')
        await new Promise((resolve) => window.addEventListener('load', resolve, { once: true }));
    await Promise.all([
        document.fonts.load('400 16px "Kuku Noto Sans JP"', '九'),
        document.fonts.load('700 16px "Kuku Noto Sans JP"', '九'),
    ]);
    await document.fonts.ready;
}

// A page on its way out (reloaded, or left for another) lets no new version take over: the page
// replacing it may already have come from the old version's cache, and must get the rest of
// itself from there too.
let leaving = false;
window.addEventListener('beforeunload', () => { leaving = true; });
window.addEventListener('pageshow', () => { leaving = false; });

/** @param {ServiceWorker | null | undefined} worker */
function letTakeOver(worker) {
    if (worker && navigator.serviceWorker.controller && !leaving) worker.postMessage('take-over');
}

async function keepOffline() {
    await wholeLoaded();
    const registration = await navigator.serviceWorker.register('sw.js');
    letTakeOver(registration.waiting);
    registration.addEventListener('updatefound', () => {
        const worker = registration.installing;
        worker?.addEventListener('statechange', () => {
            if (worker.state === 'installed') letTakeOver(worker);
        });
    });
    // A tab left open for days looks for a new version whenever the child comes back to it.
    document.addEventListener('visibilitychange', () => {
        if (document.visibilityState === 'visible') registration.update().catch(() => {});
    });
}

if ('serviceWorker' in navigator) keepOffline().catch(() => {});
