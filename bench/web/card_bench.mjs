// The 九九カード's figures on the page, in headless Chromium on this machine (not a test: it
// prints, it does not judge), with a class of 40 children and 300 checks each put in through
// card-import as a teacher would:
// 1. the card opened warm: the page loaded again (the card's code then comes from the caches, its
//    compiled code too), a click on 「カード」, until the card is drawn with every child; and the
//    same click in a page whose card has been open before;
// 2. saving a check: a click on check-save until the card shows it (as being kept), and until it
//    shows it kept;
// 3. the stopwatch of a 3-second recitation: at every animation frame, the time check-time shows
//    against performance.now() since the click on check-start;
// 4. each saved record's duration against the page's clock read at the two clicks;
// 5. importing through card-import, on a card with no records: the longest the page's main
//    thread was held (the largest gap between its turns, sampled every few milliseconds) and the
//    time to the card's answer, for the largest class a device keeps (--large-children ×
//    --large-checks, version 1) and for each 8 MiB hostile file (keys, empty objects, numbers).
// Beside 1 and 2, the records' own part: each IndexedDB transaction of the card's database from
// its start to its complete event (the load's, which reads the book, and each save's).
//
// node bench/web/card_bench.mjs [--opens 12] [--saves 12] [--recitations 5] [--children 40] [--checks 300]
//                               [--large-children 40] [--large-checks 1500] [--chromium-args ARGS]
// Uses the root's node_modules (npm ci there) and KUKU_WEB_SITE or build/web/site.

import { mkdtemp, readFile, rm, writeFile } from 'node:fs/promises';
import { randomBytes } from 'node:crypto';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { parseArgs } from 'node:util';
import { hostileCardFiles, startServer, windowOpen } from '../../tests/web/support.mjs';
import { launchChromiumProcess, chromiumWindow } from '../../tests/web/engines.mjs';

const { values: options } = parseArgs({
    options: {
        opens: { type: 'string', default: '12' },
        saves: { type: 'string', default: '12' },
        recitations: { type: 'string', default: '5' },
        children: { type: 'string', default: '40' },
        checks: { type: 'string', default: '300' },
        'large-children': { type: 'string', default: '40' },
        'large-checks': { type: 'string', default: '1500' },
        // Chromium's switches beyond the tests' own, e.g. --disable-features=DeferRendererTasksAfterInput
        // to see what of a save is the page's and the store's, apart from the engine's scheduling.
        'chromium-args': { type: 'string', default: '' },
    },
});

const median = (xs) => {
    const s = [...xs].sort((a, b) => a - b);
    return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};
const ms = (x) => `${x.toFixed(1)} ms`;
const spread = (xs) => `median ${ms(median(xs))}, fastest ${ms(Math.min(...xs))}, slowest ${ms(Math.max(...xs))}`;

// A class's card file: every child with checks of rows 1 to 9 in each order, a few with a miss,
// each slower than any check this benchmark records, so that a saved check always changes its cell.
function classFile(children, checksEach) {
    const Orders = ['ascending', 'descending', 'shuffled'];
    const start = Date.UTC(2026, 3, 6);
    const shuffle = (xs) => {
        for (let i = xs.length - 1; i > 0; --i) {
            const j = Math.floor(Math.random() * (i + 1));
            [xs[i], xs[j]] = [xs[j], xs[i]];
        }
        return xs;
    };
    return JSON.stringify({
        format: 'kuku-card', version: 1,
        children: Array.from({ length: children }, (_, c) => ({
            name: `せいと${c + 1}`,
            checks: Array.from({ length: checksEach }, (_, k) => {
                const row = 1 + (k % 9);
                const order = Orders[Math.floor(k / 9) % 3];
                const times = [1, 2, 3, 4, 5, 6, 7, 8, 9];
                const asked = (order === 'ascending' ? times : order === 'descending' ? times.reverse() : shuffle(times))
                    .map((t) => `${row}x${t}`);
                const recordedAt = start + k * 3600000 + c * 1000;
                return {
                    id: randomBytes(16).toString('hex'),
                    mode: order === 'shuffled' ? 'alone' : 'listener',
                    row, order, recordedAt,
                    date: new Date(recordedAt).toISOString().slice(0, 10),
                    durationMs: 5000 + Math.floor(Math.random() * 9000),
                    targetTenths: order === 'ascending' ? 100 : order === 'descending' ? 120 : 150,
                    asked: asked.join(' '),
                    missed: k % 7 === 0 ? asked[k % 9] : '',
                };
            }),
        })),
    });
}

