// Starts the page: fits the window to the screen, creates the core on the window's controls and
// connects the two. 「おわる」 stops the drill; an installed app then closes, a tab shows the
// window as it was at the start.
import KukuCore from './kuku_core.js';
import { Form4Controls } from './window_port.js';
import { ScreenAwake } from './screen_awake.js';
import { WakeUp } from './wake_up.js';

const ClientWidth = 393;
const ClientHeight = 635;

// One uniform scale, as large as fits, the window centred in what is left over.
function FitToScreen() {
  const width = window.innerWidth;
  const height = window.innerHeight;
  const scale = Math.min(width / ClientWidth, height / ClientHeight);
  const left = Math.max(0, Math.floor((width - ClientWidth * scale) / 2));
  const top = Math.max(0, Math.floor((height - ClientHeight * scale) / 2));
  document.getElementById('Form4').style.transform =
    `translate(${left}px, ${top}px) scale(${scale})`;
}

FitToScreen();
window.addEventListener('resize', FitToScreen);
window.addEventListener('orientationchange', FitToScreen);

// The window's controls as the HTML has them, before anything changed them: what a fresh window
// starts from.
const startState = document.getElementById('Form4').cloneNode(true);
const awake = new ScreenAwake();
let core = null;
let controls = null;
let wakeUp = null;
let timedDrillPress = false;

function OpenWindow(runtime, form) {
  wakeUp = new WakeUp(() => core?.TimerWakeUp());
  controls = new Form4Controls(form, {
    Button1Click() {
      timedDrillPress = true;
      try {
        core.Button1Click();
      } finally {
        timedDrillPress = false;
      }
    },
    Button2Click: () => CloseWindow(runtime),
    Button3Click: () => core.Button3Click(),
    CheckBoxChange: (box) => core?.CheckBoxChange(box),
    ListBox1Change: () => core.ListBox1Change(),
    WakeTimerAt(due) {
      wakeUp.At(due);
      if (due === null) awake.Release();
      else if (timedDrillPress) awake.Keep();
    },
  });
  core = new runtime.WindowCore(controls, performance);
  // For measuring how soon the window answers a click (the Performance API shows it).
  performance.mark('kuku-window-open');
}

function CloseWindow(runtime) {
  core.FormClose();
  wakeUp.Stop();
  awake.Release();
  if (matchMedia('(display-mode: standalone), (display-mode: fullscreen), (display-mode: minimal-ui)').matches) {
    window.close();
  }
  // Still here (a browser tab, or closing was refused): a fresh window in its start state.
  const old = core;
  core = null;
  old.delete();
  const form = startState.cloneNode(true);
  document.getElementById('Form4').replaceWith(form);
  FitToScreen();
  OpenWindow(runtime, form);
}

let started = false;
function Start(runtime) {
  if (started) return;
  started = true;
  OpenWindow(runtime, document.getElementById('Form4'));
}

// The core compiles synchronously, so it is running before the first event reaches the page.
const runtime = { onRuntimeInitialized: () => Start(runtime) };
const loading = KukuCore(runtime);
// Older Emscripten returns the module with a `ready` promise, newer ones the promise itself.
Promise.resolve(loading.ready ?? loading).then(() => Start(runtime));

document.addEventListener('keydown', (event) => {
  if (event.key !== 'Tab' || event.ctrlKey || event.altKey || event.metaKey) return;
  event.preventDefault();
  controls?.MoveFocus(event.shiftKey);
});

// The service worker keeps the site for offline use. A new version it finds waits until this page
// holds everything it will ever need (its modules and the core have run, the page and both fonts
// have loaded); then it may take over at once: this page fetches nothing more, and the next load
// is the new version whole.
async function WholeLoaded() {
  if (document.readyState !== 'complete')
    await new Promise((resolve) => window.addEventListener('load', resolve, { once: true }));
  await Promise.all([
    document.fonts.load('400 16px "Kuku Noto Sans JP"', '九'),
    document.fonts.load('700 16px "Kuku Noto Sans JP"', '九'),
  ]);
  await document.fonts.ready;
}

function LetTakeOver(worker) {
  if (worker && navigator.serviceWorker.controller) worker.postMessage('take-over');
}

async function KeepOffline() {
  await WholeLoaded();
  const registration = await navigator.serviceWorker.register('sw.js');
  LetTakeOver(registration.waiting);
  registration.addEventListener('updatefound', () => {
    const worker = registration.installing;
    worker?.addEventListener('statechange', () => {
      if (worker.state === 'installed') LetTakeOver(worker);
    });
  });
  // A tab left open for days looks for a new version whenever the child comes back to it.
  document.addEventListener('visibilitychange', () => {
    if (document.visibilityState === 'visible') registration.update().catch(() => {});
  });
}

if ('serviceWorker' in navigator) KeepOffline().catch(() => {});
