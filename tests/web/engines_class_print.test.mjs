// The class sheet (class-print) as the browser prints it, in each engine that prints (WebKit's
// driver has no print): a class of 40 with the longest names, readings and every stamp on one A4
// landscape page (pdfinfo), its words from the PDF (pdftotext) and a picture of it (pdftoppm)
// kept in KUKU_CARD_PRINT_DIR to be looked at; after it the browser's own print is the chosen
// child's card again; a class of one on the same page; and no print for an empty class.
//
// The class comes in as one card file written here, so what the sheet says is judged against what
// was written. The browser's print dialog cannot be answered by a driver: the page's own
// window.print is replaced by one that notes it was asked, and the test then prints the page as
// the browser's print does (printPdf), with its print media and @page rules.

import { describe, test, before } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtemp, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { enginesToTest } from './engines.mjs';
import { engineSession, Bounded, clickOn } from './engine_window.mjs';
import { waitShown } from './check_steps.mjs';
import { withServer, openCard, printedPage, isA4 } from './card_support.mjs';
import { wide, hex, rowFacts, Orders, Day } from './class_files.mjs';

// Twenty kanji, the longest name; each child's ends in its own two.
const Kanji = '寿限無寿限無五劫擦切海砂利水魚水行末雲来風';
const nameOf = (i) => `${Kanji.slice(0, 18)}${'一二三四五六七八九十'[Math.floor((i - 1) / 10)]}${'甲乙丙丁戊己庚辛壬癸'[(i - 1) % 10]}`;
const Reading = 'じゅげむじゅげむごこうのすりきれかいじ';

// One card file (version 3) of `count` children, numbered from 60, each with a name of 20 kanji, a
// reading of 20 kana and the first `passes` of the 28 cells passed, the n-th cell on the n-th day
// of December.
function classFile(now, { count = 40, passes = 28 } = {}) {
    const start = now - 2 * Day;
    const children = [];
    for (let i = 1; i <= count; ++i) {
        const checks = [];
        const add = (row, order, day) => {
            const at = start + (i * 100 + checks.length) * 1000;
            const facts = row === 'all' ? Array.from({ length: 9 }, (_, r) => rowFacts(r + 1)).flat() : rowFacts(row);
            checks.push({ id: hex(i * 1000 + checks.length + 1), mode: 'listener', row, order, recordedAt: at, stamp: at,
                date: `2026-12-${String(day).padStart(2, '0')}`, durationMs: row === 'all' ? 80000 : 6000,
                targetTenths: row === 'all' ? 850 : order === 'ascending' ? 100 : order === 'descending' ? 120 : 150,
                asked: (order === 'descending' ? [...facts].reverse() : facts).join(' '), missed: '' });
        };
        for (let cell = 0; cell < Math.min(passes, 27); ++cell) add(Math.floor(cell / 3) + 1, Orders[cell % 3], cell + 1);
        if (passes === 28) add('all', 'ascending', 28);
        children.push({ id: hex(0xc1a5500 + i), name: nameOf(i), named: start, number: 59 + i, reading: `${Reading}${'あいうえおかきくけこ'[(i - 1) % 10]}`,
            removedChecks: [], checks });
    }
    return JSON.stringify({ format: 'kuku-card', version: 3, removedChildren: [], children });
}

// The class sheet asked for as the teacher asks for it: the class view opened from the card, its
// print button pressed; the browser's print dialog stands aside.
async function askClassPrint(browser) {
    await clickOn(browser, '#card-class');
    await waitShown(browser, 'class-view');
    await browser.evaluate(() => {
        window.__printAsked = 0;
        window.print = () => { window.__printAsked += 1; };
    });
    await clickOn(browser, '#class-print');
    await browser.waitFor(() => window.__printAsked === 1);
}

