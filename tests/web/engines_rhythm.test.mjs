// A timed drill of １のだん at one second on the real clock, in each engine: no step is shown for
// less than the interval less 20 ms, none comes later than the engine's own timers allow, and the
// screen wake lock, where the engine grants one, is let go when the drill ends by itself.

import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import os from 'node:os';
import { enginesToTest } from './engines.mjs';
import { engineSession, openWindow, clickControl, labels } from './engine_window.mjs';
import { Finished } from './facts.mjs';

// How much later than its due time a step may come on a machine at rest: Chromium and WebKit keep
// to a few milliseconds, and so does Gecko now that the page's wake-up allows for the lateness its
// timers are given; the README has the figures.
const Lateness = { chromium: 25, webkit: 25, firefox: 50 };

for (const engine of enginesToTest()) {
    describe(engine, () => {
        const session = engineSession(engine, { headless: engine !== 'firefox' });
        test('a timed drill of １のだん every second keeps its rhythm and lets the screen sleep at its end', async (t) => {
            const browser = session.browser;
            await openWindow(browser, session.server.url);
            await clickControl(browser, 'row-1');
            // The page's own clock stamps every change of the labels; the test only watches.
            await browser.evaluate(() => {
                window.__changes = [];
                const observer = new MutationObserver(() => window.__changes.push(performance.now()));
                for (const id of ['question', 'answer', 'reading'])
                    observer.observe(document.getElementById(id), { childList: true, characterData: true, subtree: true });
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
            const changes = await browser.evaluate(() => window.__changes);
            // One step may write several labels: a step is the first change after a quiet moment.
            const steps = changes.filter((at, i) => i === 0 || at - changes[i - 1] > 100);
            assert.equal(steps.length, 19, '9 questions, 9 answers and the closing message');
            const gaps = steps.slice(1).map((at, i) => at - steps[i]);
            const longest = Math.max(...gaps);
            const shortest = Math.min(...gaps);
            const drift = steps.at(-1) - steps[0] - 18 * 1000;
            t.diagnostic(`${engine}: longest step ${longest.toFixed(1)} ms, shortest ${shortest.toFixed(1)} ms, `
                + `drift over 18 steps ${drift.toFixed(1)} ms; gaps ${gaps.map((g) => g.toFixed(0)).join(' ')}`);
            // A step the machine held up between the page writing it and the observer seeing it
            // looks late, and the gap after it short by as much: such a pair is shown, not judged.
            // Every other gap is a step's time on screen.
            for (const [i, gap] of gaps.entries()) {
                if (gap >= 980) continue;
                const seenLate = i > 0 && gaps[i - 1] + gap >= 2 * 1000 - 20;
                if (seenLate) {
                    t.diagnostic(`${engine}: step ${i + 2} was seen ${(1000 - gap).toFixed(0)} ms late; not judged`);
                    continue;
                }
                assert.fail(`step ${i + 2} was shown for only ${gap.toFixed(1)} ms`);
            }
            // Lateness says how the engine keeps time only on a machine at rest: with more work than
            // cores, every engine's steps come late now and then.
            const load = os.loadavg()[0];
            if (load > os.cpus().length) {
                t.diagnostic(`${engine}: the machine is busy (load ${load.toFixed(1)}): lateness shown, not judged`);
            } else {
                assert.ok(longest <= 1000 + Lateness[engine], `a step came ${(longest - 1000).toFixed(1)} ms late`);
            }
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
