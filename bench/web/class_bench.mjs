// The class's figures on the page, in headless Chromium on this machine (not a test: it prints,
// it does not judge), with a class of 40 children and 300 checks each, written as their 40
// devices export them (tests/web/class_files.mjs):
// 1. collecting the class: the 40 files chosen at once in class-import, on a card with no
//    records, from the choice until the report shows; and the longest the page's main thread was
//    held meanwhile (the largest gap between its turns, sampled every few milliseconds);
// 2. the class view opened warm: a click on card-class until the table is drawn with every row,
//    then class-back, again and again in the same page; and after the page is loaded again (the
//    card's code from the caches), the first open;
// 3. sorting: a click on class-sort-stamps or class-sort-number until the rows are redrawn.
// The drill page's own load is bench/web/bench.mjs's (the class's code is in the card's chunk,
// which the drill never fetches).
//
// node bench/web/class_bench.mjs [--opens 20] [--children 40] [--checks 300] [--collects 3]
// Uses the root's node_modules (npm ci there) and KUKU_WEB_SITE or build/web/site.

import { mkdtemp, readFile, rm, stat, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { parseArgs } from 'node:util';
import { startServer, windowOpen } from '../../tests/web/support.mjs';
import { launchChromiumProcess, chromiumWindow } from '../../tests/web/engines.mjs';
import { classOf, childFile, fileName } from '../../tests/web/class_files.mjs';

const { values: options } = parseArgs({
    options: {
        opens: { type: 'string', default: '20' },
        children: { type: 'string', default: '40' },
        checks: { type: 'string', default: '300' },
        collects: { type: 'string', default: '3' },
    },
});

const median = (xs) => {
    const s = [...xs].sort((a, b) => a - b);
    return s.length % 2 ? s[(s.length - 1) / 2] : (s[s.length / 2 - 1] + s[s.length / 2]) / 2;
};
const ms = (x) => `${x.toFixed(1)} ms`;
const spread = (xs) => `median ${ms(median(xs))}, fastest ${ms(Math.min(...xs))}, slowest ${ms(Math.max(...xs))}`;

const ready = (page) => page.waitForFunction(windowOpen).then(
    () => page.waitForFunction(() => !!document.getElementById('card')?.getClientRects().length));

// In the page: from the click on `selector` until, at an animation frame, what `kind` names is
// drawn (the class table with `rows` rows, the card, the rows sorted by `sort`); the click's own
// time starts the clock.
function timedInPage([selector, kind, rows, sort]) {
    return new Promise((resolve) => {
        let clickedAt = null;
        addEventListener('click', (event) => {
            if (event.target.closest?.(selector)) clickedAt = performance.now();
        }, { capture: true, once: true });
        const shown = (id) => {
            const view = document.getElementById(id);
            return !!view && !view.hidden && view.getClientRects().length > 0;
        };
        const drawn = () => {
            const count = document.querySelectorAll('#class-table tbody tr').length;
            if (kind === 'card') return shown('card-view');
            if (kind === 'sorted') return document.getElementById(`class-sort-${sort}`)?.getAttribute('aria-pressed') === 'true' && count === rows;
            return shown('class-view') && count === rows;
        };
        const frame = () => {
            if (clickedAt !== null && drawn()) resolve(performance.now() - clickedAt);
            else requestAnimationFrame(frame);
        };
        requestAnimationFrame(frame);
    });
}

async function timedClick(page, selector, kind, rows, sort = '') {
    const timing = page.evaluate(timedInPage, [selector, kind, rows, sort]);
    await page.click(selector);
    return timing;
}

// The page's main thread sampled every 4 ms until stopped: the longest gap between two turns.
const HeldScript = `(() => {
    window.__held = { longest: 0, last: performance.now(), on: true };
    const turn = () => {
        const now = performance.now();
        window.__held.longest = Math.max(window.__held.longest, now - window.__held.last);
        window.__held.last = now;
        if (window.__held.on) setTimeout(turn, 4);
    };
    setTimeout(turn, 4);
})()`;

const server = await startServer();
const scratch = await mkdtemp(path.join(tmpdir(), 'kuku-class-bench-'));
const chromium = await launchChromiumProcess();
try {
    const count = Number(options.children);
    const children = classOf(count, { checksEach: Number(options.checks) });
    const paths = [];
    let bytes = 0;
    for (const child of children) {
        const file = path.join(scratch, fileName(child));
        await writeFile(file, childFile(child));
        paths.push(file);
        bytes += (await stat(file)).size;
    }
    console.log(`load average: ${(await readFile('/proc/loadavg', 'utf8')).split(' ').slice(0, 3).join(' ')}; `
        + `Chromium ${chromium.version()}, headless; a class of ${count} children × ${options.checks} checks in ${count} files `
        + `(${(bytes / 1024 / 1024).toFixed(2)} MB)`);

    // 1. Collecting, each time in a fresh context (no records), the last one kept for the rest.
    const collects = [];
    const held = [];
    let browser = null;
    for (let i = 0; i < Number(options.collects); ++i) {
        await browser?.close();
        browser = await chromiumWindow(chromium, { width: 1280, height: 800 });
        const { page } = browser.chromium;
        await page.goto(server.url);
        await ready(page);
        await page.click('#card');
        await page.waitForSelector('#card-class:not([disabled])');
        await page.click('#card-class');
        await page.waitForSelector('#class-view:not([hidden])');
        await page.evaluate(HeldScript);
        const started = await page.evaluate(() => performance.now());
        await page.setInputFiles('#class-import', paths);
        await page.waitForFunction((n) => document.getElementById('class-report')?.open
            && document.querySelectorAll('#class-report-lines li').length === n, count, { timeout: 120000, polling: 'raf' });
        collects.push(await page.evaluate((started) => performance.now() - started, started));
        held.push(await page.evaluate(() => {
            window.__held.on = false;
            return window.__held.longest;
        }));
        await page.click('#class-report-close');
    }
    console.log(`\ncollecting ${count} files of ${(bytes / 1024 / 1024).toFixed(2)} MB through class-import, from the choice to the report (target 1 s):`);
    console.log(`  ${spread(collects)} (${collects.length} collections, each into an empty card)`);
    console.log(`  the main thread held at most: ${spread(held)}`);

    // 2. The class view opened, warm.
    const { page } = browser.chromium;
    const opens = [];
    await page.click('#class-back');
    await page.waitForSelector('#card-view:not([hidden])');
    for (let i = 0; i < Number(options.opens) + 2; ++i) {
        const time = await timedClick(page, '#card-class', 'class', count);
        if (i >= 2) opens.push(time);
        await timedClick(page, '#class-back', 'card', count);
    }
    const reloaded = [];
    for (let i = 0; i < 5; ++i) {
        await page.goto(server.url);
        await ready(page);
        await page.click('#card');
        await page.waitForSelector('#card-class:not([disabled])');
        await page.waitForTimeout(300);
        reloaded.push(await timedClick(page, '#card-class', 'class', count));
    }
    console.log(`\nthe class view opened, from the click on card-class to the table drawn with ${count} rows (target 100 ms):`);
    console.log(`  warm, in the same page (${opens.length} after 2): ${spread(opens)}`);
    console.log(`  the first open after the page was loaded again (${reloaded.length}): ${spread(reloaded)}`);

    // 3. Sorting.
    const sorts = [];
    for (let i = 0; i < 10; ++i) {
        for (const sort of ['stamps', 'number']) {
            sorts.push(await timedClick(page, `#class-sort-${sort}`, 'sorted', count, sort));
        }
    }
    console.log(`\nsorting, from the click to the rows redrawn: ${spread(sorts)} (${sorts.length})`);
    const sizes = await page.evaluate(() => performance.getEntriesByType('resource')
        .filter((entry) => /card_page|kuku_card|card\.css/.test(entry.name))
        .map((entry) => `${new URL(entry.name).pathname.slice(1)} ${(entry.decodedBodySize / 1024).toFixed(0)} KiB`));
    console.log(`\nthe card's chunk, as fetched with the card (never with the drill): ${sizes.join(', ')}`);
    await browser.close();
} finally {
    await chromium.close();
    await server.close();
    await rm(scratch, { recursive: true, force: true });
}
