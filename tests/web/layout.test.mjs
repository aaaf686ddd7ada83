// The window's layout, read from the elements' geometry and computed style: every control where
// the window puts it, its text, font and colour, the drawing order, the start state, the tooltip,
// and the whole window fitted to the screen.

import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import {
    assertNoOverlap, ticked, Controls, OrderIds, IntervalTexts, StartLabels, Title, ReverseTooltip, WindowWidth, WindowHeight,
} from './support.mjs';
import {
    startChromiumSession, windowRect, formFrame, state, toPage, clickControl, waitForText,
} from './engine_window.mjs';

let session;
before(async () => { session = await startChromiumSession(); });
after(async () => { await session?.close(); });

const near = (actual, expected, what, tolerance = 1) =>
    assert.ok(Math.abs(actual - expected) <= tolerance, `${what} is ${actual}, expected ${expected} ± ${tolerance}`);

// reverse-quiz shows once "ぜんぶのだん" is unticked.
async function showReverseBox(browser) {
    await clickControl(browser, 'all-rows');
    await browser.waitFor(() => !!document.getElementById('reverse-quiz').getClientRects().length
        && getComputedStyle(document.getElementById('reverse-quiz')).visibility !== 'hidden');
}

for (const viewport of [{ width: 393, height: 635 }, { width: 786, height: 1270 }, { width: 600, height: 700 }]) {
    test(`every control sits at its place and size in a ${viewport.width}×${viewport.height} viewport`, async () => {
        const browser = await session.open({ ...viewport });
        await showReverseBox(browser);
        for (const c of Controls) {
            const r = await windowRect(browser, c.id);
            near(r.x, c.x, `${c.id} left`);
            near(r.y, c.y, `${c.id} top`);
            if (c.w !== undefined) {
                near(r.w, c.w * c.scale, `${c.id} width`);
                near(r.h, c.h * c.scale, `${c.id} height`);
            } else {
                // Natural size: the indicator, a gap and the text, at the control's scale.
                assert.ok(r.w >= 40 && r.h >= 12 * c.scale && r.h <= 40 * c.scale, `${c.id} natural size ${r.w}×${r.h}`);
            }
        }
        const reverse = await windowRect(browser, 'reverse-quiz');
        assert.ok(reverse.x + reverse.w <= 128 + 0.01, `reverse-quiz ends at ${reverse.x + reverse.w}, past interval-list at 128`);
        for (const id of OrderIds) {
            const r = await windowRect(browser, id);
            assert.ok(r.x + r.w <= 128 + 0.01, `${id} ends at ${r.x + r.w}, past interval-list at 128`);
        }
        await browser.close();
    });
}

test('no control overlaps another, with or without しきは なに', async () => {
    const browser = await session.open();
    for (const reverseShown of [false, true]) {
        if (reverseShown) await showReverseBox(browser);
        const shown = Controls.filter((c) => reverseShown || c.id !== 'reverse-quiz');
        const rects = [];
        for (const c of shown) rects.push({ id: c.id, ...(await windowRect(browser, c.id)) });
        assertNoOverlap(rects, reverseShown ? 'しきは なに shown' : 'at the start');
    }
    await browser.close();
});

test('the title, the texts and the start state', async () => {
    const browser = await session.open();
    assert.equal(await browser.evaluate(() => document.title), Title);
    for (const c of Controls) {
        if (c.kind === 'button') {
            await assert.doesNotReject(browser.chromium.page.getByRole('button', { name: c.text, exact: true }).waitFor(), c.id);
            assert.equal(await browser.chromium.page.getByRole('button', { name: c.text, exact: true }).getAttribute('id'), c.id);
        }
        if (c.kind === 'checkbox' && c.id !== 'reverse-quiz')
            assert.equal(await browser.chromium.page.getByRole('checkbox', { name: c.text, exact: true }).count(), 1, c.id);
        if (c.kind === 'radio')
            assert.equal(await browser.chromium.page.getByRole('radio', { name: c.text, exact: true }).count(), 1, c.id);
    }
    assert.equal(await browser.chromium.page.getByRole('radiogroup').locator('[role=radio], input[type=radio]').count(), 3,
        'the three radio buttons form one radiogroup');
    const options = browser.chromium.page.getByRole('listbox').getByRole('option');
    assert.deepEqual(await options.allTextContents(), Object.values(IntervalTexts));
    assert.equal(await browser.chromium.page.getByRole('listbox').getAttribute('id'), 'interval-list');

    const start = await state(browser);
    assert.deepEqual(ticked(start), ['all-rows'], 'only ぜんぶのだん ticked');
    assert.equal(start.reverseShown, false, 'しきは なに hidden');
    assert.deepEqual(start.radio, ['order-ascending'], 'のぼり九九 ticked');
    assert.deepEqual(start.selected, ['interval-list-1'], '１びょうおき selected');
    assert.deepEqual(start.labels, StartLabels);
    assert.equal(await browser.chromium.page.getByRole('checkbox', { name: 'ぜんぶのだん', exact: true }).isChecked(), true);
    assert.equal(await browser.chromium.page.getByRole('radio', { name: 'のぼり九九', exact: true }).isChecked(), true);
    assert.equal(await browser.chromium.page.getByRole('option', { name: '１びょうおき' }).getAttribute('aria-selected'), 'true');
    await browser.close();
});

