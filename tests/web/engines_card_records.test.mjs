// The 九九カード's records as a family or a class uses them, in each engine, driven through the
// card by clicks and keys: the card as it was after a reload with the server gone; exported,
// the site's data cleared and the file imported, the same card; a second tab sees a new check
// without a reload; two tabs each changing the records behind the other, with nothing removed
// coming back and no check lost; the browser asked once to keep the records, at the first save;
// records changed behind the page's back shown only to look at, as far as they read, with nothing
// changed; what read taken out as a card file and started afresh from, kept across a reload in a
// new database beside the damaged one, or started afresh empty after asking; a newer kuku's
// database left alone and said, with no fresh start offered; a
// change the records could not keep (deleted under the open card) said and not shown; a rename on
// one device, its files imported newest first, one child of the newest name; records of the
// page before ids carried forward with every child and check; a check taken back after asking,
// gone after a reload and with an older file imported.
//
// Each test serves the site at an address of its own, so that it starts with no records: the
// browser keeps a site's data by its origin.

import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtemp, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { enginesToTest } from './engines.mjs';
import { engineSession, openWindow, Bounded, clickOn } from './engine_window.mjs';
import { stepUntil, reciteToResult, recite as reciteWith } from './check_steps.mjs';
import { withServer, chooseChild as choose } from './card_support.mjs';

const RecordsNotSaved = 'きろくを　ほぞんできませんでした';
const RecordsDamaged = 'きろくの　ファイルが　こわれていて、ぜんぶは　よめませんでした。よめた　ぶんだけ　みせています。みるだけに　なっています';
const RecordsNewer = 'あたらしい　kuku の　きろくです。kuku を　あたらしく　してください。きろくは　そのまま　のこして　あります';
const FreshQuestion = 'いまの　きろくは　そのまま　のこします。からの　カードで　あたらしく　はじめますか？';

// Every control that would change the records; none is offered while they are only shown.
const Changing = ['child-name', 'child-add', 'child-rename', 'child-remove', 'card-import', 'card-practise-misses',
    'card-target-ascending', 'card-cell-2-ascending', 'card-cell-all-ascending'];
// Those of them offered now.
const offered = (browser) => browser.evaluate((ids) => ids.filter((id) => !document.getElementById(id)?.disabled), Changing);

// Waits for the card that only shows the records, saying `note`.
const onlyShows = (browser, note) => browser.waitFor((text) => document.getElementById('card-records-note')?.textContent === text
    && !document.getElementById('card-records').hidden, {}, note);

// Run in the page (their sources go in as text: the page's policy allows no eval). Whether the
// element shows.
function shows(id) {
    const element = document.getElementById(id);
    return !!element && !element.hidden && element.getClientRects().length > 0
        && getComputedStyle(element).visibility !== 'hidden';
}

// The card as the child and assistive tools see it: the children, the title, every cell by its
// name, the にがて facts and the message.
function readCard() {
    const byId = (id) => document.getElementById(id);
    return {
        children: [...byId('child-list').querySelectorAll('label')]
            .map((label) => `${label.textContent}${label.querySelector('input')?.checked ? ' (chosen)' : ''}`),
        title: byId('card-title').textContent,
        cells: Object.fromEntries([...byId('card-view').querySelectorAll('[id^="card-cell-"]')]
            .map((cell) => [cell.id, cell.getAttribute('aria-label')])),
        misses: [...byId('card-misses').querySelectorAll('[aria-label]')].map((fact) => fact.getAttribute('aria-label'))
            .filter((name) => !name.endsWith('にがてでは　ない')),
        // An error said is part of what the card shows; a success said is no part of what is kept.
        message: byId('card-message').getAttribute('role') === 'alert' ? byId('card-message').textContent : '',
    };
}
const card = (browser) => browser.evaluate(readCard);

const inPage = (fn, ...args) => `(${fn})(...${JSON.stringify(args)})`;
const showing = (browser, id) => browser.waitFor(inPage(shows, id));

// Waits until the card shows with `children` children (none: the card offers to add one).
async function cardShows(browser, children) {
    await browser.waitFor(`${inPage(shows, 'card-view')}
        && document.querySelectorAll('#child-list input').length === ${children}
        && (${children} > 0 || !document.getElementById('card-welcome').hidden)`);
}

// The window, then the card by its button.
async function openCard(browser, url, children = 0) {
    await openWindow(browser, url);
    await clickOn(browser, '#card');
    await cardShows(browser, children);
}

