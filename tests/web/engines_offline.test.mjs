// After one visit the page opens and runs with the server gone, in each engine, and so does the
// card, never opened before, in its own parts of the fonts. Gecko and WebKit answer every request
// through the service worker's fetch handler; Chromium answers them from the worker's static
// routes, so there the handler is also tried with the routes taken out.

import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { cp, mkdtemp, readFile, writeFile, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { enginesToTest, launch } from './engines.mjs';
import { waitReady, clickControl, labels } from './engine_window.mjs';
import { startServer, siteDir, WindowWidth, WindowHeight } from './support.mjs';
import { fact } from './facts.mjs';

// The site in a folder of its own; `editWorker` may change the service worker's source.
async function copiedSite(editWorker = (source) => source) {
    const dir = await mkdtemp(path.join(tmpdir(), 'kuku-site-'));
    await cp(siteDir, dir, { recursive: true });
    const worker = path.join(dir, 'sw.js');
    await writeFile(worker, editWorker(await readFile(worker, 'utf8')));
    return dir;
}

// The fonts of the page as the browser holds them: family, weight, whether a face has a
// unicode-range of its own (the card's parts), and its status.
const fontFaces = (browser) => browser.evaluate(() => document.fonts.ready.then(() => [...document.fonts]
    .map((face) => `${face.family.replaceAll('"', '')} ${face.weight}${/^U\+0-10FFFF$/i.test(face.unicodeRange) ? '' : ' card'} ${face.status}`)
    .sort()));

async function offlineDrill(engine, editWorker) {
    const dir = await copiedSite(editWorker);
    const server = await startServer(dir);
    const browser = await launch(engine, { width: WindowWidth, height: WindowHeight });
    try {
        await browser.open(server.url);
        await waitReady(browser);
        // The worker takes over the page once it holds the whole site.
        await browser.waitFor(() => !!navigator.serviceWorker?.controller, { timeout: 30000 });
        await server.close();
        await browser.reload();
        await waitReady(browser);
        await clickControl(browser, 'row-2');
        for (const m of [1, 2, 3]) {
            const f = fact(2, m);
            await clickControl(browser, 'step');
            assert.deepEqual(await labels(browser), { question: f.expression, equals: '＝', answer: '', reading: '' });
            await clickControl(browser, 'step');
            assert.deepEqual(await labels(browser), { question: f.expression, equals: '＝', answer: f.product, reading: '' });
        }
        const fonts = await fontFaces(browser);
        assert.ok(fonts.length >= 2 && fonts.every((font) => font.endsWith('loaded') || font.includes(' card ')), `the page's fonts offline: ${fonts}`);
        assert.ok(fonts.every((font) => !font.includes(' card ') || font.endsWith('unloaded')), `the drill fetched no card font: ${fonts}`);

        // The card, first opened now: its code, core, style sheet and fonts all from the worker.
        await clickControl(browser, 'card');
        await browser.waitFor(() => {
            const view = document.getElementById('card-view');
            return !!view && view.getClientRects().length > 0 && document.getElementById('child-add')?.disabled === false;
        });
        assert.deepEqual(await fontFaces(browser), [
            'Kuku Noto Sans JP 400 card loaded', 'Kuku Noto Sans JP 400 loaded',
            'Kuku Noto Sans JP 700 card loaded', 'Kuku Noto Sans JP 700 loaded',
        ], 'the card\'s fonts offline');
        assert.equal(await browser.evaluate(() => getComputedStyle(document.getElementById('card-title')).fontFamily.split(',')[0].replaceAll('"', '').trim()),
            'Kuku Noto Sans JP');
    } finally {
        await browser.close();
        await server.close().catch(() => {});
        await rm(dir, { recursive: true, force: true });
    }
}

for (const engine of enginesToTest()) {
    describe(engine, () => {
        test('the page opens and drills with the server gone, and the card opens in its own fonts', () => offlineDrill(engine));
        if (engine === 'chromium') {
            test('chromium without the static routes: the fetch handler alone answers offline', () =>
                offlineDrill(engine, (source) => {
                    assert.ok(source.includes('event.addRoutes'), 'the worker offers static routes');
                    return source.replaceAll('event.addRoutes', 'undefined');
                }));
        }
    });
}
