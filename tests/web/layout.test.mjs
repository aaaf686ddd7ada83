// The window's layout, read from the elements' geometry and computed style: every control where
// the window puts it, its text, font and colour, the drawing order, the start state, the tooltip,
// and the whole window fitted to the screen.

import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import {
    assertNoOverlap, startSession, openPage, windowRect, formFrame, windowState, ticked, Controls, OrderIds, IntervalTexts,
    StartLabels, Title, ReverseTooltip, WindowWidth, WindowHeight, toPage, clickControl,
} from './support.mjs';

let session;
before(async () => { session = await startSession(); });
after(async () => { await session?.close(); });

const near = (actual, expected, what, tolerance = 1) =>
    assert.ok(Math.abs(actual - expected) <= tolerance, `${what} is ${actual}, expected ${expected} ± ${tolerance}`);

// reverse-quiz shows once "ぜんぶのだん" is unticked.
async function showReverseBox(page) {
    await clickControl(page, 'all-rows');
    await page.locator('#reverse-quiz').waitFor({ state: 'visible' });
}

for (const viewport of [{ width: 393, height: 635 }, { width: 786, height: 1270 }, { width: 600, height: 700 }]) {
    test(`every control sits at its place and size in a ${viewport.width}×${viewport.height} viewport`, async () => {
        const page = await openPage(session, { viewport });
        await showReverseBox(page);
        for (const c of Controls) {
            const r = await windowRect(page, c.id);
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
        const reverse = await windowRect(page, 'reverse-quiz');
        assert.ok(reverse.x + reverse.w <= 128 + 0.01, `reverse-quiz ends at ${reverse.x + reverse.w}, past interval-list at 128`);
        for (const id of OrderIds) {
            const r = await windowRect(page, id);
            assert.ok(r.x + r.w <= 128 + 0.01, `${id} ends at ${r.x + r.w}, past interval-list at 128`);
        }
        await page.context().close();
    });
}

test('no control overlaps another, with or without しきは なに', async () => {
    const page = await openPage(session);
    for (const reverseShown of [false, true]) {
        if (reverseShown) await showReverseBox(page);
        const shown = Controls.filter((c) => reverseShown || c.id !== 'reverse-quiz');
        const rects = [];
        for (const c of shown) rects.push({ id: c.id, ...(await windowRect(page, c.id)) });
        assertNoOverlap(rects, reverseShown ? 'しきは なに shown' : 'at the start');
    }
    await page.context().close();
});

test('the title, the texts and the start state', async () => {
    const page = await openPage(session);
    assert.equal(await page.title(), Title);
    for (const c of Controls) {
        if (c.kind === 'button') {
            await assert.doesNotReject(page.getByRole('button', { name: c.text, exact: true }).waitFor(), c.id);
            assert.equal(await page.getByRole('button', { name: c.text, exact: true }).getAttribute('id'), c.id);
        }
        if (c.kind === 'checkbox' && c.id !== 'reverse-quiz')
            assert.equal(await page.getByRole('checkbox', { name: c.text, exact: true }).count(), 1, c.id);
        if (c.kind === 'radio')
            assert.equal(await page.getByRole('radio', { name: c.text, exact: true }).count(), 1, c.id);
    }
    assert.equal(await page.getByRole('radiogroup').locator('[role=radio], input[type=radio]').count(), 3,
        'the three radio buttons form one radiogroup');
    const options = page.getByRole('listbox').getByRole('option');
    assert.deepEqual(await options.allTextContents(), Object.values(IntervalTexts));
    assert.equal(await page.getByRole('listbox').getAttribute('id'), 'interval-list');

    const state = await windowState(page);
    assert.deepEqual(ticked(state), ['all-rows'], 'only ぜんぶのだん ticked');
    assert.equal(state.reverseShown, false, 'しきは なに hidden');
    assert.deepEqual(state.radio, ['order-ascending'], 'のぼり九九 ticked');
    assert.deepEqual(state.selected, ['interval-list-1'], '１びょうおき selected');
    assert.deepEqual(state.labels, StartLabels);
    assert.equal(await page.getByRole('checkbox', { name: 'ぜんぶのだん', exact: true }).isChecked(), true);
    assert.equal(await page.getByRole('radio', { name: 'のぼり九九', exact: true }).isChecked(), true);
    assert.equal(await page.getByRole('option', { name: '１びょうおき' }).getAttribute('aria-selected'), 'true');
    await page.context().close();
});

// The size and colour the text is drawn with: the computed font of the element that holds the
// text, times the scale the control draws it at, in window pixels.
function textStyle(page, id, text) {
    return page.evaluate(([id, text]) => {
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
    const page = await openPage(session);
    await showReverseBox(page);
    // The result labels show text only during a drill: start a step drill of １のだん.
    await clickControl(page, 'row-1');
    await clickControl(page, 'step');
    await page.locator('#question').filter({ hasText: '１×１' }).waitFor();
    for (const c of Controls) {
        // A list item not selected: the selected one is drawn in the selection's colours.
        const text = c.kind === 'listbox' ? IntervalTexts['interval-list-2'] : c.id === 'question' ? '１×１' : c.text;
        if (c.id === 'answer' || c.id === 'reading') continue; // empty until the answer
        const style = await textStyle(page, c.id, text);
        assert.ok(style, `${c.id} shows ${text}`);
        near(style.fontSize, c.font * c.scale, `${c.id} drawn font size`, 0.25);
        assert.equal(style.fontWeight >= 600, Boolean(c.bold), `${c.id} weight ${style.fontWeight}`);
        assert.equal(style.color, c.color, `${c.id} colour`);
    }
    await clickControl(page, 'show-reading'); // となえかたをだす for reading
    await clickControl(page, 'step');
    for (const id of ['answer', 'reading']) {
        const style = await textStyle(page, id, null);
        assert.ok(style, `${id} shows the answer`);
        near(style.fontSize, 24, `${id} drawn font size`, 0.25);
        assert.equal(style.color, 'rgb(0, 0, 0)', `${id} colour`);
    }
    await page.context().close();
});

test('controls are drawn in the order the window creates them', async () => {
    const page = await openPage(session);
    await showReverseBox(page);
    // Painting order of positioned siblings: z-index first, then document order.
    const ranks = await page.evaluate((ids) => {
        const elements = ids.map((id) => document.getElementById(id));
        const z = (el) => {
            const v = getComputedStyle(el).zIndex;
            return v === 'auto' ? 0 : Number(v);
        };
        return elements.map((el, i) => elements.filter((other, j) => j !== i && (z(other) < z(el) ||
            (z(other) === z(el) && (other.compareDocumentPosition(el) & Node.DOCUMENT_POSITION_FOLLOWING)))).length);
    }, Controls.map((c) => c.id));
    assert.deepEqual(ranks, Controls.map((_, i) => i), `paint ranks ${ranks}`);
    await page.context().close();
});

test('しきは なに has its tooltip', async () => {
    const page = await openPage(session);
    await showReverseBox(page);
    const r = await windowRect(page, 'reverse-quiz');
    const p = await toPage(page, r.x + r.w / 2, r.y + r.h / 2);
    await page.mouse.move(p.x, p.y);
    const titled = await page.evaluate(([x, y, text]) => {
        for (let el = document.elementFromPoint(x, y); el; el = el.parentElement)
            if (el.getAttribute('title') === text) return el.closest('[id]')?.id ?? null;
        return null;
    }, [p.x, p.y, ReverseTooltip]);
    const tooltip = page.getByRole('tooltip').filter({ hasText: ReverseTooltip });
    if (titled === null) await tooltip.waitFor({ state: 'visible' });
    else assert.equal(titled, 'reverse-quiz');
    await page.context().close();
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
        const page = await openPage(session, { viewport: { width, height }, contextOptions });
        const frame = await formFrame(page);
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
        const scroll = await page.evaluate(() => {
            const s = document.scrollingElement;
            return { w: s.scrollWidth, h: s.scrollHeight, iw: innerWidth, ih: innerHeight };
        });
        // Against the screen: a phone's browser grows innerWidth and innerHeight with the page.
        assert.ok(scroll.w <= scroll.iw && scroll.h <= scroll.ih && scroll.w <= width && scroll.h <= height,
            `the page scrolls: ${JSON.stringify(scroll)}`);
        await page.context().close();
    });
}

// Two fingers moving apart from `from` to `to` px either side of (x, y), as touch events from the
// screen: Chromium's own gesture detection makes a pinch of them, as it does on a phone.
async function pinch(page, x, y, from, to) {
    const cdp = await page.context().newCDPSession(page);
    const fingers = (d) => [{ x: x - d, y, id: 1 }, { x: x + d, y, id: 2 }];
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: fingers(from) });
    for (let d = from + 5; d <= to; d += 5)
        await cdp.send('Input.dispatchTouchEvent', { type: 'touchMove', touchPoints: fingers(d) });
    await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    await cdp.detach();
}

