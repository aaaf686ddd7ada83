// Screenshots of the web edition, each in the middle of a step drill of ７のだん with the reading
// line (７×８ answered).
//
// node tools/web_shots.mjs [OUT_DIR]
//     for the README, from headless Chromium: the stage on three landscape screens and the window
//     on a phone in portrait, in a phone's browser (default OUT_DIR docs/)
// node tools/web_shots.mjs --phones OUT_DIR
//     the window on four phones in portrait in every engine (KUKU_ENGINES picks them): Chromium's
//     mobile emulation at 3 device pixels a CSS pixel, Gecko's and WebKit's narrow windows;
//     phone-ENGINE-WIDTHxHEIGHT.png
//
// node tools/web_shots.mjs --card OUT_DIR
//     the 九九カード and a check of it in every engine (KUKU_ENGINES picks them), at 1600 × 1000:
//     card-ENGINE.png (a child with stamps and にがて facts) and check-ENGINE.png (７のだん
//     さがり with a listener, the stopwatch stopped and one fact ticked); the Chromium ones are
//     docs/card-page.png and docs/check-page.png
//
// node tools/web_shots.mjs --check OUT_DIR
//     a check at each size from a small phone to a projector, upright and on its side, in every
//     engine (KUKU_ENGINES picks them): ７のだん さがり with a listener ready, running and its
//     result, and ７のだん バラ alone running with the pad; check-ENGINE-WIDTHxHEIGHT-STEP.png.
//     Prints each shown control that is not whole inside the window.
//
// node tools/web_shots.mjs --damaged OUT_DIR
//     the 九九カード over damaged records in every engine (KUKU_ENGINES picks them), at 1024 × 768:
//     card-damaged-ENGINE.png, two children of whom one's checks no longer read, shown only to
//     look at with the ways to start afresh
//
// node tools/web_shots.mjs --history OUT_DIR
//     the list of a cell's checks (きろくを みる) in every engine (KUKU_ENGINES picks them), at
//     1024 × 768 and on a phone's 390 × 844, and the question before a check goes at 1024 × 768:
//     history-ENGINE-WIDTHxHEIGHT.png and history-question-ENGINE.png
//
// node tools/web_shots.mjs --phrases OUT_DIR
//     the card's and the check's long texts on phones, 320 × 568 and 390 × 844, in every engine
//     (KUKU_ENGINES picks them), to see that lines break only between phrases: phrases-card-,
//     phrases-weak- and phrases-check-ENGINE-WIDTHxHEIGHT.png (the card's top with a refusal, its
//     にがて facts, the check's ticks with its hint)
//
// node tools/web_shots.mjs --card-sizes OUT_DIR
//     the card in every engine (KUKU_ENGINES picks them) at 320 × 568, 390 × 844, 844 × 390,
//     1024 × 768, 1366 × 768 and 1920 × 1080, a check just saved (its cell marked, the focus on it)
//     and a refusal said: card-ENGINE-WIDTHxHEIGHT.png
//
// node tools/web_shots.mjs --class OUT_DIR
//     the class view of a class of 40, collected from their 40 files, in every engine (KUKU_ENGINES
//     picks them) at 1024 × 768, 1280 × 800, 1920 × 1080 and a phone's 390 × 844, at its top and
//     scrolled to the cells' right end and the last row: class-ENGINE-WIDTHxHEIGHT.png and
//     class-ENGINE-WIDTHxHEIGHT-scrolled.png; and the report of the collection at 1280 × 800
//     with a broken file among them: class-report-ENGINE.png
//
// All use the root's node_modules and the built site (KUKU_WEB_SITE or build/web/site).

