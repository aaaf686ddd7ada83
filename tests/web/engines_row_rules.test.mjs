// The row boxes and しきは なに, clicked by the real mouse in each engine: which boxes are ticked and
// whether the reverse quiz is offered after every click.
//
// KUKU_ENGINES picks the engines (default: chromium, firefox and webkit).

import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { enginesToTest } from './engines.mjs';
import { engineSession, openWindow, clickControl, clickWindowAt, state, Bounded } from './engine_window.mjs';
import { ticked } from './support.mjs';

// Each step: the box clicked, every box ticked afterwards (in the order of BoxIds), whether しきは なに
// shows.
const Scenarios = [
    ['unticking ぜんぶのだん leaves no row and offers the reverse quiz', [
        ['all-rows', [], true],
    ]],
    ['one row offers the reverse quiz, a second withdraws it', [
        ['row-3', ['row-3'], true],
        ['row-5', ['row-3', 'row-5'], false],
    ]],
    ['０～９のぜんぶのだん clears the row and the reverse quiz', [
        ['row-3', ['row-3'], true],
        ['reverse-quiz', ['row-3', 'reverse-quiz'], true],
        ['all-rows-with-zero', ['all-rows-with-zero'], false],
    ]],
    ['ぜんぶのだん clears ０～９のぜんぶのだん', [
        ['all-rows-with-zero', ['all-rows-with-zero'], false],
        ['all-rows', ['all-rows'], false],
    ]],
    ['０～９のぜんぶのだん clears ぜんぶのだん and the single rows', [
        ['all-rows-with-zero', ['all-rows-with-zero'], false],
        ['all-rows-with-zero', [], true],
        ['row-3', ['row-3'], true],
        ['all-rows-with-zero', ['all-rows-with-zero'], false],
    ]],
    ['unticking the only row keeps the reverse tick', [
        ['row-3', ['row-3'], true],
        ['reverse-quiz', ['row-3', 'reverse-quiz'], true],
        ['row-3', ['reverse-quiz'], true],
    ]],
    ['unticking one of two rows offers it again, unticked', [
        ['row-3', ['row-3'], true],
        ['reverse-quiz', ['row-3', 'reverse-quiz'], true],
        ['row-5', ['row-3', 'row-5'], false],
        ['row-5', ['row-3'], true],
    ]],
    ['ぜんぶのだん over two rows', [
        ['row-3', ['row-3'], true],
        ['row-5', ['row-3', 'row-5'], false],
        ['all-rows', ['all-rows'], false],
    ]],
    ['a row clears ０～９のぜんぶのだん', [
        ['all-rows-with-zero', ['all-rows-with-zero'], false],
        ['row-7', ['row-7'], true],
    ]],
    ['a row clears ぜんぶのだん with しきは なに ticked', [
        ['all-rows', [], true],
        ['reverse-quiz', ['reverse-quiz'], true],
        ['row-9', ['row-9', 'reverse-quiz'], true],
        ['all-rows', ['all-rows'], false],
    ]],
    ['every row one after another', [
        ['row-1', ['row-1'], true],
        ['row-2', ['row-1', 'row-2'], false],
        ['row-4', ['row-1', 'row-2', 'row-4'], false],
        ['row-6', ['row-1', 'row-2', 'row-4', 'row-6'], false],
        ['row-8', ['row-1', 'row-2', 'row-4', 'row-6', 'row-8'], false],
        ['row-9', ['row-1', 'row-2', 'row-4', 'row-6', 'row-8', 'row-9'], false],
        ['row-1', ['row-2', 'row-4', 'row-6', 'row-8', 'row-9'], false],
        ['all-rows', ['all-rows'], false],
    ]],
    ['the options are no rows', [
        ['show-reading', ['show-reading', 'all-rows'], false],
        ['times-zero', ['show-reading', 'times-zero', 'all-rows'], false],
        ['all-rows', ['show-reading', 'times-zero'], true],
        ['times-zero', ['show-reading'], true],
    ]],
];

// Clicks where the hidden しきは なに would be: nothing there takes it.
async function clickBox(browser, id, before) {
    if (id === 'reverse-quiz' && !before.reverseShown)
        await clickWindowAt(browser, 30, 600);
    else
        await clickControl(browser, id);
}

for (const engine of enginesToTest()) {
    describe(engine, () => {
        const session = engineSession(engine);
        // Each test starts from a fresh load: the window's first state.
        const open = () => openWindow(session.browser, session.server.url);

        for (const [name, steps] of Scenarios) {
            test(name, Bounded, async () => {
                const { browser } = session;
                await open();
                let now = await state(browser);
                for (const [i, [box, tickedAfter, reverseShown]] of steps.entries()) {
                    await clickBox(browser, box, now);
                    now = await state(browser);
                    const where = `${engine}, step ${i + 1}, click on ${box}`;
                    assert.deepEqual(ticked(now), tickedAfter, `${where}: ticked boxes`);
                    assert.equal(now.reverseShown, reverseShown, `${where}: しきは なに shown`);
                }
            });
        }

        test('a click on the hidden しきは なに changes nothing', Bounded, async () => {
            const { browser } = session;
            await open();
            const before = await state(browser);
            await clickBox(browser, 'reverse-quiz', before);
            assert.deepEqual(await state(browser), before);
        });
    });
}
