// The card's and the check's Japanese on a phone's narrow screen (320 × 568), in each engine: no
// line starts inside a phrase. Every character's box (Range.getClientRects) says where each line
// of a text starts; a line may start only after a space or after 、。！？：, and never inside a
// word such as はなまる, きろくする or a fact (７×９). The same measurement with the card's
// phrases drawn as plain text finds lines starting inside words, so it tells.

import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { enginesToTest } from './engines.mjs';
import { engineSession, openWindow, Bounded, clickOn } from './engine_window.mjs';
import { RecitedTenths, step, stopwatchPast } from './check_steps.mjs';

// Words of the card that a line break would cut (the test's own list): the stamp, the save, the
// check's hints and messages.
const Words = ['はなまる', 'きろくする', 'くわえる', 'なまえ', 'となえてね', 'まちがえた', 'れんしゅう', 'いちばん', 'おなじ', 'ファイル'];
const Fact = /[０-９]+×[０-９]+/g;
const Time = /[０-９]+\.[０-９]びょう/g;
const Day = /[０-９]+がつ[０-９]+にち/g;
const MayStartAfter = '\u3000 \n、。！？：';

// In the page: every line of visible text under `root` that is not its block's first, as the text
// of its block (its text nodes joined in order) and the index where the line starts (a space
// there, too, counts: a line starts after the spaces, never with one).
function lineStarts(rootId) {
    const root = document.getElementById(rootId);
    const blockOf = (node) => {
        let element = node.parentElement;
        while (element && element !== root && getComputedStyle(element).display.startsWith('inline')) element = element.parentElement;
        return element;
    };
    /** @type {Map<Element, { text: string, tops: { index: number, top: number, height: number }[] }>} */
    const blocks = new Map();
    const walker = document.createTreeWalker(root, NodeFilter.SHOW_TEXT);
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
        const parent = node.parentElement;
        if (!parent || !parent.getClientRects().length || parent.closest('.visually-hidden, svg, select, option')) continue;
        const block = blockOf(node);
        if (!blocks.has(block)) blocks.set(block, { text: '', tops: [] });
        const entry = blocks.get(block);
        const text = node.data;
        for (let i = 0; i < text.length; ++i) {
            const range = document.createRange();
            range.setStart(node, i);
            range.setEnd(node, i + 1);
            const rect = range.getClientRects()[0];
            // A space that hangs at a line's end takes no room; one that starts a line does.
            if (rect && rect.width > 0) entry.tops.push({ index: entry.text.length + i, top: rect.top, height: rect.height });
        }
        entry.text += text;
    }
    const starts = [];
    for (const { text, tops } of blocks.values()) {
        for (let k = 1; k < tops.length; ++k) {
            if (tops[k].top > tops[k - 1].top + tops[k - 1].height / 2) starts.push({ text, index: tops[k].index });
        }
    }
    return starts;
}

// The line starts that cut a phrase, each shown with a ／ where its line starts.
function cuts(starts) {
    const inside = (text, pattern, index) => [...text.matchAll(pattern)].some((m) => index > m.index && index < m.index + m[0].length);
    return starts.filter(({ text, index }) => !MayStartAfter.includes(text[index - 1])
        || Words.some((word) => inside(text, new RegExp(word, 'g'), index))
        || [Fact, Time, Day].some((pattern) => inside(text, pattern, index)))
        .map(({ text, index }) => `${text.slice(0, index)}／${text.slice(index)}`);
}

// In the page: the screen's phrases drawn as plain text, as the engine alone would break them, or
// as the card draws them again.
function drawPlain(rootId, plain) {
    const root = document.getElementById(rootId);
    root.style.wordBreak = plain ? 'normal' : '';
    for (const phrase of root.querySelectorAll('.card-phrase')) phrase.style.display = plain ? 'inline' : '';
    return root.scrollWidth;
}

// Measures the screen: no line of it starts inside a phrase, and keeping the phrases whole makes it
// no wider than its text drawn plain would. Gives how many lines wrapped, and where drawn plain
// they would start inside a phrase.
async function measure(browser, rootId, what) {
    await browser.evaluate(() => document.fonts.ready.then(() => true));
    const starts = await browser.evaluate(lineStarts, rootId);
    assert.deepEqual(cuts(starts), [], what);
    const width = await browser.evaluate(drawPlain, rootId, false);
    const plainWidth = await browser.evaluate(drawPlain, rootId, true);
    const plain = cuts(await browser.evaluate(lineStarts, rootId));
    await browser.evaluate(drawPlain, rootId, false);
    assert.ok(width <= plainWidth + 1, `${what}: ${width} px wide, ${plainWidth} px drawn plain`);
    return { lines: starts.length, plain };
}

