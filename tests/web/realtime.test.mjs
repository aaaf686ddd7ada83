// A short timed drill on the real clock: the steps come a second apart and none is cut short.

import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startSession, openPage, clickControl, labels } from './support.mjs';
import { Finished } from './facts.mjs';

let session;
before(async () => { session = await startSession(); });
after(async () => { await session?.close(); });

test('a timed drill of ３のだん every second on the real clock', async () => {
    const page = await openPage(session);
    await clickControl(page, 'CheckBox3');
    // The page's own clock stamps every change of the labels; the test only watches.
    await page.evaluate(() => {
        window.__labelChanges = [];
        const observer = new MutationObserver(() => {
            window.__labelChanges.push({ at: performance.now(), text: [1, 3, 4].map((n) => document.getElementById(`Label${n}`).textContent).join('|') });
        });
        for (const n of [1, 3, 4])
            observer.observe(document.getElementById(`Label${n}`), { childList: true, characterData: true, subtree: true });
    });
    await clickControl(page, 'Button1');
    await page.locator('#Label4').filter({ hasText: Finished }).waitFor({ timeout: 30000 });
    const changes = await page.evaluate(() => window.__labelChanges);
    // One step may write several labels: a step is the first change after a quiet moment.
    const steps = [];
    for (const c of changes)
        if (!steps.length || c.at - steps.at(-1).at > 100) steps.push(c);
        else steps.at(-1).text = c.text;
    assert.equal(steps.length, 19, `9 questions, 9 answers and the closing message: ${steps.map((s) => s.text).join(' / ')}`);
    const gaps = steps.slice(1).map((s, i) => s.at - steps[i].at);
    console.log(`gaps between steps (ms): ${gaps.map((g) => g.toFixed(1)).join(' ')}`);
    for (const [i, gap] of gaps.entries())
        assert.ok(gap >= 980, `step ${i + 2} came ${gap.toFixed(1)} ms after the one before`);
    console.log(`18 intervals took ${(steps.at(-1).at - steps[0].at).toFixed(1)} ms`);
    assert.deepEqual(await labels(page), ['３×９', '＝', '２７', Finished]);
    await page.context().close();
});
