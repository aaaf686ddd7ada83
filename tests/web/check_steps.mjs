// The check's own guard against quick taps: a tap is a step only once the step before has been on
// the screen for a moment, and a recitation faster than anyone recites is not kept. The tests go
// through a check as a person does: they tap again until the tap is taken, and recite for long
// enough. What the moment and the floor are is the core's to say; these only wait for them.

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

// Waits until the stopwatch shows at least `tenths`.
export const stopwatchPast = (browser, tenths) => browser.waitFor((tenths) => {
    const digits = [...document.getElementById('check-time').textContent]
        .map((c) => c.charCodeAt(0) - 0xff10).filter((d) => d >= 0 && d <= 9);
    return Number(digits.join('')) >= tenths;
}, { timeout: 60000 }, tenths);
