// After one visit the site opens and runs with no network and no server.

import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { cp, mkdtemp, readdir, readFile, writeFile, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { startServer, siteDir, WindowWidth, WindowHeight } from './support.mjs';
import { launch } from './engines.mjs';
import { openWindow, waitReady, clickControl, labels, startChromiumSession } from './engine_window.mjs';
import { fact, Finished } from './facts.mjs';

test('offline: load, let the service worker take over, go offline, reload, run a step drill', async () => {
    await withCopiedSite(async ({ server, browser }) => {
        await browser.chromium.context.setOffline(true);
        await server.close();
        await browser.reload();
        await waitReady(browser);
        assert.equal(await browser.evaluate(() => document.title), 'ソルビク４');

        await clickControl(browser, 'row-7');
        const row7 = [1, 2, 3, 4, 5, 6, 7, 8, 9].map((m) => fact(7, m));
        for (const f of row7) {
            await clickControl(browser, 'step');
            assert.deepEqual(await labels(browser), { question: f.expression, equals: '＝', answer: '', reading: '' });
            await clickControl(browser, 'step');
            assert.deepEqual(await labels(browser), { question: f.expression, equals: '＝', answer: f.product, reading: '' });
        }
        await clickControl(browser, 'step');
        assert.deepEqual(await labels(browser), { question: '７×９', equals: '＝', answer: '６３', reading: Finished });
        // The fonts came from the cache too.
        const fonts = await browser.evaluate(async () => {
            await document.fonts.ready;
            return [...document.fonts].map((f) => `${f.family} ${f.status}`);
        });
        assert.ok(!fonts.some((f) => f.endsWith('error')), `fonts failed offline: ${fonts}`);
    });
});

// Which version each part of the page came from: a second version of the site carries a mark in
// its HTML, in the style sheet and the page's modules inside it, in the core and in the card's core.
function versions(browser) {
    return browser.evaluate(() => ({
        html: document.querySelector('meta[name=kuku-version]')?.content ?? 'first',
        css: getComputedStyle(document.documentElement).getPropertyValue('--kuku-version').trim() || 'first',
        js: document.documentElement.dataset.kukuVersion ?? 'first',
        core: document.documentElement.dataset.kukuCoreVersion ?? 'first',
    }));
}
const cardVersion = (browser) => browser.evaluate(() => document.documentElement.dataset.kukuCardVersion ?? 'first');

// The page's policy allows its inline script and style sheet by their hashes: after an edit the
// policy names the new ones, as the build writes it.
function rehash(html) {
    const hash = (text) => `'sha256-${createHash('sha256').update(text, 'utf8').digest('base64')}'`;
    const script = html.match(/<script type="module">([\s\S]*?)<\/script>/)[1];
    const style = html.match(/<style>([\s\S]*?)<\/style>/)[1];
    return html
        .replace(/(script-src 'self' )'sha256-[^']*'/, `$1${hash(script)}`)
        .replace(/(style-src 'self' )'sha256-[^']*'/, `$1${hash(style)}`);
}

// A file's tag, as the site names its files: the first 16 hex digits of the SHA-256 of its content.
const tagOf = (text) => createHash('sha256').update(text, 'utf8').digest('hex').slice(0, 16);

// Deploys the next version on the server as the build makes one: every part that carries a mark
// gets the new one; a changed file is named by its new tag wherever it is named, and the chunk that
// names the card's core by a new name; the worker changes with the site, its cache's name too.
async function deploy(dir, version) {
    const renames = [];
    const edit = async (name, change) => {
        const file = path.join(dir, name);
        const before = await readFile(file, 'utf8');
        const after = change(before);
        await writeFile(file, after);
        renames.push([`${name}?v=${tagOf(before)}`, `${name}?v=${tagOf(after)}`]);
    };
    const rename = (text) => renames.reduce((t, [from, to]) => t.replaceAll(from, to), text);
    const mark = (name) => `\ndocument.documentElement.dataset.${name} = '${version}';\n`;
    await edit('kuku_core.js', (t) => `${t}${mark('kukuCoreVersion')}`);
    await edit('kuku_card.js', (t) => `${t}${mark('kukuCardVersion')}`);
    const chunk = (await readdir(dir)).find((name) => /^card_page-\w+\.js$/.test(name));
    const newChunk = `card_page-${version.toUpperCase()}.js`;
    await writeFile(path.join(dir, newChunk), rename(await readFile(path.join(dir, chunk), 'utf8')));
    await rm(path.join(dir, chunk));
    renames.push([chunk, newChunk]);
    await editFile(path.join(dir, 'index.html'), (t) => rehash(rename(t)
        .replace(/<head>(<meta name="kuku-version"[^>]*>)?/, `<head><meta name="kuku-version" content="${version}">`)
        .replace('</style>', `:root { --kuku-version: ${version}; }\n</style>`)
        .replace('</script>', `document.documentElement.dataset.kukuVersion = '${version}';\n</script>`)));
    await editFile(path.join(dir, 'sw.js'), (t) => rename(t).replace(/"kuku-[0-9a-z]+"/, `"kuku-${version}"`));
    return { html: version, css: version, js: version, core: version };
}

async function editFile(file, edit) {
    await writeFile(file, edit(await readFile(file, 'utf8')));
}

// Asks the worker to look for a new version, as a tab does when the child comes back to it, and
// waits until the new version has taken over this (old) page's worker.
function updateAndSwitch(browser) {
    return browser.evaluate(async () => {
        const registration = await navigator.serviceWorker.getRegistration();
        const switched = new Promise((resolve) =>
            navigator.serviceWorker.addEventListener('controllerchange', resolve, { once: true }));
        await registration.update();
        await switched;
    });
}

// A short step drill on the ２のだん from the start state: the page and its core work.
async function drillTwo(browser) {
    await clickControl(browser, 'row-2');
    await clickControl(browser, 'step');
    assert.deepEqual(await labels(browser), { question: '２×１', equals: '＝', answer: '', reading: '' });
    await clickControl(browser, 'step');
    assert.deepEqual(await labels(browser), { question: '２×１', equals: '＝', answer: '２', reading: '' });
    await clickControl(browser, 'step');
    assert.deepEqual(await labels(browser), { question: '２×２', equals: '＝', answer: '', reading: '' });
}

// Runs `body` on a copy of the site served on its own, in a page the site's worker controls; the
// copy can be changed to deploy another version, and the server stopped.
async function withCopiedSite(body) {
    const dir = await mkdtemp(path.join(tmpdir(), 'kuku-site-'));
    await cp(siteDir, dir, { recursive: true });
    const server = await startServer(dir);
    let browser;
    try {
        browser = await launch('chromium', { width: WindowWidth, height: WindowHeight });
        await openWindow(browser, server.url);
        await browser.waitFor(() => Boolean(navigator.serviceWorker.controller), { timeout: 15000 });
        await body({ dir, server, browser });
    } finally {
        await browser?.close();
        await server.close();
        await rm(dir, { recursive: true });
    }
}

test('a new version takes over on the next load, whole, and the old page keeps working', async () => {
    await withCopiedSite(async ({ dir, browser }) => {
        const first = { html: 'first', css: 'first', js: 'first', core: 'first' };
        assert.deepEqual(await versions(browser), first);
        // Everything the page needs is in memory by now: the old page fetches nothing more.
        await browser.waitFor(() => document.readyState === 'complete');
        await browser.evaluate(() => document.fonts.ready.then(() => true));
        const fetched = [];
        browser.chromium.page.on('request', (request) => fetched.push(request.url()));

        const versionsOfLoads = [];
        for (const version of ['second', 'third']) {
            const next = await deploy(dir, version);
            await updateAndSwitch(browser);
            // The old page, now under the new worker, still runs as the version it is.
            if (version === 'second') {
                assert.deepEqual(await versions(browser), first);
                await drillTwo(browser);
                const fonts = await browser.evaluate(() => [...document.fonts].map((f) => `${f.family} ${f.weight} ${f.status}`));
                assert.ok(fonts.every((f) => f.endsWith('loaded')), `fonts after the switch: ${fonts}`);
                assert.deepEqual(fetched.filter((url) => !url.endsWith('/sw.js')), [],
                    'the old page fetched files after the new version took over');
            }
            // The next load, a reload of the only tab, is the new version whole.
            await browser.reload();
            await waitReady(browser);
            await browser.waitFor(() => document.readyState === 'complete');
            versionsOfLoads.push(await versions(browser));
            assert.deepEqual(versionsOfLoads.at(-1), next, `the reload after deploying the ${version} version`);
            await drillTwo(browser);
        }
        // And it works with no network, from the new cache.
        await browser.chromium.context.setOffline(true);
        await browser.reload();
        await waitReady(browser);
        assert.deepEqual(await versions(browser), { html: 'third', css: 'third', js: 'third', core: 'third' });
        await drillTwo(browser);
    });
});

test('loads during an update show one version whole', async () => {
    await withCopiedSite(async ({ dir, server, browser }) => {
        const first = { html: 'first', css: 'first', js: 'first', core: 'first' };
        const second = await deploy(dir, 'second');

        // Reloads straight after the deployment, while the new version may still be installing,
        // and a second tab opened meanwhile: each load is one version whole and works, and none
        // goes back to the first version once the second has shown.
        const other = await browser.chromium.newTab();
        const seen = [];
        for (let load = 0; load < 4; ++load) {
            const target = load === 2 ? other : browser;
            if (load === 2) await other.open(server.url);
            else await browser.reload();
            await waitReady(target);
            const v = await versions(target);
            assert.ok([JSON.stringify(first), JSON.stringify(second)].includes(JSON.stringify(v)),
                `load ${load + 1} mixes the versions: ${JSON.stringify(v)}`);
            seen.push(v.html);
            await drillTwo(target);
            // The worker looks for the new version in the background, with no waiting for it.
            await target.evaluate(async () => (await navigator.serviceWorker.getRegistration())?.update()).catch(() => {});
        }
        console.log(`versions on the four loads: ${seen.join(', ')}`);
        assert.equal(seen.at(-1), 'second', 'the new version never took over');
        for (let i = 1; i < seen.length; ++i)
            assert.ok(!(seen[i - 1] === 'second' && seen[i] === 'first'), `load ${i + 1} went back to the first version`);
        await other.close();
    });
});

test('an old page opens the card after a new version took over: the card is the old version too', async () => {
    await withCopiedSite(async ({ dir, browser }) => {
        await browser.waitFor(() => document.readyState === 'complete');
        await deploy(dir, 'second');
        await updateAndSwitch(browser);
        // The old page, under the new version's worker, fetches the card's code, its core, its
        // style sheet and its font only now.
        await clickControl(browser, 'card');
        await browser.waitFor(() => {
            const add = document.getElementById('child-add');
            return location.hash === '#card' && !!add && !add.disabled && add.getClientRects().length > 0;
        }, { timeout: 15000 });
        assert.equal(await cardVersion(browser), 'first', "the old page got the new version's card");
        assert.deepEqual(await versions(browser), { html: 'first', css: 'first', js: 'first', core: 'first' });
        // The next load, at #card, is the new version whole, its card too.
        await browser.reload();
        await browser.waitFor(() => document.getElementById('child-add')?.disabled === false, { timeout: 15000 });
        assert.deepEqual(await versions(browser), { html: 'second', css: 'second', js: 'second', core: 'second' });
        assert.equal(await cardVersion(browser), 'second');
    });
});

test('a version whose files do not match its list never installs, and the old one goes on', async () => {
    await withCopiedSite(async ({ dir, browser }) => {
        await browser.waitFor(() => document.readyState === 'complete');
        await deploy(dir, 'second');
        // A host half-way through a deployment: the new worker's list, but a core that is neither
        // version's.
        await editFile(path.join(dir, 'kuku_core.js'), (t) => `${t}\n// a third build\n`);
        const installed = await browser.evaluate(async () => {
            const registration = await navigator.serviceWorker.getRegistration();
            const found = new Promise((resolve) => registration.addEventListener('updatefound', () => resolve(registration.installing), { once: true }));
            await registration.update();
            const worker = await found;
            return new Promise((resolve) => {
                const settled = () => {
                    if (worker.state === 'redundant' || worker.state === 'installed' || worker.state === 'activated') resolve(worker.state);
                };
                worker.addEventListener('statechange', settled);
                settled();
            });
        });
        assert.equal(installed, 'redundant');
        await browser.reload();
        await waitReady(browser);
        assert.deepEqual(await versions(browser), { html: 'first', css: 'first', js: 'first', core: 'first' });
        await drillTwo(browser);
    });
});

// The card's code not fetched (no network yet, no service worker to keep it): 「カード」 leaves the
// child on the window rather than on an empty page, and a later tap, with the network back, opens
// the card.
test('the card\'s code not fetched: back on the window, and the next tap opens the card', async (t) => {
    const session = await startChromiumSession();
    t.after(() => session.close());
    const browser = await session.open({ contextOptions: { serviceWorkers: 'block' } });
    const { page } = browser.chromium;
    browser.allowPageErrors(/card_page|dynamically imported module|ERR_FAILED/, 'the card\'s code is refused below');
    await page.route(/\/card_page-[^/]*\.js$/, (route) => route.abort());
    await clickControl(browser, 'card');
    await browser.waitFor(() => !document.getElementById('main-window').hidden && location.hash === '');
    assert.equal(await browser.evaluate(() => document.activeElement?.id), 'card');

    await page.unroute(/\/card_page-[^/]*\.js$/);
    await clickControl(browser, 'card');
    await browser.waitFor(() => document.getElementById('card-view')?.hidden === false && location.hash === '#card');
});
