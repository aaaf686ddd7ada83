// The window as every browser test reaches it through the adapter (engines.mjs): opening it,
// clicking its controls, reading what it shows, a per-engine browser for a test file, and for the
// Chromium-only files one Chromium whose every window is a fresh context behind the adapter.

import { before, beforeEach, after } from 'node:test';
import assert from 'node:assert/strict';
import os from 'node:os';
import { launch, launchChromiumProcess, chromiumWindow } from './engines.mjs';
import {
    readWindowState, WindowIds, WindowWidth, WindowHeight, startServer, LabelIds, ticked, pageStarted, control,
    IntervalTexts,
} from './support.mjs';

// The window is up once the page has started (pageStarted: the window placed on the screen by the
// page once its core runs, the voice toggle showing the browser's voices) and its last control
// is shown.
export async function waitReady(browser) {
    await browser.waitFor(pageStarted);
    await browser.waitFor(() => !!document.getElementById('step')?.getClientRects().length);
}

export async function openWindow(browser, url) {
    await browser.open(url);
    await waitReady(browser);
}

// Resizes the page (a window resized, a device turned) and waits until it has fitted the window
// to it: inside the page, as high or as wide as it. (No animation frame to wait on: a page on
// Chromium's virtual clock gets none.)
export async function resizeWindow(browser, { width, height }) {
    await browser.resize(width, height);
    await browser.waitFor((width, height) => {
        const r = document.getElementById('main-window').getBoundingClientRect();
        return innerWidth === width && innerHeight === height && r.left >= -0.01 && r.top >= -0.01
            && r.right <= width + 0.01 && r.bottom <= height + 0.01
            && (Math.abs(r.height - height) <= 1 || Math.abs(r.width - width) <= 1);
    }, {}, width, height);
}

// A browser that stops answering fails the test that met it, with its name, rather than the file.
export const Bounded = { timeout: 120000 };

export const state = (browser) => browser.evaluate(readWindowState, WindowIds);

// The ids of the ticked boxes, in the order of BoxIds.
export const tickedBoxes = async (browser) => ticked(await state(browser));

export const labels = (browser) => browser.evaluate(
    (ids) => Object.fromEntries(ids.map((id) => [id, document.getElementById(id).textContent])), LabelIds);

// #main-window's origin and scale in page coordinates.
export const formFrame = (browser) => browser.evaluate(() => {
    const r = document.getElementById('main-window').getBoundingClientRect();
    return { left: r.left, top: r.top, scale: r.width / 393, width: r.width, height: r.height };
});

// A control's rectangle in window coordinates (bounding rect less #main-window's origin, over the scale).
export const windowRect = (browser, id) => browser.evaluate((id) => {
    const form = document.getElementById('main-window').getBoundingClientRect();
    const scale = form.width / 393;
    const r = document.getElementById(id).getBoundingClientRect();
    return { x: (r.left - form.left) / scale, y: (r.top - form.top) / scale, w: r.width / scale, h: r.height / scale };
}, id);

// A point of the window (window coordinates, before scaling) in page coordinates.
export async function toPage(browser, x, y) {
    const frame = await formFrame(browser);
    return { x: frame.left + x * frame.scale, y: frame.top + y * frame.scale };
}

export async function clickWindowAt(browser, x, y) {
    const p = await toPage(browser, x, y);
    await browser.clickAt(p.x, p.y);
}

export const clickControl = (browser, id) => browser.click(`#${id}`);

// Waits until the element #id shows `text` among its text.
export const waitForText = (browser, id, text, { timeout = 10000 } = {}) => browser.waitFor(
    (id, text) => document.getElementById(id)?.textContent.includes(text), { timeout }, id, text);

export const focusedControl = (browser) =>
    browser.evaluate(() => document.activeElement?.closest('[id]')?.id ?? null);