// In the page: once per animation frame, whether the card shows `children` children with their
// cells drawn; the frame's time when it first does. The click's own time starts the clock.
const DrawnScript = `(children) => new Promise((resolve) => {
    let clickedAt = null;
    addEventListener('click', (event) => {
        if (event.target.closest?.('#card')) clickedAt = performance.now();
    }, { capture: true, once: true });
    const drawn = () => {
        const view = document.getElementById('card-view');
        return view && !view.hidden && view.getClientRects().length > 0
            && document.querySelectorAll('#child-list input').length === children
            && document.getElementById('card-cell-all-ascending')?.hasAttribute('aria-label');
    };
    const frame = () => {
        if (clickedAt !== null && drawn()) resolve(performance.now() - clickedAt);
        else requestAnimationFrame(frame);
    };
    requestAnimationFrame(frame);
})`;

// Before the page's own scripts: every transaction on the card's database timed from its start,
// a write's to its complete event, a read's to its last result (its complete event waits for what
// the page does with the results), in window.__transactions.
const TransactionTimes = `
    window.__transactions = [];
    const transaction = IDBDatabase.prototype.transaction;
    IDBDatabase.prototype.transaction = function (...args) {
        const started = performance.now();
        const made = transaction.apply(this, args);
        if (this.name === 'kuku-card') {
            let lastResult = started;
            // A transaction hands out one object a store, so its reads are timed on that object.
            for (const name of made.objectStoreNames) {
                const store = made.objectStore(name);
                for (const method of ['get', 'getAll']) {
                    const read = store[method];
                    store[method] = (...query) => {
                        const request = read.apply(store, query);
                        request.addEventListener('success', () => { lastResult = performance.now(); });
                        return request;
                    };
                }
            }
            made.addEventListener('complete', () => window.__transactions.push({
                mode: made.mode, ms: (made.mode === 'readonly' ? lastResult : performance.now()) - started,
            }));
        }
        return made;
    };
`;
const transactions = async (page, mode) => (await page.evaluate(() => window.__transactions.splice(0)))
    .filter((t) => t.mode === mode).map((t) => t.ms);

const ready = (page) => page.waitForFunction(windowOpen).then(
    () => page.waitForFunction(() => !!document.getElementById('card')?.getClientRects().length));

// Clicks `selector` once it is shown and waits for what `until` (a function run in the page)
// returns, as the time from the click.
async function timedClick(page, selector, until, ...args) {
    const timing = page.evaluate(`(${until})(...${JSON.stringify(args)})`);
    await page.click(selector);
    return timing;
}

