// The window as every engine's tests reach it through the adapter (engines.mjs): opening it,
// clicking its controls, reading what it shows, and a per-engine browser for a test file.

import { before, after } from 'node:test';
import { launch } from './engines.mjs';
import { readWindowState, WindowIds, WindowWidth, WindowHeight, startServer, LabelIds } from './support.mjs';

// The window is up once the core has run (it marks the moment) and the last control is shown.
export async function waitReady(browser) {
    await browser.waitFor(() => performance.getEntriesByName('kuku-window-open').length > 0
        && !!document.getElementById('step')?.getClientRects().length);
}

export async function openWindow(browser, url) {
    await browser.open(url);
    await waitReady(browser);
}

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
