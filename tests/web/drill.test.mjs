// Whole drills, label by label: timed ones on the page's clock, step ones by clicks, the reverse
// quiz, switching between the two kinds, no row chosen, a tab coming back from the background,
// and おわる.

import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { StartLabels } from './support.mjs';
import {
    startChromiumSession, waitReady, clickControl, labels, state, tickedBoxes, option,
} from './engine_window.mjs';
import { fact, Finished, Ideographic } from './facts.mjs';

let session;
before(async () => { session = await startChromiumSession(); });
after(async () => { await session?.close(); });

const Row3 = [1, 2, 3, 4, 5, 6, 7, 8, 9].map((m) => fact(3, m));

// The labels' texts by label id after each step of a drill of `facts`, from the first question
// to the closing message. `reverse`: しきは なに ticked; `reading`: となえかたをだす ticked.
function expectedSteps(facts, { reverse = false, reading = false } = {}) {
    // With no fact at all the first question is empty.
    const steps = facts.length ? [] : [StartLabels];
    for (const f of facts) {
        if (reverse) {
            steps.push({
                question: '', equals: '＝', answer: f.product,
                reading: reading ? Ideographic.repeat(f.expressionReading.length) + f.productReading : '',
            });
        } else {
            steps.push({ question: f.expression, equals: '＝', answer: '', reading: reading ? f.expressionReading : '' });
        }
        steps.push({
            question: f.expression, equals: '＝', answer: f.product,
            reading: reading ? f.expressionReading + Ideographic + f.productReading : steps.at(-1).reading,
        });
    }
    const last = steps.at(-1) ?? StartLabels;
    steps.push({ question: last.question, equals: '＝', answer: last.answer, reading: Finished });
    return steps;
}

async function selectInterval(browser, item) {
    const box = await option(browser, item).boundingBox();
    await browser.clickAt(box.x + box.width / 2, box.y + box.height / 2);
    assert.deepEqual((await state(browser)).selected, [item]);
}

// Chooses only ３のだん, from the start state.
async function chooseRow3(browser) {
    await clickControl(browser, 'row-3');
    assert.deepEqual(await tickedBoxes(browser), ['row-3']);
}

// Runs the clock one interval at a time: nothing changes before the interval is up, the next
// step comes exactly at it.
async function runTimed(browser, steps, intervalMs) {
    assert.deepEqual(await labels(browser), steps[0], 'the first question shows at once');
    for (let i = 1; i < steps.length; ++i) {
        await browser.chromium.page.clock.runFor(intervalMs - 1);
        assert.deepEqual(await labels(browser), steps[i - 1], `step ${i} comes early`);
        await browser.chromium.page.clock.runFor(1);
        assert.deepEqual(await labels(browser), steps[i], `step ${i}`);
    }
    // The drill is over: time passing changes nothing.
    await browser.chromium.page.clock.runFor(intervalMs * 5);
    assert.deepEqual(await labels(browser), steps.at(-1), 'a step after the closing message');
}

async function runSteps(browser, steps) {
    for (let i = 0; i < steps.length; ++i) {
        await clickControl(browser, 'step');
        assert.deepEqual(await labels(browser), steps[i], `press ${i + 1} of ひとつずつ`);
        // A step drill never moves on by itself.
        await browser.chromium.page.clock.runFor(5000);
        assert.deepEqual(await labels(browser), steps[i], `step ${i + 1} moved on by itself`);
    }
}

test('a timed drill of ３のだん every two seconds with the reading line', async () => {
    const browser = await session.open({ clock: true });
    await chooseRow3(browser);
    await clickControl(browser, 'show-reading');
    await selectInterval(browser, 'interval-list-2');
    await clickControl(browser, 'start-timed');
    await runTimed(browser, expectedSteps(Row3, { reading: true }), 2000);
    await browser.close();
});

test('a step drill of ３のだん, then the next press starts a new one', async () => {
    const browser = await session.open({ clock: true });
    await chooseRow3(browser);
    const steps = expectedSteps(Row3);
    await runSteps(browser, steps);
    await clickControl(browser, 'step');
    assert.deepEqual(await labels(browser), steps[0], 'the press after the closing message');
    await browser.close();
});

test('orders and the zero: descending with ×０もあり, and the shuffle holds each fact once', async () => {
    const browser = await session.open({ clock: true });
    await chooseRow3(browser);
    await clickControl(browser, 'times-zero');
    await clickControl(browser, 'order-descending');
    await runSteps(browser, expectedSteps([9, 8, 7, 6, 5, 4, 3, 2, 1, 0].map((m) => fact(3, m))));
    await clickControl(browser, 'order-shuffled');
    const seen = [];
    await clickControl(browser, 'step');
    for (let i = 0; i < 10; ++i) {
        const { question } = await labels(browser);
        seen.push(question);
        await clickControl(browser, 'step');
        await clickControl(browser, 'step');
    }
    assert.equal((await labels(browser)).reading, Finished);
    assert.deepEqual([...seen].sort(), [0, 1, 2, 3, 4, 5, 6, 7, 8, 9].map((m) => fact(3, m).expression).sort());
    await browser.close();
});

