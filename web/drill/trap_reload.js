// A trap inside a core (a WebAssembly.RuntimeError: a fault of its memory, or the core's own abort
// when its memory cannot grow) stops the call half done, and nothing that core holds, shows or
// would write can be trusted after it. The page then loads itself again: the records are as the
// last kept change left them, and the page comes back where it was (the card at #card). A trap
// again within a minute of such a reload is left as it is rather than loop.

const Again = 60_000;

/** @param {unknown} error */
function reloadAfter(error) {
    if (!(error instanceof WebAssembly.RuntimeError)) return;
    const last = history.state?.trapReload;
    if (typeof last === 'number' && Math.abs(Date.now() - last) < Again) return;
    history.replaceState({ ...history.state, trapReload: Date.now() }, '');
    location.reload();
}

export function reloadOnTrap() {
    addEventListener('error', (event) => reloadAfter(event.error));
    addEventListener('unhandledrejection', (event) => reloadAfter(event.reason));
}
