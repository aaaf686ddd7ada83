// After one visit the site opens and runs with no network and no server.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { startServer, launchBrowser, waitReady, clickControl, labels, WindowWidth, WindowHeight } from './support.mjs';
import { fact, Finished } from './facts.mjs';

test('offline: load, let the service worker take over, go offline, reload, run a step drill', async () => {
    const server = await startServer();
    const browser = await launchBrowser();
    try {
        const context = await browser.newContext({ viewport: { width: WindowWidth, height: WindowHeight } });
        const page = await context.newPage();
        await page.goto(server.url);
        await waitReady(page);
        await page.evaluate(async () => {
            await navigator.serviceWorker.ready;
            if (!navigator.serviceWorker.controller)
                await new Promise((resolve) => navigator.serviceWorker.addEventListener('controllerchange', resolve, { once: true }));
        }).catch(async () => {
            // A worker that claims no clients takes over at the next load.
            await page.reload();
            await waitReady(page);
        });
        await page.waitForFunction(() => Boolean(navigator.serviceWorker.controller), null, { timeout: 15000 });

        await context.setOffline(true);
        await server.close();
        await page.reload();
        await waitReady(page);
        assert.equal(await page.title(), 'ソルビク４');

        await clickControl(page, 'CheckBox7');
        const row7 = [1, 2, 3, 4, 5, 6, 7, 8, 9].map((m) => fact(7, m));
        for (const f of row7) {
            await clickControl(page, 'Button3');
            assert.deepEqual(await labels(page), [f.expression, '＝', '', '']);
            await clickControl(page, 'Button3');
            assert.deepEqual(await labels(page), [f.expression, '＝', f.product, '']);
        }
        await clickControl(page, 'Button3');
        assert.deepEqual(await labels(page), ['７×９', '＝', '６３', Finished]);
        // The fonts came from the cache too.
        const fonts = await page.evaluate(async () => {
            await document.fonts.ready;
            return [...document.fonts].map((f) => `${f.family} ${f.status}`);
        });
        assert.ok(!fonts.some((f) => f.endsWith('error')), `fonts failed offline: ${fonts}`);
        await context.close();
    } finally {
        await browser.close();
        await server.close().catch(() => {});
    }
});
