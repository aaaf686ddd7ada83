// Figures of the web edition in headless Chromium on this machine (not a test: it prints, it does
// not judge):
// - from navigation to the window shown and operable, median of 20 warm loads, beside an empty
//   page's load on a server of its own as the floor, the two taken side by side in browsers at
//   rest;
// - the site's size, plain and gzip;
// - the rhythm of a timed drill on the real clock at one step a second;
// - both again with the CPU slowed down as on a cheap phone (Chromium's CPU throttling, 4× and 6×
//   by default), the empty page under the same throttling;
// - with --trace FILE, where a throttled load spends its time on the page's main thread.
//
// node bench/web/bench.mjs [--questions 100|90|81|10|9] [--loads 20] [--skip-rhythm]
//     [--throttle 1,4,6] [--rhythm-throttle 1,6] [--trace FILE [--trace-throttle 4]]
//     [--compare OTHER_SITE] [--markup-floor]
// --compare adds the loads of another build of the site (say, the one before a change), taken in
// the same rounds, so that both meet the same load of the machine.
// --markup-floor adds, in the same rounds, the first paint of the page's bare markup: the same
// elements through the same service worker, with no style sheet, no web font and no core.
// Uses the root's node_modules (npm ci there) and KUKU_WEB_SITE or build/web/site.