test('on a phone\'s browser a pinch zooms in, and the window stays as it was fitted', async () => {
    const page = await openPage(session, { viewport: { width: 360, height: 640 }, contextOptions: Phone });
    const fitted = () => page.evaluate(() => {
        const r = document.getElementById('main-window').getBoundingClientRect();
        return { box: [r.left, r.top, r.width, r.height], viewport: [innerWidth, innerHeight] };
    });
    const before = await fitted();
    near(before.box[2], 360, 'the window\'s width before the pinch', 0.01);
    await pinch(page, 180, 320, 20, 100);
    await page.waitForFunction(() => visualViewport.scale >= 2);
    assert.deepEqual(await fitted(), before, 'the zoom refitted the window');
    await page.context().close();
});

test('resizing and rotating the screen rescales the window', async () => {
    const page = await openPage(session, { viewport: { width: 390, height: 844 } });
    for (const [width, height] of [[844, 390], [1366, 768], [393, 635], [800, 1300]]) {
        await page.setViewportSize({ width, height });
        const expected = Math.min(width / WindowWidth, height / WindowHeight);
        await page.waitForFunction((expected) =>
            Math.abs(document.getElementById('main-window').getBoundingClientRect().width / 393 - expected) < 0.002, expected);
        const r = await windowRect(page, 'interval-list');
        near(r.x, 128, `interval-list left at ${width}×${height}`);
        near(r.w, 73 * 1.5, `interval-list width at ${width}×${height}`);
    }
    await page.context().close();
});

for (const [width, height] of [[360, 640], [393, 635], [1280, 800]]) {
    test(`the interval list's texts keep inside its border at ${width}×${height}`, async () => {
        const page = await openPage(session, { viewport: { width, height } });
        const items = await page.evaluate(() => {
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
        await page.context().close();
    });
}