const waitShown = (browser, id) => browser.waitFor((id) => {
    const element = document.getElementById(id);
    return !!element && element.getClientRects().length > 0;
}, {}, id);

async function typeName(browser, name) {
    await clickOn(browser, '#child-name');
    await browser.evaluate(() => { document.getElementById('child-name').select(); });
    await browser.type(name);
    await clickOn(browser, '#child-add');
}

for (const engine of enginesToTest()) {
    describe(engine, () => {
        const session = engineSession(engine, { width: 320, height: 568 });

        test('at 320 px the card and the check break their texts only between phrases', Bounded, async () => {
            const browser = session.browser;
            await openWindow(browser, session.server.url);
            await clickOn(browser, '#card');
            await waitShown(browser, 'card-view');
            await browser.waitFor(() => !document.getElementById('child-add').disabled);
            const seen = { lines: 0, plain: [] };
            const look = async (rootId, what) => {
                const { lines, plain } = await measure(browser, rootId, what);
                seen.lines += lines;
                seen.plain.push(...plain);
            };
            await look('card-view', 'the empty card');

            await typeName(browser, 'はなまるこ');
            await browser.waitFor(() => document.getElementById('card-title').textContent.startsWith('はなまるこ'));
            // The same name again: the refusal is said.
            await typeName(browser, 'はなまるこ');
            await browser.waitFor(() => document.getElementById('card-message').textContent === 'おなじ　なまえの　こが　います');
            await look('card-view', 'the card with a child and a refusal');

            // A recitation with two misses gives にがて facts to list; one without a stamp, a date
            // and a best time.
            for (const [cell, misses] of [['card-cell-3-ascending', ['check-miss-3-7', 'check-miss-3-9']], ['card-cell-3-descending', []]]) {
                await clickOn(browser, `#${cell}`);
                await waitShown(browser, 'check-view');
                await look('check-view', `${cell}, ready`);
                await step(browser, () => clickOn(browser, '#check-start'), 'check-start');
                await waitShown(browser, 'check-stop');
                await look('check-view', `${cell}, reciting`);
                await stopwatchPast(browser, RecitedTenths);
                await step(browser, () => clickOn(browser, '#check-stop'), 'check-stop');
                await waitShown(browser, 'check-misses');
                for (const miss of misses) await clickOn(browser, `#${miss}`);
                await look('check-view', `${cell}, marking`);
                await step(browser, () => clickOn(browser, '#check-save'), 'check-save');
                await waitShown(browser, 'card-view');
            }
            await browser.waitFor(() => document.querySelector('.card-misses-words').textContent.includes('３×７'));
            await look('card-view', 'the card with a stamp and にがて facts');

            // ぜんぶ's 81 facts to tick, each 「７×９」 whole.
            await clickOn(browser, '#card-cell-all-ascending');
            await waitShown(browser, 'check-view');
            await step(browser, () => clickOn(browser, '#check-start'), 'check-start');
            await waitShown(browser, 'check-stop');
            // Long enough for 81 facts to be a recitation, so that its ticks are shown.
            await stopwatchPast(browser, 9 * RecitedTenths);
            await step(browser, () => clickOn(browser, '#check-stop'), 'check-stop');
            await waitShown(browser, 'check-misses');
            await look('check-view', 'ぜんぶ, marking');
            await clickOn(browser, '#check-abandon');
            await waitShown(browser, 'card-view');

            // Lines did wrap, and drawn as plain text the same screens would be cut inside words.
            assert.ok(seen.lines >= 10, `only ${seen.lines} lines wrapped`);
            assert.ok(seen.plain.length > 0, 'the engine alone cuts no word here');
            console.log(`${engine}: ${seen.lines} lines wrapped, all between phrases; drawn plain, ${seen.plain.length} would start inside one, e.g. ${seen.plain.slice(0, 3).join(' ')}`);
        });
    });
}