// The size and colour the text is drawn with: the computed font of the element that holds the
// text, times the scale the control draws it at, in window pixels.
function textStyle(browser, id, text) {
    return browser.evaluate(([id, text]) => {
        const root = document.getElementById(id);
        const walker = document.createTreeWalker(root, NodeFilter.SHOW_TEXT);
        let node = walker.nextNode();
        while (node && (text === null ? node.textContent.trim() === '' : !node.textContent.includes(text)))
            node = walker.nextNode();
        if (!node) return null;
        const element = node.parentElement;
        const style = getComputedStyle(element);
        const form = document.getElementById('main-window');
        const formScale = form.getBoundingClientRect().width / form.offsetWidth;
        // The element's own scale: its drawn width over its layout width.
        const drawn = element.getBoundingClientRect().width / element.offsetWidth / formScale;
        return {
            fontSize: parseFloat(style.fontSize) * drawn, fontWeight: Number(style.fontWeight),
            color: style.color, family: style.fontFamily,
        };
    }, [id, text]);
}

test('font sizes, weights and colours of every text', async () => {
    const browser = await session.open();
    await showReverseBox(browser);
    // The result labels show text only during a drill: start a step drill of １のだん.
    await clickControl(browser, 'row-1');
    await clickControl(browser, 'step');
    await waitForText(browser, 'question', '１×１');
    for (const c of Controls) {
        // A list item not selected: the selected one is drawn in the selection's colours.
        const text = c.kind === 'listbox' ? IntervalTexts['interval-list-2'] : c.id === 'question' ? '１×１' : c.text;
        if (c.id === 'answer' || c.id === 'reading') continue; // empty until the answer
        const style = await textStyle(browser, c.id, text);
        assert.ok(style, `${c.id} shows ${text}`);
        near(style.fontSize, c.font * c.scale, `${c.id} drawn font size`, 0.25);
        assert.equal(style.fontWeight >= 600, Boolean(c.bold), `${c.id} weight ${style.fontWeight}`);
        assert.equal(style.color, c.color, `${c.id} colour`);
    }
    await clickControl(browser, 'show-reading'); // となえかたをだす for reading
    await clickControl(browser, 'step');
    for (const id of ['answer', 'reading']) {
        const style = await textStyle(browser, id, null);
        assert.ok(style, `${id} shows the answer`);
        near(style.fontSize, 24, `${id} drawn font size`, 0.25);
        assert.equal(style.color, 'rgb(0, 0, 0)', `${id} colour`);
    }
    await browser.close();
});

test('controls are drawn in the order the window creates them', async () => {
    const browser = await session.open();
    await showReverseBox(browser);
    // Painting order of positioned siblings: z-index first, then document order.
    const ranks = await browser.evaluate((ids) => {
        const elements = ids.map((id) => document.getElementById(id));
        const z = (el) => {
            const v = getComputedStyle(el).zIndex;
            return v === 'auto' ? 0 : Number(v);
        };
        return elements.map((el, i) => elements.filter((other, j) => j !== i && (z(other) < z(el) ||
            (z(other) === z(el) && (other.compareDocumentPosition(el) & Node.DOCUMENT_POSITION_FOLLOWING)))).length);
    }, Controls.map((c) => c.id));
    assert.deepEqual(ranks, Controls.map((_, i) => i), `paint ranks ${ranks}`);
    await browser.close();
});

test('しきは なに has its tooltip', async () => {
    const browser = await session.open();
    await showReverseBox(browser);
    const r = await windowRect(browser, 'reverse-quiz');
    const p = await toPage(browser, r.x + r.w / 2, r.y + r.h / 2);
    await browser.chromium.page.mouse.move(p.x, p.y);
    const titled = await browser.evaluate(([x, y, text]) => {
        for (let el = document.elementFromPoint(x, y); el; el = el.parentElement)
            if (el.getAttribute('title') === text) return el.closest('[id]')?.id ?? null;
        return null;
    }, [p.x, p.y, ReverseTooltip]);
    const tooltip = browser.chromium.page.getByRole('tooltip').filter({ hasText: ReverseTooltip });
    if (titled === null) await tooltip.waitFor({ state: 'visible' });
    else assert.equal(titled, 'reverse-quiz');
    await browser.close();
});

