// The window's layout in each engine, at a phone's size and a landscape tablet's: no control over
// another, and every text inside its control, at least 1 px clear of the border. The engines lay
// the same glyphs out a little differently, so each is measured on its own.

import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { enginesToTest } from './engines.mjs';
import { engineSession, openWindow, clickControl } from './engine_window.mjs';
import { assertNoOverlap, Controls } from './support.mjs';

const Sizes = [[393, 635], [1180, 820]];
const Clearance = 1;

// In the page: for every shown control, its box, and the boxes of its texts (a Range over each
// text node: the glyphs' advance and line box) with the control's inner edges (inside its border),
// all in page pixels.
function measure(ids) {
    const result = [];
    for (const id of ids) {
        const control = document.getElementById(id);
        if (!control || !control.getClientRects().length) continue;
        const box = control.getBoundingClientRect();
        const scale = box.width / control.offsetWidth;
        const style = getComputedStyle(control);
        const inner = {
            left: box.left + parseFloat(style.borderLeftWidth) * scale,
            right: box.right - parseFloat(style.borderRightWidth) * scale,
            top: box.top + parseFloat(style.borderTopWidth) * scale,
            bottom: box.bottom - parseFloat(style.borderBottomWidth) * scale,
        };
        const texts = [];
        const walker = document.createTreeWalker(control, NodeFilter.SHOW_TEXT);
        for (let node = walker.nextNode(); node; node = walker.nextNode()) {
            if (!node.textContent.trim()) continue;
            const range = document.createRange();
            range.selectNodeContents(node);
            const r = range.getBoundingClientRect();
            texts.push({ text: node.textContent, left: r.left, right: r.right, top: r.top, bottom: r.bottom });
        }
        result.push({ id, box: { left: box.left, right: box.right, top: box.top, bottom: box.bottom }, inner, texts });
    }
    return result;
}

// Bordered controls keep their texts 1 px clear of the border; the others keep them inside.
const Buttons = new Set(['start-timed', 'quit', 'step']);
const Bordered = new Set([...Buttons, 'interval-list']);

function checkLayout(measured, where) {
    for (const { id, inner, box, texts } of measured) {
        const clear = Bordered.has(id) ? Clearance : 0;
        const edges = Bordered.has(id) ? inner : box;
        for (const t of texts) {
            const gaps = {
                left: t.left - edges.left, right: edges.right - t.right,
                top: t.top - edges.top, bottom: edges.bottom - t.bottom,
            };
            for (const [side, gap] of Object.entries(gaps)) {
                // Across the text only on a button: a list item's or a box's line box may reach its
                // edge (Gecko measures the whole line height), its glyphs are far smaller.
                if ((side === 'top' || side === 'bottom') && !Buttons.has(id)) continue;
                assert.ok(gap >= clear - 0.01,
                    `${where}: 「${t.text}」 in #${id} is ${gap.toFixed(2)} px from the ${side} edge (at least ${clear})`);
            }
        }
    }
    // Half a pixel: the engines round each box's edges on their own.
    assertNoOverlap(measured.map(({ id, box }) =>
        ({ id, x: box.left, y: box.top, w: box.right - box.left, h: box.bottom - box.top })), where, 0.5);
}

for (const engine of enginesToTest()) {
    describe(engine, () => {
        const session = engineSession(engine);
        for (const [width, height] of Sizes) {
            test(`at ${width} × ${height}: no control over another, every text inside its control`, async () => {
                const browser = session.browser;
                await browser.resize(width, height);
                await openWindow(browser, session.server.url);
                await browser.evaluate(() => document.fonts.ready.then(() => true));
                const ids = Controls.map((c) => c.id);
                checkLayout(await browser.evaluate(measure, ids), `${engine} ${width}×${height}`);
                // The reverse-quiz box, shown once no row is chosen.
                await clickControl(browser, 'all-rows');
                checkLayout(await browser.evaluate(measure, ids), `${engine} ${width}×${height}, しきは なに shown`);
            });
        }
    });
}
