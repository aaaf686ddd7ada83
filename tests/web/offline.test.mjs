// After one visit the site opens and runs with no network and no server.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { cp, mkdtemp, readFile, writeFile, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import {
    startServer, launchBrowser, waitReady, clickControl, labels, siteDir, WindowWidth, WindowHeight,
} from './support.mjs';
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

// Which version each part of the page came from: a second version of the site carries a mark in
// its HTML, its style sheet and its main module.
function versions(page) {
    return page.evaluate(() => ({
        html: document.querySelector('meta[name=kuku-version]')?.content ?? 'first',
        css: getComputedStyle(document.documentElement).getPropertyValue('--kuku-version').trim() || 'first',
        js: document.documentElement.dataset.kukuVersion ?? 'first',
    }));
}

async function editFile(file, edit) {
    await writeFile(file, edit(await readFile(file, 'utf8')));
}

test('a new version of the site never mixes with the old one and takes over on a later load', async () => {
    const dir = await mkdtemp(path.join(tmpdir(), 'kuku-site-'));
    await cp(siteDir, dir, { recursive: true });
    const server = await startServer(dir);
    const browser = await launchBrowser();
    try {
        const context = await browser.newContext({ viewport: { width: WindowWidth, height: WindowHeight } });
        let page = await context.newPage();
        await page.goto(server.url);
        await waitReady(page);
        await page.waitForFunction(() => Boolean(navigator.serviceWorker.controller), null, { timeout: 15000 });
        const first = { html: 'first', css: 'first', js: 'first' };
        assert.deepEqual(await versions(page), first);

        // The server now has the second version.
        await editFile(path.join(dir, 'index.html'), (t) => t.replace('<head>', '<head><meta name="kuku-version" content="second">'));
        await editFile(path.join(dir, 'style.css'), (t) => `${t}\n:root { --kuku-version: second; }\n`);
        await editFile(path.join(dir, 'main.js'), (t) => `${t}\ndocument.documentElement.dataset.kukuVersion = 'second';\n`);
        await editFile(path.join(dir, 'sw.js'), (t) => `${t}\n// second version\n`);
        const second = { html: 'second', css: 'second', js: 'second' };

        // Every load shows one version whole, and works.
        const seen = [];
        for (let load = 0; load < 4; ++load) {
            if (load === 2) {
                // No page of the first version is open any more.
                await page.close();
                page = await context.newPage();
                await page.goto(server.url);
            } else {
                await page.reload();
            }
            await waitReady(page);
            const v = await versions(page);
            assert.ok([JSON.stringify(first), JSON.stringify(second)].includes(JSON.stringify(v)),
                `load ${load + 1} mixes the versions: ${JSON.stringify(v)}`);
            seen.push(v.html);
            await clickControl(page, 'CheckBox2');
            await clickControl(page, 'Button3');
            assert.deepEqual(await labels(page), ['２×１', '＝', '', '']);
            // The worker picks up the new version in the background.
            await page.evaluate(async () => (await navigator.serviceWorker.getRegistration())?.update()).catch(() => {});
        }
        console.log(`versions on the four loads: ${seen.join(', ')}`);
        assert.equal(seen.at(-1), 'second', 'the new version never took over');
        for (let i = 1; i < seen.length; ++i)
            assert.ok(!(seen[i - 1] === 'second' && seen[i] === 'first'), `load ${i + 1} went back to the first version`);
        await context.close();
    } finally {
        await browser.close();
        await server.close();
        await rm(dir, { recursive: true });
    }
});
