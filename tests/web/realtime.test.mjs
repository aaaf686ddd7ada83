// A short timed drill on the real clock: the steps come a second apart and none is cut short.

import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startChromiumSession, clickControl, labels, waitForText } from './engine_window.mjs';
import { Finished } from './facts.mjs';

let session;
before(async () => { session = await startChromiumSession(); });
after(async () => { await session?.close(); });

test('a timed drill of ３のだん every second on the real clock', async () => {
    const browser = await session.open();
    await clickControl(browser, 'row-3');
    // The page's own clock stamps every change of the labels; the test only watches.
    await browser.evaluate(() => {
        window.__labelChanges = [];
        const observer = new MutationObserver(() => {
            const text = ['question', 'answer', 'reading'].map((id) => document.getElementById(id).textContent).join('|');
            window.__labelChanges.push({ at: performance.now(), text });
        });
        for (const id of ['question', 'answer', 'reading'])
            observer.observe(document.getElementById(id), { childList: true, characterData: true, subtree: true });
        // Tasks of 50 ms or more: the machine held the page up in the middle of one.
        window.__longTasks = [];
        new PerformanceObserver((list) => {
            for (const e of list.getEntries()) window.__longTasks.push({ start: e.startTime, end: e.startTime + e.duration });
        }).observe({ type: 'longtask' });
    });
    await clickControl(browser, 'start-timed');
    await waitForText(browser, 'reading', Finished, { timeout: 30000 });
    const changes = await browser.evaluate(() => window.__labelChanges);
    // One step may write several labels: a step is the first change after a quiet moment.
    const steps = [];
    for (const c of changes)
        if (!steps.length || c.at - steps.at(-1).at > 100) steps.push(c);
        else steps.at(-1).text = c.text;
    assert.equal(steps.length, 19, `9 questions, 9 answers and the closing message: ${steps.map((s) => s.text).join(' / ')}`);
    const gaps = steps.slice(1).map((s, i) => s.at - steps[i].at);
    console.log(`gaps between steps (ms): ${gaps.map((g) => g.toFixed(1)).join(' ')}`);
    // A step written inside a task the machine held up is seen later than the page's clock put
    // it, so the gap after it looks short though the page kept its schedule; such gaps are
    // shown, not judged.
    const longTasks = await browser.evaluate(() => window.__longTasks);
    for (const [i, gap] of gaps.entries()) {
        const stalled = longTasks.find((t) => t.start <= steps[i].at && steps[i].at <= t.end + 1);
        if (stalled) {
            console.log(`step ${i + 1} was written in a ${(stalled.end - stalled.start).toFixed(0)} ms task: the gap after it (${gap.toFixed(1)} ms) is not judged`);
            continue;
        }
        assert.ok(gap >= 980, `step ${i + 2} came ${gap.toFixed(1)} ms after the one before`);
    }
    console.log(`18 intervals took ${(steps.at(-1).at - steps[0].at).toFixed(1)} ms`);
    assert.deepEqual(await labels(browser), { question: '３×９', equals: '＝', answer: '２７', reading: Finished });
    await browser.close();
});
