// After one visit the page opens and runs with the server gone, in each engine. Gecko and WebKit
// answer every request through the service worker's fetch handler; Chromium answers them from the
// worker's static routes, so there the handler is also tried with the routes taken out.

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
        const fonts = await browser.evaluate(() => document.fonts.ready
            .then(() => [...document.fonts].map((font) => `${font.family} ${font.weight} ${font.status}`)));
        assert.ok(fonts.length >= 2 && fonts.every((font) => font.endsWith('loaded')), `the page's fonts offline: ${fonts}`);
    } finally {
        await browser.close();
        await server.close().catch(() => {});
        await rm(dir, { recursive: true, force: true });
    }
}

for (const engine of enginesToTest()) {
    describe(engine, () => {
        test('the page opens and drills with the server gone', () => offlineDrill(engine));
        if (engine === 'chromium') {
            test('chromium without the static routes: the fetch handler alone answers offline', () =>
                offlineDrill(engine, (source) => {
                    assert.ok(source.includes('event.addRoutes'), 'the worker offers static routes');
                    return source.replaceAll('event.addRoutes', 'undefined');
                }));
        }
    });
}