import { cp, mkdtemp, readdir, readFile, writeFile, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { gzipSync } from 'node:zlib';
import { parseArgs } from 'node:util';
import { siteDir, startServer, WindowWidth, WindowHeight } from '../../tests/web/support.mjs';
import { launchChromiumProcess, chromiumWindow } from '../../tests/web/engines.mjs';
import { clickControl, windowRect, toPage, waitReady } from '../../tests/web/engine_window.mjs';

const { values: options } = parseArgs({
    options: {
        questions: { type: 'string', default: '100' },
        loads: { type: 'string', default: '20' },
        'skip-rhythm': { type: 'boolean', default: false },
        throttle: { type: 'string', default: '1,4,6' },
        'rhythm-throttle': { type: 'string', default: '1,6' },
        trace: { type: 'string' },
        'trace-throttle': { type: 'string', default: '4' },
        compare: { type: 'string' },
        'markup-floor': { type: 'boolean', default: false },
    },
});
const rates = (text) => text.split(',').map(Number).filter((rate) => rate >= 1);

// Slows the page's CPU down `rate` times (1: full speed). The rate lasts as long as the DevTools
// session that set it (Chromium drops a session's emulation when it detaches), so each page keeps
// one session open; Chromium keeps the rate across the page's later navigations, and it is set
// again before each load all the same, in case a load moved the page to another renderer.
const throttleSessions = new WeakMap();
async function throttle(page, rate) {
    if (!throttleSessions.has(page)) throttleSessions.set(page, await page.context().newCDPSession(page));
    await throttleSessions.get(page).send('Emulation.setCPUThrottlingRate', { rate });
}

const median = (xs) => quantile(xs, 0.5);
function quantile(xs, q) {
    const s = [...xs].sort((a, b) => a - b);
    const i = (s.length - 1) * q;
    const lo = Math.floor(i);
    return s[lo] + (s[Math.ceil(i)] - s[lo]) * (i - lo);
}
const ms = (x) => `${x.toFixed(1)} ms`;
const kb = (bytes) => `${(bytes / 1024).toFixed(1)} KB`;

// Every file of the site with its size and its gzip size (level 9, as a static host would send it).
async function siteSize() {
    const files = [];
    async function walk(dir) {
        for (const entry of await readdir(dir, { withFileTypes: true })) {
            const full = path.join(dir, entry.name);
            if (entry.isDirectory()) await walk(full);
            else {
                const body = await readFile(full);
                files.push({ name: path.relative(siteDir, full), size: body.length, gzip: gzipSync(body, { level: 9 }).length });
            }
        }
    }
    await walk(siteDir);
    return files.sort((a, b) => b.gzip - a.gzip);
}

// Records, from navigation start, the moment a click on ３のだん has reached the core: the row rules
// then show しきは なに. Installed before the page's own scripts; it only watches.
const WatchScript = `
    window.__bench = { operableAt: null };
    new MutationObserver(() => {
        const reverse = document.getElementById('reverse-quiz');
        if (window.__bench.operableAt === null && reverse && reverse.getClientRects().length > 0)
            window.__bench.operableAt = performance.now();
    }).observe(document, { subtree: true, childList: true, attributes: true });
`;

// One warm load of `url` in `page`, with figures from navigation start. `where` is a point on
// ３のだん: when given, it is clicked every 10 ms until a click has taken effect (often enough to
// find that moment within a few milliseconds, seldom enough not to hold the page up).
async function loadOnce(page, url, where, rate) {
    if (rate > 1) await throttle(page, rate);
    await page.goto(url, { waitUntil: 'commit' });
    if (where) {
        let taken = false;
        const watch = page.waitForFunction(() => window.__bench?.operableAt !== null, null, { polling: 'raf' })
            .then(() => { taken = true; });
        while (!taken) {
            await page.mouse.click(where.x, where.y);
            await new Promise((resolve) => setTimeout(resolve, 10));
        }
        await watch;
    }
    await page.waitForLoadState('load');
    await page.waitForFunction(() => performance.getEntriesByName('first-contentful-paint').length > 0,
        null, { timeout: 5000 }).catch(() => {});
    return page.evaluate(() => {
        const nav = performance.getEntriesByType('navigation')[0];
        const fcp = performance.getEntriesByName('first-contentful-paint')[0];
        return {
            fcp: fcp ? fcp.startTime : NaN,
            ready: nav.domContentLoadedEventEnd,
            load: nav.loadEventEnd || nav.loadEventStart,
            operable: window.__bench?.operableAt ?? NaN,
            // The core is running and the window has been painted: from then a click acts. The
            // core starts inside the page's module, synchronously, and the browser fires
            // DOMContentLoaded once its modules have run: its start is the first moment a click
            // can be handled by a running core (the module's last steps, the window's fit to the
            // screen among them, hold a click up as much as the core's start does).
            open: Math.max(nav.domContentLoadedEventStart, fcp ? fcp.startTime : NaN),
        };
    });
}

// Warm loads of each arm ({ url, worker: whether the site installs a service worker, clicked }),
// taken side by side: in rounds, each arm in a browser of its own, the arms' order turned round
// every round, so that a change in the machine's load falls on all of them alike. In each browser
// the first two loads fill the caches and install the service worker, and are not counted; every
// load then replaces the page's previous load, as a reload does.
async function loadTimes(arms, loads, rate) {
    const perRound = 5;
    const results = arms.map(() => []);
    for (let round = 0; round * perRound < loads; ++round) {
        const order = arms.map((_, i) => i);
        if (round % 2 === 1) order.reverse();
        for (const i of order) {
            const { url, worker, clicked } = arms[i];
            const browser = await launchChromiumProcess();
            const adapter = await chromiumWindow(browser, { width: WindowWidth, height: WindowHeight });
            const { page } = adapter.chromium;
            // The watch only for the clicked arm: observing every change of the page costs time.
            if (clicked) await adapter.addInitScript(WatchScript);
            await page.goto(url);
            if (worker) await page.evaluate(() => navigator.serviceWorker.ready);
            await page.goto(url);
            if (worker) await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
            let where = null;
            if (clicked) {
                await waitReady(adapter);
                const r = await windowRect(adapter, 'row-3');
                where = await toPage(adapter, r.x + r.w / 2, r.y + r.h / 2);
            }
            // A browser just started, or a page just loaded, is still busy for a while; a child
            // opens kuku in a browser at rest.
            await new Promise((resolve) => setTimeout(resolve, 1000));
            for (let k = 0; k < perRound && results[i].length < loads; ++k) {
                results[i].push(await loadOnce(page, url, where, rate));
                await new Promise((resolve) => setTimeout(resolve, 300));
            }
            await browser.close();
        }
    }
    return results;
}

// A timed drill on the real clock, one step a second; every change of the labels is stamped in the
// page by a MutationObserver.
async function rhythm(url, questions, rate) {
    // Which boxes give that many questions, from the start state (ぜんぶのだん ticked).
    const choices = {
        100: ['all-rows-with-zero', 'times-zero'], 90: ['all-rows-with-zero'], 81: [], 10: ['row-3', 'times-zero'], 9: ['row-3'],
    }[questions];
    if (!choices) throw new Error(`--questions takes 100, 90, 81, 10 or 9, not ${questions}`);
    const browser = await launchChromiumProcess();
    const adapter = await chromiumWindow(browser, { width: WindowWidth, height: WindowHeight });
    const { page } = adapter.chromium;
    await page.goto(url);
    await waitReady(adapter);
    for (const id of choices) await clickControl(adapter, id);
    if (rate > 1) await throttle(page, rate);
    await page.evaluate(() => {
        window.__changes = [];
        const observer = new MutationObserver(() => window.__changes.push(performance.now()));
        for (const id of ['question', 'answer', 'reading'])
            observer.observe(document.getElementById(id), { childList: true, characterData: true, subtree: true });
    });
    process.stdout.write(`rhythm at ${rate}× CPU: ${questions} questions at 1 s, about ${2 * questions} s `);
    await clickControl(adapter, 'start-timed');
    const steps = 2 * questions + 1;
    const progress = setInterval(() => process.stdout.write('.'), 10000);
    await page.locator('#reading').filter({ hasText: 'ぜんぶ　おしまいです' }).waitFor({ timeout: (steps + 30) * 1000 });
    clearInterval(progress);
    process.stdout.write('\n');
    const changes = await page.evaluate(() => window.__changes);
    await browser.close();
    // The writes of one step come together; a step begins after a quiet moment.
    const times = [];
    for (const t of changes) if (!times.length || t - times.at(-1) > 200) times.push(t);
    if (times.length !== steps) throw new Error(`${times.length} steps seen, ${steps} expected`);
    const gaps = times.slice(1).map((t, i) => t - times[i]);
    const deviations = times.map((t, k) => t - (times[0] + k * 1000));
    const quarter = Math.floor(deviations.length / 4);
    const mean = (xs) => xs.reduce((a, b) => a + b, 0) / xs.length;
    const gapErrors = gaps.map((g) => Math.abs(g - 1000));
    // A step held up by more than 20 ms restarts the schedule from when it ran, by design: the
    // deviations after it measure that pause, not the page's timing.
    const heldUp = gaps.map((g, i) => [i + 2, g]).filter(([, g]) => g > 1020);
    return {
        heldUp,
        steps,
        medianGap: median(gaps), p95GapError: quantile(gapErrors, 0.95), shortestGap: Math.min(...gaps), longestGap: Math.max(...gaps),
        medianDeviation: median(deviations.map(Math.abs)), p95Deviation: quantile(deviations.map(Math.abs), 0.95),
        largestDeviation: Math.max(...deviations.map(Math.abs)),
        drift: mean(deviations.slice(-quarter)) - mean(deviations.slice(0, quarter)),
    };
}

// One throttled warm load traced: the renderer's main thread from navigation start to the window
// being operable (the later of DOMContentLoaded's start and the first contentful paint, as in
// loadOnce), each kind of
// work with the time it took there (its own time, its nested work apart), and what the main thread
// was not doing (waiting for a file, a frame, the GPU process).
async function traceLoad(url, rate, file, worker) {
    const browser = await launchChromiumProcess();
    const { page } = (await chromiumWindow(browser, { width: WindowWidth, height: WindowHeight })).chromium;
    await page.goto(url);
    if (worker) await page.evaluate(() => navigator.serviceWorker.ready);
    await page.goto(url);
    if (worker) await page.waitForFunction(() => navigator.serviceWorker.controller !== null);
    await new Promise((resolve) => setTimeout(resolve, 1000));
    await throttle(page, rate);
    await browser.startTracing(page, {
        path: file,
        categories: ['devtools.timeline', 'disabled-by-default-devtools.timeline', 'blink.user_timing', 'loading',
            'v8.execute', 'v8', 'toplevel', 'blink', 'navigation'],
    });
    await page.goto(url);
    await page.waitForLoadState('load');
    await page.waitForFunction(() => performance.getEntriesByName('first-contentful-paint').length > 0);
    const marks = await page.evaluate(() => ({
        // The empty page has no core: its modules' end means nothing there.
        open: document.getElementById('main-window')
            ? performance.getEntriesByType('navigation')[0].domContentLoadedEventStart : NaN,
        fcp: performance.getEntriesByName('first-contentful-paint')[0]?.startTime ?? NaN,
    }));
    const trace = JSON.parse((await browser.stopTracing()).toString('utf8'));
    await browser.close();
    const events = trace.traceEvents ?? trace;
    const navigation = events.filter((e) => e.name === 'navigationStart' && e.args?.data?.isLoadingMainFrame &&
        e.args.data.documentLoaderURL === url).at(-1);
    if (!navigation) throw new Error('the trace holds no navigation of the page');
    const main = events.find((e) => e.ph === 'M' && e.name === 'thread_name' && e.pid === navigation.pid &&
        e.args.name === 'CrRendererMain');
    const start = navigation.ts;
    const end = start + (Number.isNaN(marks.open) ? marks.fcp : Math.max(marks.open, marks.fcp)) * 1000;
    const slices = events.filter((e) => e.ph === 'X' && e.pid === navigation.pid && e.tid === main.tid &&
        e.ts + (e.dur ?? 0) > start && e.ts < end && e.dur > 0).sort((a, b) => a.ts - b.ts || b.dur - a.dur);
    // Own time: a slice's duration less that of the slices nested directly inside it.
    const own = new Map();
    const open = [];
    let busy = 0;
    const label = (e) => {
        const data = e.args?.data ?? e.args?.beginData ?? {};
        const where = data.url ? ` ${path.basename(new URL(data.url, url).pathname) || 'index.html'}` : '';
        return `${e.name}${where}`;
    };
    for (const e of slices) {
        const from = Math.max(e.ts, start), to = Math.min(e.ts + e.dur, end);
        while (open.length && open.at(-1).to <= from) open.pop();
        const parent = open.at(-1);
        if (parent) own.set(parent.key, own.get(parent.key) - (to - from));
        else busy += to - from;
        const key = label(e);
        own.set(key, (own.get(key) ?? 0) + (to - from));
        open.push({ key, to });
    }
    // Milestones on the way, from navigation start.
    const commit = slices.find((x) => x.name === 'CommitLoad')?.ts ?? start;
    const at = (name) => {
        const e = slices.find((x) => x.name === name && x.ts >= commit);
        return e ? `${ms((e.ts - start) / 1000)}–${ms((e.ts + e.dur - start) / 1000)}` : '–';
    };
    console.log(`\ntrace of a warm load of ${url} at ${rate}× CPU (${file}): ` +
        (Number.isNaN(marks.open) ? `first contentful paint ${ms(marks.fcp)}` :
            `operable at ${ms(Math.max(marks.open, marks.fcp))} (modules run, DOMContentLoaded ${ms(marks.open)}, first contentful paint ${ms(marks.fcp)})`));
    console.log(`  commit ${at('CommitLoad')}, HTML parsed ${at('ParseHTML')}, modules run ${at('v8.evaluateModule')}, ` +
        `first layout ${at('Layout')}, first paint ${at('Paint')}`);
    console.log(`  renderer main thread busy ${ms(busy / 1000)}, idle or waiting ${ms((end - start - busy) / 1000)}; its own time by kind of work:`);
    for (const [key, t] of [...own].sort((a, b) => b[1] - a[1]).slice(0, 16))
        console.log(`    ${ms(t / 1000).padStart(10)}  ${key}`);
}

// A copy of the site whose page keeps its elements and its service worker and drops the rest: the
// style sheet, the font preloads, the policy (whose hashes no longer match) and the page's script,
// all but the worker's registration.
async function bareMarkupSite() {
    const dir = await mkdtemp(path.join(tmpdir(), 'kuku-markup-'));
    await cp(siteDir, dir, { recursive: true });
    const page = (await readFile(path.join(dir, 'index.html'), 'utf8'))
        .replace(/<style>[^]*?<\/style>/, '')
        .replace(/<script type="module">[^]*?<\/script>/, '<script type="module">navigator.serviceWorker.register(\'sw.js\');</script>')
        .replace(/<meta http-equiv="Content-Security-Policy"[^>]*>/, '')
        .replace(/<link rel="(preload|modulepreload)"[^>]*>/g, '');
    await writeFile(path.join(dir, 'index.html'), page);
    return dir;
}

const loads = Number(options.loads);
const server = await startServer();
const floorDir = await mkdtemp(path.join(tmpdir(), 'kuku-floor-'));
await writeFile(path.join(floorDir, 'index.html'), '<!doctype html><meta charset="utf-8"><title>floor</title><p>x</p>');
const floor = await startServer(floorDir);
const other = options.compare ? await startServer(path.resolve(options.compare)) : null;
const markupDir = options['markup-floor'] ? await bareMarkupSite() : null;
const markup = markupDir ? await startServer(markupDir) : null;
try {
    console.log(`site: ${siteDir}`);
    console.log(`load average: ${(await readFile('/proc/loadavg', 'utf8')).split(' ').slice(0, 3).join(' ')} on ${(await import('node:os')).cpus().length} cores`);
    console.log(`Chromium ${(await (async () => { const b = await launchChromiumProcess(); const v = b.version(); await b.close(); return v; })())}, headless, ${loads} warm loads each`);

    if (options.trace) {
        const rate = Number(options['trace-throttle']);
        await traceLoad(floor.url, rate, options.trace.replace(/(\.json)?$/, '-empty$1'), false);
        await traceLoad(server.url, rate, options.trace, true);
        process.exit(0);
    }

    const files = await siteSize();
    const total = files.reduce((a, f) => a + f.size, 0);
    const gzip = files.reduce((a, f) => a + f.gzip, 0);
    console.log(`\nsite size: ${kb(total)} in ${files.length} files, ${kb(gzip)} gzip (target under 250 KB gzip)`);
    for (const f of files) console.log(`  ${f.name.padEnd(40)} ${kb(f.size).padStart(10)} ${kb(f.gzip).padStart(10)} gzip`);

    const summary = [];
    for (const rate of rates(options.throttle)) {
        const arms = [{ url: floor.url }, { url: server.url, worker: true }, { url: server.url, worker: true, clicked: true }];
        if (markup) arms.push({ url: markup.url, worker: true });
        if (other) arms.push({ url: other.url, worker: true }, { url: other.url, worker: true, clicked: true });
        const [empty, quiet, kuku, ...rest] = await loadTimes(arms, loads, rate);
        const bare = markup ? rest.shift() : null;
        const [otherQuiet, otherClicked] = rest;
        console.log(`\nat ${rate}× CPU, from navigation start, median of warm loads:`);
        const line = (name, rs) => console.log(`  ${name.padEnd(22)} DOMContentLoaded ${ms(median(rs.map((r) => r.ready)))}, ` +
            `first paint ${ms(median(rs.map((r) => r.fcp)))}, load ${ms(median(rs.map((r) => r.load)))}`);
        line('empty page (floor):', empty);
        line('kuku, left alone:', quiet);
        line('kuku, clicked:', kuku);
        const floorPaint = median(empty.map((r) => r.fcp));
        const open = median(quiet.map((r) => r.open));
        const clicked = median(kuku.map((r) => r.operable));
        console.log(`  kuku operable, left alone (DOMContentLoaded, the core running, and first paint): median ${ms(open)}, ` +
            `slowest ${ms(Math.max(...quiet.map((r) => r.open)))}, ${(open / floorPaint).toFixed(2)} × the empty page's first paint`);
        console.log(`  kuku operable (a click on ３のだん every 10 ms took effect): median ${ms(clicked)}, ` +
            `slowest ${ms(Math.max(...kuku.map((r) => r.operable)))}, ${(clicked / floorPaint).toFixed(2)} × the empty page's first paint`);
        summary.push({ rate, floorPaint, open, clicked });
        if (bare) {
            const barePaint = median(bare.map((r) => r.fcp));
            console.log(`  the bare markup (no style, web font or core), in the same rounds: first paint ${ms(barePaint)} ` +
                `(${(barePaint / floorPaint).toFixed(2)} ×)`);
        }
        if (other) {
            const otherOpen = median(otherQuiet.map((r) => r.open));
            const otherOperable = median(otherClicked.map((r) => r.operable));
            console.log(`  ${options.compare}, in the same rounds: operable left alone ${ms(otherOpen)} ` +
                `(${(otherOpen / floorPaint).toFixed(2)} ×), clicked ${ms(otherOperable)} (${(otherOperable / floorPaint).toFixed(2)} ×)`);
        }
    }
    console.log('\nCPU   empty page first paint   kuku operable (left alone)   ratio   kuku operable (clicked)   ratio');
    for (const { rate, floorPaint, open, clicked } of summary)
        console.log(`${`${rate}×`.padEnd(5)} ${ms(floorPaint).padStart(24)} ${ms(open).padStart(28)} ${(open / floorPaint).toFixed(2).padStart(7)} ` +
            `${ms(clicked).padStart(25)} ${(clicked / floorPaint).toFixed(2).padStart(7)}`);

    if (!options['skip-rhythm']) {
        for (const rate of rates(options['rhythm-throttle'])) {
            const r = await rhythm(server.url, Number(options.questions), rate);
            console.log(`\nrhythm of ${r.steps} steps at ${rate}× CPU (target within 5 ms at 1×, 10 ms at 6×):`);
            console.log(`  gap between steps: median ${ms(r.medianGap)}, shortest ${ms(r.shortestGap)}, longest ${ms(r.longestGap)}, 95th percentile of |gap − 1000 ms| ${ms(r.p95GapError)}`);
            console.log(`  deviation from the ideal schedule: median ${ms(r.medianDeviation)}, 95th percentile ${ms(r.p95Deviation)}, largest ${ms(r.largestDeviation)}`);
            console.log(`  drift (last quarter's mean deviation minus the first quarter's): ${ms(r.drift)}`);
            console.log(`  steps held up by the machine (gap over 1020 ms): ${r.heldUp.length ? r.heldUp.map(([k, g]) => `step ${k} after ${ms(g)}`).join(', ') : 'none'}`);
        }
    }
} finally {
    await server.close();
    await floor.close();
    await other?.close();
    await markup?.close();
    await rm(floorDir, { recursive: true });
    if (markupDir) await rm(markupDir, { recursive: true });
}
