// The class on the page, in each engine, by clicks, taps and keys: a class of 40 collected from
// 40 files chosen at once and from one .zip, the report of what came of each file (a broken
// file and one over the 40 children refused, marked, and the others taken), the class view at
// 1024 × 768, 1280 × 800 and 1920 × 1080 with its heads and names in view after the cells are
// scrolled to the right, sorting, a row opening that child's card, and a child's number and
// reading typed on the card and shown in the list with the reading as furigana.
//
// The class's files are written by the test (class_files.mjs), so what the table shows is judged
// against what was written, not against the core. Each test serves the site at an address of its
// own, so it starts with no records.

import { describe, test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtemp, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { enginesToTest } from './engines.mjs';
import { engineSession, Bounded, clickOn } from './engine_window.mjs';
import { violations } from './a11y_states.mjs';
import { classOf, childFile, fileName, zipOf, wide } from './class_files.mjs';
import { isShown, waitShown } from './check_steps.mjs';
import { withServer, openCard } from './card_support.mjs';

async function openClass(browser) {
    await clickOn(browser, '#card-class');
    await waitShown(browser, 'class-view');
}

// The report, once it shows: its lines and which are marked refused, and where the focus is.
async function report(browser, lines) {
    await browser.waitFor((lines) => document.getElementById('class-report')?.open
        && document.querySelectorAll('#class-report-lines li').length === lines, { timeout: 30000 }, lines);
    return browser.evaluate(() => ({
        lines: [...document.querySelectorAll('#class-report-lines li')].map((item) => item.textContent),
        refused: [...document.querySelectorAll('#class-report-lines li')].map((item) => item.classList.contains('refused')),
        heading: document.getElementById('class-report-heading').textContent,
        labelled: document.getElementById('class-report').getAttribute('aria-labelledby'),
        focus: document.activeElement?.id ?? '',
    }));
}

async function closeReport(browser) {
    await clickOn(browser, '#class-report-close');
    await browser.waitFor(() => !document.getElementById('class-report').open);
}

// The class table as shown: each row's number, name, reading, stamps drawn and stamps counted,
// and each column's count.
const table = (browser) => browser.evaluate(() => ({
    rows: [...document.querySelectorAll('#class-table tbody tr')].map((row) => ({
        id: row.id,
        number: row.querySelector('td.class-number')?.textContent ?? '',
        name: row.querySelector('.class-name-text')?.textContent ?? '',
        reading: row.querySelector('rt')?.textContent ?? '',
        stamps: row.querySelectorAll('td.class-cell.passed .class-stamp').length,
        dates: [...row.querySelectorAll('td.class-cell.passed .class-date')].every((date) => /^[0-9０-９]+\/[0-9０-９]+$/.test(date.textContent)),
        counted: row.querySelector('td.class-stamps')?.textContent ?? '',
    })),
    counts: [...document.querySelectorAll('#class-table thead .class-count')].map((count) => count.textContent),
}));

// Rows by number, as a teacher's list has them: what the class's files said of each child.
function assertClass(shown, children) {
    assert.equal(shown.rows.length, children.length, 'a row a child');
    shown.rows.forEach((row, i) => {
        const child = children[i];
        assert.deepEqual({ number: row.number, name: row.name, reading: row.reading, stamps: row.stamps, counted: row.counted },
            { number: wide(child.number), name: child.name, reading: child.reading, stamps: child.passes, counted: wide(child.passes) },
            `row ${i + 1}`);
        assert.ok(row.dates, `row ${i + 1}: each stamp has its short date`);
    });
    // The heads count, for each of the first 27 cells, the children who passed it.
    for (let cell = 0; cell < 27; ++cell) {
        const passed = children.filter((child) => child.passes > cell).length;
        assert.equal(shown.counts[cell], wide(passed), `cell ${cell + 1}'s head`);
    }
}

// At the screen's size: the page does not scroll sideways; the table's box scrolls; scrolled to
// its right and bottom end, its heads are still at its top and the numbers and names at its
// left, each drawn over the cells (what is at their point is they).
async function assertFits(browser, width, height) {
    await browser.resize(width, height);
    await browser.waitFor((width) => innerWidth === width, {}, width);
    const fit = await browser.evaluate(() => new Promise((resolve) => {
        const page = document.getElementById('class-view');
        const scroller = document.querySelector('.class-scroller');
        scroller.scrollLeft = scroller.scrollWidth;
        scroller.scrollTop = scroller.scrollHeight;
        requestAnimationFrame(() => requestAnimationFrame(() => {
            const box = scroller.getBoundingClientRect();
            const at = (element) => {
                const r = element.getBoundingClientRect();
                const hit = document.elementFromPoint(r.left + Math.min(r.width / 2, 12), r.top + r.height / 2);
                return { left: r.left, top: r.top, right: r.right, bottom: r.bottom, own: !!hit && element.contains(hit) };
            };
            const rows = [...document.querySelectorAll('#class-table tbody tr')];
            // The last row, scrolled to, is under the heads.
            const last = rows.at(-1);
            const clipped = [...page.querySelectorAll('button, input, h1, h2, label, #class-misses')]
                .filter((element) => element.getClientRects().length > 0 && !element.closest('.class-scroller'))
                .filter((element) => {
                    const r = element.getBoundingClientRect();
                    return r.left < -0.5 || r.right > innerWidth + 0.5;
                }).map((element) => element.id || element.className);
            resolve({
                scrolled: scroller.scrollLeft > 0 || scroller.scrollWidth <= scroller.clientWidth,
                pageWide: page.scrollWidth > page.clientWidth + 1,
                box: { left: box.left, top: box.top, right: box.right, bottom: box.bottom },
                group: at([...document.querySelectorAll('#class-table thead .class-group')].at(-1)),
                head: at(document.querySelector('#class-table thead .class-column:last-child')),
                corner: at(document.querySelector('#class-table thead th.class-name')),
                number: at(last.querySelector('td.class-number')),
                name: at(last.querySelector('th.class-name')),
                clipped,
            });
        }));
    }));
    const where = `${width} × ${height}`;
    assert.equal(fit.pageWide, false, `${where}: the page does not scroll sideways`);
    assert.deepEqual(fit.clipped, [], `${where}: no control cut off at the sides`);
    assert.ok(fit.scrolled, `${where}: the cells scroll`);
    assert.ok(Math.abs(fit.group.top - fit.box.top) < 3 && fit.group.own, `${where}: the heads stay on top (${JSON.stringify(fit.group)})`);
    assert.ok(Math.abs(fit.head.top - fit.group.bottom) < 1.5 && fit.head.own, `${where}: the counts under them (${JSON.stringify(fit.head)})`);
    assert.ok(fit.corner.own && Math.abs(fit.corner.left - fit.number.right) < 3, `${where}: the name's head stays at the left, beside the numbers`);
    assert.ok(fit.number.own && Math.abs(fit.number.left - fit.box.left) < 3, `${where}: the numbers stay at the left`);
    assert.ok(fit.name.own && Math.abs(fit.name.left - fit.number.right) < 3, `${where}: the names stay at the left, beside the numbers`);
    assert.ok(fit.name.bottom <= fit.box.bottom + 1, `${where}: the last row is in the box`);
}

for (const engine of enginesToTest()) {
    describe(engine, () => {
        const session = engineSession(engine, { width: 1280, height: 800, touch: true });
        const children = classOf(40);
        let files;
        let paths;
        before(async () => {
            files = await mkdtemp(path.join(tmpdir(), 'kuku-class-files-'));
            paths = [];
            for (const child of children) {
                const file = path.join(files, fileName(child));
                await writeFile(file, childFile(child));
                paths.push(file);
            }
        });
        after(async () => {
            if (files) await rm(files, { recursive: true, force: true });
        });

        test('a class of 40 from 40 files: the report, the table, sorting, the sizes, a row opening the card', Bounded, () => withServer(async (server) => {
            const browser = session.browser;
            await openCard(browser, server.url);
            await openClass(browser);
            assert.equal(await isShownIn(browser, 'card-view'), false, 'the class view shows in place of the card');
            // A broken file first, then the class, then a 41st child: the broken one and the one
            // over the limit refused, each marked, and the others taken in the order given. What
            // is refused and why is the core's (Collection.EachFileMergedOnItsOwnAndReported,
            // Collection.AFileOverTheClassLimitSaysByHowManyAndWho); here it is drawn and marked.
            const broken = path.join(files, 'こわれた.json');
            await writeFile(broken, '{"format":"kuku-card","version":3,"children":[');
            const extra = classOf(41)[40];
            const extraPath = path.join(files, fileName(extra));
            await writeFile(extraPath, childFile(extra));
            await browser.chooseFile('#class-import', [broken, ...paths, extraPath]);
            const said = await report(browser, 42);
            assert.equal(said.labelled, 'class-report-heading');
            assert.ok(said.heading.length > 0, 'the report has a heading');
            assert.equal(said.focus, 'class-report-close', 'the focus on the report');
            assert.deepEqual(said.refused, [true, ...children.map(() => false), true]);
            assert.ok(said.lines[0].startsWith('こわれた.json'), said.lines[0]);
            children.forEach((child, i) => assert.ok(said.lines[i + 1].startsWith(fileName(child)), said.lines[i + 1]));
            assert.ok(said.lines[41].includes(extra.name), `the child over the limit is named: ${said.lines[41]}`);
            assert.deepEqual(await violations(browser), [], 'axe-core on the report');
            await closeReport(browser);
            assert.equal(await browser.evaluate(() => document.activeElement?.closest('#class-view') !== null), true,
                'the focus back on the class view');

            assertClass(await table(browser), children);
            assert.deepEqual(await violations(browser), [], 'axe-core on the class view');

            // Sorted by stamps: most first, and the sort button pressed; by name: あいうえお order
            // of the readings (伊藤太郎, いとう たろう, first); by number again.
            await clickOn(browser, '#class-sort-stamps');
            await browser.waitFor(() => document.getElementById('class-sort-stamps').getAttribute('aria-pressed') === 'true');
            const byStamps = (await table(browser)).rows.map((row) => row.stamps);
            assert.deepEqual(byStamps, [...byStamps].sort((a, b) => b - a));
            assert.notDeepEqual(byStamps, children.map((child) => child.passes));
            await clickOn(browser, '#class-sort-name');
            await browser.waitFor(() => document.getElementById('class-sort-name').getAttribute('aria-pressed') === 'true');
            assert.equal((await table(browser)).rows[0].name, '伊藤太郎');
            await clickOn(browser, '#class-sort-number');
            await browser.waitFor(() => document.querySelector('#class-table tbody td.class-number')?.textContent === '１');

            for (const [width, height] of [[1024, 768], [1280, 800], [1920, 1080]]) await assertFits(browser, width, height);
            await browser.resize(1280, 800);

            // A row opens that child's card: a click on its cells, then (back in the class view)
            // a tap, then Enter on its name's button.
            const opens = async (open, child) => {
                await openClass(browser);
                await open();
                await waitShown(browser, 'card-view');
                await browser.waitFor((name) => document.getElementById('card-title').textContent.startsWith(name), {}, child.name);
                assert.equal(await isShownIn(browser, 'class-view'), false);
            };
            await clickOn(browser, '#class-back');
            await waitShown(browser, 'card-view');
            await opens(() => clickAtCell(browser, 'class-row-5'), children[4]);
            await opens(async () => {
                await browser.evaluate(() => document.getElementById('class-row-7').scrollIntoView({ block: 'center' }));
                // WebKitWebDriver has no touch: there the tap is a click (docs/tests.md).
                if (browser.supports.touch) await browser.tap('#class-row-7 .class-row-open');
                else await browser.click('#class-row-7 .class-row-open');
            }, children[6]);
            // Gecko's driven keys do not activate a button (docs/tests.md): there the click stands.
            if (browser.supports.keyActivates) {
                await opens(async () => {
                    await browser.evaluate(() => document.querySelector('#class-row-9 .class-row-open').focus());
                    await browser.press('Enter');
                }, children[8]);
            }
        }));

        test('a class of 40 from one .zip', Bounded, () => withServer(async (server) => {
            const browser = session.browser;
            const zip = path.join(files, '２ねん１くみ.zip');
            await writeFile(zip, zipOf(children.map((child) => ({ name: fileName(child), bytes: Buffer.from(childFile(child)) }))));
            await openCard(browser, server.url);
            await openClass(browser);
            await browser.chooseFile('#class-import', zip);
            const said = await report(browser, 40);
            assert.deepEqual(said.refused, children.map(() => false));
            children.forEach((child, i) => assert.ok(said.lines[i].includes(fileName(child)), said.lines[i]));
            await closeReport(browser);
            assertClass(await table(browser), children);
            // The same .zip again brings nothing new, and refuses nothing.
            await browser.chooseFile('#class-import', zip);
            const again = await report(browser, 40);
            assert.deepEqual(again.refused, children.map(() => false));
            assert.notDeepEqual(again.lines, said.lines, 'the second time says nothing new came');
            await closeReport(browser);
            assert.equal((await table(browser)).rows.length, 40);
        }));

        // The teacher names the class and hands its list to a child's device, which takes the
        // children with their ids, numbers and readings and the class's name; the class's CSVs
        // are written for a spreadsheet (a byte order mark, CRLF).
        test('the class list handed to a child\'s device, and the class\'s CSVs', Bounded, async () => {
            const browser = session.browser;
            const three = children.slice(0, 3);
            const list = await withServer(async (server) => {
                await openCard(browser, server.url);
                await openClass(browser);
                await browser.chooseFile('#class-import', paths.slice(0, 3));
                await report(browser, 3);
                await closeReport(browser);
                await clickOn(browser, '#class-name');
                await browser.type('２ねん　１くみ');
                await browser.press('Enter');
                await browser.waitFor(() => document.getElementById('class-title').textContent.includes('２ねん　１くみ'));

                const file = await browser.download(() => clickOn(browser, '#class-export'));
                assert.ok(file, 'the class list downloaded');
                assert.equal(file.name, 'kuku-class-２ねん１くみ.json');
                const listed = JSON.parse(file.bytes.toString('utf8'));
                assert.equal(listed.className, '２ねん　１くみ');
                assert.deepEqual(Object.keys(listed.targets).sort(), ['all', 'ascending', 'descending', 'shuffled']);
                assert.deepEqual(listed.children.map((child) => [child.id, child.number, child.reading, child.checks.length]),
                    three.map((child) => [child.id, child.number, child.reading || undefined, 0]), 'ids, numbers and readings, no checks');

                for (const [id, kind] of [['#class-csv', 'class'], ['#class-csv-checks', 'checks']]) {
                    const csv = await browser.download(() => clickOn(browser, id));
                    assert.ok(csv, `the ${kind} CSV downloaded`);
                    assert.equal(csv.name, `kuku-${kind}-２ねん１くみ.csv`);
                    assert.deepEqual([...csv.bytes.subarray(0, 3)], [0xef, 0xbb, 0xbf], 'a byte order mark');
                    const text = csv.bytes.subarray(3).toString('utf8');
                    assert.ok(text.endsWith('\r\n') && !/[^\r]\n/.test(text), 'every line ends in CRLF');
                    for (const child of three) assert.ok(text.includes(child.name), `${kind}: ${child.name}`);
                }
                return file;
            });

            // A child's device, with records of its own: the list's children come in under their
            // ids, and the child's own card exports under the teacher's id.
            await withServer(async (server) => {
                await openCard(browser, server.url);
                const saved = path.join(files, `${engine}-list.json`);
                await writeFile(saved, list.bytes);
                await browser.chooseFile('#card-import', saved);
                await browser.waitFor(() => document.querySelectorAll('#child-list label').length === 3);
                await openClass(browser);
                await browser.waitFor(() => document.getElementById('class-title').textContent.includes('２ねん　１くみ'));
                assert.deepEqual((await table(browser)).rows.map((row) => [row.name, row.stamps]), three.map((child) => [child.name, 0]));
                await clickOn(browser, '#class-row-2 .class-row-open');
                await waitShown(browser, 'card-view');
                await browser.waitFor((name) => document.getElementById('card-title').textContent.startsWith(name), {}, three[1].name);
                const own = await browser.download(() => clickOn(browser, '#card-export'));
                assert.deepEqual(JSON.parse(own.bytes.toString('utf8')).children.map((child) => child.id), [three[1].id]);
            });
        });

        // No driver drops a file of the system's; Chromium's can dispatch a drop whose data
        // carries files made in the page, as the system's would.
        test('files dropped onto the card are collected as those chosen', { ...Bounded, skip: engine !== 'chromium' && 'Chromium only' }, () => withServer(async (server) => {
            const browser = session.browser;
            await openCard(browser, server.url);
            const { page } = browser.chromium;
            const dropped = children.slice(0, 3).map((child) => ({ name: fileName(child), text: childFile(child) }));
            const data = await page.evaluateHandle((files) => {
                const transfer = new DataTransfer();
                for (const { name, text } of files) transfer.items.add(new File([text], name, { type: 'application/json' }));
                return transfer;
            }, dropped);
            await page.dispatchEvent('#card-view', 'dragover', { dataTransfer: data });
            await page.dispatchEvent('#card-view', 'drop', { dataTransfer: data });
            const said = await report(browser, 3);
            assert.deepEqual(said.refused, [false, false, false]);
            dropped.forEach(({ name }, i) => assert.ok(said.lines[i].startsWith(name), said.lines[i]));
            await closeReport(browser);
            await browser.waitFor(() => document.querySelectorAll('#child-list input').length === 3);
        }));

        test('a child\'s number and reading, typed on the card, shown in the list with the reading above the name', Bounded, () => withServer(async (server) => {
            const browser = session.browser;
            await openCard(browser, server.url);
            for (const name of ['田中花子', 'あいかわ']) {
                await clickOn(browser, '#child-name');
                await browser.type(name);
                await clickOn(browser, '#child-add');
                await browser.waitFor((name) => [...document.querySelectorAll('#child-list label')].some((item) => item.textContent.includes(name)), {}, name);
            }
            await waitShown(browser, 'child-number');
            const choose = async (name) => {
                await browser.evaluate((name) => [...document.querySelectorAll('#child-list label')]
                    .find((item) => item.textContent.includes(name)).scrollIntoView({ block: 'center' }), name);
                await browser.evaluate((name) => {
                    const item = [...document.querySelectorAll('#child-list label')].find((item) => item.textContent.includes(name));
                    item.dataset.testChoose = '1';
                }, name);
                await clickOn(browser, '#child-list label[data-test-choose="1"]');
                await browser.evaluate(() => document.querySelector('[data-test-choose]')?.removeAttribute('data-test-choose'));
                await browser.waitFor((name) => document.getElementById('card-title').textContent.startsWith(name), {}, name);
            };
            await choose('田中花子');
            await clickOn(browser, '#child-number');
            await browser.type('12');
            await clickOn(browser, '#child-reading');
            await browser.type('たなか　はなこ');
            await clickOn(browser, '#child-place');
            const item = () => browser.evaluate(() => {
                const label = [...document.querySelectorAll('#child-list label')].find((item) => item.textContent.includes('田中花子'));
                return { number: label.querySelector('.child-item-number').textContent, reading: label.querySelector('ruby rt')?.textContent ?? '' };
            });
            await browser.waitFor(() => !!document.querySelector('#child-list ruby rt'));
            assert.deepEqual(await item(), { number: '１２', reading: 'たなか　はなこ' });
            // By number first: 田中花子 (12) above あいかわ (none).
            assert.ok((await browser.evaluate(() => document.querySelector('#child-list label').textContent)).includes('田中花子'));
            // The other child may not take 12: refused, said as an error, nothing changed. Which
            // numbers and readings are refused is the core's
            // (CardScreenTest.ANumberAndReadingAreKeptOrRefusedWithWhatWasTyped); this one is drawn.
            await choose('あいかわ');
            await clickOn(browser, '#child-number');
            await browser.type('12');
            await clickOn(browser, '#child-place');
            await browser.waitFor(() => document.getElementById('card-message').getAttribute('role') === 'alert'
                && document.getElementById('card-message').textContent.length > 0);
            assert.deepEqual(await item(), { number: '１２', reading: 'たなか　はなこ' });
            assert.deepEqual(await violations(browser), [], 'axe-core on the card with the fields');
        }));
    });
}

// Whether the element shows, from the test's side.
const isShownIn = (browser, id) => browser.evaluate(isShown, id);

// A click on a row's cells, away from its name's button, as a teacher taps a row.
async function clickAtCell(browser, rowId) {
    const where = await browser.evaluate((rowId) => {
        const cell = document.querySelector(`#${rowId} td.class-cell`);
        cell.scrollIntoView({ block: 'center', inline: 'nearest' });
        const r = cell.getBoundingClientRect();
        return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
    }, rowId);
    await browser.clickAt(where.x, where.y);
}