for (const engine of enginesToTest()) {
    describe(engine, () => {
        const session = engineSession(engine, { width: 1280, height: 800 });
        let files;
        before(async () => {
            files = await mkdtemp(path.join(tmpdir(), 'kuku-class-print-'));
        });

        // The page as printed now (printedPage): one page, its size, its words and its picture.
        const printed = (browser, name) => printedPage(browser, path.join(files, `${engine}-${name}.pdf`));
        const landscapeA4 = (page) => isA4(page, { landscape: true });

        test('the class sheet: 40 children with the longest names and every stamp on one A4 landscape page', Bounded, async (t) => {
            await withServer(async (server) => {
                const browser = session.browser;
                await openCard(browser, server.url);
                const file = path.join(files, `${engine}-class.json`);
                await writeFile(file, classFile(Date.now()));
                await browser.chooseFile('#card-import', file);
                await browser.waitFor(() => document.querySelectorAll('#child-list label').length === 40, { timeout: 30000 });
                await askClassPrint(browser);
                // The sheet as built for the print, in every engine: a row a child, 28 stamps each.
                assert.deepEqual(await browser.evaluate(() => ({
                    rows: document.querySelectorAll('#class-sheet tbody tr').length,
                    stamps: document.querySelectorAll('#class-sheet tbody .passed .card-stamp').length,
                })), { rows: 40, stamps: 40 * 28 });
                const page = await printed(browser, 'class-print');
                if (page.unsupported) return t.skip(page.unsupported);
                assert.ok(landscapeA4(page), `A4 landscape: ${page.width} x ${page.height}`);
                const now = new Date();
                for (const said of ['九九カード', `${wide(now.getFullYear())}ねん${wide(now.getMonth() + 1)}がつ${wide(now.getDate())}にち`,
                    'ばんごう', 'なまえ', 'はなまるのにんずう', 'はなまるのしたははじめてとれたひ（がつ/にち）',
                    nameOf(1), nameOf(40), `${Reading}あ`, '６０', '９９', '１２/１', '１２/２８'])
                    assert.ok(page.says(said), `the sheet says ${said}:\n${page.words}`);
                // Every column's count, and every child's 28 stamps.
                assert.equal(page.words.match(/４\s*０/g)?.length >= 28, true, page.words);
                // Once printed, the sheet is gone from the page until the next print.
                await browser.waitFor(() => !document.querySelector('#class-sheet *') && !document.documentElement.classList.contains('class-sheet-printing'));
                for (const said of ['くわえる', 'ファイルに', 'めやす'])
                    assert.ok(!page.says(said), `the sheet leaves out ${said}`);

                // The browser's own print is the chosen child's card again, on a portrait page.
                const card = await printed(browser, 'class-print-after');
                assert.ok(isA4(card), `A4 portrait: ${card.width} x ${card.height}`);
                assert.ok(card.says(`${nameOf(1)}の九九カード`) || card.says('九九カード'), card.words);
                assert.ok(!card.says('はなまるのにんずう'), card.words);
            });
        });

        // A class of one keeps the rows of a class of 40, its few stamps where a full class has
        // theirs; with no child there is nothing to print.
        test('the class sheet of one child on one A4 landscape page; none for an empty class', Bounded, async (t) => {
            await withServer(async (server) => {
                const browser = session.browser;
                await openCard(browser, server.url);
                await clickOn(browser, '#card-class');
                await waitShown(browser, 'class-view');
                assert.equal(await browser.evaluate(() => document.getElementById('class-print').disabled), true, 'nothing to print');
                await clickOn(browser, '#class-back');
                await waitShown(browser, 'card-view');
                const file = path.join(files, `${engine}-one.json`);
                await writeFile(file, classFile(Date.now(), { count: 1, passes: 4 }));
                await browser.chooseFile('#card-import', file);
                await browser.waitFor(() => document.querySelectorAll('#child-list label').length === 1, { timeout: 30000 });
                await askClassPrint(browser);
                const page = await printed(browser, 'class-print-one');
                if (page.unsupported) return t.skip(page.unsupported);
                assert.ok(landscapeA4(page), `A4 landscape: ${page.width} x ${page.height}`);
                for (const said of ['クラス九九カード', 'ばんごう', 'なまえ', 'はなまる', 'ぜんぶ', 'あがり', 'バラ', nameOf(1), '１２/１', '１２/４'])
                    assert.ok(page.says(said), `the sheet says ${said}:\n${page.words}`);
                assert.ok(!page.says('１２/５'), page.words);
            });
        });
    });
}
