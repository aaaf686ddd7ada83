// Whole drills, label by label: timed ones on the page's clock, step ones by clicks, the reverse
// quiz, switching between the two kinds, no row chosen, a tab coming back from the background,
// and おわる.

import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import {
    startSession, openPage, clickControl, labels, windowState, tickedBoxes, option, StartLabels,
} from './support.mjs';
import { fact, Finished, Ideographic } from './facts.mjs';

let session;
before(async () => { session = await startSession(); });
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

async function selectInterval(page, item) {
    const box = await option(page, item).boundingBox();
    await page.mouse.click(box.x + box.width / 2, box.y + box.height / 2);
    assert.deepEqual((await windowState(page)).selected, [item]);
}

// Chooses only ３のだん, from the start state.
async function chooseRow3(page) {
    await clickControl(page, 'row-3');
    assert.deepEqual(await tickedBoxes(page), ['row-3']);
}

// Runs the clock one interval at a time: nothing changes before the interval is up, the next
// step comes exactly at it.
async function runTimed(page, steps, intervalMs) {
    assert.deepEqual(await labels(page), steps[0], 'the first question shows at once');
    for (let i = 1; i < steps.length; ++i) {
        await page.clock.runFor(intervalMs - 1);
        assert.deepEqual(await labels(page), steps[i - 1], `step ${i} comes early`);
        await page.clock.runFor(1);
        assert.deepEqual(await labels(page), steps[i], `step ${i}`);
    }
    // The drill is over: time passing changes nothing.
    await page.clock.runFor(intervalMs * 5);
    assert.deepEqual(await labels(page), steps.at(-1), 'a step after the closing message');
}

async function runSteps(page, steps) {
    for (let i = 0; i < steps.length; ++i) {
        await clickControl(page, 'step');
        assert.deepEqual(await labels(page), steps[i], `press ${i + 1} of ひとつずつ`);
        // A step drill never moves on by itself.
        await page.clock.runFor(5000);
        assert.deepEqual(await labels(page), steps[i], `step ${i + 1} moved on by itself`);
    }
}

test('a timed drill of ３のだん every two seconds with the reading line', async () => {
    const page = await openPage(session, { clock: true });
    await chooseRow3(page);
    await clickControl(page, 'show-reading');
    await selectInterval(page, 'interval-list-2');
    await clickControl(page, 'start-timed');
    await runTimed(page, expectedSteps(Row3, { reading: true }), 2000);
    await page.context().close();
});

test('a step drill of ３のだん, then the next press starts a new one', async () => {
    const page = await openPage(session, { clock: true });
    await chooseRow3(page);
    const steps = expectedSteps(Row3);
    await runSteps(page, steps);
    await clickControl(page, 'step');
    assert.deepEqual(await labels(page), steps[0], 'the press after the closing message');
    await page.context().close();
});

test('orders and the zero: descending with ×０もあり, and the shuffle holds each fact once', async () => {
    const page = await openPage(session, { clock: true });
    await chooseRow3(page);
    await clickControl(page, 'times-zero');
    await clickControl(page, 'order-descending');
    await runSteps(page, expectedSteps([9, 8, 7, 6, 5, 4, 3, 2, 1, 0].map((m) => fact(3, m))));
    await clickControl(page, 'order-shuffled');
    const seen = [];
    await clickControl(page, 'step');
    for (let i = 0; i < 10; ++i) {
        const { question } = await labels(page);
        seen.push(question);
        await clickControl(page, 'step');
        await clickControl(page, 'step');
    }
    assert.equal((await labels(page)).reading, Finished);
    assert.deepEqual([...seen].sort(), [0, 1, 2, 3, 4, 5, 6, 7, 8, 9].map((m) => fact(3, m).expression).sort());
    await page.context().close();
});

for (const reading of [false, true]) {
    test(`the reverse quiz of ３のだん, timed and step, reading line ${reading ? 'on' : 'off'}`, async () => {
        const page = await openPage(session, { clock: true });
        await chooseRow3(page);
        await clickControl(page, 'reverse-quiz');
        if (reading) await clickControl(page, 'show-reading');
        const steps = expectedSteps(Row3, { reverse: true, reading });
        await clickControl(page, 'start-timed');
        await runTimed(page, steps, 1000);
        await runSteps(page, steps);
        await page.context().close();
    });
}