// A phone's browser: its layout viewport from the meta viewport, grown to whatever the page
// overflows, pinch zoom and touch.
const Phone = { isMobile: true, hasTouch: true, deviceScaleFactor: 3 };
const Screens = [
    ['the window itself', 393, 635],
    ['a phone in portrait', 360, 740],
    ['a larger phone in portrait', 390, 844],
    ['a tablet in portrait', 820, 1180],
    ['a tablet in landscape', 1180, 820],
    ['a laptop', 1366, 768],
    ['a small phone\'s browser', 320, 568, Phone],
    ['a phone\'s browser', 360, 640, Phone],
    ['a larger phone\'s browser', 390, 844, Phone],
    ['a large phone\'s browser', 412, 915, Phone],
];
for (const [name, width, height, contextOptions = {}] of Screens) {
    test(`the whole window fits ${name} (${width}×${height}) as large as it can`, async () => {
        const browser = await session.open({ width, height, contextOptions });
        const frame = await formFrame(browser);
        const expected = Math.min(width / WindowWidth, height / WindowHeight);
        near(frame.scale, expected, 'scale', 0.5 / WindowWidth);
        if (width === WindowWidth && height === WindowHeight) {
            assert.equal(frame.scale, 1, 'scale exactly 1');
            assert.deepEqual([frame.left, frame.top], [0, 0]);
        }
        assert.ok(frame.left >= -0.01 && frame.top >= -0.01 && frame.left + frame.width <= width + 0.01 &&
            frame.top + frame.height <= height + 0.01, `window at ${JSON.stringify(frame)} outside the viewport`);
        assert.ok(Math.abs(frame.width - width) <= 1 || Math.abs(frame.height - height) <= 1,
            `neither side fills the viewport: ${frame.width}×${frame.height}`);
        const scroll = await browser.evaluate(() => {
            const s = document.scrollingElement;
            return { w: s.scrollWidth, h: s.scrollHeight, iw: innerWidth, ih: innerHeight };
        });
        // Against the screen: a phone's browser grows innerWidth and innerHeight with the page.
        assert.ok(scroll.w <= scroll.iw && scroll.h <= scroll.ih && scroll.w <= width && scroll.h <= height,
            `the page scrolls: ${JSON.stringify(scroll)}`);
        await browser.close();
    });
}

// Two fingers moving apart from `from` to `to` px either side of (x, y), as touch events from the
// screen: Chromium's own gesture detection makes a pinch of them, as it does on a phone.
async function pinch(browser, x, y, from, to) {
    const { context, page } = browser.chromium;
    const cdp = await context.newCDPSession(page);
    const fingers = (d) => [{ x: x - d, y, id: 1 }, { x: x + d, y, id: 2 }];
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: fingers(from) });
    for (let d = from + 5; d <= to; d += 5)
        await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: fingers(d) });
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    await cdp.detach();
}

test('on a phone\'s browser a pinch zooms in, and the window stays as it was fitted', async () => {
    const browser = await session.open({ width: 360, height: 640, contextOptions: Phone });
    const fitted = () => browser.evaluate(() => {
        const r = document.getElementById('main-window').getBoundingClientRect();
        return { box: [r.left, r.top, r.width, r.height], viewport: [innerWidth, innerHeight] };
    });
    const before = await fitted();
    near(before.box[2], 360, 'the window\'s width before the pinch', 0.01);
    await pinch(browser, 180, 320, 20, 100);
    await browser.waitFor(() => visualViewport.scale >= 2);
    assert.deepEqual(await fitted(), before, 'the zoom refitted the window');
    await browser.close();
});

test('resizing and rotating the screen rescales the window', async () => {
    const browser = await session.open({ width: 390, height: 844 });
    for (const [width, height] of [[844, 390], [1366, 768], [393, 635], [800, 1300]]) {
        await browser.resize(width, height);
        const expected = Math.min(width / WindowWidth, height / WindowHeight);
        await browser.waitFor((expected) =>
            Math.abs(document.getElementById('main-window').getBoundingClientRect().width / 393 - expected) < 0.002, {}, expected);
        const r = await windowRect(browser, 'interval-list');
        near(r.x, 128, `interval-list left at ${width}×${height}`);
        near(r.w, 73 * 1.5, `interval-list width at ${width}×${height}`);
    }
    await browser.close();
});

for (const [width, height] of [[360, 640], [393, 635], [1280, 800]]) {
    test(`the interval list's texts keep inside its border at ${width}×${height}`, async () => {
        const browser = await session.open({ width, height });
        const items = await browser.evaluate(() => {
            const list = document.getElementById('interval-list');
            const r = list.getBoundingClientRect();
            const drawn = r.width / list.offsetWidth;
            const inner = { left: r.left + list.clientLeft * drawn, right: r.left + (list.clientLeft + list.clientWidth) * drawn };
            return [...list.children].map((item) => {
                const range = document.createRange();
                range.selectNodeContents(item);
                const text = range.getBoundingClientRect();
                return { text: item.textContent, left: text.left, right: text.right, inner };
            });
        });
        assert.equal(items.length, 4);
        for (const item of items)
            assert.ok(item.left >= item.inner.left - 0.01 && item.right <= item.inner.right + 0.01,
                `「${item.text}」 spans ${item.left}–${item.right}, the list's inside ${item.inner.left}–${item.inner.right}`);
        await browser.close();
    });
}
