// The 九九カード on the page, in each engine, under the page's policy with no violation and no page
// error: 「カード」 and Back, the children and a refusal of a name drawn, each kind of check (a
// recitation with a listener, バラ with ○ / × by taps and keys, alone through the pad and the
// keyboard, abandoned), the adults' targets typed, the card's file out and in again, bad files
// refused with nothing changed, axe-core on the card and the check in both looks, and every screen
// whole from a phone to a projector, and the print-out: one A4 page, with the fullest card too, in
// every engine that prints.
//
// The card's and the check's rules (which names and targets are refused, what earns the stamp, a
// file merged again) are the core's, tested in tests/card; each shows here once, as the page
// draws it and hands it its input.
//
// The records persist in the browser for the whole file, so every test keeps to a child of its own.
// Times are the page's own clock's: a check's time is judged against what the stopwatch showed
// when the test stopped it, never against a sleep.

import { describe, test, before } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtemp, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { enginesToTest } from './engines.mjs';
import { engineSession, openWindow, Bounded, labels, clickOn } from './engine_window.mjs';
import { violations, moreContrastRules } from './a11y_states.mjs';
import { FullWidth } from './facts.mjs';
import { hostileCardFiles } from './support.mjs';
import { hex, rowFacts, Orders, Day } from './class_files.mjs';
import { RecitedTenths, step, stepUntil, stopwatchPast, isShown, waitShown, recite } from './check_steps.mjs';
import { openCard as openCardPage, chooseChild as choose, printedPage, isA4 } from './card_support.mjs';

// The card's words, as the child and the adult read them.
const Said = {
    nameTooLong: 'なまえは　２０もじまでです',
    nameTaken: 'おなじ　なまえの　こが　います',
    notCardFile: 'この　ファイルは　kuku の　カードでは　ありません',
    fileTooLarge: 'ファイルが　おおきすぎます',
    badName: 'ファイルの　なまえに　つかえない　もじが　あります',
    nothingNew: 'ファイルから　いれました。あたらしい　きろくは　ありませんでした',
    added: (name) => `「${name}」を\u3000くわえました`,
};

// What each of the 8 MiB hostile files is refused with: an unknown key, a child of no keys, or
// a key no card has.
const Hostile = { keys: Said.notCardFile, 'empty objects': Said.notCardFile, numbers: Said.notCardFile };

const times = (row, n) => `${FullWidth(row)}×${FullWidth(n)}`;

// A card file (version 2) holding one child with the fullest card: every cell passed on a day of
// its own, then a ぜんぶ check with all 81 facts missed, so that every fact is にがて; the checks
// done the day before `now`.
function fullestCardFile(name, now) {
    const all = Array.from({ length: 9 }, (_, r) => rowFacts(r + 1)).flat().join(' ');
    const start = now - Day;
    const checks = [];
    const check = (row, order, date, durationMs, asked, missed) => {
        const at = start + checks.length * 60000;
        checks.push({ id: hex(checks.length + 1), mode: 'listener', row, order, recordedAt: at, stamp: at,
            date, durationMs, targetTenths: row === 'all' ? 850 : order === 'ascending' ? 100 : order === 'descending' ? 120 : 150,
            asked, missed });
    };
    for (let row = 1; row <= 9; ++row)
        for (const order of Orders)
            check(row, order, `2026-12-${String(1 + row).padStart(2, '0')}`, 6000,
                (order === 'descending' ? rowFacts(row).reverse() : rowFacts(row)).join(' '), '');
    check('all', 'ascending', '2026-12-20', 80000, all, '');
    check('all', 'ascending', '2026-12-21', 90000, all, all);
    return JSON.stringify({ format: 'kuku-card', version: 2, removedChildren: [],
        children: [{ id: hex(0xf00d), name, named: start, removedChecks: [], checks }] });
}

const shown = (browser, id) => browser.evaluate(isShown, id);
const text = (browser, id) => browser.evaluate((id) => document.getElementById(id)?.textContent ?? null, id);
const label = (browser, id) => browser.evaluate((id) => document.getElementById(id).getAttribute('aria-label'), id);
const message = (browser) => text(browser, 'card-message');
const waitMessage = (browser, said) => browser.waitFor((said) => document.getElementById('card-message').textContent === said, {}, said);

// Everything the card shows of the chosen child and the children, to compare before and after.
const cardState = (browser) => browser.evaluate(() => ({
    children: [...document.querySelectorAll('#child-list label')].map((item) => item.textContent),
    title: document.getElementById('card-title').textContent,
    cells: [...document.querySelectorAll('.card-cell')].map((cell) => cell.getAttribute('aria-label')),
    weak: [...document.querySelectorAll('#card-misses td')].map((fact) => fact.getAttribute('aria-label')),
}));

// Every violation of the page's policy, noted by the test from the page's load on.
const WatchViolations = `(() => {
    window.__violations ??= [];
    document.addEventListener('securitypolicyviolation', (event) =>
        window.__violations.push(event.violatedDirective + ' ' + event.blockedURI), true);
})()`;

const openCard = (browser, url) => openCardPage(browser, url, WatchViolations);

const noViolations = async (browser) => assert.deepEqual(await browser.evaluate(() => window.__violations ?? []), []);

// Types a name into the field and adds it.
async function addChild(browser, name) {
    await clickOn(browser, '#child-name');
    await browser.type(name);
    await clickOn(browser, '#child-add');
    await browser.waitFor((name) => [...document.querySelectorAll('#child-list label')].some((item) => item.textContent === name), {}, name);
    // Said, as a status rather than an alert.
    await waitMessage(browser, Said.added(name));
    assert.equal(await browser.evaluate(() => document.getElementById('card-message').getAttribute('role')), 'status');
}

