// The check's own guard against quick taps: a tap is a step only once the step before has been on
// the screen for a moment, and a recitation faster than anyone recites is not kept. The tests go
// through a check as a person does: they tap again until the tap is taken, and recite for long
// enough. What the moment and the floor are is the core's to say; these only wait for them.

import { clickOn } from './engine_window.mjs';

// The tenths a recited row must take to be kept: a little over nine facts at the core's floor.
export const RecitedTenths = 30;

// In the page: the element is hidden, disabled or gone, so the tap on it was taken; a save, once
// the store has answered too (the card shows a check it keeps at once, its cell marked as being
// kept until then).
export function tapTaken(id) {
    const element = document.getElementById(id);
    return (!element || element.getClientRects().length === 0 || /** @type {HTMLButtonElement} */ (element).disabled === true)
        && !document.querySelector('.card-cell.saving');
}

// Taps with `tap` until `taken` (a page condition, with its arguments) holds. A tap the check
// refused is followed by another a little more than the moment later; before each, the condition
// is looked at again, so that a tap taken late is never followed by one on whatever shows next.
export async function stepUntil(browser, tap, taken, ...args) {
    for (let tries = 0; ; ++tries) {
        if (tries > 0 && await browser.evaluate(taken, ...args)) return;
        await tap();
        try {
            await browser.waitFor(taken, { timeout: 700 }, ...args);
            return;
        } catch (error) {
            if (tries >= 20) throw error;
        }
    }
}

// Taps the control with `tap` until the check has taken it as a step.
export const step = (browser, tap, id) => stepUntil(browser, tap, tapTaken, id);

// In the page: the stopwatch's reading (「１２.３びょう」), in tenths.
function stopwatchTenths() {
    return [...document.getElementById('check-time').textContent]
        .map((c) => c.charCodeAt(0) - 0xff10).filter((d) => d >= 0 && d <= 9).reduce((n, d) => n * 10 + d, 0);
}

// Waits until the stopwatch shows at least `tenths`.
export const stopwatchPast = (browser, tenths) => browser.waitFor(
    `(${stopwatchTenths})() >= ${Number(tenths)}`, { timeout: 60000 });

// In the page: whether the element is on the screen.
export function isShown(id) {
    const element = document.getElementById(id);
    return !!element && element.getClientRects().length > 0 && getComputedStyle(element).visibility !== 'hidden';
}

export const waitShown = (browser, id) => browser.waitFor(isShown, {}, id);

// A recitation of a cell with a listener, up to its result: the cell tapped, はじめ, the
// stopwatch seen running past `tenths` (at least as long as the cell's facts take to be kept:
// ぜんぶ's 81 longer than a row's nine), おわり, the facts said wrong ticked ('7-3' for ７×３).
// With `keys`, はじめ and おわり are the keys a presentation remote sends. Gives the stopwatch's
// tenths at おわり.
export async function reciteToResult(browser, cellId, { misses = [], tenths = 0, keys = false } = {}) {
    await clickOn(browser, `#${cellId}`);
    await waitShown(browser, 'check-start');
    const tap = (id, key) => (keys ? () => browser.press(key) : () => clickOn(browser, `#${id}`));
    await step(browser, tap('check-start', 'Space'), 'check-start');
    await stopwatchPast(browser, Math.max(tenths, cellId.includes('-all-') ? 250 : RecitedTenths));
    await step(browser, tap('check-stop', 'PageDown'), 'check-stop');
    await waitShown(browser, 'check-save');
    const stopped = await browser.evaluate(stopwatchTenths);
    for (const fact of misses) await clickOn(browser, `#check-miss-${fact}`);
    return stopped;
}

// The same recitation saved with きろくする (Enter with `keys`): done once the card shows again
// with the cell just saved marked, the store's answer in (as every step waits for it). Gives the
// stopwatch's tenths at おわり.
export async function recite(browser, cellId, options = {}) {
    const stopped = await reciteToResult(browser, cellId, options);
    await step(browser, options.keys ? () => browser.press('Enter') : () => clickOn(browser, '#check-save'), 'check-save');
    await browser.waitFor((cellId) => document.getElementById('check-view').hidden
        && document.getElementById(cellId)?.classList.contains('marked'), {}, cellId);
    await waitShown(browser, 'card-view');
    return stopped;
}
