// A timed drill of １のだん at one second on the real clock, in each engine: no step is shown for
// less than the interval less 20 ms, none comes later than the engine's own timers allow, and the
// screen wake lock, where the engine grants one, is let go when the drill ends by itself.

import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { enginesToTest } from './engines.mjs';
import {
    engineSession, openWindow, clickControl, labels, stampLabelChanges, stepTimes, assertRhythm,
} from './engine_window.mjs';
import { Finished } from './facts.mjs';

for (const engine of enginesToTest()) {
    describe(engine, () => {
        const session = engineSession(engine, { headless: engine !== 'firefox' });
        test('a timed drill of １のだん every second keeps its rhythm and lets the screen sleep at its end', async (t) => {
            const browser = session.browser;
            await openWindow(browser, session.server.url);
            await clickControl(browser, 'row-1');
            await stampLabelChanges(browser);
            await browser.evaluate(() => {
                window.__locks = [];
                if (navigator.wakeLock) {
                    const request = navigator.wakeLock.request.bind(navigator.wakeLock);
                    navigator.wakeLock.request = async (type) => {
                        const lock = await request(type);
                        window.__locks.push(lock);
                        return lock;
                    };
                }
            });
            await clickControl(browser, 'start-timed');
            await browser.waitFor((finished) => document.getElementById('reading').textContent === finished,
                { timeout: 40000, interval: 200 }, Finished);
            const steps = await stepTimes(browser);
            assert.equal(steps.length, 19, '9 questions, 9 answers and the closing message');
            assertRhythm(t, engine, steps, 1000);
            assert.deepEqual(await labels(browser), { question: '１×９', equals: '＝', answer: '９', reading: Finished });

            const locks = await browser.evaluate(() => window.__locks.map((lock) => lock.released));
            if (locks.length === 0) {
                t.diagnostic(`${engine}: no screen wake lock granted`);
                return;
            }
            await browser.waitFor(() => window.__locks.every((lock) => lock.released), { timeout: 2000 });
        });
    });
}
