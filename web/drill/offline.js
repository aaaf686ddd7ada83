// Offline: registers the service worker (sw.js), which keeps the site for use with no network,
// and lets a new version it finds take over. That version waits until this page holds everything
// it will ever need (its modules and the core have run, the page and both fonts have loaded);
// then it may take over at once: this page fetches nothing more, and the next load is the new
// version whole.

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

/** @param {ServiceWorker | null | undefined} worker */
function letTakeOver(worker) {
    if (worker && navigator.serviceWorker.controller && !leaving) worker.postMessage('take-over');
}

async function register() {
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

// Where the browser has service workers: from the page's start on.
export function keepOffline() {
    if (!('serviceWorker' in navigator)) return;
    window.addEventListener('beforeunload', () => { leaving = true; });
    window.addEventListener('pageshow', () => { leaving = false; });
    register().catch(() => {});
}