async function addChild(browser, name) {
    const before = await browser.evaluate(() => document.querySelectorAll('#child-list input').length);
    await clickOn(browser, '#child-name');
    await browser.type(name);
    await clickOn(browser, '#child-add');
    await cardShows(browser, before + 1);
}

// A recitation saved with きろくする, the facts said wrong ticked ('7-3' for ７×３).
const recite = (browser, cellId, misses = []) => reciteWith(browser, cellId, { misses });

// Every child's card, each chosen in turn.
async function everyCard(browser) {
    const cards = {};
    const names = (await card(browser)).children.map((name) => name.replace(/ \(chosen\)$/, ''));
    for (const name of names) {
        await choose(browser, name);
        const { cells, misses, title } = await card(browser);
        cards[name] = { cells, misses, title };
    }
    return cards;
}

// The card's database as it is, every store's records (bytes as text), read beside the card;
// `change` (run in the page with the open database) first changes it behind the card's back.
const database = (browser, change = () => {}, name = 'kuku-card') => browser.evaluate(`new Promise((resolve, reject) => {
    const open = indexedDB.open(${JSON.stringify(name)});
    open.onerror = () => reject(open.error);
    open.onsuccess = async () => {
        const db = open.result;
        await (${change})(db);
        const names = [...db.objectStoreNames];
        const transaction = db.transaction(names);
        const text = (value) => (value instanceof Uint8Array ? new TextDecoder().decode(value) : value);
        const stores = await Promise.all(names.map((name) => new Promise((done) => {
            const request = transaction.objectStore(name).getAll();
            request.onsuccess = () => done([name, request.result.map((record) => (record && typeof record === 'object'
                ? Object.fromEntries(Object.entries(record).map(([key, value]) => [key, text(value)])) : record))]);
        })));
        db.close();
        resolve({ version: db.version, stores: Object.fromEntries(stores) });
    };
})`);

// Run in the page with the card's database: the checks of the child of that name changed by
// `edit` (its checks as a list of objects in, the record's new checks out: a list, or anything to
// keep as it is).
const editChecks = (child, edit, parse = true) => `(db) => new Promise((resolve) => {
    const transaction = db.transaction(['children', 'checks'], 'readwrite');
    transaction.objectStore('children').getAll().onsuccess = (event) => {
        const { id } = event.target.result.find((record) => record.name === ${JSON.stringify(child)});
        const checks = transaction.objectStore('checks');
        checks.get(id).onsuccess = (got) => {
            const record = got.target.result;
            const edited = (${edit})(${parse} ? JSON.parse(new TextDecoder().decode(record.checks)) : null);
            checks.put({ ...record, checks: Array.isArray(edited) ? new TextEncoder().encode(JSON.stringify(edited)) : edited }, id)
                .onsuccess = resolve;
        };
    };
})`;

// The same, the child's checks put back as the text they were, whatever they are now.
const putChecks = (child, text) => editChecks(child, `() => new TextEncoder().encode(${JSON.stringify(text)})`, false);

// The card's database deleted, as clearing the site's data does; the card lets go of it when asked.
const deleteRecords = (browser) => browser.evaluate(() => new Promise((resolve, reject) => {
    const request = indexedDB.deleteDatabase('kuku-card');
    request.onsuccess = () => resolve();
    request.onerror = () => reject(request.error);
}));

// Run in the page before the card opens: what the card's records channel brings is held, and
// handed over when the test calls window.__letGo(). The messages are the browser's own, only
// late.
function holdMessages() {
    const accessor = Object.getOwnPropertyDescriptor(BroadcastChannel.prototype, 'onmessage');
    const held = [];
    Object.defineProperty(BroadcastChannel.prototype, 'onmessage', {
        configurable: true,
        get() {
            return accessor.get.call(this);
        },
        set(handler) {
            accessor.set.call(this, handler && ((event) => held.push(() => handler.call(this, event))));
        },
    });
    window.__letGo = () => held.splice(0).forEach((hand) => hand());
}

// What a card shows but the message, which tells of this tab's own last change.
const withoutMessage = (shown) => ({ ...shown, message: undefined });

