// The card's records module (web/card/card_store.js) on its own, in each engine, inside the page and
// under its content policy: what the card's screens cannot make happen at will. A change with a
// part the store cannot keep keeps none of its parts; a removal stays, whatever a later write
// brings; a database of the page before ids is carried forward with every record; a database of a
// newer kuku, or a browser without IndexedDB, is refused, and the database left as it was; a second
// store on the database hears of a save, and a write of its made before it read the records anew
// keeps nothing; the browser is asked to keep the records once, after the
// first save. The card as the child uses it is engines_card_records.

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
await copyFile(path.join(here, '../../web/card/card_store.js'), path.join(site, 'card_store_module.js'));
after(() => rm(site, { recursive: true, force: true }));

const Targets = { ascendingTenths: 100, descendingTenths: 120, shuffledTenths: 150, allRowsTenths: 850 };
const check = (id, stamp, row = 7) => ({
    id: id.padStart(32, '0'), mode: 'listener', row, order: 'descending', recordedAt: stamp, stamp, date: '2026-12-16',
    durationMs: 6839, targetTenths: 120, asked: '7x9 7x8 7x7 7x6 7x5 7x4 7x3 7x2 7x1', missed: '',
});
const Hanako = '1'.padStart(32, '0');
const Taro = '2'.padStart(32, '0');
const Jiro = '3'.padStart(32, '0');
// One child's part of a change.
const child = (id, name, { named = 1, renamed = false, added = [], dropped = [], removed = [], number = 0, reading = '' } = {}) => ({
    id, name, named, renamed, added, dropped, removed, number, reading,
});
const ClassName = '２ねん　１くみ';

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
    const { file, version1, settings } = await window.__stores[0].load();
    const text = new TextDecoder().decode(version1);
    return { book: JSON.parse(new TextDecoder().decode(file)), version1: text ? JSON.parse(text) : null, settings };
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
                book: { format: 'kuku-card', version: 3, removedChildren: [], children: [] }, version1: null, settings: null,
            }, 'a new database: no child, no settings');
            assert.equal(await browser.evaluate(() => window.__persistAsked), 0, 'not asked before a save');

            // Checks written out of order come back oldest first.
            assert.equal(await write(browser, {
                carried: false, settings: { chosen: Hanako, targets: Targets, className: ClassName }, removedChildren: [],
                children: [child(Hanako, 'はなこ', { renamed: true, number: 12, reading: 'ハナコ', added: [check('b', 2000), check('a', 1000)] }),
                    child(Taro, 'たろう', { renamed: true, added: [check('c', 500, 3)] })],
            }), 'kept');
            let { book, settings } = await loaded(browser);
            assert.deepEqual(settings, { chosen: Hanako, targets: Targets, className: ClassName });
            // The number and reading only where they are set, as the card's file has them.
            assert.deepEqual(book.children.map((c) => [c.number, c.reading]), [[12, 'ハナコ'], [undefined, undefined]]);
            assert.deepEqual(Object.fromEntries(book.children.map((c) => [c.name, c.checks])),
                { はなこ: [check('a', 1000), check('b', 2000)], たろう: [check('c', 500, 3)] });
            assert.deepEqual(book.children.map((c) => [c.id, c.named, c.removedChecks]), [[Hanako, 1, []], [Taro, 1, []]]);
            await browser.waitFor(() => window.__heard === 1);
            // Where the browser can be asked at all: WebKitGTK has no navigator.storage.
            const asks = await browser.evaluate(() => (navigator.storage ? 1 : 0));
            await browser.waitFor((asks) => window.__persistAsked === asks, {}, asks);

            // A rename is the child's name written anew, its checks as they were; a check taken
            // back goes and is kept as removed; a removed child goes and is kept as removed.
            assert.equal(await write(browser, {
                carried: false, settings: null, removedChildren: [Taro],
                children: [child(Hanako, 'はな', { named: 5, renamed: true, dropped: ['b'.padStart(32, '0')], removed: ['b'.padStart(32, '0')] })],
            }), 'kept');
            ({ book } = await loaded(browser));
            assert.deepEqual(book.removedChildren, [Taro]);
            assert.deepEqual(book.children.map((c) => [c.name, c.named, c.checks.map((k) => k.id.at(-1)), c.removedChecks]),
                [['はな', 5, ['a'], ['b'.padStart(32, '0')]]]);
            await browser.waitFor(() => window.__heard === 2);

            // A second store that had not heard yet writes the removed check and child again: as
            // the records moved since it read them, it keeps nothing; written again once it has
            // read them (the page works the change out anew), neither removal is undone, nor the
            // rename by its name (not renamed there).
            const stale = {
                carried: false, settings: null, removedChildren: [],
                children: [child(Hanako, 'はなこ', { added: [check('b', 2000), check('d', 3000)] }),
                    child(Taro, 'たろう', { added: [check('e', 600, 3)] })],
            };
            assert.equal(await browser.evaluate((change) => window.__stores[1].write(change)
                .then(() => 'kept', (error) => `refused: ${error.name}`), stale), 'refused: RecordsMoved');
            ({ book } = await loaded(browser));
            assert.deepEqual(book.children.map((c) => [c.name, c.checks.map((k) => k.id.at(-1))]), [['はな', ['a']]]);
            assert.equal(await browser.evaluate(async (change) => {
                await window.__stores[1].load();
                return window.__stores[1].write(change).then(() => 'kept');
            }, stale), 'kept');
            ({ book } = await loaded(browser));
            assert.deepEqual(book.children.map((c) => [c.name, c.checks.map((k) => k.id.at(-1))]), [['はな', ['a', 'd']]]);
            assert.deepEqual(book.removedChildren, [Taro]);

            // One part this store cannot keep (a check without its id): none of the change is
            // kept, the settings and the other child's check included, and nobody hears of it.
            const heard = await browser.evaluate(() => window.__heard);
            const refused = await browser.evaluate((change) => window.__stores[0].write(change)
                .then(() => 'kept', (error) => `refused: ${error.name}`), {
                carried: false,
                settings: { chosen: Jiro, targets: { ascendingTenths: 50, descendingTenths: 50, shuffledTenths: 50, allRowsTenths: 50 } },
                removedChildren: [Hanako],
                children: [child(Jiro, 'じろう', { renamed: true, added: [{ recordedAt: 4000 }] })],
            });
            assert.equal(refused, 'refused: TypeError');
            const after = await loaded(browser);
            assert.deepEqual(after.settings, { chosen: Hanako, targets: Targets, className: ClassName });
            assert.deepEqual(Object.fromEntries(after.book.children.map((c) => [c.name, c.checks.length])), { はな: 2 });
            assert.deepEqual(await browser.evaluate(() => [window.__heard, window.__persistAsked]), [heard, asks],
                'not heard of; persistence asked once');
        });

        test('a database of the page before ids: carried forward with every record, then dropped by the carrying write', async () => {
            const browser = session.browser;
            await freshStores(browser);
            const kept = await browser.evaluate(async () => {
                window.__stores.forEach((store) => store.close());
                window.__stores = [];
                await new Promise((resolve, reject) => {
                    const request = indexedDB.deleteDatabase('kuku-card');
                    request.onsuccess = resolve;
                    request.onerror = () => reject(request.error);
                });
                // As the page before ids made it: version 1, a child's checks kept by its name.
                await new Promise((resolve, reject) => {
                    const open = indexedDB.open('kuku-card', 1);
                    open.onupgradeneeded = () => {
                        const children = open.result.createObjectStore('children', { keyPath: 'name' });
                        open.result.createObjectStore('settings').put({ chosen: 'はなこ', targets: {
                            ascendingTenths: 90, descendingTenths: 120, shuffledTenths: 150, allRowsTenths: 850 } }, 'settings');
                        const older = [{ id: 'a'.padStart(32, '0'), mode: 'practice', recordedAt: 1000, date: '2026-12-16',
                            durationMs: 20000, asked: '7x3 6x8', missed: '6x8' }];
                        children.put({ name: 'はなこ', checks: new TextEncoder().encode(JSON.stringify(older)) });
                        children.put({ name: 'たろう', checks: new TextEncoder().encode('[]') });
                    };
                    open.onsuccess = () => {
                        open.result.close();
                        resolve();
                    };
                    open.onerror = () => reject(open.error);
                });
                const { CardStore } = await import('./card_store_module.js');
                window.__stores = [await CardStore.open()];
                return true;
            });
            assert.ok(kept);
            const first = await loaded(browser);
            assert.deepEqual(first.book.children, [], 'nothing yet under ids');
            assert.deepEqual(first.settings.chosen, 'はなこ');
            assert.deepEqual(first.version1.version, 1);
            assert.deepEqual(first.version1.children.map((c) => [c.name, c.checks.length]).sort(), [['たろう', 0], ['はなこ', 1]]);
            // The core's carrying write: the children under their ids, the old records dropped.
            assert.equal(await write(browser, {
                carried: true, settings: { chosen: Hanako, targets: Targets }, removedChildren: [],
                children: [child(Hanako, 'はなこ', { named: 0, renamed: true, added: [check('a', 1000)] })],
            }), 'kept');
            const after = await loaded(browser);
            assert.equal(after.version1, null);
            assert.deepEqual(after.book.children.map((c) => [c.id, c.name, c.checks.length]), [[Hanako, 'はなこ', 1]]);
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
                // A later kuku's database: version 3, with a store of its own and a record in it.
                const open = indexedDB.open('kuku-card', 3);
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
            assert.deepEqual(outcome, { refusal: 'true VersionError', kept: { version: 3, record: 'kept' } });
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