const server = await startServer();
const scratch = await mkdtemp(path.join(tmpdir(), 'kuku-card-bench-'));
const chromium = await launchChromiumProcess(options['chromium-args'].split(' ').filter(Boolean));
try {
    const children = Number(options.children);
    const checks = Number(options.checks);
    const file = path.join(scratch, 'class.json');
    await writeFile(file, classFile(children, checks));
    console.log(`load average: ${(await readFile('/proc/loadavg', 'utf8')).split(' ').slice(0, 3).join(' ')}; `
        + `Chromium ${chromium.version()}, headless${options['chromium-args'] ? ` (${options['chromium-args']})` : ''}; a class of ${children} children × ${checks} checks `
        + `(${((await readFile(file)).length / 1024 / 1024).toFixed(1)} MB of card file)`);

    const browser = await chromiumWindow(chromium, { width: 1280, height: 800 });
    const { page } = browser.chromium;
    await browser.addInitScript(TransactionTimes);
    await page.goto(server.url);
    await ready(page);
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.click('#card');
    await page.waitForSelector('#card-view:not([hidden])');
    const importing = Date.now();
    await page.setInputFiles('#card-import', file);
    await page.waitForFunction((n) => document.querySelectorAll('#child-list input').length === n, children, { timeout: 120000 });
    console.log(`\nthe class imported through card-import in ${ms(Date.now() - importing)} (once, not a figure to watch)`);

    // 1. Opening.
    const opens = Number(options.opens);
    const warm = [];
    const again = [];
    const loads = [];
    for (let i = 0; i < opens + 2; ++i) {
        await page.goto(server.url);
        await ready(page);
        await page.waitForTimeout(300);
        const time = await timedClick(page, '#card', DrawnScript, children);
        if (i >= 2) {
            warm.push(time);
            loads.push(...await transactions(page, 'readonly'));
        }
        await page.click('#card-back');
        await page.waitForFunction(() => !!document.getElementById('step')?.getClientRects().length);
        again.push(await timedClick(page, '#card', DrawnScript, children));
    }
    console.log(`\nthe card opened, from the click on カード to the card drawn with ${children} children (target 100 ms):`);
    console.log(`  warm, the page loaded again (${warm.length} after 2): ${spread(warm)}`);
    console.log(`  the card opened before in the same page (${again.length}): ${spread(again)}`);
    console.log(`  of which the records' load (one IndexedDB transaction, ${loads.length}): ${spread(loads)}`);

    // 2. Saving: a recitation of one cell after another (each the first check with nothing missed
    // this fast, so each changes its cell), timed from the click on check-save.
    const cellLabel = (id) => page.getAttribute(`#${id}`, 'aria-label');
    // The check takes a tap only once the step before has been on the screen for half a second,
    // and keeps no recitation of a row under 2.7 s (card/check_screen.h): each step waits for
    // that, as a person's would.
    const StepShownMs = 600;
    const RecitedMs = 2900;
    const openCheck = async (id) => {
        await page.click(`#${id}`);
        await page.waitForSelector('#check-view:not([hidden]) #check-start:not([hidden])');
        await page.waitForTimeout(StepShownMs);
    };
    const saves = [];
    const kept = [];
    await transactions(page, 'readwrite');
    const cells = [1, 2, 3, 4, 5, 6, 7, 8, 9].flatMap((row) => [`card-cell-${row}-ascending`, `card-cell-${row}-descending`]);
    for (const id of cells.slice(0, Number(options.saves))) {
        const before = await cellLabel(id);
        await openCheck(id);
        await page.click('#check-start');
        await page.waitForTimeout(RecitedMs);
        await page.click('#check-stop');
        await page.waitForSelector('#check-save:not([hidden])');
        await page.waitForTimeout(StepShownMs);
        // Timed from the click's arrival in the page, as the opening is, not from the driver's
        // request for it, which adds the driver's own round trip.
        // The first frame in which the card shows the check on its cell (while the store keeps
        // it, marked as being kept), and the first in which the cell shows it kept.
        const { shown, stored } = await timedClick(page, '#check-save', `(id, before) => new Promise((resolve) => {
            let clickedAt = null;
            let shown = null;
            addEventListener('click', (event) => {
                if (event.target.closest?.('#check-save')) clickedAt = performance.now();
            }, { capture: true, once: true });
            const frame = () => {
                const cell = document.getElementById(id);
                if (clickedAt !== null && !document.getElementById('card-view').hidden
                    && cell.getAttribute('aria-label') !== before) {
                    shown ??= performance.now() - clickedAt;
                    if (!cell.classList.contains('saving')) {
                        resolve({ shown, stored: performance.now() - clickedAt });
                        return;
                    }
                }
                requestAnimationFrame(frame);
            };
            requestAnimationFrame(frame);
        })`, id, before);
        saves.push(shown);
        kept.push(stored);
    }
    console.log(`\nsaving a check, from the click on check-save to the card showing it (target under 20 ms):`);
    console.log(`  ${saves.length} saves: ${spread(saves)}`);
    console.log(`  to the frame showing it kept (the store's answer in): ${spread(kept)}`);
    console.log(`  of which the records' write (one IndexedDB transaction, durability strict): ${spread(await transactions(page, 'readwrite'))}`);

    // 3 and 4. The stopwatch and the record. The page's clock is read when each click reaches the
    // window, just before the check's own handler reads it.
    await page.evaluate(() => {
        window.__taps = [];
        addEventListener('click', (event) => {
            if (event.target.closest?.('#check-start, #check-stop')) window.__taps.push(performance.now());
        }, { capture: true });
    });
    const lags = [];
    const aheads = [];
    const recordErrors = [];
    let frames = 0;
    let longestFrame = 0;
    for (let i = 0; i < Number(options.recitations); ++i) {
        await openCheck('card-cell-9-descending');
        await page.evaluate(() => { window.__taps = []; });
        await page.click('#check-start');
        // At every frame once the check's own drawing has run (it asked for its frames first),
        // the time shown and the clock.
        const samples = await page.evaluate(() => new Promise((resolve) => {
            const started = window.__taps[0];
            const samples = [];
            const frame = () => {
                const now = performance.now();
                samples.push([now - started, document.getElementById('check-time').textContent]);
                if (now - started < 3000) requestAnimationFrame(frame);
                else resolve(samples);
            };
            requestAnimationFrame(frame);
        }));
        await page.click('#check-stop');
        await page.waitForSelector('#check-save:not([hidden])');
        await page.waitForTimeout(StepShownMs);
        await page.click('#check-save');
        const [start, stop] = await page.evaluate(() => window.__taps);
        // The newest record of the chosen child, read from the database.
        const duration = await page.waitForFunction((count) => new Promise((resolve) => {
            const open = indexedDB.open('kuku-card');
            open.onsuccess = () => {
                // Children by id, their checks apart.
                const transaction = open.result.transaction(['children', 'checks']);
                transaction.objectStore('children').getAll().onsuccess = (event) => {
                    const { id } = event.target.result.find((child) => child.name === 'せいと1');
                    transaction.objectStore('checks').get(id).onsuccess = (got) => {
                        open.result.close();
                        const records = JSON.parse(new TextDecoder().decode(got.target.result.checks));
                        resolve(records.length >= count ? records.at(-1).durationMs : null);
                    };
                };
            };
        }), checks + saves.length + i + 1).then((handle) => handle.jsonValue());
        recordErrors.push(Math.abs(duration - (stop - start)));
        frames += samples.length;
        for (let k = 1; k < samples.length; ++k) longestFrame = Math.max(longestFrame, samples[k][0] - samples[k - 1][0]);
        for (const [elapsed, text] of samples) {
            const digits = text.replace(/[０-９]/g, (d) => String(d.charCodeAt(0) - 0xff10));
            const match = /(\d+)\.(\d)/.exec(digits);
            if (!match) throw new Error(`check-time shows ${JSON.stringify(text)}`);
            const tenths = Number(match[1]) * 10 + Number(match[2]);
            // Shown in time when it is the tenths of some moment of the last 17 ms.
            lags.push(Math.max(0, elapsed - (tenths + 1) * 100));
            aheads.push(Math.max(0, tenths * 100 - elapsed));
        }
    }
    console.log(`\nthe stopwatch over ${options.recitations} recitations of 3 s, ${frames} frames (longest frame ${ms(longestFrame)}):`);
    console.log(`  shown behind the clock, beyond its tenth: largest ${ms(Math.max(...lags))}, `
        + `frames behind by more than 17 ms: ${lags.filter((lag) => lag > 17).length} (target within 17 ms)`);
    console.log(`  shown ahead of the clock: largest ${ms(Math.max(...aheads))}`);
    console.log(`  recorded duration against the clock at the two clicks: largest difference ${ms(Math.max(...recordErrors))} `
        + `of ${recordErrors.length} (target within 2 ms)`);

    // 5. Imports, each into a card of a fresh origin (so with no records): the page's main thread
    // sampled by a timer that asks for its next turn at once, from the choice of the file to the
    // card's answer (the class drawn, or the refusal said).
    const importServer = await startServer();
    try {
        const largeChildren = Number(options['large-children']);
        const large = path.join(scratch, 'large.json');
        await writeFile(large, classFile(largeChildren, Number(options['large-checks'])));
        const files = [[`${largeChildren} × ${options['large-checks']} checks`, large]];
        for (const [shape, text] of hostileCardFiles()) {
            const file = path.join(scratch, `${shape.replace(/ /g, '-')}.json`);
            await writeFile(file, text);
            files.push([`8 MiB of ${shape}`, file]);
        }
        console.log('\nimporting a file through card-import, the longest the main thread was held (target 100 ms):');
        for (const [what, file] of files) {
            const tab = await chromiumWindow(chromium, { width: 1280, height: 800 });
            const { page: importPage } = tab.chromium;
            await importPage.goto(importServer.url);
            await ready(importPage);
            await importPage.click('#card');
            await importPage.waitForSelector('#card-view:not([hidden])');
            await importPage.evaluate(() => {
                const beat = { last: performance.now(), longest: 0, running: true };
                window.__beat = beat;
                const turn = () => {
                    const now = performance.now();
                    beat.longest = Math.max(beat.longest, now - beat.last);
                    beat.last = now;
                    if (beat.running) setTimeout(turn, 0);
                };
                setTimeout(turn, 0);
            });
            const started = Date.now();
            await importPage.setInputFiles('#card-import', file);
            await importPage.waitForFunction(() => document.getElementById('card-message').textContent !== ''
                || document.querySelectorAll('#child-list input').length > 0, undefined, { timeout: 120000 });
            const took = Date.now() - started;
            const { longest, said } = await importPage.evaluate(() => {
                window.__beat.running = false;
                return { longest: window.__beat.longest, said: document.getElementById('card-message').textContent };
            });
            const size = (await readFile(file)).length / 1024 / 1024;
            console.log(`  ${what} (${size.toFixed(1)} MB): held ${ms(longest)}, answered in ${ms(took)}`
                + `${said ? `, said 「${said}」` : ''}`);
            await tab.close();
        }
    } finally {
        await importServer.close();
    }
} finally {
    await chromium.close();
    await server.close();
    await rm(scratch, { recursive: true, force: true });
}
