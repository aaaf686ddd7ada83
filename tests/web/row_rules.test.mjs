// The row boxes and しきは なに, clicked by the real mouse: which boxes are ticked and whether the
// reverse quiz is offered after every click.

import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startSession, openPage, clickControl, windowState, toPage } from './support.mjs';

let session;
before(async () => { session = await startSession(); });
after(async () => { await session?.close(); });

// Each step: the box clicked, every ticked box among 1 to 14 afterwards, whether しきは なに shows.
const Scenarios = [
    ['unticking ぜんぶのだん leaves no row and offers the reverse quiz', [[13, [], true]]],
    ['one row offers the reverse quiz, a second withdraws it', [[3, [3], true], [5, [3, 5], false]]],
    ['０～９のぜんぶのだん clears the row and the reverse quiz', [[3, [3], true], [14, [3, 14], true], [10, [10], false]]],
    ['ぜんぶのだん clears ０～９のぜんぶのだん', [[10, [10], false], [13, [13], false]]],
    ['０～９のぜんぶのだん clears ぜんぶのだん and the single rows',
        [[10, [10], false], [10, [], true], [3, [3], true], [10, [10], false]]],
    ['unticking the only row keeps the reverse tick', [[3, [3], true], [14, [3, 14], true], [3, [14], true]]],
    ['unticking one of two rows offers it again, unticked',
        [[3, [3], true], [14, [3, 14], true], [5, [3, 5], false], [5, [3], true]]],
    ['ぜんぶのだん over two rows', [[3, [3], true], [5, [3, 5], false], [13, [13], false]]],
    ['a row clears ０～９のぜんぶのだん', [[10, [10], false], [7, [7], true]]],
    ['a row clears ぜんぶのだん with しきは なに ticked', [[13, [], true], [14, [14], true], [9, [9, 14], true], [13, [13], false]]],
    ['every row one after another', [[1, [1], true], [2, [1, 2], false], [4, [1, 2, 4], false], [6, [1, 2, 4, 6], false],
        [8, [1, 2, 4, 6, 8], false], [9, [1, 2, 4, 6, 8, 9], false], [1, [2, 4, 6, 8, 9], false], [13, [13], false]]],
    ['the options are no rows', [[11, [11, 13], false], [12, [11, 12, 13], false], [13, [11, 12], true], [12, [11], true]]],
];

// Clicks where the hidden しきは なに would be: nothing there takes it.
async function clickBox(page, n, state) {
    if (n === 14 && !state.reverseShown) {
        const p = await toPage(page, 30, 600);
        await page.mouse.click(p.x, p.y);
    } else {
        await clickControl(page, `CheckBox${n}`);
    }
}

for (const [name, steps] of Scenarios) {
    test(name, async () => {
        const page = await openPage(session);
        let state = await windowState(page);
        for (const [i, [box, ticked, reverseShown]] of steps.entries()) {
            await clickBox(page, box, state);
            state = await windowState(page);
            const where = `step ${i + 1}, click on CheckBox${box}`;
            assert.deepEqual(state.checked.flatMap((c, k) => (c ? [k + 1] : [])), ticked, `${where}: ticked boxes`);
            assert.equal(state.reverseShown, reverseShown, `${where}: しきは なに shown`);
        }
        await page.context().close();
    });
}

test('a click on the hidden しきは なに changes nothing', async () => {
    const page = await openPage(session);
    const state = await windowState(page);
    await clickBox(page, 14, state);
    assert.deepEqual(await windowState(page), state);
    await page.context().close();
});