import path from 'node:path';
import { mkdir, mkdtemp, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { classOf, childFile, fileName } from '../tests/web/class_files.mjs';
import { startServer } from '../tests/web/support.mjs';
import { enginesToTest, launch } from '../tests/web/engines.mjs';
import { startChromiumSession, openWindow, clickControl, labels } from '../tests/web/engine_window.mjs';

const Shots = [
    ['web-stage-1920x1080.png', 1920, 1080],
    ['web-stage-1280x800.png', 1280, 800],
    ['web-stage-1180x820.png', 1180, 820],
    ['web-portrait-390x844.png', 390, 844, { isMobile: true, hasTouch: true }],
];
const Phones = [[320, 568], [360, 640], [390, 844], [412, 915]];

async function readmeShots(out) {
    const session = await startChromiumSession();
    try {
        for (const [name, width, height, contextOptions = {}] of Shots) {
            const browser = await session.open({ width, height, contextOptions });
            await clickControl(browser, 'row-7');
            await clickControl(browser, 'show-reading');
            while ((await labels(browser)).answer !== '５６') await clickControl(browser, 'step');
            await browser.evaluate(() => document.fonts.ready.then(() => true));
            await browser.screenshot(path.join(out, name));
            console.log(path.join(out, name));
            await browser.close();
        }
    } finally {
        await session.close();
    }
}

async function phoneShots(out) {
    await mkdir(out, { recursive: true });
    const server = await startServer();
    try {
        for (const engine of enginesToTest()) {
            const browser = await launch(engine, { chromiumMobile: true });
            try {
                const press = (id) => (browser.supports.touch ? browser.tap(`#${id}`) : browser.click(`#${id}`));
                for (const [width, height] of Phones) {
                    await browser.resize(width, height);
                    await openWindow(browser, server.url);
                    await press('row-7');
                    await press('show-reading');
                    while ((await labels(browser)).answer !== '５６') await press('step');
                    await browser.evaluate(() => document.fonts.ready.then(() => true));
                    // A tapped button stays pressed a moment after the tap.
                    await browser.waitFor(() => !document.querySelector(':active'));
                    const file = path.join(out, `phone-${engine}-${width}x${height}.png`);
                    await browser.screenshot(file);
                    console.log(file);
                }
            } finally {
                await browser.close();
            }
        }
    } finally {
        await server.close();
    }
}

// In the page: waits until the element shows.
const shownNow = (id) => {
    const element = document.getElementById(id);
    return !!element && element.getClientRects().length > 0;
};

function cardShots(out) {
    return inEachEngine(out, { width: 1600, height: 1000 }, async ({ engine, browser, server, click, until, addChildren, recite, save }) => {
        await openWindow(browser, server.url);
        await click('card');
        await until('child-name');
        await addChildren(['はなこ', 'たろう', 'ゆい']);
        for (const [cell, tenths, misses] of [['card-cell-2-ascending', 32], ['card-cell-2-descending', 41],
            ['card-cell-5-ascending', 38], ['card-cell-7-ascending', 52, ['7-8']], ['card-cell-9-descending', 61, ['9-7', '9-6']]]) {
            await recite(cell, tenths, misses);
            await save();
        }
        await browser.evaluate(() => document.fonts.ready.then(() => true));
        await browser.evaluate(() => document.getElementById('card-view').scrollTo(0, 0));
        const card = path.join(out, `card-${engine}.png`);
        await browser.screenshot(card);
        console.log(card);
        await recite('card-cell-7-descending', 68, ['7-3']);
        await browser.evaluate(() => document.fonts.ready.then(() => true));
        const check = path.join(out, `check-${engine}.png`);
        await browser.screenshot(check);
        console.log(check);
        await click('check-abandon');
    });
}

const CardSizes = [[320, 568], [390, 844], [844, 390], [1024, 768], [1366, 768], [1920, 1080]];

function cardSizeShots(out) {
    return inEachEngine(out, { width: 1024, height: 768 }, async ({ engine, browser, server, click, until, addChildren, recite, save }) => {
        await openWindow(browser, server.url);
        await click('card');
        await until('child-name');
        await addChildren(['はなこ', 'たろう']);
        for (const [cell, tenths, misses] of [['card-cell-2-ascending', 32], ['card-cell-7-ascending', 30, ['7-8']],
            ['card-cell-3-descending', 40]]) {
            await recite(cell, tenths, misses);
            await save();
        }
        // A refusal, said far from the cell that has the focus.
        await click('child-name');
        await browser.type('たろう');
        await click('child-add');
        await browser.waitFor(() => document.getElementById('card-message').getAttribute('role') === 'alert');
        await browser.evaluate(() => document.getElementById('card-cell-3-descending').focus());
        for (const [width, height] of CardSizes) {
            await browser.resize(width, height);
            await browser.evaluate(() => document.fonts.ready.then(() => true));
            await browser.evaluate(() => document.getElementById('card-cell-3-descending').scrollIntoView({ block: 'center' }));
            const shot = path.join(out, `card-${engine}-${width}x${height}.png`);
            await browser.screenshot(shot);
            console.log(shot);
        }
    });
}

const CheckSizes = [[320, 568], [390, 844], [844, 390], [640, 360], [1366, 768], [1920, 1080]];

// In the page: the shown controls of the check that are not whole inside the window.
const outOfView = () => [...document.querySelectorAll('#check-view button, #check-view input, #check-view [id^="check-"]')]
    .filter((node) => node.getClientRects().length > 0 && !node.closest('#check-misses.all-rows'))
    .map((node) => [node.id || node.closest('[id]')?.id, node.getBoundingClientRect()])
    .filter(([, r]) => r.left < -0.5 || r.top < -0.5 || r.right > window.innerWidth + 0.5 || r.bottom > window.innerHeight + 0.5)
    .map(([id, r]) => `${id} ${Math.round(r.left)},${Math.round(r.top)} ${Math.round(r.width)}×${Math.round(r.height)}`);

function checkShots(out) {
    return inEachEngine(out, { width: 1366, height: 768 }, async ({ engine, browser, server, click, until, step, addChildren }) => {
        await openWindow(browser, server.url);
        await click('card');
        await until('child-name');
        await addChildren(['ひろし']);
        for (const [width, height] of CheckSizes) {
            await browser.resize(width, height);
            await browser.waitFor((width) => window.innerWidth === width, {}, width);
            const shot = async (name) => {
                await browser.evaluate(() => document.fonts.ready.then(() => true));
                await browser.waitFor(() => !document.querySelector(':active'));
                const file = path.join(out, `check-${engine}-${width}x${height}-${name}.png`);
                await browser.screenshot(file);
                const outside = await browser.evaluate(outOfView);
                console.log(file, outside.length ? `OUT OF VIEW: ${outside.join('; ')}` : '');
            };
            await click('card-cell-7-descending');
            await until('check-start');
            await shot('ready');
            await step('check-start', 'check-stop');
            await shot('running');
            await browser.waitFor(() => /^[３-９]/.test(document.getElementById('check-time').textContent), { timeout: 20000 });
            await step('check-stop', 'check-result');
            await click('check-miss-7-4');
            await shot('result');
            await click('check-abandon');
            await until('card-view');
            await click('card-cell-7-shuffled');
            await until('check-start');
            await step('check-start', 'check-pad');
            await shot('alone');
            await click('check-abandon');
            await until('card-view');
        }
    });
}

// Runs `shoot` in each engine (KUKU_ENGINES picks them) in a window of `size` over the site, with
// the steps the card's pictures are made of: a click that first scrolls its target into view, a
// wait until an element shows, children added by name, and a recitation with a listener, stopped
// once the stopwatch shows `tenths`, its misses ticked, then saved.
async function inEachEngine(out, size, shoot) {
    await mkdir(out, { recursive: true });
    const server = await startServer();
    try {
        for (const engine of enginesToTest()) {
            const browser = await launch(engine, size);
            try {
                const click = async (id) => {
                    await browser.evaluate((id) => document.getElementById(id).scrollIntoView({ block: 'nearest' }), id);
                    await browser.click(`#${id}`);
                };
                const until = (id) => browser.waitFor(shownNow, {}, id);
                const addChildren = async (names) => {
                    for (const name of names) {
                        await click('child-name');
                        await browser.type(name);
                        await click('child-add');
                        await browser.waitFor((name) => document.getElementById('child-list').textContent.includes(name), {}, name);
                    }
                };
                // A step of the check counts once the one before has been seen for a moment:
                // the button is tapped again until what it leads to shows.
                const step = async (id, next) => {
                    for (;;) {
                        await click(id);
                        try {
                            await browser.waitFor(shownNow, { timeout: 300 }, next);
                            return;
                        } catch {
                            // not yet taken
                        }
                    }
                };
                const recite = async (cell, tenths, misses = []) => {
                    await click(cell);
                    await until('check-start');
                    await step('check-start', 'check-stop');
                    await browser.waitFor((tenths) => {
                        const digits = [...document.getElementById('check-time').textContent]
                            .map((c) => c.charCodeAt(0) - 0xff10).filter((d) => d >= 0 && d <= 9);
                        return Number(digits.join('')) >= tenths;
                    }, { timeout: 60000 }, tenths);
                    await step('check-stop', 'check-result');
                    for (const fact of misses) await click(`check-miss-${fact}`);
                };
                // Saved once the store has answered: until then the cell shows the check faint.
                const save = async () => {
                    await step('check-save', 'card-view');
                    await browser.waitFor(() => !document.querySelector('.card-cell.saving'));
                };
                await shoot({ engine, browser, server, click, until, step, addChildren, recite, save });
            } finally {
                await browser.close();
            }
        }
    } finally {
        await server.close();
    }
}

function phraseShots(out) {
    return (async () => {
        for (const [width, height] of [[320, 568], [390, 844]]) {
            await inEachEngine(out, { width, height }, async ({ engine, browser, server, click, until, addChildren, recite, save }) => {
                const shot = async (what) => {
                    await browser.evaluate(() => document.fonts.ready.then(() => true));
                    const file = path.join(out, `phrases-${what}-${engine}-${width}x${height}.png`);
                    await browser.screenshot(file);
                    console.log(file);
                };
                await openWindow(browser, server.url);
                await click('card');
                await until('child-name');
                await addChildren(['じゅげむごこうのすりきれ']);
                await until('card-cell-3-ascending');
                for (const [cell, misses] of [['card-cell-3-ascending', ['3-7', '3-8', '3-9']], ['card-cell-7-ascending', ['7-8', '7-9']],
                    ['card-cell-3-descending', []], ['card-cell-7-descending', []]]) {
                    await recite(cell, 28, misses);
                    await save();
                    await browser.waitFor(() => document.getElementById('check-view').hidden);
                }
                await click('child-name');
                await browser.type('じゅげむごこうのすりきれ');
                await click('child-add');
                await browser.waitFor(() => document.getElementById('card-message').textContent !== '');
                await browser.evaluate(() => document.getElementById('card-view').scrollTo(0, 0));
                await shot('card');
                await browser.evaluate(() => document.querySelector('.card-weak').scrollIntoView({ block: 'start' }));
                await shot('weak');
                await recite('card-cell-9-ascending', 28, ['9-7']);
                await browser.evaluate(() => document.getElementById('check-view').scrollTo(0, 0));
                await shot('check');
                await click('check-abandon');
            });
        }
    })();
}

function historyShots(out) {
    return inEachEngine(out, { width: 1024, height: 768 }, async ({ engine, browser, server, click, until, addChildren, recite, save }) => {
        const fonts = () => browser.evaluate(() => document.fonts.ready.then(() => true));
        await openWindow(browser, server.url);
        await click('card');
        await until('child-name');
        await addChildren(['たろう']);
        // ７のだん あがり: a slow one with misses, one within the target, and one saved by mistake.
        for (const [tenths, misses] of [[125, ['7-8', '7-6']], [62, []], [28, []]]) {
            await recite('card-cell-7-ascending', tenths, misses);
            await save();
        }
        await click('card-history-open');
        await until('card-history-list');
        await fonts();
        for (const [width, height] of [[1024, 768], [390, 844]]) {
            await browser.resize(width, height);
            await browser.waitFor((width) => window.innerWidth === width, {}, width);
            const file = path.join(out, `history-${engine}-${width}x${height}.png`);
            await browser.screenshot(file);
            console.log(file);
        }
        await browser.resize(1024, 768);
        await browser.waitFor(() => window.innerWidth === 1024);
        await click('card-remove-check-1');
        await until('card-remove-check-no');
        await fonts();
        const question = path.join(out, `history-question-${engine}.png`);
        await browser.screenshot(question);
        console.log(question);
    });
}

function damagedShots(out) {
    return inEachEngine(out, { width: 1024, height: 768 }, async ({ engine, browser, server, click, until, addChildren, recite, save }) => {
        await openWindow(browser, server.url);
        await click('card');
        await until('child-name');
        await addChildren(['はなこ', 'たろう']);
        await recite('card-cell-3-ascending', 30);
        await save();
        // たろう's checks cut short behind the page's back, as a damaged disk may leave them.
        await browser.evaluate(() => new Promise((resolve) => {
            const open = indexedDB.open('kuku-card');
            open.onsuccess = () => {
                const transaction = open.result.transaction(['children', 'checks'], 'readwrite');
                transaction.objectStore('children').getAll().onsuccess = (event) => {
                    const { id } = event.target.result.find((child) => child.name === 'たろう');
                    transaction.objectStore('checks').put({ checks: new TextEncoder().encode('[{"id":'), removed: new TextEncoder().encode('[]') }, id);
                };
                transaction.oncomplete = () => {
                    open.result.close();
                    resolve(true);
                };
            };
        }));
        await browser.reload();
        await until('card-records');
        await browser.evaluate(() => document.fonts.ready.then(() => true));
        const file = path.join(out, `card-damaged-${engine}.png`);
        await browser.screenshot(file);
        console.log(file);
    });
}

const ClassSizes = [[1024, 768], [1280, 800], [1920, 1080], [390, 844]];

async function classShots(out) {
    const files = await mkdtemp(path.join(tmpdir(), 'kuku-class-shots-'));
    try {
        const broken = path.join(files, 'こわれた.json');
        await writeFile(broken, '{"format":"kuku-card"');
        const paths = [broken];
        for (const child of classOf(40)) {
            paths.push(path.join(files, fileName(child)));
            await writeFile(paths.at(-1), childFile(child));
        }
        await inEachEngine(out, { width: 1280, height: 800 }, async ({ engine, browser, server, click, until }) => {
            await openWindow(browser, server.url);
            await click('card');
            await until('card-class');
            await click('card-class');
            await until('class-view');
            await browser.chooseFile('#class-import', paths);
            await browser.waitFor(() => document.getElementById('class-report')?.open, { timeout: 30000 });
            await browser.evaluate(() => document.fonts.ready.then(() => true));
            const report = path.join(out, `class-report-${engine}.png`);
            await browser.screenshot(report);
            console.log(report);
            await click('class-report-close');
            await browser.waitFor(() => !document.getElementById('class-report').open);
            for (const [width, height] of ClassSizes) {
                await browser.resize(width, height);
                await browser.waitFor((width) => innerWidth === width, {}, width);
                for (const scrolled of [false, true]) {
                    await browser.evaluate((scrolled) => new Promise((resolve) => {
                        const scroller = document.querySelector('.class-scroller');
                        document.getElementById('class-view').scrollTo(0, 0);
                        scroller.scrollTo(scrolled ? scroller.scrollWidth : 0, scrolled ? scroller.scrollHeight : 0);
                        requestAnimationFrame(() => requestAnimationFrame(() => resolve(true)));
                    }), scrolled);
                    const file = path.join(out, `class-${engine}-${width}x${height}${scrolled ? '-scrolled' : ''}.png`);
                    await browser.screenshot(file);
                    console.log(file);
                }
            }
        });
    } finally {
        await rm(files, { recursive: true, force: true });
    }
}

if (process.argv[2] === '--class') {
    if (!process.argv[3]) throw new Error('usage: node tools/web_shots.mjs --class OUT_DIR');
    await classShots(path.resolve(process.argv[3]));
} else if (process.argv[2] === '--check') {
    if (!process.argv[3]) throw new Error('usage: node tools/web_shots.mjs --check OUT_DIR');
    await checkShots(path.resolve(process.argv[3]));
} else if (process.argv[2] === '--damaged') {
    if (!process.argv[3]) throw new Error('usage: node tools/web_shots.mjs --damaged OUT_DIR');
    await damagedShots(path.resolve(process.argv[3]));
} else if (process.argv[2] === '--history') {
    if (!process.argv[3]) throw new Error('usage: node tools/web_shots.mjs --history OUT_DIR');
    await historyShots(path.resolve(process.argv[3]));
} else if (process.argv[2] === '--phrases') {
    if (!process.argv[3]) throw new Error('usage: node tools/web_shots.mjs --phrases OUT_DIR');
    await phraseShots(path.resolve(process.argv[3]));
} else if (process.argv[2] === '--card-sizes') {
    if (!process.argv[3]) throw new Error('usage: node tools/web_shots.mjs --card-sizes OUT_DIR');
    await cardSizeShots(path.resolve(process.argv[3]));
} else if (process.argv[2] === '--card') {
    if (!process.argv[3]) throw new Error('usage: node tools/web_shots.mjs --card OUT_DIR');
    await cardShots(path.resolve(process.argv[3]));
} else if (process.argv[2] === '--phones') {
    if (!process.argv[3]) throw new Error('usage: node tools/web_shots.mjs --phones OUT_DIR');
    await phoneShots(path.resolve(process.argv[3]));
} else {
    await readmeShots(path.resolve(process.argv[2] ?? 'docs'));
}