for (const reading of [false, true]) {
    test(`the reverse quiz of ３のだん, timed and step, reading line ${reading ? 'on' : 'off'}`, async () => {
        const browser = await session.open({ clock: true });
        await chooseRow3(browser);
        await clickControl(browser, 'reverse-quiz');
        if (reading) await clickControl(browser, 'show-reading');
        const steps = expectedSteps(Row3, { reverse: true, reading });
        await clickControl(browser, 'start-timed');
        await runTimed(browser, steps, 1000);
        await runSteps(browser, steps);
        await browser.close();
    });
}

test('タイマーで during a step drill starts a timed drill afresh', async () => {
    const browser = await session.open({ clock: true });
    await chooseRow3(browser);
    const steps = expectedSteps(Row3);
    for (let i = 0; i < 5; ++i) await clickControl(browser, 'step');
    assert.deepEqual(await labels(browser), steps[4]);
    await clickControl(browser, 'start-timed');
    await runTimed(browser, steps, 1000);
    await browser.close();
});

test('ひとつずつ during a timed drill stops the timer and starts a step drill afresh', async () => {
    const browser = await session.open({ clock: true });
    await chooseRow3(browser);
    const steps = expectedSteps(Row3);
    await clickControl(browser, 'start-timed');
    await browser.chromium.page.clock.runFor(3000);
    assert.deepEqual(await labels(browser), steps[3]);
    await runSteps(browser, steps);
    await browser.close();
});

test('with no row chosen, タイマーで shows empty labels and one interval later the closing message', async () => {
    const browser = await session.open({ clock: true });
    await clickControl(browser, 'all-rows');
    await selectInterval(browser, 'interval-list-3');
    await clickControl(browser, 'start-timed');
    await runTimed(browser, expectedSteps([]), 3000);
    await runSteps(browser, expectedSteps([]));
    await browser.close();
});

test('a new interval chosen during a timed drill applies from the next question', async () => {
    const browser = await session.open({ clock: true });
    await chooseRow3(browser);
    const steps = expectedSteps(Row3);
    await clickControl(browser, 'start-timed');
    await browser.chromium.page.clock.runFor(1000);
    assert.deepEqual(await labels(browser), steps[1]);
    await selectInterval(browser, 'interval-list-4');
    // The answer still stays the old interval; the next question then stays four seconds.
    await browser.chromium.page.clock.runFor(1000);
    assert.deepEqual(await labels(browser), steps[2]);
    await browser.chromium.page.clock.runFor(3999);
    assert.deepEqual(await labels(browser), steps[2]);
    await browser.chromium.page.clock.runFor(1);
    assert.deepEqual(await labels(browser), steps[3]);
    await browser.close();
});

test('a tab back from the background carries on with one step, never a burst', async () => {
    const browser = await session.open({ clock: true });
    await chooseRow3(browser);
    const steps = expectedSteps(Row3);
    await clickControl(browser, 'start-timed');
    await browser.chromium.page.clock.runFor(1000);
    assert.deepEqual(await labels(browser), steps[1]);
    // Six intervals pass at once, as for a throttled background tab: the wake-up comes late, once.
    await browser.chromium.page.clock.fastForward(6000);
    assert.deepEqual(await labels(browser), steps[2], 'one step after the pause');
    // The step it shows stays a full interval on screen.
    await browser.chromium.page.clock.runFor(999);
    assert.deepEqual(await labels(browser), steps[2], 'the step after the pause is cut short');
    await browser.chromium.page.clock.runFor(1);
    assert.deepEqual(await labels(browser), steps[3]);
    await browser.close();
});

test('おわる during a timed drill stops it at once and returns the page to its start', async () => {
    const browser = await session.open({ clock: true });
    const start = await state(browser);
    await chooseRow3(browser);
    await clickControl(browser, 'show-reading');
    await clickControl(browser, 'order-shuffled');
    await selectInterval(browser, 'interval-list-2');
    await clickControl(browser, 'start-timed');
    await browser.chromium.page.clock.runFor(2000);
    assert.notDeepEqual((await labels(browser)).answer, '', 'the drill runs');
    await clickControl(browser, 'quit');
    await waitReady(browser);
    const after = await state(browser);
    assert.deepEqual(after, start, 'the start state after おわる');
    for (let i = 0; i < 6; ++i) {
        await browser.chromium.page.clock.runFor(2000);
        assert.deepEqual(await labels(browser), StartLabels, `a step ${2 * (i + 1)} s after おわる`);
    }
    // The page works as at the start.
    await chooseRow3(browser);
    await runSteps(browser, expectedSteps(Row3).slice(0, 3));
    await browser.close();
});
