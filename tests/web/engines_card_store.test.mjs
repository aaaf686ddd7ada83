// The card's records module (web/card_store.js) on its own, in each engine, inside the page and
// under its content policy: what the card's screens cannot make happen at will. A change with a
// part the store cannot keep keeps none of its parts; a database of a newer kuku, or a browser without
// IndexedDB, is refused, and the database left as it was; a second store on the database hears of
// a save; the browser is asked to keep the records once, after the first save. The card as the
// child uses it is engines_card_records.

import { describe, test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { cp, copyFile, mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { enginesToTest } from './engines.mjs';
import { engineSession, openWindow } from './engine_window.mjs';
import { siteDir } from './support.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));

// The site with the module beside the page, so that the page can import it as one of its own files.
const site = await mkdtemp(path.join(tmpdir(), 'kuku-card-store-'));
await cp(siteDir, site, { recursive: true });
await copyFile(path.join(here, '../../web/card_store.js'), path.join(site, 'card_store_module.js'));
after(() => rm(site, { recursive: true, force: true }));

const Targets = { ascendingTenths: 100, descendingTenths: 120, shuffledTenths: 150, allRowsTenths: 850 };
const check = (id, recordedAt, row = 7) => ({
    id: id.padStart(32, '0'), mode: 'listener', row, order: 'descending', recordedAt, date: '2026-12-16',
    durationMs: 6839, targetTenths: 120, asked: '7x9 7x8 7x7 7x6 7x5 7x4 7x3 7x2 7x1', missed: '',
});

// In the page: the card's database gone, and the module loaded with two stores open on a fresh one.
// The browser's persist() is counted, not called.
async function freshStores(browser) {
    await browser.evaluate(async () => {
        window.__stores?.forEach((store) => store.close());
        await new Promise((resolve, reject) => {
            const request = indexedDB.deleteDatabase('kuku-card');
            request.onsuccess = resolve;
            request.onerror = () => reject(request.error);
        });
        window.__persistAsked = 0;
        if (navigator.storage) navigator.storage.persist = async () => ++window.__persistAsked > 0;
        const { CardStore } = await import('./card_store_module.js');
        window.__stores = [await CardStore.open(), await CardStore.open()];
        window.__heard = 0;
        window.__stores[1].onChange = () => ++window.__heard;
    });
}

// In the page: what the first store loads, the file parsed.
const loaded = (browser) => browser.evaluate(async () => {
    const { file, settings } = await window.__stores[0].load();
    return { book: JSON.parse(new TextDecoder().decode(file)), settings };
});

// In the page: the first store writes `change`; the error's name when refused.
const write = (browser, change) => browser.evaluate((change) => window.__stores[0].write(change)
    .then(() => 'kept', (error) => `refused: ${error.name}`), change);

for (const engine of enginesToTest()) {
    describe(engine, () => {
        const session = engineSession(engine, { siteDir: site });
        before(async () => {
            await openWindow(session.browser, session.server.url);
        });

        test('changes kept, each in one piece; a second store hears of every save', async () => {
            const browser = session.browser;
            await freshStores(browser);
            assert.deepEqual(await loaded(browser), {
                book: { format: 'kuku-card', version: 1, children: [] }, settings: null,
            }, 'a new database: no child, no settings');
            assert.equal(await browser.evaluate(() => window.__persistAsked), 0, 'not asked before a save');

            // Checks written out of order come back oldest first.
            assert.equal(await write(browser, {
                settings: { chosen: 'はなこ', targets: Targets }, removedChildren: [],
                children: [{ name: 'はなこ', added: [check('b', 2000), check('a', 1000)], dropped: [] },
                    { name: 'たろう', added: [check('c', 500, 3)], dropped: [] }],
            }), 'kept');
            let { book, settings } = await loaded(browser);
            assert.deepEqual(settings, { chosen: 'はなこ', targets: Targets });
            assert.deepEqual(Object.fromEntries(book.children.map((c) => [c.name, c.checks])),
                { はなこ: [check('a', 1000), check('b', 2000)], たろう: [check('c', 500, 3)] });
            await browser.waitFor(() => window.__heard === 1);
            // Where the browser can be asked at all: WebKitGTK has no navigator.storage.
            const asks = await browser.evaluate(() => (navigator.storage ? 1 : 0));
            await browser.waitFor((asks) => window.__persistAsked === asks, {}, asks);

            // A rename is the old name removed and the new one added with its checks; a dropped
            // check goes; the other child keeps all of its own.
            assert.equal(await write(browser, {
                settings: null, removedChildren: ['はなこ'],
                children: [{ name: 'はな', added: [check('a', 1000), check('b', 2000)], dropped: [] },
                    { name: 'たろう', added: [], dropped: ['c'.padStart(32, '0')] }],
            }), 'kept');
            ({ book } = await loaded(browser));
            assert.deepEqual(Object.fromEntries(book.children.map((c) => [c.name, c.checks.map((k) => k.id.at(-1))])),
                { はな: ['a', 'b'], たろう: [] });
            await browser.waitFor(() => window.__heard === 2);

            // One part this store cannot keep (a check without its id): none of the change is
            // kept, the settings and the other child's check included, and nobody hears of it.
            const refused = await browser.evaluate(() => window.__stores[0].write({
                settings: { chosen: 'じろう', targets: { ascendingTenths: 50, descendingTenths: 50, shuffledTenths: 50, allRowsTenths: 50 } },
                removedChildren: ['たろう'],
                children: [{ name: 'はな', added: [{ id: 'd'.padStart(32, '0'), recordedAt: 3000 }], dropped: [] },
                    { name: 'じろう', added: [{ recordedAt: 4000 }], dropped: [] }],
            }).then(() => 'kept', (error) => `refused: ${error.name}`));
            assert.equal(refused, 'refused: TypeError');
            const after = await loaded(browser);
            assert.deepEqual(after.settings, { chosen: 'はなこ', targets: Targets });
            assert.deepEqual(Object.fromEntries(after.book.children.map((c) => [c.name, c.checks.length])), { はな: 2, たろう: 0 });
            assert.deepEqual(await browser.evaluate(() => [window.__heard, window.__persistAsked]), [2, asks],
                'heard of the two saves only; persistence asked once');
        });

        test('a database of a newer kuku is refused and left as it was', async () => {
            const browser = session.browser;
            await freshStores(browser);
            const outcome = await browser.evaluate(async () => {
                window.__stores.forEach((store) => store.close());
                window.__stores = [];
                const request = (make) => new Promise((resolve, reject) => {
                    const r = make();
                    r.onsuccess = () => resolve(r.result);
                    r.onerror = () => reject(r.error);
                });
                // A later kuku's database: version 2, with a store of its own and a record in it.
                const open = indexedDB.open('kuku-card', 2);
                open.onupgradeneeded = () => open.result.createObjectStore('later').put('kept', 'record');
                const later = await request(() => open);
                later.close();
                const { CardStore } = await import('./card_store_module.js');
                const refusal = await CardStore.open().then(() => 'opened', (error) => `${error instanceof Error} ${error.name}`);
                const db = await request(() => indexedDB.open('kuku-card'));
                const kept = { version: db.version, record: await request(() => db.transaction('later').objectStore('later').get('record')) };
                db.close();
                return { refusal, kept };
            });
            assert.deepEqual(outcome, { refusal: 'true VersionError', kept: { version: 2, record: 'kept' } });
        });

        test('a browser that keeps no IndexedDB: refused', async () => {
            const refusal = await session.browser.evaluate(async () => {
                const { CardStore } = await import('./card_store_module.js');
                Object.defineProperty(window, 'indexedDB', { value: undefined, configurable: true });
                try {
                    return await CardStore.open().then(() => 'opened', (error) => error instanceof Error);
                } finally {
                    delete window.indexedDB;
                }
            });
            assert.equal(refusal, true);
        });
    });
}