// One browser of `engine` and one server for a test file, both closed after it; `session.browser`
// and `session.server` are set before the first test. A browser whose engine crashed (WebKit's
// web process) failed the test it crashed in, and the next test gets a new one.
export function engineSession(engine, options = {}) {
    const session = { browser: null, server: null };
    const start = () => launch(engine, { width: WindowWidth, height: WindowHeight, ...options });
    before(async () => {
        session.server = await startServer(options.siteDir);
        session.browser = await start();
    });
    beforeEach(async () => {
        if (!session.browser?.crashed?.()) return;
        await session.browser.close().catch(() => {});
        session.browser = await start();
    });
    after(async () => {
        await session.browser?.close();
        await session.server?.close();
    });
    return session;
}

// One Chromium and one server for a Chromium-only file (close() ends both). Each open() is a fresh
// window behind the adapter (a context of its own: no storage, no service worker from before)
// showing the site and ready; `browser.chromium` reaches Chromium's own tooling.
//   width, height: the page's size (the window's own by default)
//   touch, chromiumMobile, contextOptions: as chromiumWindow in engines.mjs
//   clock: the page's time stands still from the start and moves only through
//          browser.chromium.page.clock (runFor, fastForward)
//   beforeLoad(browser): runs before the page loads (to put a stand-in in place, say)
//   url: the page to open, the site's by default
export async function startChromiumSession() {
    const server = await startServer();
    let chromiumProcess;
    try {
        chromiumProcess = await launchChromiumProcess();
    } catch (error) {
        await server.close();
        throw error;
    }
    return {
        server, url: server.url, process: chromiumProcess,
        async open({ width = WindowWidth, height = WindowHeight, touch = false, chromiumMobile = false,
            contextOptions = {}, clock = false, beforeLoad, url = server.url } = {}) {
            const browser = await chromiumWindow(chromiumProcess, { width, height, touch, chromiumMobile, contextOptions });
            const { page } = browser.chromium;
            if (clock) {
                await page.clock.install({ time: 0 });
                await page.clock.pauseAt(1000);
            }
            await beforeLoad?.(browser);
            await browser.open(url);
            // The page asks for the browser's voices a frame after its window is drawn: on the
            // paused clock, that frame has to be let through.
            if (clock) await page.clock.runFor(100);
            await waitReady(browser);
            return browser;
        },
        async close() {
            await chromiumProcess.close();
            await server.close();
        },
    };
}

// Chromium's accessibility tree, through Playwright's role locators: a box, a radio button or an
// item of the interval list by its id, found by its role and text.
export const checkbox = (browser, id) => browser.chromium.page.getByRole('checkbox', { name: control(id).text, exact: true });
export const radio = (browser, id) => browser.chromium.page.getByRole('radio', { name: control(id).text, exact: true });
export const option = (browser, id) => browser.chromium.page.getByRole('option', { name: IntervalTexts[id], exact: true });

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

// A click on the element, scrolled into view first as a user would scroll to it. WebKitGTK
// scrolls smoothly, to a control that took the focus too: the click waits until the element's
// centre stands still, inside the screen, for three frames. A tab behind another draws no frames
// and scrolls at once.
export async function clickOn(browser, selector) {
    await browser.evaluate((selector) => new Promise((resolve) => {
        const element = document.querySelector(selector);
        if (!element) {
            resolve(false);
            return;
        }
        // A tab behind another draws no frames (and scrolls at once).
        if (document.hidden) {
            element.scrollIntoView({ block: 'nearest', behavior: 'instant' });
            resolve(true);
            return;
        }
        let last = '';
        let still = 0;
        const frame = () => {
            const r = element.getBoundingClientRect();
            const [x, y] = [r.left + r.width / 2, r.top + r.height / 2];
            const inside = y >= 0 && y < innerHeight && x >= 0 && x < innerWidth;
            if (!inside) element.scrollIntoView({ block: 'nearest', behavior: 'instant' });
            const now = `${r.left},${r.top}`;
            still = inside && now === last ? still + 1 : 0;
            last = now;
            if (still >= 3) resolve(true);
            else requestAnimationFrame(frame);
        };
        frame();
    }), selector);
    await browser.click(selector);
}
