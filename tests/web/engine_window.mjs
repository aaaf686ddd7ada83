// The window as every engine's tests reach it through the adapter (engines.mjs): opening it,
// clicking its controls, reading what it shows, and a per-engine browser for a test file.

import { before, after } from 'node:test';
import assert from 'node:assert/strict';
import os from 'node:os';
import { launch } from './engines.mjs';
import { readWindowState, WindowIds, WindowWidth, WindowHeight, startServer, LabelIds, pageStarted } from './support.mjs';

// The window is up once the core has run (it marks the moment), the last control is shown and the
// page has asked the browser for its voices (marked too).
export async function waitReady(browser) {
    await browser.waitFor(pageStarted);
    await browser.waitFor(() => !!document.getElementById('step')?.getClientRects().length);
}

export async function openWindow(browser, url) {
    await browser.open(url);
    await waitReady(browser);
}

// A browser that stops answering fails the test that met it, with its name, rather than the file.
export const Bounded = { timeout: 120000 };

export const state = (browser) => browser.evaluate(readWindowState, WindowIds);

export const labels = (browser) => browser.evaluate(
    (ids) => Object.fromEntries(ids.map((id) => [id, document.getElementById(id).textContent])), LabelIds);

// A point of the window (window coordinates, before scaling) in page coordinates.
export async function toPage(browser, x, y) {
    const frame = await browser.evaluate(() => {
        const r = document.getElementById('main-window').getBoundingClientRect();
        return { left: r.left, top: r.top, scale: r.width / 393 };
    });
    return { x: frame.left + x * frame.scale, y: frame.top + y * frame.scale };
}

export async function clickWindowAt(browser, x, y) {
    const p = await toPage(browser, x, y);
    await browser.clickAt(p.x, p.y);
}

export const clickControl = (browser, id) => browser.click(`#${id}`);

export const focusedControl = (browser) =>
    browser.evaluate(() => document.activeElement?.closest('[id]')?.id ?? null);

// One browser of `engine` and one server for a test file, both closed after it; `session.browser`
// and `session.server` are set before the first test.
export function engineSession(engine, options = {}) {
    const session = { browser: null, server: null };
    before(async () => {
        session.server = await startServer(options.siteDir);
        session.browser = await launch(engine, { width: WindowWidth, height: WindowHeight, ...options });
    });
    after(async () => {
        await session.browser?.close();
        await session.server?.close();
    });
    return session;
}

// From now on the page's own clock stamps every change of the labels in window.__labelStamps; the
// test only watches.
export const stampLabelChanges = (browser) => browser.evaluate(() => {
    window.__labelStamps = [];
    const observer = new MutationObserver(() => window.__labelStamps.push(performance.now()));
    for (const id of ['question', 'answer', 'reading'])
        observer.observe(document.getElementById(id), { childList: true, characterData: true, subtree: true });
});

// The moments the steps were shown since stampLabelChanges: one step may write several labels, so
// a step is the first change after a quiet moment.
export async function stepTimes(browser) {
    const changes = await browser.evaluate(() => window.__labelStamps);
    return changes.filter((at, i) => i === 0 || at - changes[i - 1] > 100);
}

// How much later than its due time a step may come on a machine at rest: Chromium and WebKit keep
// to a few milliseconds, and so does Gecko now that the page's wake-up allows for the lateness its
// timers are given; the README has the figures.
export const Lateness = { chromium: 25, webkit: 25, firefox: 50 };

// Judges a timed drill's steps, shown at `steps` (page milliseconds), `interval` ms apart: none
// shown for less than the interval less 20 ms, and on a machine at rest none later than the
// engine's timers allow. `t` is the test's context, for diagnostics.
export function assertRhythm(t, engine, steps, interval) {
    const gaps = steps.slice(1).map((at, i) => at - steps[i]);
    const longest = Math.max(...gaps);
    const shortest = Math.min(...gaps);
    const drift = steps.at(-1) - steps[0] - gaps.length * interval;
    t.diagnostic(`${engine}: longest step ${longest.toFixed(1)} ms, shortest ${shortest.toFixed(1)} ms, `
        + `drift over ${gaps.length} steps ${drift.toFixed(1)} ms; gaps ${gaps.map((g) => g.toFixed(0)).join(' ')}`);
    // A step the machine held up between the page writing it and the observer seeing it looks
    // late, and the gap after it short by as much: such a pair is shown, not judged. Every other
    // gap is a step's time on screen.
    for (const [i, gap] of gaps.entries()) {
        if (gap >= interval - 20) continue;
        const seenLate = i > 0 && gaps[i - 1] + gap >= 2 * interval - 20;
        if (seenLate) {
            t.diagnostic(`${engine}: step ${i + 2} was seen ${(interval - gap).toFixed(0)} ms late; not judged`);
            continue;
        }
        assert.fail(`step ${i + 2} was shown for only ${gap.toFixed(1)} ms`);
    }
    // Lateness says how the engine keeps time only on a machine at rest: with more work than cores,
    // every engine's steps come late now and then.
    const load = os.loadavg()[0];
    if (load > os.cpus().length) {
        t.diagnostic(`${engine}: the machine is busy (load ${load.toFixed(1)}): lateness shown, not judged`);
        return;
    }
    assert.ok(longest <= interval + Lateness[engine], `a step came ${(longest - interval).toFixed(1)} ms late`);
}