// A child of the test's own, added and chosen.
async function ownChild(browser, name) {
    await addChild(browser, name);
    await choose(browser, name);
}

async function openCheck(browser, cell) {
    await clickOn(browser, `#${cell}`);
    await waitShown(browser, 'check-view');
}

// The day the page's calendar says it is, as the card writes a first pass.
const today = (browser) => browser.evaluate(() => {
    const wide = (n) => String(n).replace(/[0-9]/g, (d) => String.fromCharCode(0xff10 + Number(d)));
    const now = new Date();
    return `${wide(now.getMonth() + 1)}がつ${wide(now.getDate())}にち`;
});

// In the page: the question is another than `before`, or the questions are over.
const questionMoved = (before) => {
    const q = document.getElementById('check-question');
    return q.hidden || q.textContent !== before || !document.getElementById('check-save').hidden
        || !document.getElementById('check-correction').hidden;
};

// The best time a cell says, in tenths; null for none.
function bestTenths(cellLabel) {
    const match = /いちばん\u3000([０-９]+)\.([０-９])びょう/.exec(cellLabel);
    if (!match) return null;
    const digits = (s) => Number([...s].map((c) => c.charCodeAt(0) - 0xff10).join(''));
    return digits(match[1]) * 10 + digits(match[2]);
}

const weakFacts = (browser) => browser.evaluate(() => [...document.querySelectorAll('#card-misses td')]
    .map((fact) => fact.getAttribute('aria-label')).filter((name) => name.endsWith('\u3000にがて')).map((name) => name.split('\u3000')[0]));

// The question the check shows now: [row, times].
async function question(browser) {
    const said = await text(browser, 'check-question');
    const match = /^([０-９])×([０-９])$/.exec(said);
    assert.ok(match, `a question: ${said}`);
    return [match[1].charCodeAt(0) - 0xff10, match[2].charCodeAt(0) - 0xff10];
}

