// The window's lifecycle, and the page's start: the window opens once the core runs, the core
// created on the window's controls and its ports and the two connected; 「おわる」 closes it, after
// which an installed app ends and a tab opens a fresh window as it was at the start. The stage
// (stage.js) fits the window to the screen, offline.js keeps the site for use without a network.
//
// 「カード」 goes to the card (#card, a history entry of its own, so that Back comes back to the
// window); its code is fetched the first time it opens (card_page.js). While the card shows, the
// window is hidden and its drill held as in a background tab: no step, no voice, until the window
// shows again, when a timed drill takes its one late step and goes on.
import KukuCore from './kuku_core.js';
import { WindowControls } from './window_port.js';
import { ScreenAwake } from './screen_awake.js';
import { WakeUp } from './wake_up.js';
import { PageVoice, rememberedVoice, rememberVoice } from './voice.js';
import { fitToScreen } from './stage.js';
import { keepOffline } from './offline.js';
import { reloadOnTrap } from './trap_reload.js';

/** @typedef {import('./kuku_core.js').KukuRuntime} KukuRuntime */
/** @typedef {import('./kuku_core.js').WindowCore} WindowCore */

/** @param {string} id */
function byId(id) {
    const element = document.getElementById(id);
    if (!element) throw new Error(`the page has no #${id}`);
    return element;
}

reloadOnTrap();

// The window open at the time, which a fresh one replaces after 「おわる」.
const fitWindow = () => fitToScreen(byId('main-window'));
window.addEventListener('resize', fitWindow);
window.addEventListener('orientationchange', fitWindow);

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
/** @type {import('./kuku_core.js').KeyRules | null} */
let keyRules = null;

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
            core?.VoiceToggled(on);
        },
    }, runtime);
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
    form.querySelector('#card')?.addEventListener('click', () => {
        location.hash = CardFragment;
    });
    core = new runtime.WindowCore(controls, wakeUps, voice, performance, rememberedVoice());
    core.VoiceAvailable(speech.available);
}

speech.onAvailabilityChange = () => core?.VoiceAvailable(speech.available);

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
    fitWindow();
    openWindow(runtime, form);
}

// The page's views: the window, or the card (#card).
const CardFragment = '#card';
/** @type {Promise<import('../card/card_page.js').CardPage> | null} */
let cardPage = null;
let cardShown = false;

function showRoute() {
    if (location.hash === CardFragment) showCard();
    else showWindow();
}

function showCard() {
    if (cardShown) return;
    cardShown = true;
    wakeUp?.hold();
    speech.stop();
    byId('main-window').hidden = true;
    cardPage ??= import('../card/card_page.js').then((module) => module.openCardPage(() => leaveCard()));
    const opening = cardPage;
    opening.then((page) => {
        if (cardShown) page.show();
    }, (error) => {
        // The card did not open (its code not fetched, say): back on the window, whose 「カード」
        // tries again. The error is the page's to report (and a trap's to reload the page).
        if (cardPage === opening) cardPage = null;
        if (cardShown) leaveCard();
        throw error;
    });
}

function showWindow() {
    if (!cardShown && cardPage === null) return;
    cardShown = false;
    cardPage?.then((page) => {
        if (!cardShown) page.hide();
    });
    byId('main-window').hidden = false;
    fitWindow();
    wakeUp?.resume();
    // Back where the child left: on 「カード」.
    document.getElementById('card')?.focus({ preventScroll: true });
}

// 「もどる」 on the card: Back, where the card was opened from the window; a page opened at #card
// goes to the window in place.
function leaveCard() {
    if (history.state?.kukuCard) {
        history.back();
        return;
    }
    history.replaceState(null, '', location.pathname + location.search);
    showWindow();
}

window.addEventListener('hashchange', () => {
    if (location.hash === CardFragment && !history.state?.kukuCard) history.replaceState({ ...history.state, kukuCard: true }, '');
    showRoute();
});
window.addEventListener('popstate', showRoute);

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
    keyRules = runtime;
    openWindow(runtime, byId('main-window'));
    fitWindow();
    showRoute();
    requestAnimationFrame(() => setTimeout(() => speech.listen()));
}

// The core compiles synchronously, so it is running before the first event reaches the page.
// Emscripten fills the object it is given with the binding's names.
/** @type {import('./kuku_core.js').ModuleOptions & Partial<KukuRuntime>} */
const coreModule = { onRuntimeInitialized: () => start(/** @type {KukuRuntime} */ (coreModule)) };
const loading = KukuCore(coreModule);
Promise.resolve('ready' in loading ? loading.ready : loading).then(() => start(/** @type {KukuRuntime} */ (coreModule)));

document.addEventListener('keydown', (event) => {
    // The card has keys of its own.
    if (cardShown) return;
    if (event.ctrlKey || event.altKey || event.metaKey) return;
    if (event.key === 'Tab') {
        event.preventDefault();
        controls?.moveFocus(event.shiftKey);
        return;
    }
    // A presentation remote's "next" (or the keyboard's) steps the drill where no control takes
    // the key; held down, it steps once.
    const onBody = event.target === document.body || event.target === document.documentElement;
    if (onBody && !event.shiftKey && keyRules?.stepsTheDrill(event.key)) {
        event.preventDefault();
        if (!event.repeat) core?.Step();
    }
});

keepOffline();
