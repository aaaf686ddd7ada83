// The stage on Chromium's virtual clock: turning the device half-way through every step of a timed
// drill moves the labels and keeps each step to the millisecond. The stage's layout at each screen
// size, and the same drill turned on the real clock, run in every engine (engines_stage.test.mjs).

import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startChromiumSession, clickControl, labels, resizeWindow } from './engine_window.mjs';
import { fact, Finished, Ideographic } from './facts.mjs';

let session;
before(async () => { session = await startChromiumSession(); });
after(async () => { await session?.close(); });

// The labels' texts after each step of a timed drill of ３のだん with the reading line.
const Row3Steps = [1, 2, 3, 4, 5, 6, 7, 8, 9].map((m) => fact(3, m)).flatMap((f) => [
    { question: f.expression, equals: '＝', answer: '', reading: f.expressionReading },
    { question: f.expression, equals: '＝', answer: f.product, reading: f.expressionReading + Ideographic + f.productReading },
]);
Row3Steps.push({ ...Row3Steps.at(-1), reading: Finished });

const onStage = (browser) => browser.evaluate(() => {
    const question = document.getElementById('question').getBoundingClientRect();
    return question.right <= document.getElementById('main-window').getBoundingClientRect().left;
});

test('turning the device mid-drill moves the labels and keeps the drill and its rhythm', async () => {
    const browser = await session.open({ width: 1180, height: 820, clock: true });
    await clickControl(browser, 'row-3');
    await clickControl(browser, 'show-reading');
    await clickControl(browser, 'start-timed');
    assert.deepEqual(await labels(browser), Row3Steps[0]);
    // Turned at every step, half-way through it: landscape, portrait, landscape, ...
    const sizes = [{ width: 820, height: 1180 }, { width: 1180, height: 820 }];
    for (let i = 1; i < Row3Steps.length; ++i) {
        await browser.chromium.page.clock.runFor(500);
        const size = sizes[i % 2];
        await resizeWindow(browser, size);
        assert.equal(await onStage(browser), size.width > size.height, `the layout at ${size.width}×${size.height}`);
        assert.deepEqual(await labels(browser), Row3Steps[i - 1], `step ${i} after turning to ${size.width}×${size.height}`);
        await browser.chromium.page.clock.runFor(499);
        assert.deepEqual(await labels(browser), Row3Steps[i - 1], `step ${i} comes early`);
        await browser.chromium.page.clock.runFor(1);
        assert.deepEqual(await labels(browser), Row3Steps[i], `step ${i} at ${size.width}×${size.height}`);
    }
    await browser.chromium.page.clock.runFor(5000);
    assert.deepEqual(await labels(browser), Row3Steps.at(-1), 'a step after the closing message');
    await browser.close();
});