for (const engine of enginesToTest()) {
    describe(engine, () => {
        const session = engineSession(engine, { width: 1280, height: 800 });
        let files;
        before(async () => {
            files = await mkdtemp(path.join(tmpdir(), 'kuku-card-files-'));
        });

        test('カード opens the card at #card, Back and もどる return; with no child it offers to add one; a name refused', Bounded, async () => {
            const browser = session.browser;
            // The drill's page fetches none of the card; the card's first opening fetches its code,
            // its core, its style sheet and its parts of the two fonts, all of which the service
            // worker keeps.
            // Each is named by its version: a chunk by a hash in its name, the rest by a tag.
            const fetched = () => browser.evaluate(() => performance.getEntriesByType('resource')
                .map((entry) => new URL(entry.name)).map((url) => url.pathname.slice(1) + url.search)
                .filter((name) => /card/.test(name)));
            await openWindow(browser, session.server.url);
            assert.deepEqual(await fetched(), []);
            await openCard(browser, session.server.url);
            const cardFiles = (await fetched()).sort();
            assert.deepEqual(cardFiles.map((name) => name.replace(/-[A-Z0-9]{8}\.js$/, '.js').replace(/\?v=[0-9a-f]{16}$/, '')),
                ['card.css', 'card_page.js', 'fonts/noto-sans-cjk-jp-bold-card.woff2', 'fonts/noto-sans-cjk-jp-regular-card.woff2', 'kuku_card.js']);
            const worker = await (await fetch(`${session.server.url}sw.js`)).text();
            for (const name of cardFiles) assert.ok(worker.includes(`'${name}'`) || worker.includes(`"${name}"`), `the service worker keeps ${name}`);
            assert.equal(await browser.evaluate(() => location.hash), '#card');
            assert.equal(await shown(browser, 'main-window'), false, 'the window is hidden');
            await waitShown(browser, 'card-welcome');
            assert.equal(await shown(browser, 'card-cell-1-ascending'), false);
            assert.equal(await browser.evaluate(() => document.getElementById('child-remove').disabled), true);

            // Which names are refused, and with which words, is the core's (ChildNames.KeptOrRefused,
            // CardScreenTest.RefusalsAreSaidAsErrorsAndKeepTheCard); here one, typed whole into the
            // field (no limit of the page's cuts it to 20), reaching the core and said as an error.
            await clickOn(browser, '#child-name');
            await browser.type('あ'.repeat(21));
            await clickOn(browser, '#child-add');
            await waitMessage(browser, Said.nameTooLong);
            assert.equal(await browser.evaluate(() => document.getElementById('card-message').getAttribute('role')), 'alert');
            assert.equal(await browser.evaluate(() => document.getElementById('child-name').value), 'あ'.repeat(21), 'what was typed stays');
            assert.equal(await shown(browser, 'card-welcome'), true, 'a refused name added nobody');
            await browser.evaluate(() => { document.getElementById('child-name').value = ''; });
            await clickOn(browser, '#card-title');
            await addChild(browser, 'はなこ');
            // The first child is chosen, and its card shown.
            await browser.waitFor(() => document.getElementById('card-title').textContent === 'はなこ\u3000の\u3000九九カード\u3000\u3000はなまる\u3000０こ');
            assert.equal(await shown(browser, 'card-welcome'), false);
            assert.equal(await label(browser, 'card-cell-all-ascending'), 'ぜんぶ\u3000あがり\u3000まだ');
            assert.equal(await browser.evaluate(() => document.querySelectorAll('.card-cell').length), 28);
            await addChild(browser, 'あ'.repeat(20));
            assert.equal(await browser.evaluate(() => document.getElementById('card-title').textContent.startsWith('あ'.repeat(20))), true,
                'the child just added is chosen');
            assert.equal(await shown(browser, 'card-welcome'), false, 'no welcome beside children');
            // Renaming the chosen child: to a name taken refused before asking (Children.Rename); to
            // a new one asked first, then done.
            await clickOn(browser, '#child-name');
            await browser.type('はなこ');
            await clickOn(browser, '#child-rename');
            await waitMessage(browser, Said.nameTaken);
            assert.equal(await browser.evaluate(() => document.getElementById('card-message').getAttribute('role')), 'alert');
            assert.equal(await browser.evaluate(() => document.getElementById('child-rename-confirm').open), false);
            await browser.evaluate(() => { document.getElementById('child-name').value = ''; });
            await clickOn(browser, '#child-name');
            await browser.type('あき');
            for (const answer of ['no', 'yes']) {
                await clickOn(browser, '#child-rename');
                await browser.waitFor(() => document.getElementById('child-rename-confirm').open);
                assert.equal(await text(browser, 'child-rename-question'), `「${'あ'.repeat(20)}」を\u3000「あき」に\u3000かえますか？`);
                await clickOn(browser, `#child-rename-${answer}`);
                await browser.waitFor(() => !document.getElementById('child-rename-confirm').open);
            }
            await browser.waitFor(() => document.getElementById('card-title').textContent.startsWith('あき\u3000'));
            assert.deepEqual(await browser.evaluate(() => [...document.querySelectorAll('#child-list label')].map((item) => item.textContent)),
                ['あき', 'はなこ']);
            await waitMessage(browser, 'なまえを　「あき」に　かえました');

            // The browser's Back returns to the window; Forward to the card.
            await browser.evaluate(() => history.back());
            await waitShown(browser, 'main-window');
            assert.equal(await shown(browser, 'card-view'), false);
            assert.equal(await browser.evaluate(() => location.hash), '');
            await browser.evaluate(() => history.forward());
            await waitShown(browser, 'card-view');
            await clickOn(browser, '#card-back');
            await waitShown(browser, 'main-window');
            assert.equal(await browser.evaluate(() => location.hash), '');

            // Opened at #card, the page shows the card, as kept; もどる goes to the window.
            await browser.open(`${session.server.url}#card`);
            await waitShown(browser, 'card-view');
            await browser.waitFor(() => document.getElementById('card-title').textContent.startsWith('あき\u3000'));
            await clickOn(browser, '#card-back');
            await waitShown(browser, 'main-window');
            assert.equal(await browser.evaluate(() => location.hash), '');
            await noViolations(browser);
        });

        test('a timed drill is held while the card shows, and goes on once the window is back', Bounded, async () => {
            const browser = session.browser;
            await openWindow(browser, session.server.url);
            await clickOn(browser, '#start-timed');
            await browser.waitFor(() => document.getElementById('question').textContent !== '');
            await clickOn(browser, '#card');
            await waitShown(browser, 'card-view');
            const held = await labels(browser);
            // Two and a half steps of the page's own clock: not one is taken while the card shows.
            const from = await browser.evaluate(() => performance.now());
            await browser.waitFor((from) => performance.now() - from > 2500, { timeout: 20000 }, from);
            assert.deepEqual(await labels(browser), held);
            await browser.evaluate(() => history.back());
            await waitShown(browser, 'main-window');
            await browser.waitFor((held) => document.getElementById('question').textContent !== held.question
                || document.getElementById('answer').textContent !== held.answer, {}, held);
            await clickOn(browser, '#quit');
        });

        test('a recitation with a listener: a miss ticked gives no stamp and a にがて; a clean one the stamp, the day and the best time', Bounded, async () => {
            const browser = session.browser;
            await openCard(browser, session.server.url);
            await ownChild(browser, 'たろう');
            const cell = 'card-cell-7-descending';
            await openCheck(browser, cell);
            assert.equal(await browser.evaluate(() => document.querySelector('#check-alone input').checked), false, 'a listener by default');
            // Whose check, of what, and its target, before it starts.
            assert.deepEqual([await text(browser, 'check-title'), await text(browser, 'check-child'), await text(browser, 'check-target')],
                ['７のだん\u3000さがり', 'たろうの\u3000けんてい', 'めやす\u3000１２.０びょう']);
            // The facts to tick, in the order recited.
            await step(browser, () => clickOn(browser, '#check-start'), 'check-start');
            await stopwatchPast(browser, RecitedTenths);
            await step(browser, () => clickOn(browser, '#check-stop'), 'check-stop');
            await waitShown(browser, 'check-misses');
            assert.deepEqual(await browser.evaluate(() => [...document.querySelectorAll('#check-misses label')].map((l) => [l.id, l.textContent])),
                [9, 8, 7, 6, 5, 4, 3, 2, 1].map((n) => [`check-miss-7-${n}`, times(7, n)]));
            assert.equal(await browser.evaluate(() => document.querySelectorAll('#check-misses input:checked').length), 0, 'none ticked');
            await clickOn(browser, '#check-miss-7-3');
            await clickOn(browser, '#check-miss-7-8');
            await clickOn(browser, '#check-miss-7-8');
            // The result in words before it is kept.
            assert.match(await text(browser, 'check-result'), /^まちがい\u3000１こ。[３-９]\.[０-９]びょうで、めやすの\u3000１２\.０びょう\u3000いない。はなまるは\u3000まだ$/);
            await step(browser, () => clickOn(browser, '#check-save'), 'check-save');
            await waitShown(browser, 'card-view');
            await browser.waitFor(() => document.getElementById('card-practise-misses').disabled === false);
            assert.equal(await label(browser, cell), '７のだん\u3000さがり\u3000まだ', 'a miss: no stamp, no best time');
            assert.deepEqual(await weakFacts(browser), [times(7, 3)]);
            assert.equal(await label(browser, 'card-misses'), 'にがて');

            // Clean, by the keys a presentation remote sends.
            const stopped = await recite(browser, cell, { keys: true });
            await browser.waitFor((cell) => document.getElementById(cell).getAttribute('aria-label').includes('はなまる'), {}, cell);
            const said = await label(browser, cell);
            assert.ok(said.startsWith(`７のだん\u3000さがり\u3000はなまる\u3000${await today(browser)}\u3000いちばん\u3000`), said);
            // The time kept is the two taps' clock readings apart: what the stopwatch showed at
            // おわり, give or take the tenth it was cut to.
            const best = bestTenths(said);
            assert.ok(best >= RecitedTenths && Math.abs(best - stopped) <= 1, `best ${best}, stopwatch ${stopped} tenths`);
            assert.match(await text(browser, 'card-title'), /はなまる\u3000１こ$/);
            assert.equal(await browser.evaluate((cell) => document.querySelectorAll(`#${cell} .card-stamp`).length, cell), 1);
            await noViolations(browser);
        });

        // The range and what a target decides are the core's (Targets.Range,
        // CardScreenTest.TargetsOutOfRangeAreRefusedAndShownAsKept, Passing.ByTimeAndMisses); here
        // what the page can get wrong: a target typed reaching the core, one out of range refused
        // with the field showing the target in force, the check opened under the new target, the
        // focus back on the cell just saved, and the target kept across a reload.
        test('the adults\' targets: typed, refused out of range, in force for a check, and kept', Bounded, async () => {
            const browser = session.browser;
            await openCard(browser, session.server.url);
            await ownChild(browser, 'めい');
            const setTarget = async (order, seconds) => {
                await clickOn(browser, `#card-target-${order}`);
                await browser.press('End');
                for (let i = 0; i < 6; ++i) await browser.press('Backspace');
                await browser.type(seconds);
                await browser.press('Tab');
            };
            const target = (order) => browser.evaluate((order) => document.getElementById(`card-target-${order}`).value, order);
            assert.deepEqual([await target('ascending'), await target('descending'), await target('shuffled'), await target('all')],
                ['10.0', '12.0', '15.0', '85.0']);
            await setTarget('ascending', '0.5');
            await waitMessage(browser, 'めやすの　じかんは　１びょうから　１０ぷんまでです');
            assert.equal(await browser.evaluate(() => document.getElementById('card-message').getAttribute('role')), 'alert');
            assert.equal(await target('ascending'), '10.0', 'the field shows the target in force again');
            await setTarget('ascending', '4.5');
            await browser.waitFor(() => document.getElementById('card-cell-6-ascending').title.endsWith('めやす\u3000４.５びょう'));
            await waitMessage(browser, 'めやすの　じかんを　かえました');
            assert.equal(await browser.evaluate(() => document.getElementById('card-message').getAttribute('role')), 'status');
            await recite(browser, 'card-cell-6-ascending');
            await browser.waitFor(() => document.getElementById('card-message').textContent.startsWith('６のだん　あがりを　きろくしました'));
            await browser.waitFor(() => document.getElementById('card-cell-6-ascending').getAttribute('aria-label').includes('はなまる'));
            // Back on the card with the focus on the cell just saved, drawn marked: Enter there
            // opens its check again, under the new target, and never reaches a control that
            // leaves the card.
            await browser.waitFor(() => document.activeElement?.id === 'card-cell-6-ascending');
            assert.equal(await browser.evaluate(() => document.getElementById('card-cell-6-ascending').classList.contains('marked')), true);
            await browser.press('Enter');
            await waitShown(browser, 'check-view');
            assert.equal(await shown(browser, 'main-window'), false);
            assert.equal(await text(browser, 'check-target'), 'めやす\u3000４.５びょう');
            await clickOn(browser, '#check-abandon');
            await waitShown(browser, 'card-view');
            // Kept: a reload shows the same target.
            await browser.reload();
            await waitShown(browser, 'card-view');
            await browser.waitFor(() => document.getElementById('card-target-ascending').value === '4.5');
            await setTarget('ascending', '10');
            await browser.waitFor(() => document.getElementById('card-cell-6-ascending').title.endsWith('めやす\u3000１０.０びょう'));
        });

        test('バラ with a listener: ○ and × by taps and by keys, the misses kept as にがて', Bounded, async () => {
            const browser = session.browser;
            await openCard(browser, session.server.url);
            await ownChild(browser, 'じろう');
            await openCheck(browser, 'card-cell-3-shuffled');
            assert.equal(await browser.evaluate(() => document.querySelector('#check-alone input').checked), true, 'alone by default');
            await clickOn(browser, '#check-alone');
            await browser.waitFor(() => !document.querySelector('#check-alone input').checked);
            assert.equal(await text(browser, 'check-hint'), '「はじめ」で　もんだいが　でます。○か　×を　おしてね');
            await stepUntil(browser, () => browser.press('Enter'), isShown, 'check-right');
            assert.equal(await browser.evaluate(() => document.querySelector('#check-alone input').disabled), true);
            const asked = [];
            const wrong = [];
            // ○ tap, Space, × tap, X, then →, PageDown, Enter, ○, ○.
            const answers = ['right', ' ', 'wrong', 'x', 'ArrowRight', 'PageDown', 'Enter', 'right', 'right'];
            for (const answer of answers) {
                const [row, n] = await question(browser);
                assert.equal(row, 3);
                asked.push(n);
                const before = await text(browser, 'check-question');
                const tap = answer === 'right' || answer === 'wrong' ? () => clickOn(browser, `#check-${answer}`)
                    : () => browser.press(answer === ' ' ? 'Space' : answer);
                if (answer === 'wrong' || answer === 'x') wrong.push(times(3, n));
                await stepUntil(browser, tap, questionMoved, before);
            }
            assert.deepEqual([...asked].sort(), [1, 2, 3, 4, 5, 6, 7, 8, 9], 'each of the row\'s facts once');
            await waitShown(browser, 'check-save');
            assert.equal(await text(browser, 'check-hint'), 'おしまい！　「きろくする」を　おしてね');
            assert.match(await text(browser, 'check-result'), /^まちがい\u3000２こ。/);
            await step(browser, () => clickOn(browser, '#check-save'), 'check-save');
            await waitShown(browser, 'card-view');
            await browser.waitFor(() => document.getElementById('card-practise-misses').disabled === false);
            assert.deepEqual((await weakFacts(browser)).sort(), wrong.sort());
            assert.equal(await label(browser, 'card-cell-3-shuffled'), '３のだん\u3000バラ\u3000まだ');
            await noViolations(browser);
        });

        test('alone: answers on the pad and by the keyboard; a wrong one shows the right one before going on', Bounded, async () => {
            const browser = session.browser;
            await openCard(browser, session.server.url);
            await ownChild(browser, 'さぶろう');
            await openCheck(browser, 'card-cell-2-shuffled');
            await step(browser, () => clickOn(browser, '#check-start'), 'check-start');
            await waitShown(browser, 'check-pad');
            // The stopwatch runs from the first question.
            await browser.waitFor(() => document.getElementById('check-time').textContent !== '０.０びょう');
            let wrongFact = null;
            for (let i = 0; i < 9; ++i) {
                const [row, n] = await question(browser);
                const before = await text(browser, 'check-question');
                const product = String(row * n);
                if (i === 4) {
                    // A wrong answer: a miss, and the right one shown until つぎへ.
                    wrongFact = times(row, n);
                    const typed = String(row * n + 1);
                    for (const digit of typed) await clickOn(browser, `#check-pad-${digit}`);
                    await stepUntil(browser, () => clickOn(browser, '#check-pad-enter'), isShown, 'check-correction');
                    assert.equal(await text(browser, 'check-correction'), `こたえは\u3000${FullWidth(row * n)}`);
                    assert.equal(await text(browser, 'check-question'), before, 'the question stays');
                    await stepUntil(browser, () => browser.press('Space'), (id) => document.getElementById(id).hidden, 'check-correction');
                } else if (i % 2 === 0) {
                    // The pad, a slip erased first.
                    await clickOn(browser, '#check-pad-9');
                    await clickOn(browser, '#check-pad-erase');
                    for (const digit of product) await clickOn(browser, `#check-pad-${digit}`);
                    await stepUntil(browser, () => clickOn(browser, '#check-pad-enter'), questionMoved, before);
                } else {
                    for (const digit of product) await browser.press(digit);
                    await stepUntil(browser, () => browser.press('Enter'), questionMoved, before);
                }
            }
            await waitShown(browser, 'check-save');
            await step(browser, () => browser.press('Enter'), 'check-save');
            await waitShown(browser, 'card-view');
            await browser.waitFor(() => document.getElementById('card-practise-misses').disabled === false);
            assert.deepEqual(await weakFacts(browser), [wrongFact]);
            assert.equal(await label(browser, 'card-cell-2-shuffled'), '２のだん\u3000バラ\u3000まだ', 'a miss: no stamp');

            // にがてを れんしゅう: the one にがて fact, alone; answered right, it gives no stamp and no time.
            await clickOn(browser, '#card-practise-misses');
            await waitShown(browser, 'check-view');
            assert.equal(await text(browser, 'check-title'), 'にがてを\u3000れんしゅう');
            // Practice keeps no time: no stopwatch.
            assert.equal(await shown(browser, 'check-time'), false);
            await step(browser, () => browser.press('Space'), 'check-start');
            await waitShown(browser, 'check-pad');
            assert.equal(await shown(browser, 'check-time'), false);
            const [row, n] = await question(browser);
            assert.equal(times(row, n), wrongFact);
            for (const digit of String(row * n)) await browser.press(digit);
            await stepUntil(browser, () => browser.press('Enter'), isShown, 'check-save');
            await step(browser, () => clickOn(browser, '#check-save'), 'check-save');
            await waitShown(browser, 'card-view');
            // One right answer of three does not clear it.
            assert.deepEqual(await weakFacts(browser), [wrongFact]);
            assert.equal(await label(browser, 'card-cell-2-shuffled'), '２のだん\u3000バラ\u3000まだ');
            await noViolations(browser);
        });

        test('やめる and Escape abandon a check: nothing is recorded', Bounded, async () => {
            const browser = session.browser;
            await openCard(browser, session.server.url);
            await ownChild(browser, 'しろう');
            const before = await cardState(browser);
            await openCheck(browser, 'card-cell-5-ascending');
            await step(browser, () => clickOn(browser, '#check-start'), 'check-start');
            await waitShown(browser, 'check-stop');
            await clickOn(browser, '#check-abandon');
            await waitShown(browser, 'card-view');
            await openCheck(browser, 'card-cell-5-ascending');
            await step(browser, () => clickOn(browser, '#check-start'), 'check-start');
            await step(browser, () => clickOn(browser, '#check-stop'), 'check-stop');
            await waitShown(browser, 'check-result');
            await browser.press('Escape');
            await waitShown(browser, 'card-view');
            // A new check of the same cell starts from the beginning.
            await openCheck(browser, 'card-cell-5-ascending');
            assert.equal(await shown(browser, 'check-start'), true);
            assert.equal(await text(browser, 'check-time'), '０.０びょう');
            await clickOn(browser, '#check-abandon');
            await waitShown(browser, 'card-view');
            // Reloaded, the card is as it was.
            await browser.reload();
            await waitShown(browser, 'card-view');
            await browser.waitFor(() => document.getElementById('card-title').textContent.startsWith('しろう'));
            assert.deepEqual(await cardState(browser), before);
        });

        test('the card\'s file: exported, imported again, kept once; the child removed after the question stays removed through an import of its file', Bounded, async () => {
            const browser = session.browser;
            await openCard(browser, session.server.url);
            await addChild(browser, 'ごろうの　あね');
            await ownChild(browser, 'ごろう');
            await recite(browser, 'card-cell-4-ascending');
            await recite(browser, 'card-cell-4-descending', { misses: ['4-6'] });
            await browser.waitFor(() => document.getElementById('card-cell-4-ascending').getAttribute('aria-label').includes('はなまる'));
            const kept = await cardState(browser);

            const file = await browser.download(() => clickOn(browser, '#card-export'));
            assert.ok(file, 'a file downloaded');
            assert.equal(file.name, 'kuku-card-ごろう.json');
            const exported = JSON.parse(file.bytes.toString('utf8'));
            assert.equal(exported.format, 'kuku-card');
            assert.equal(exported.version, 3);
            assert.deepEqual(exported.children.map((child) => [child.name, child.checks.length]), [['ごろう', 2]]);
            assert.match(exported.children[0].id, /^[0-9a-f]{32}$/, 'the child known by its id');
            const saved = path.join(files, `${engine}-goro.json`);
            await writeFile(saved, file.bytes);

            // The message line is set beforehand, so that its change says the import is done: nothing new.
            const imported = async () => {
                await browser.evaluate(() => { document.getElementById('card-message').textContent = '…'; });
                await browser.chooseFile('#card-import', saved);
                await waitMessage(browser, Said.nothingNew);
            };
            // A file merged again changes nothing (MergeProperties.AnyOrderAndGroupingGivesTheSameBook):
            // once here, and once more after the removal below.
            await imported();
            assert.deepEqual(await cardState(browser), kept, 'the same card');

            // Removing asks first, saying what goes (each check kept once); やめる keeps the child.
            await clickOn(browser, '#child-remove');
            await browser.waitFor(() => document.getElementById('child-remove-confirm').open);
            assert.equal(await text(browser, 'child-remove-question'),
                '「ごろう」の　きろく（カードの　きろく　２こ、はなまる　１こ）が　ぜんぶ　きえます。けしますか？');
            await clickOn(browser, '#child-remove-no');
            await browser.waitFor(() => !document.getElementById('child-remove-confirm').open);
            assert.deepEqual(await cardState(browser), kept);
            await clickOn(browser, '#child-remove');
            await browser.waitFor(() => document.getElementById('child-remove-confirm').open);
            await clickOn(browser, '#child-remove-yes');
            const goroGone = () => ![...document.querySelectorAll('#child-list label')].some((item) => item.textContent === 'ごろう');
            await browser.waitFor(goroGone);
            const removed = await cardState(browser);

            // Its older file does not bring it back: the removal is kept, and carried in files.
            await imported();
            assert.deepEqual(await cardState(browser), removed, 'removed, and still removed');
            assert.ok(await browser.evaluate(goroGone));

            // Everyone's file holds every child, and the removal.
            await clickOn(browser, '#card-export-all');
            const all = await browser.download(() => clickOn(browser, '#card-export'));
            assert.equal(all.name, 'kuku-card-みんな.json');
            const everyone = JSON.parse(all.bytes.toString('utf8'));
            const names = everyone.children.map((child) => child.name);
            assert.ok(!names.includes('ごろう') && names.includes('ごろうの　あね'), names.join(' '));
            assert.ok(everyone.removedChildren.includes(exported.children[0].id), 'ごろう kept as removed');
            await clickOn(browser, '#card-export-all');
            await noViolations(browser);
        });

        // What each file is refused for is the core's (tests/card/card_file_test.cpp); here, what
        // the page can get wrong: a refusal drawn and nothing changed, a huge file refused before
        // it is read whole, markup in a name never reaching the page, a large hostile file read.
        test('bad files are refused with a message and change nothing', Bounded, async () => {
            const browser = session.browser;
            await openCard(browser, session.server.url);
            await ownChild(browser, 'ろくろう');
            await recite(browser, 'card-cell-6-ascending');
            const good = JSON.parse((await browser.download(() => clickOn(browser, '#card-export'))).bytes.toString('utf8'));
            const before = await cardState(browser);
            const named = (name) => JSON.stringify({ ...good, children: [{ ...good.children[0], name }] });
            const [hostileShape, hostileText] = hostileCardFiles()[0];
            const cases = [
                ['not JSON', 'これは　カードでは　ない', Said.notCardFile],
                ['huge', `{"format": "kuku-card", "version": 1, "children": [], "x": "${'a'.repeat(65 * 1024 * 1024)}"}`, Said.fileTooLarge],
                ['markup in a name', named('<script>alert(1)</script>'), Said.badName],
                [`8 MiB of ${hostileShape}`, hostileText, Hostile[hostileShape]],
            ];
            for (const [what, content, said] of cases) {
                const file = path.join(files, `${engine}-bad.json`);
                await writeFile(file, content);
                await browser.evaluate(() => { document.getElementById('card-message').textContent = ''; });
                await browser.chooseFile('#card-import', file);
                // Answered once the import can be chosen again: the file read and judged.
                await browser.waitFor(() => !(/** @type {HTMLInputElement} */ (document.getElementById('card-import'))).disabled);
                await waitMessage(browser, said).catch(async (error) => {
                    throw new Error(`${what}: ${await message(browser)} (${error.message})`);
                });
                assert.deepEqual(await cardState(browser), before, `${what} changed nothing`);
                await rm(file);
            }
            await noViolations(browser);
        });

        test('axe-core finds nothing on the card and the check, in the default look and with more contrast', Bounded, async () => {
            const browser = session.browser;
            await openCard(browser, session.server.url);
            await ownChild(browser, 'ななこ');
            await recite(browser, 'card-cell-1-ascending');
            await recite(browser, 'card-cell-1-descending', { misses: ['1-5'] });
            await browser.evaluate(() => document.fonts.ready.then(() => true));
            const check = async (name) => {
                const plain = await violations(browser);
                assert.deepEqual(plain, [], `${name}: ${JSON.stringify(plain)}`);
                assert.ok(await browser.evaluate(moreContrastRules, true) > 0, 'the card\'s style sheet has more-contrast rules');
                const more = await violations(browser);
                await browser.evaluate(moreContrastRules, false);
                assert.deepEqual(more, [], `${name}, more contrast: ${JSON.stringify(more)}`);
            };
            await check('the card');
            await openCheck(browser, 'card-cell-8-ascending');
            await check('a recitation, ready');
            await step(browser, () => clickOn(browser, '#check-start'), 'check-start');
            await check('a recitation, running');
            await step(browser, () => clickOn(browser, '#check-stop'), 'check-stop');
            await waitShown(browser, 'check-again');
            await check('a time too fast to keep');
            await step(browser, () => clickOn(browser, '#check-again'), 'check-again');
            await step(browser, () => clickOn(browser, '#check-start'), 'check-start');
            await stopwatchPast(browser, RecitedTenths);
            await step(browser, () => clickOn(browser, '#check-stop'), 'check-stop');
            await waitShown(browser, 'check-misses');
            await check('ticking the misses');
            await clickOn(browser, '#check-abandon');
            await openCheck(browser, 'card-cell-8-shuffled');
            await step(browser, () => clickOn(browser, '#check-start'), 'check-start');
            await waitShown(browser, 'check-pad');
            await check('a question alone');
            const [row, n] = await question(browser);
            await clickOn(browser, `#check-pad-${(row * n + 1) % 10}`);
            await stepUntil(browser, () => clickOn(browser, '#check-pad-enter'), isShown, 'check-correction');
            await check('the right answer shown');
            await browser.press('Escape');
            await waitShown(browser, 'card-view');
            await clickOn(browser, '#child-remove');
            await browser.waitFor(() => document.getElementById('child-remove-confirm').open);
            await check('the question before removing');
            await clickOn(browser, '#child-remove-no');
        });

        test('every screen whole, from a phone to a projector: nothing wider than the screen or cut off', Bounded, async () => {
            const browser = session.browser;
            await openCard(browser, session.server.url);
            await ownChild(browser, 'はちろう');
            await recite(browser, 'card-cell-9-ascending');
            // Every visible element of the view inside the screen's width, and no text cut inside
            // its box.
            const whole = (id) => browser.evaluate((id) => {
                const view = document.getElementById(id);
                const problems = [];
                if (view.scrollWidth > view.clientWidth + 1) problems.push(`${id} scrolls sideways: ${view.scrollWidth} > ${view.clientWidth}`);
                for (const element of view.querySelectorAll('button, input, label, th, td, h1, p, legend')) {
                    if (!element.getClientRects().length || element.closest('.visually-hidden')) continue;
                    const r = element.getBoundingClientRect();
                    const what = element.id || element.textContent.slice(0, 12);
                    if (r.left < -1 || r.right > innerWidth + 1) problems.push(`${what} is off the screen: ${r.left}..${r.right}`);
                    if (element.scrollWidth > element.clientWidth + 1 && getComputedStyle(element).overflowX !== 'visible')
                        problems.push(`${what} cuts its text`);
                    if (element.matches('button, th') && element.scrollWidth > element.clientWidth + 2) problems.push(`${what} spills out`);
                }
                return problems;
            }, id);
            for (const [width, height] of [[360, 640], [1920, 1080], [1280, 800]]) {
                await browser.resize(width, height);
                assert.deepEqual(await whole('card-view'), [], `the card at ${width}×${height}`);
            }
            // ぜんぶ's 81 ticks, after a recitation long enough to be kept.
            await openCheck(browser, 'card-cell-all-ascending');
            assert.deepEqual(await whole('check-view'), [], 'ぜんぶ, ready');
            await step(browser, () => clickOn(browser, '#check-start'), 'check-start');
            await stopwatchPast(browser, 250);
            await step(browser, () => clickOn(browser, '#check-stop'), 'check-stop');
            await waitShown(browser, 'check-misses');
            assert.equal(await browser.evaluate(() => document.querySelectorAll('#check-misses label').length), 81);
            assert.deepEqual(await whole('check-view'), [], 'ぜんぶ\'s 81 ticks');
            for (const [width, height] of [[360, 640], [1920, 1080]]) {
                await browser.resize(width, height);
                assert.deepEqual(await whole('check-view'), [], `ぜんぶ's 81 ticks at ${width}×${height}`);
            }
            await clickOn(browser, '#check-abandon');
            await waitShown(browser, 'card-view');
        });

        // A running check in view whole, without scrolling, upright and on its side: each control
        // it needs inside the window, and the pad's twelve keys of one size.
        test('a check fits every screen from 320 × 568 to 1920 × 1080 without scrolling', Bounded, async () => {
            const browser = session.browser;
            await openCard(browser, session.server.url);
            await ownChild(browser, 'くにお');
            const outside = (ids) => browser.evaluate((ids) => {
                const view = document.getElementById('check-view');
                const problems = view.scrollHeight > view.clientHeight + 1 ? [`the check scrolls: ${view.scrollHeight} > ${view.clientHeight}`] : [];
                for (const id of ids) {
                    const element = document.getElementById(id);
                    if (!element || !element.getClientRects().length) {
                        problems.push(`${id} is not shown`);
                        continue;
                    }
                    const r = element.getBoundingClientRect();
                    if (r.left < -0.5 || r.top < -0.5 || r.right > innerWidth + 0.5 || r.bottom > innerHeight + 0.5)
                        problems.push(`${id} at ${Math.round(r.left)},${Math.round(r.top)}..${Math.round(r.right)},${Math.round(r.bottom)}`);
                }
                return problems;
            }, ids);
            const top = ['check-title', 'check-child', 'check-target', 'check-abandon', 'check-time', 'check-hint'];
            const pad = ['check-pad-erase', 'check-pad-enter', ...[0, 1, 2, 3, 4, 5, 6, 7, 8, 9].map((d) => `check-pad-${d}`)];
            const misses = [9, 8, 7, 6, 5, 4, 3, 2, 1].map((n) => `check-miss-4-${n}`);
            for (const [width, height] of [[320, 568], [390, 844], [844, 390], [640, 360], [1366, 768], [1920, 1080]]) {
                const at = `${width}×${height}`;
                await browser.resize(width, height);
                await browser.waitFor((width) => innerWidth === width, {}, width);
                await openCheck(browser, 'card-cell-4-descending');
                assert.deepEqual(await outside([...top, 'check-alone', 'check-start']), [], `ready at ${at}`);
                await step(browser, () => clickOn(browser, '#check-start'), 'check-start');
                assert.deepEqual(await outside([...top, 'check-stop']), [], `reciting at ${at}`);
                await stopwatchPast(browser, RecitedTenths);
                await step(browser, () => clickOn(browser, '#check-stop'), 'check-stop');
                await waitShown(browser, 'check-misses');
                assert.deepEqual(await outside([...top, ...misses, 'check-result', 'check-save']), [], `the result at ${at}`);
                await clickOn(browser, '#check-abandon');
                await waitShown(browser, 'card-view');
                await openCheck(browser, 'card-cell-4-shuffled');
                await step(browser, () => clickOn(browser, '#check-start'), 'check-start');
                await waitShown(browser, 'check-pad');
                assert.deepEqual(await outside([...top, 'check-question', 'check-answer', ...pad]), [], `alone at ${at}`);
                const sizes = await browser.evaluate((pad) => [...new Set(pad.map((id) => {
                    const r = document.getElementById(id).getBoundingClientRect();
                    return `${Math.round(r.width)}×${Math.round(r.height)}`;
                }))], pad);
                assert.equal(sizes.length, 1, `the pad's keys are one size at ${at}: ${sizes}`);
                await clickOn(browser, '#check-abandon');
                await waitShown(browser, 'card-view');
            }
            await browser.resize(1280, 800);
        });

        // The print-out, as the browser prints it (printedPage): one A4 page, upright, with no
        // fact, date or time broken at the end of a line (「９×」 above 「７」).
        const printed = async (browser, name) => {
            const page = await printedPage(browser, path.join(files, `${engine}-${name}.pdf`));
            if (page.unsupported) return page;
            assert.ok(isA4(page), `A4 upright: ${page.info}`);
            assert.doesNotMatch(page.words, /[１-９]×[ \u3000]*$|がつ[ \u3000]*$|いちばん[ \u3000]*$/m, page.words);
            return page;
        };

        test('the print-out: the chosen child\'s card on one A4 page', Bounded, async (t) => {
            const browser = session.browser;
            await openCard(browser, session.server.url);
            await ownChild(browser, 'くろう');
            await recite(browser, 'card-cell-3-ascending');
            await recite(browser, 'card-cell-3-descending', { misses: ['3-7'] });
            const page = await printed(browser, 'card-print');
            if (page.unsupported) return t.skip(page.unsupported);
            for (const said of ['くろう', '九九カード', 'はなまる１こ', (await today(browser)).replace(/\s/g, ''), 'いちばん', 'にがて１こ', '３のだん３×７'])
                assert.ok(page.says(said), `the print-out says ${said}:\n${page.words}`);
            for (const said of ['もどる', 'くわえる', 'ファイルに', 'めやす'])
                assert.ok(!page.says(said), `the print-out leaves out ${said}`);
        });

        // The fullest card fits too: the longest name (20 wide kanji), every cell stamped, and all 81
        // facts にがて, from a file a teacher imports.
        test('the print-out of the fullest card is one A4 page', Bounded, async (t) => {
            const browser = session.browser;
            await openCard(browser, session.server.url);
            const name = '寿限無寿限無五劫擦切海砂利水魚水行末雲来';
            const file = path.join(files, `${engine}-fullest.json`);
            await writeFile(file, fullestCardFile(name, Date.now()));
            await browser.chooseFile('#card-import', file);
            await browser.waitFor((name) => [...document.querySelectorAll('#child-list label')].some((item) => item.textContent === name), {}, name);
            await choose(browser, name);
            const page = await printed(browser, 'card-print-fullest');
            if (page.unsupported) return t.skip(page.unsupported);
            // The map's last products side by side, each whole in its square.
            for (const said of [`${name}の九九カード`, 'はなまる２８こ', 'にがて８１こ', 'ふといわくがにがて', '６３７２８１'])
                assert.ok(page.says(said), `the print-out says ${said}:\n${page.words}`);
            for (let row = 1; row <= 9; ++row) {
                const line = `${FullWidth(row)}のだん${Array.from({ length: 9 }, (_, i) => times(row, i + 1)).join('')}`;
                assert.ok(page.says(line), `the print-out lists ${line}:\n${page.words}`);
            }
        });
    });
}