// Records changed behind the page's back, one of each way the page meets them: a check that
// could not have been saved (the first check kept, copied under a new id and changed so), which
// the core refuses as it refuses it in a file (CardFile.BadFilesRefusedAndNothingChanged and
// Records.OnlyChecksThatCouldHappen: an unknown mode, a time below zero, another row's facts, an
// extra key, one id with two contents); a child's checks that do not read as JSON; and checks
// kept as no bytes at all, which the page's store hands on as no child.
const Tampered = [
    ['a mode no check has', (checks) => [...checks, { ...checks[0], id: 'f'.repeat(32), mode: 'sung' }]],
    ['checks cut short', (checks) => new TextEncoder().encode(JSON.stringify(checks).slice(0, -20))],
    ['checks that are no bytes', (checks) => JSON.stringify(checks)],
];

// たろう with 2の段 ascending (2 × 7 missed) and はなこ, chosen, with 9の段 descending.
async function twoChildrenWithChecks(browser) {
    await addChild(browser, 'たろう');
    await recite(browser, 'card-cell-2-ascending', ['2-7']);
    await addChild(browser, 'はなこ');
    await choose(browser, 'はなこ');
    await recite(browser, 'card-cell-9-descending');
}

for (const engine of enginesToTest()) {
    describe(engine, () => {
        const session = engineSession(engine, { width: 1024, height: 768 });

        test('the card as it was after a reload with the server gone; persistence asked at the first save', Bounded, () => withServer(async (server) => {
            const browser = session.browser;
            await openCard(browser, server.url);
            // Counted, not asked. WebKitGTK has no navigator.storage to ask.
            const storage = await browser.evaluate(() => {
                window.__persistAsked = 0;
                if (!navigator.storage) return false;
                navigator.storage.persist = async () => ++window.__persistAsked < 0;
                return true;
            });
            assert.equal(storage, engine !== 'webkit', 'navigator.storage where the engine has it');
            await addChild(browser, 'はなこ');
            const asks = storage ? 1 : 0;
            await browser.waitFor((asks) => window.__persistAsked === asks, {}, asks);
            await recite(browser, 'card-cell-7-descending');
            await recite(browser, 'card-cell-3-ascending', ['3-4']);
            const before = await card(browser);
            assert.match(before.cells['card-cell-7-descending'], /はなまる/);
            assert.deepEqual(before.misses, ['３×４\u3000にがて']);
            assert.equal(await browser.evaluate(() => window.__persistAsked), asks, 'asked once, at the first save');

            await browser.waitFor(() => !!navigator.serviceWorker?.controller, { timeout: 30000 });
            await server.close();
            await browser.reload();
            await cardShows(browser, 1);
            assert.deepEqual(await card(browser), before);
        }));

        test('exported, the site\'s data cleared, imported: the same card', Bounded, () => withServer(async (server) => {
            const browser = session.browser;
            await openCard(browser, server.url);
            // Every kind of check written and read back is the core's (CardFile.ReadBackAsWritten,
            // a ぜんぶ check among them); here two children's checks go out through the page's
            // download and come back through its file input into emptied records.
            await twoChildrenWithChecks(browser);
            const before = await everyCard(browser);

            await clickOn(browser, '#card-export-all');
            const file = await browser.download(() => clickOn(browser, '#card-export'));
            assert.ok(file, 'the card\'s file downloaded');
            await deleteRecords(browser);
            await browser.reload();
            await cardShows(browser, 0);

            const dir = await mkdtemp(path.join(tmpdir(), 'kuku-card-file-'));
            try {
                const saved = path.join(dir, file.name);
                await writeFile(saved, file.bytes);
                await browser.chooseFile('#card-import', saved);
                await cardShows(browser, 2);
            } finally {
                await rm(dir, { recursive: true, force: true });
            }
            assert.deepEqual(await everyCard(browser), before);
        }));

        test('a rename, its device\'s files imported newest first: one child, the newest name, every check', Bounded, () => withServer(async (server) => {
            const browser = session.browser;
            await openCard(browser, server.url);
            await addChild(browser, 'たろう');
            await recite(browser, 'card-cell-2-ascending');
            const exported = async () => browser.download(() => clickOn(browser, '#card-export'));
            const before = await exported();
            await clickOn(browser, '#child-name');
            await browser.type('タロウ');
            await clickOn(browser, '#child-rename');
            await browser.waitFor(() => document.getElementById('child-rename-confirm').open);
            await clickOn(browser, '#child-rename-yes');
            await browser.waitFor(() => document.getElementById('card-title').textContent.startsWith('タロウ'));
            await recite(browser, 'card-cell-3-descending', ['3-4']);
            const renamed = await card(browser);
            const after = await exported();

            const dir = await mkdtemp(path.join(tmpdir(), 'kuku-card-rename-'));
            try {
                const files = [path.join(dir, 'before.json'), path.join(dir, 'after.json')];
                await writeFile(files[0], before.bytes);
                await writeFile(files[1], after.bytes);
                // Either order gives the newest name (MergeRenames.NewestNameWinsWhicheverFileComesFirst);
                // here the order that could undo it, the renamed file first and the older after it.
                await deleteRecords(browser);
                await browser.reload();
                await cardShows(browser, 0);
                for (const file of [files[1], files[0]]) {
                    // Each import says what it added, which differs from what the one before it
                    // said: the message changed is the import answered.
                    const said = await browser.evaluate(() => document.getElementById('card-message').textContent);
                    await browser.chooseFile('#card-import', file);
                    // Said, as a success: what it added.
                    await browser.waitFor((said) => document.getElementById('card-message').textContent.startsWith('ファイルから')
                        && document.getElementById('card-message').textContent !== said
                        && document.getElementById('card-message').getAttribute('role') === 'status', {}, said);
                }
                await cardShows(browser, 1);
                assert.deepEqual(await card(browser), renamed, 'the renamed file, then the older one');
            } finally {
                await rm(dir, { recursive: true, force: true });
            }
        }));

        test('records of the page before ids: carried forward, every child and check kept', Bounded, () => withServer(async (server) => {
            const browser = session.browser;
            await openWindow(browser, server.url);
            // As the page before ids kept them: version 1, each child's checks under its name.
            await browser.evaluate(() => new Promise((resolve, reject) => {
                const open = indexedDB.open('kuku-card', 1);
                open.onupgradeneeded = () => {
                    const children = open.result.createObjectStore('children', { keyPath: 'name' });
                    open.result.createObjectStore('settings').put({ chosen: 'はなこ', targets: {
                        ascendingTenths: 100, descendingTenths: 120, shuffledTenths: 150, allRowsTenths: 850 } }, 'settings');
                    const checks = [
                        { id: 'a'.padStart(32, '0'), mode: 'listener', row: 7, order: 'descending', recordedAt: 1700000000000,
                            date: '2023-11-14', durationMs: 9000, targetTenths: 120,
                            asked: '7x9 7x8 7x7 7x6 7x5 7x4 7x3 7x2 7x1', missed: '' },
                        { id: 'b'.padStart(32, '0'), mode: 'listener', row: 3, order: 'ascending', recordedAt: 1700000060000,
                            date: '2023-11-14', durationMs: 8000, targetTenths: 100,
                            asked: '3x1 3x2 3x3 3x4 3x5 3x6 3x7 3x8 3x9', missed: '3x4' },
                    ];
                    children.put({ name: 'はなこ', checks: new TextEncoder().encode(JSON.stringify(checks)) });
                    children.put({ name: 'たろう', checks: new TextEncoder().encode('[]') });
                };
                open.onsuccess = () => {
                    open.result.close();
                    resolve();
                };
                open.onerror = () => reject(open.error);
            }));
            await clickOn(browser, '#card');
            await cardShows(browser, 2);
            const shown = await card(browser);
            assert.deepEqual(shown.children, ['たろう', 'はなこ (chosen)']);
            assert.match(shown.cells['card-cell-7-descending'], /はなまる/);
            assert.deepEqual(shown.misses, ['３×４\u3000にがて']);
            // Carried forward under ids, the old records dropped; and the same after a reload.
            await browser.waitFor(`new Promise((resolve) => {
                const open = indexedDB.open('kuku-card');
                open.onsuccess = () => {
                    const db = open.result;
                    const request = db.transaction('version1').objectStore('version1').count();
                    request.onsuccess = () => {
                        db.close();
                        resolve(request.result === 0);
                    };
                };
            })`);
            const kept = await database(browser);
            assert.equal(kept.version, 2);
            assert.deepEqual(kept.stores.children.map((child) => child.name).sort(), ['たろう', 'はなこ']);
            assert.ok(kept.stores.children.every((child) => /^[0-9a-f]{32}$/.test(child.id)));
            await browser.reload();
            await cardShows(browser, 2);
            assert.deepEqual(await card(browser), shown);
        }));

        test('a second tab sees a new check without a reload', Bounded, () => withServer(async (server) => {
            const browser = session.browser;
            await openCard(browser, server.url);
            await addChild(browser, 'じろう');
            const tab = await browser.newTab();
            try {
                await openCard(tab, server.url, 1);
                await tab.evaluate(() => { window.__notReloaded = true; });
                await recite(browser, 'card-cell-5-descending');
                const shown = (await card(browser)).cells['card-cell-5-descending'];
                assert.match(shown, /はなまる/);
                await tab.waitFor((shown) => document.getElementById('card-cell-5-descending').getAttribute('aria-label') === shown,
                    {}, shown);
                assert.equal(await tab.evaluate(() => window.__notReloaded), true);
            } finally {
                await tab.close();
            }
        }));

        test('two tabs, each a change behind the other: nothing removed comes back, no check is lost, both show the same', Bounded, () => withServer(async (server) => {
            const browser = session.browser;
            const tab = await browser.newTab();
            try {
                // Each tab's news of the other's writes held back until let go, as a busy tab
                // may hear them late: each then writes on a card older than the records.
                for (const each of [browser, tab]) {
                    await openWindow(each, server.url);
                    await each.evaluate(holdMessages);
                    await clickOn(each, '#card');
                }
                await cardShows(browser, 0);
                await addChild(browser, 'たろう');
                await addChild(browser, 'はなこ');
                // The one just added is chosen: the checks here are たろう's.
                await choose(browser, 'たろう');
                await recite(browser, 'card-cell-2-ascending');
                await tab.evaluate(() => window.__letGo());
                await cardShows(tab, 2);
                assert.deepEqual(withoutMessage(await card(tab)), withoutMessage(await card(browser)));

                // The tab removes たろう; the window, still showing him, saves a check for him.
                await clickOn(tab, '#child-remove');
                await tab.waitFor(() => document.getElementById('child-remove-confirm').open);
                await clickOn(tab, '#child-remove-yes');
                await cardShows(tab, 1);
                assert.deepEqual((await card(browser)).children, ['たろう (chosen)', 'はなこ']);
                // Not kept: the check stays open and says so; やめる goes back to the card.
                await reciteToResult(browser, 'card-cell-3-ascending');
                await stepUntil(browser, () => clickOn(browser, '#check-save'), () => document.getElementById('check-message').getAttribute('role') === 'alert'
                    && document.getElementById('check-message').textContent.startsWith('きろくを　ほぞんできませんでした'));
                await clickOn(browser, '#check-abandon');
                await showing(browser, 'card-view');
                await browser.waitFor(() => document.getElementById('card-message').textContent !== '');
                assert.deepEqual(await card(browser), {
                    ...await card(tab), message: 'その　なまえの　こは　いません',
                });
                assert.deepEqual((await card(browser)).children, ['はなこ (chosen)']);

                // Now the window saves a check for はなこ, and the tab, not yet showing it, another.
                // Each shows as a best time: a tab behind another may draw its stopwatch late
                // (Gecko keeps one window for both), and so take longer than the target.
                await recite(browser, 'card-cell-4-ascending');
                assert.doesNotMatch((await card(tab)).cells['card-cell-4-ascending'], /いちばん/);
                await recite(tab, 'card-cell-5-descending');
                for (const each of [browser, tab]) await each.evaluate(() => window.__letGo());
                for (const each of [browser, tab]) {
                    await each.waitFor(() => ['card-cell-4-ascending', 'card-cell-5-descending']
                        .every((id) => /いちばん/.test(document.getElementById(id).getAttribute('aria-label'))));
                }
                assert.deepEqual(withoutMessage(await card(tab)), withoutMessage(await card(browser)));
                const kept = await database(browser);
                assert.deepEqual(kept.stores.children.map((child) => child.name), ['はなこ']);
                assert.equal(kept.stores.removed.length, 1);
                assert.equal(JSON.parse(kept.stores.checks[0].checks).length, 2);
            } finally {
                await tab.close();
            }
        }));

        test('records changed behind the page\'s back: shown as far as they read, only to look at, and nothing changed', Bounded, () => withServer(async (server) => {
            const browser = session.browser;
            await openCard(browser, server.url);
            await addChild(browser, 'はなこ');
            await recite(browser, 'card-cell-4-ascending');
            await addChild(browser, 'たろう');
            const before = await card(browser);
            const kept = await database(browser);
            for (const [what, tamper] of Tampered) {
                const changed = await database(browser, editChecks('はなこ', tamper));
                await browser.reload();
                await onlyShows(browser, RecordsDamaged);
                const shown = await card(browser);
                assert.deepEqual(shown.children, ['たろう (chosen)'], `${what}: the child whose records read, and not the other`);
                assert.deepEqual(await offered(browser), [], `${what}: nothing offered that would change them`);
                assert.equal(await browser.evaluate(inPage(shows, 'card-welcome')), false, `${what}: never the welcome`);
                assert.equal(await browser.evaluate(inPage(shows, 'card-export')), true);
                assert.equal(await browser.evaluate(() => document.getElementById('card-export').disabled), false,
                    `${what}: what was read can be taken away`);
                assert.equal(await browser.evaluate(inPage(shows, 'card-fresh-empty')), true, `${what}: starting afresh offered`);
                assert.deepEqual(await database(browser), changed, `${what}: the records as they were found`);
                // Put right again, the card is back as it was.
                await database(browser, putChecks('はなこ', kept.stores.checks.find((record) => record.checks !== '[]').checks));
                await browser.reload();
                await cardShows(browser, 2);
                assert.equal(await browser.evaluate(() => document.getElementById('card-records').hidden), true);
                assert.deepEqual(await card(browser), before, what);
            }
            assert.deepEqual(await database(browser), kept);
        }));

        test('damaged records: what read taken out as a file, started afresh from it, kept across a reload; the damaged ones untouched', Bounded, () => withServer(async (server) => {
            const browser = session.browser;
            await openCard(browser, server.url);
            await twoChildrenWithChecks(browser);
            await choose(browser, 'たろう');
            const taro = await card(browser);
            const damaged = await database(browser, putChecks('はなこ', '[{"id":'));
            await browser.reload();
            await onlyShows(browser, RecordsDamaged);
            assert.deepEqual(await card(browser), { ...taro, children: ['たろう (chosen)'] }, 'たろう\'s card, as it was');

            await clickOn(browser, '#card-export-all');
            const file = await browser.download(() => clickOn(browser, '#card-export'));
            assert.ok(file, 'what was read downloaded');
            const dir = await mkdtemp(path.join(tmpdir(), 'kuku-card-fresh-'));
            try {
                const saved = path.join(dir, file.name);
                await writeFile(saved, file.bytes);
                await browser.chooseFile('#card-fresh-file', saved);
                await browser.waitFor(() => document.getElementById('card-records').hidden);
            } finally {
                await rm(dir, { recursive: true, force: true });
            }
            await cardShows(browser, 1);
            assert.deepEqual(await offered(browser), Changing, 'every control offered again');
            assert.equal((await card(browser)).title, taro.title);
            await addChild(browser, 'じろう');
            const after = await card(browser);

            await browser.reload();
            await cardShows(browser, 2);
            assert.deepEqual(await card(browser), after, 'the new records, after a reload');
            assert.equal(await browser.evaluate(() => document.getElementById('card-records').hidden), true);
            const name = await browser.evaluate(() => localStorage.getItem('kuku-card-records'));
            assert.match(name, /^kuku-card-[0-9a-z]+$/);
            const fresh = await database(browser, () => {}, name);
            assert.deepEqual(fresh.stores.children.map((child) => child.name).sort(), ['じろう', 'たろう']);
            assert.deepEqual(await database(browser), damaged, 'the damaged records as they were found');
        }));

        test('damaged records started afresh empty, after asking', Bounded, () => withServer(async (server) => {
            const browser = session.browser;
            await openCard(browser, server.url);
            await addChild(browser, 'はなこ');
            const damaged = await database(browser, putChecks('はなこ', 'no list'));
            await browser.reload();
            await onlyShows(browser, RecordsDamaged);
            assert.equal(await browser.evaluate(inPage(shows, 'card-unread')), true, 'nothing read, and said so');
            assert.equal(await browser.evaluate(inPage(shows, 'card-welcome')), false);
            for (const start of [false, true]) {
                await clickOn(browser, '#card-fresh-empty');
                await browser.waitFor(() => document.getElementById('card-fresh-confirm').open);
                assert.equal(await browser.evaluate(() => document.getElementById('card-fresh-question').textContent), FreshQuestion);
                await clickOn(browser, start ? '#card-fresh-yes' : '#card-fresh-no');
                await browser.waitFor(() => !document.getElementById('card-fresh-confirm').open);
                if (start) await browser.waitFor(() => document.getElementById('card-records').hidden);
                assert.equal(await browser.evaluate(() => document.getElementById('child-add').disabled), !start);
            }
            await cardShows(browser, 0);
            await addChild(browser, 'たろう');
            await browser.reload();
            await cardShows(browser, 1);
            assert.deepEqual((await card(browser)).children, ['たろう (chosen)']);
            assert.deepEqual(await database(browser), damaged, 'the damaged records as they were found');
        }));

        test('a newer kuku\'s records: not read, said, no fresh start offered, and left as they are', Bounded, () => withServer(async (server) => {
            const browser = session.browser;
            await openCard(browser, server.url);
            await addChild(browser, 'はなこ');
            // A later kuku has carried the database forward: version 3, with a store of its own.
            await browser.evaluate(() => new Promise((resolve, reject) => {
                const open = indexedDB.open('kuku-card', 3);
                open.onupgradeneeded = () => open.result.createObjectStore('later').put('kept', 'record');
                open.onsuccess = () => {
                    open.result.close();
                    resolve();
                };
                open.onerror = () => reject(open.error);
            }));
            const later = await database(browser);
            await browser.reload();
            await onlyShows(browser, RecordsNewer);
            assert.equal(await browser.evaluate(() => document.querySelectorAll('#child-list input').length), 0);
            assert.deepEqual(await offered(browser), []);
            assert.equal(await browser.evaluate(inPage(shows, 'card-fresh-empty')), false);
            assert.equal(await browser.evaluate(inPage(shows, 'card-welcome')), false);
            assert.deepEqual(await database(browser), later);
            assert.deepEqual(later.stores.children.map((child) => child.name), ['はなこ']);
            assert.deepEqual(later.stores.later, ['kept']);
        }));

        test('records deleted while the card is open: a change is not kept, said, and not shown', Bounded, () => withServer(async (server) => {
            const browser = session.browser;
            await openCard(browser, server.url);
            await addChild(browser, 'はなこ');
            await recite(browser, 'card-cell-6-ascending');
            const before = await card(browser);
            // As clearing the site's data does while the page is open: the card lets go of its
            // database, which is deleted under it.
            await deleteRecords(browser);
            await clickOn(browser, '#child-name');
            await browser.type('たろう');
            await clickOn(browser, '#child-add');
            await browser.waitFor((text) => document.getElementById('card-message')?.textContent === text, {}, RecordsNotSaved);
            assert.deepEqual(await card(browser), { ...before, message: RecordsNotSaved }, 'the card as it was kept');
            // Said where the adult looks, whatever was scrolled to: the message is in the window.
            const box = await browser.evaluate(() => {
                const r = document.getElementById('card-message').getBoundingClientRect();
                return { top: r.top, bottom: r.bottom, height: innerHeight };
            });
            assert.ok(box.top >= 0 && box.bottom <= box.height, `the message in view: ${JSON.stringify(box)}`);

            // A check not kept: shown on its cell while the store is asked, then taken away, and
            // the check back, saying so, to be saved again or left.
            await reciteToResult(browser, 'card-cell-7-descending');
            await stepUntil(browser, () => clickOn(browser, '#check-save'), (text) => {
                const said = document.getElementById('check-message');
                return !document.getElementById('check-view').hidden && said.getAttribute('role') === 'alert'
                    && said.textContent.startsWith(text);
            }, RecordsNotSaved);
            assert.equal(await browser.evaluate(() => document.querySelector('.card-cell.saving')), null);
            await clickOn(browser, '#check-abandon');
            await showing(browser, 'card-view');
            assert.deepEqual((await card(browser)).cells, before.cells, 'the cell as it was kept');
        }));

        test('a check taken back after asking: gone from the card, after a reload and with an older file imported', Bounded, () => withServer(async (server) => {
            const browser = session.browser;
            await openCard(browser, server.url);
            assert.equal(await browser.evaluate(() => document.getElementById('card-history-open').disabled), true);
            await addChild(browser, 'たろう');
            // A recitation saved by mistake, with the stamp; then one with ２×３ missed.
            await recite(browser, 'card-cell-2-ascending');
            await recite(browser, 'card-cell-2-ascending', ['2-3']);
            assert.match((await card(browser)).title, /はなまる\u3000１こ$/);
            const old = await browser.download(() => clickOn(browser, '#card-export'));
            assert.ok(old, 'the card\'s file downloaded');

            const entries = () => browser.evaluate(() => [...document.querySelectorAll('#card-history-list li')].map((li, i) => {
                const line = li.querySelector(`#card-history-entry-${i + 1}`)?.textContent;
                const remove = li.querySelector(`#card-remove-check-${i + 1}.card-remove-check`);
                return remove?.getAttribute('aria-label') === `けす\u3000${line}` ? line : `no けす named for ${line}`;
            }));
            const openHistory = async () => {
                await clickOn(browser, '#card-history-open');
                await browser.waitFor(() => document.getElementById('card-history').open);
            };
            // It opens on the cell of the newest check, the choice focused.
            await openHistory();
            await browser.waitFor(() => document.activeElement?.id === 'card-history-cell');
            assert.deepEqual(await browser.evaluate(() => [document.activeElement?.id, document.getElementById('card-history-title').textContent]),
                ['card-history-cell', '２のだん\u3000あがり\u3000の\u3000きろく']);
            const both = await entries();
            assert.equal(both.length, 2);
            assert.match(both[0], /^[０-９]+がつ[０-９]+にち\u3000[０-９]+じ([０-９]+[ふぷ]ん)?\u3000[０-９]+\.[０-９]びょう\u3000まちがい\u3000１こ$/);
            assert.match(both[1], /\u3000[３-９]\.[０-９]びょう\u3000まちがい\u3000なし\u3000はなまる$/);

            // The keys choose another cell, and come back.
            await browser.press('ArrowDown');
            await browser.waitFor(() => document.getElementById('card-history-title').textContent === '２のだん\u3000さがり\u3000の\u3000きろく');
            assert.deepEqual(await browser.evaluate(() => [document.getElementById('card-history-list').hidden,
                document.getElementById('card-history-empty').hidden, document.getElementById('card-history-empty').textContent]),
            [true, false, 'まだ\u3000きろくが\u3000ありません']);
            await browser.press('ArrowUp');
            await browser.waitFor(() => document.querySelectorAll('#card-history-list li').length === 2);
            assert.deepEqual(await entries(), both);

            // やめる keeps it, and has the focus when asked; けす takes it back.
            for (const answer of ['no', 'yes']) {
                await clickOn(browser, '#card-remove-check-2');
                await browser.waitFor(() => document.getElementById('card-remove-check-confirm').open
                    && document.activeElement?.id === 'card-remove-check-no');
                assert.deepEqual(await browser.evaluate(() => [document.activeElement?.id,
                    document.getElementById('card-remove-check-question').textContent,
                    document.getElementById('card-remove-check-line').textContent]),
                ['card-remove-check-no', 'この\u3000きろくを\u3000けしますか？', both[1]]);
                await clickOn(browser, `#card-remove-check-${answer}`);
                await browser.waitFor(() => !document.getElementById('card-remove-check-confirm').open);
                if (answer === 'no') assert.deepEqual(await entries(), both);
            }
            await browser.waitFor(() => document.querySelectorAll('#card-history-list li').length === 1);
            assert.deepEqual(await entries(), [both[0]]);
            const after = await card(browser);
            assert.equal(after.cells['card-cell-2-ascending'], '２のだん\u3000あがり\u3000まだ');
            assert.match(after.title, /はなまる\u3000０こ$/);
            assert.equal(after.message, '');
            // Escape closes the list, and the focus goes back to its button.
            await browser.press('Escape');
            await browser.waitFor(() => !document.getElementById('card-history').open
                && document.activeElement?.id === 'card-history-open');

            await browser.reload();
            await cardShows(browser, 1);
            assert.deepEqual(await card(browser), after);
            const dir = await mkdtemp(path.join(tmpdir(), 'kuku-card-taken-back-'));
            try {
                const saved = path.join(dir, 'old.json');
                await writeFile(saved, old.bytes);
                await browser.evaluate(() => { document.getElementById('card-message').textContent = '…'; });
                await browser.chooseFile('#card-import', saved);
                await browser.waitFor(() => document.getElementById('card-message').textContent.startsWith('ファイルから'));
            } finally {
                await rm(dir, { recursive: true, force: true });
            }
            assert.deepEqual(await card(browser), after, 'the older file brings nothing back');
            await openHistory();
            assert.deepEqual(await entries(), [both[0]]);
        }));
    });
}
