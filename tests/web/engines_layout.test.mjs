// The window's layout in each engine, at the window's own size, a landscape tablet's and four
// phones': no control over another, and every text inside its control, at least 1 px clear of the
// border; on a phone, too, the whole window on the screen at one scale with nothing to scroll. The
// engines lay the same glyphs out a little differently, so each is measured on its own.

import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { enginesToTest } from './engines.mjs';
import { engineSession, openWindow, clickControl } from './engine_window.mjs';
import { assertNoOverlap, Controls } from './support.mjs';

const Sizes = [[393, 635], [1180, 820]];
// Phones in portrait, laid out as their browsers do: Chromium's mobile emulation (a layout viewport
// that grows to whatever the page overflows); Gecko and WebKit, which have none here, show the page
// in a window of the phone's size.
const Phones = [[320, 568], [360, 640], [390, 844], [412, 915]];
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

// In the page: the screen as the page sees it, where the window is drawn, and how far the page
// scrolls when asked to scroll as far as it can.
function measureFit() {
    const root = document.documentElement;
    const page = document.scrollingElement;
    const r = document.getElementById('main-window').getBoundingClientRect();
    page.scrollTo(100000, 100000);
    const scrolled = [page.scrollLeft, page.scrollTop, window.scrollX, window.scrollY];
    page.scrollTo(0, 0);
    return {
        inner: [innerWidth, innerHeight], client: [root.clientWidth, root.clientHeight],
        scrollSize: [page.scrollWidth, page.scrollHeight], scrolled, zoom: visualViewport?.scale ?? 1,
        window: { left: r.left, top: r.top, right: r.right, bottom: r.bottom, scaleX: r.width / 393, scaleY: r.height / 635 },
    };
}

// The whole window and every control on a `width` × `height` screen, at one scale as large as
// fits, and nothing of the page beyond the screen.
function checkFit(fit, measured, width, height, where) {
    assert.deepEqual({ inner: fit.inner, client: fit.client }, { inner: [width, height], client: [width, height] },
        `${where}: the page's viewport is the screen`);
    assert.ok(fit.scrollSize[0] <= width && fit.scrollSize[1] <= height,
        `${where}: the page is ${fit.scrollSize.join(' × ')}, larger than the screen`);
    assert.deepEqual(fit.scrolled, [0, 0, 0, 0], `${where}: the page scrolls`);
    assert.equal(fit.zoom, 1, `${where}: the page opens zoomed`);
    const expected = Math.min(width / 393, height / 635);
    const { scaleX, scaleY } = fit.window;
    assert.ok(Math.abs(scaleX - expected) <= 0.5 / 393 && Math.abs(scaleY - expected) <= 0.5 / 393,
        `${where}: the window is drawn at ${scaleX} × ${scaleY}, not at ${expected} both ways`);
    for (const { id, box } of [{ id: 'main-window', box: fit.window }, ...measured])
        assert.ok(box.left >= -0.01 && box.top >= -0.01 && box.right <= width + 0.01 && box.bottom <= height + 0.01,
            `${where}: #${id} at ${JSON.stringify(box)} reaches past the screen`);
}

const ids = Controls.map((c) => c.id);

// Opens the window at `width` × `height` and checks it, then again with the reverse-quiz box, shown
// once no row is chosen (reached by a tap where the engine has touch).
async function checkWindow(browser, url, width, height, { fits = false } = {}) {
    const where = `${browser.engine} ${width}×${height}`;
    await browser.resize(width, height);
    await openWindow(browser, url);
    await browser.evaluate(() => document.fonts.ready.then(() => true));
    for (const reverseShown of [false, true]) {
        const shown = `${where}${reverseShown ? ', しきは なに shown' : ''}`;
        if (reverseShown) {
            if (browser.supports.touch) await browser.tap('#all-rows');
            else await clickControl(browser, 'all-rows');
            await browser.waitFor(() => !!document.getElementById('reverse-quiz')?.getClientRects().length);
        }
        const measured = await browser.evaluate(measure, ids);
        checkLayout(measured, shown);
        if (fits) checkFit(await browser.evaluate(measureFit), measured, width, height, shown);
    }
}

for (const engine of enginesToTest()) {
    describe(engine, () => {
        const session = engineSession(engine);
        for (const [width, height] of Sizes) {
            test(`at ${width} × ${height}: no control over another, every text inside its control`, async () => {
                await checkWindow(session.browser, session.server.url, width, height);
            });
        }
    });
    describe(`${engine} on a phone`, () => {
        const session = engineSession(engine, { chromiumMobile: true });
        for (const [width, height] of Phones) {
            test(`on a ${width} × ${height} phone: the whole window on screen at one scale, nothing to scroll, `
                + 'no control over another, every text inside its control', async () => {
                await checkWindow(session.browser, session.server.url, width, height, { fits: true });
            });
        }
        // The window drawn at a larger scale than the new screen allows, until the page refits it,
        // must not widen the page the browser fits it to.
        test('the screen resized from one phone\'s size to another: the window refits each time', async () => {
            const browser = session.browser;
            await browser.resize(412, 915);
            await openWindow(browser, session.server.url);
            for (const [width, height] of [[393, 635], [360, 640], [412, 915], [320, 568], [390, 844]]) {
                await browser.resize(width, height);
                await browser.waitFor((scale) => Math.abs(document.getElementById('main-window')
                    .getBoundingClientRect().width / 393 - scale) < 0.5 / 393, {}, Math.min(width / 393, height / 635));
                const where = `${engine} resized to ${width}×${height}`;
                const measured = await browser.evaluate(measure, ids);
                checkLayout(measured, where);
                checkFit(await browser.evaluate(measureFit), measured, width, height, where);
            }
        });
    });
}
