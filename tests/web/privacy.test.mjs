// The page reads no URL parameter and sends nothing; the one thing it keeps is whether the voice
// is on, and only once the child has used the toggle.

import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startChromiumSession, state, clickControl, labels, waitForText } from './engine_window.mjs';
import { Finished } from './facts.mjs';
import { installSpeechStandIn, storedItems } from './speech_stand_in.mjs';

let session;
before(async () => { session = await startChromiumSession(); });
after(async () => { await session?.close(); });

// A whole step drill of ３のだん with the reading line, ending in the closing message.
async function stepDrill(browser) {
    await clickControl(browser, 'row-3');
    await clickControl(browser, 'show-reading');
    for (let i = 0; i < 19; ++i) await clickControl(browser, 'step');
    assert.equal((await labels(browser)).reading, Finished);
}

test('parameters and a fragment in the address change nothing', async () => {
    const plain = await session.open();
    const start = await state(plain);
    const startHtml = await plain.evaluate(() => document.getElementById('main-window').outerHTML);
    await plain.close();
    for (const suffix of ['?x=1', '?rows=3&interval=4&reverse=1#reverse-quiz', '#quit', '?debug=1&test=1#x=1']) {
        const browser = await session.open({ url: session.url + suffix });
        assert.deepEqual(await state(browser), start, suffix);
        assert.equal(await browser.evaluate(() => document.getElementById('main-window').outerHTML), startHtml, suffix);
        assert.equal(await browser.evaluate(() => document.title), 'ソルビク４');
        await browser.close();
    }
});

test('after a drill nothing is stored and only the site\'s own files were fetched', async () => {
    const browser = await session.open();
    const { context } = browser.chromium;
    const requests = [];
    const origin = new URL(session.url).origin;
    context.on('request', (r) => requests.push({ method: r.method(), url: r.url() }));
    await browser.reload();
    await stepDrill(browser);
    await clickControl(browser, 'start-timed');
    await waitForText(browser, 'answer', '３');
    await clickControl(browser, 'quit');
    await browser.waitFor(() => !!document.getElementById('all-rows')?.getClientRects().length);

    const stored = await browser.evaluate(async () => ({
        local: localStorage.length,
        session: sessionStorage.length,
        cookie: document.cookie,
        databases: indexedDB.databases ? (await indexedDB.databases()).map((d) => d.name) : [],
    }));
    assert.deepEqual(stored, { local: 0, session: 0, cookie: '', databases: [] });
    assert.deepEqual(await context.cookies(), []);

    assert.ok(requests.length > 0, 'the reload fetched the site');
    for (const r of requests) {
        assert.equal(r.method, 'GET', `${r.method} ${r.url}`);
        assert.ok(r.url.startsWith(origin + '/'), `a request to ${r.url}`);
    }
    // Every file fetched is one of the site's files.
    for (const r of session.server.requests)
        assert.ok(['GET', 'HEAD'].includes(r.method), `the server saw ${r.method} ${r.url}`);
    const missing = [];
    for (const r of requests) {
        const response = await fetch(r.url).catch(() => null);
        if (!response?.ok) missing.push(r.url);
    }
    assert.deepEqual(missing, [], 'requests for files the site does not have');
    await browser.close();
});

test('the page hangs no handle on its controls or its drill on window', async () => {
    const browser = await session.open();
    const names = await browser.evaluate(() => {
        const blank = document.createElement('iframe');
        document.body.append(blank);
        const standard = new Set(Object.getOwnPropertyNames(blank.contentWindow));
        blank.remove();
        return Object.getOwnPropertyNames(window).filter((n) => !standard.has(n));
    });
    console.log(`the page's own globals: ${names.join(', ') || 'none'}`);
    const hooks = names.filter((n) => /kuku|drill|core|hook|test|form|button|check|label|list|timer|tick|click|state/i.test(n));
    assert.deepEqual(hooks, [], 'globals that reach into the window or the drill');
    await browser.close();
});

test('the one thing stored is the voice\'s key, and only once the toggle is used', async () => {
    const browser = await session.open({ beforeLoad: (browser) => installSpeechStandIn(browser) });
    await stepDrill(browser);
    assert.deepEqual(await storedItems(browser), {}, 'a drill with a Japanese voice at hand stores nothing');
    // The drill just ended: each press of ひとつずつ starts another.
    for (const expected of ['on', 'off']) {
        await clickControl(browser, 'voice');
        await clickControl(browser, 'step');
        await waitForText(browser, 'question', '３×１');
        assert.deepEqual(await storedItems(browser), { 'kuku-voice': expected });
    }
    const other = await browser.evaluate(async () => ({
        session: sessionStorage.length,
        cookie: document.cookie,
        databases: indexedDB.databases ? (await indexedDB.databases()).map((d) => d.name) : [],
    }));
    assert.deepEqual(other, { session: 0, cookie: '', databases: [] });
    await browser.close();
});