test('タイマーで during a step drill starts a timed drill afresh', async () => {
    const page = await openPage(session, { clock: true });
    await chooseRow3(page);
    const steps = expectedSteps(Row3);
    for (let i = 0; i < 5; ++i) await clickControl(page, 'step');
    assert.deepEqual(await labels(page), steps[4]);
    await clickControl(page, 'start-timed');
    await runTimed(page, steps, 1000);
    await page.context().close();
});

test('ひとつずつ during a timed drill stops the timer and starts a step drill afresh', async () => {
    const page = await openPage(session, { clock: true });
    await chooseRow3(page);
    const steps = expectedSteps(Row3);
    await clickControl(page, 'start-timed');
    await page.clock.runFor(3000);
    assert.deepEqual(await labels(page), steps[3]);
    await runSteps(page, steps);
    await page.context().close();
});

test('with no row chosen, タイマーで shows empty labels and one interval later the closing message', async () => {
    const page = await openPage(session, { clock: true });
    await clickControl(page, 'all-rows');
    await selectInterval(page, 'interval-list-3');
    await clickControl(page, 'start-timed');
    await runTimed(page, expectedSteps([]), 3000);
    await runSteps(page, expectedSteps([]));
    await page.context().close();
});

test('a new interval chosen during a timed drill applies from the next question', async () => {
    const page = await openPage(session, { clock: true });
    await chooseRow3(page);
    const steps = expectedSteps(Row3);
    await clickControl(page, 'start-timed');
    await page.clock.runFor(1000);
    assert.deepEqual(await labels(page), steps[1]);
    await selectInterval(page, 'interval-list-4');
    // The answer still stays the old interval; the next question then stays four seconds.
    await page.clock.runFor(1000);
    assert.deepEqual(await labels(page), steps[2]);
    await page.clock.runFor(3999);
    assert.deepEqual(await labels(page), steps[2]);
    await page.clock.runFor(1);
    assert.deepEqual(await labels(page), steps[3]);
    await page.context().close();
});

test('a tab back from the background carries on with one step, never a burst', async () => {
    const page = await openPage(session, { clock: true });
    await chooseRow3(page);
    const steps = expectedSteps(Row3);
    await clickControl(page, 'start-timed');
    await page.clock.runFor(1000);
    assert.deepEqual(await labels(page), steps[1]);
    // Six intervals pass at once, as for a throttled background tab: the wake-up comes late, once.
    await page.clock.fastForward(6000);
    assert.deepEqual(await labels(page), steps[2], 'one step after the pause');
    // The step it shows stays a full interval on screen.
    await page.clock.runFor(999);
    assert.deepEqual(await labels(page), steps[2], 'the step after the pause is cut short');
    await page.clock.runFor(1);
    assert.deepEqual(await labels(page), steps[3]);
    await page.context().close();
});

test('おわる during a timed drill stops it at once and returns the page to its start', async () => {
    const page = await openPage(session, { clock: true });
    const start = await windowState(page);
    await chooseRow3(page);
    await clickControl(page, 'show-reading');
    await clickControl(page, 'order-shuffled');
    await selectInterval(page, 'interval-list-2');
    await clickControl(page, 'start-timed');
    await page.clock.runFor(2000);
    assert.notDeepEqual((await labels(page)).answer, '', 'the drill runs');
    await clickControl(page, 'quit');
    await page.locator('#main-window').waitFor({ state: 'visible' });
    await page.locator('#reverse-quiz').waitFor({ state: 'hidden' });
    const after = await windowState(page);
    assert.deepEqual(after, start, 'the start state after おわる');
    for (let i = 0; i < 6; ++i) {
        await page.clock.runFor(2000);
        assert.deepEqual(await labels(page), StartLabels, `a step ${2 * (i + 1)} s after おわる`);
    }
    // The page works as at the start.
    await chooseRow3(page);
    await runSteps(page, expectedSteps(Row3).slice(0, 3));
    await page.context().close();
});
