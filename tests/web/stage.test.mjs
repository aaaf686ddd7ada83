// The stage: on a landscape screen the question, ＝, the answer and the reading line are drawn
// large beside the window's controls; on a portrait screen the window stays as it is. Turning the
// device in the middle of a drill changes where the labels are drawn and nothing else.

import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import {
    assertNoOverlap, startSession, openPage, clickControl, labels, windowRect, formFrame, resizeViewport, Controls, LabelIds,
} from './support.mjs';
import { fact, Finished, Ideographic } from './facts.mjs';

let session;
before(async () => { session = await startSession(); });
after(async () => { await session?.close(); });

const Landscapes = [[1180, 820], [1280, 800], [1920, 1080]];
const near = (actual, expected, what, tolerance = 1) =>
    assert.ok(Math.abs(actual - expected) <= tolerance, `${what} is ${actual}, expected ${expected} ± ${tolerance}`);

// Each shown label's text as drawn, in page pixels: the box of the text itself (a Range over it),
// the lines it takes, and the font size it is drawn at (computed size times the window's scale).
function drawnTexts(page) {
    return page.evaluate((ids) => {
        const form = document.getElementById('main-window');
        const formScale = form.getBoundingClientRect().width / form.offsetWidth;
        return Object.fromEntries(ids.map((id) => {
            const label = document.getElementById(id);
            const span = label.firstElementChild;
            const range = document.createRange();
            range.selectNodeContents(span);
            const rects = [...range.getClientRects()].filter((r) => r.width > 0);
            const text = range.getBoundingClientRect();
            const box = label.getBoundingClientRect();
            const ownScale = box.width / label.offsetWidth / formScale;
            return [id, {
                text: span.textContent,
                lines: new Set(rects.map((r) => Math.round(r.top))).size,
                box: { x: box.left, y: box.top, w: box.width, h: box.height },
                textBox: { x: text.left, y: text.top, w: text.width, h: text.height },
                fontSize: parseFloat(getComputedStyle(span).fontSize) * formScale * ownScale,
                clipped: span.scrollWidth > span.clientWidth + 0.5,
            }];
        }));
    }, LabelIds);
}

// Every shown control's and label's box in page pixels.
function pageRects(page) {
    return page.evaluate((ids) => ids
        .map((id) => document.getElementById(id))
        .filter((el) => el.getClientRects().length > 0)
        .map((el) => {
            const r = el.getBoundingClientRect();
            return { id: el.id, x: r.left, y: r.top, w: r.width, h: r.height };
        }), Controls.map((c) => c.id));
}


async function assertNoScrolling(page, where) {
    const scroll = await page.evaluate(() => {
        const s = document.scrollingElement;
        return { w: s.scrollWidth, h: s.scrollHeight, iw: innerWidth, ih: innerHeight };
    });
    assert.ok(scroll.w <= scroll.iw && scroll.h <= scroll.ih, `${where}: the page scrolls: ${JSON.stringify(scroll)}`);
}

// The controls (not the labels) where the window puts them, at one uniform scale of at least 1.
async function assertControlsInPlace(page, where) {
    const frame = await formFrame(page);
    assert.ok(frame.scale >= 1, `${where}: the window's scale ${frame.scale} is below 1`);
    for (const c of Controls.filter((c) => c.kind !== 'label' && c.id !== 'reverse-quiz')) {
        const r = await windowRect(page, c.id);
        near(r.x, c.x, `${where}: ${c.id} left`);
        near(r.y, c.y, `${where}: ${c.id} top`);
        if (c.w !== undefined) near(r.w, c.w * c.scale, `${where}: ${c.id} width`);
    }
}

// On the stage: question and answer at least a tenth of the screen's height, every text whole on
// one line inside its label and the labels left of the window, inside the screen.
async function assertStage(page, [, height], where) {
    const texts = await drawnTexts(page);
    const frame = await formFrame(page);
    for (const id of ['question', 'answer'])
        assert.ok(texts[id].fontSize >= 0.1 * height,
            `${where}: ${id} drawn at ${texts[id].fontSize} px, under a tenth of ${height}`);
    for (const id of LabelIds) {
        const t = texts[id];
        assert.ok(t.box.x >= 0 && t.box.y >= 0 && t.box.y + t.box.h <= height && t.box.x + t.box.w <= frame.left + 0.01,
            `${where}: ${id} at ${JSON.stringify(t.box)} is not on the stage left of the window at ${frame.left}`);
        if (t.text === '') continue;
        assert.equal(t.lines, 1, `${where}: ${id} 「${t.text}」 takes ${t.lines} lines`);
        assert.ok(!t.clipped, `${where}: ${id} 「${t.text}」 is cut off`);
        assert.ok(t.textBox.x >= t.box.x - 0.5 && t.textBox.x + t.textBox.w <= t.box.x + t.box.w + 0.5,
            `${where}: ${id} 「${t.text}」 (${JSON.stringify(t.textBox)}) runs out of its label ${JSON.stringify(t.box)}`);
        // The glyphs themselves are that large, not just the font's nominal size.
        if (id === 'question' || id === 'answer')
            assert.ok(t.textBox.h >= 0.1 * height, `${where}: ${id}'s text box is ${t.textBox.h} px high`);
    }
    assertNoOverlap(await pageRects(page), where);
    await assertNoScrolling(page, where);
    await assertControlsInPlace(page, where);
}

async function stepUntil(page, wanted) {
    for (let presses = 0; presses < 40; ++presses) {
        await clickControl(page, 'step');
        const now = await labels(page);
        if (Object.entries(wanted).every(([id, text]) => now[id] === text)) return;
    }
    assert.fail(`no step showed ${JSON.stringify(wanted)}`);
}

const Six = fact(6, 6);
for (const size of Landscapes) {
    const [width, height] = size;
    test(`the stage at ${width}×${height}: large texts, the longest reading line, the reverse quiz`, async () => {
        const page = await openPage(session, { viewport: { width, height } });
        await assertStage(page, size, 'at rest');
        await clickControl(page, 'row-6');
        await clickControl(page, 'show-reading');
        // ６×６ has the longest reading line of all, 「ろくろく」 U+3000 「さんじゅうろく」.
        await stepUntil(page, { question: Six.expression, answer: Six.product });
        assert.equal((await labels(page)).reading, `${Six.expressionReading}${Ideographic}${Six.productReading}`);
        await assertStage(page, size, '６×６ answered');
        await stepUntil(page, { reading: Finished });
        await assertStage(page, size, 'the closing message');

        // The reverse quiz: the product first, its reading pushed right by the hidden expression's.
        await clickControl(page, 'reverse-quiz');
        await stepUntil(page, { answer: Six.product, question: '' });
        assert.equal((await labels(page)).reading, Ideographic.repeat(Six.expressionReading.length) + Six.productReading);
        await assertStage(page, size, 'reverse quiz, ３６ given');
        await page.context().close();
    });
}

// Portrait screens, a near-square one whose stage would be narrower than the reading line needs,
// and a phone in landscape, too low for the controls at scale 1: the whole window, as large as
// fits, exactly scale 1 at its own size, the labels in it.
for (const [width, height] of [[393, 635], [390, 844], [820, 1180], [600, 700], [844, 390]]) {
    test(`no stage at ${width}×${height}: the window as it is`, async () => {
        const page = await openPage(session, { viewport: { width, height } });
        const frame = await formFrame(page);
        near(frame.scale, Math.min(width / 393, height / 635), 'scale', 0.002);
        if (width === 393 && height === 635) assert.equal(frame.scale, 1);
        for (const c of Controls) {
            if (c.id === 'reverse-quiz') continue;
            const r = await windowRect(page, c.id);
            near(r.x, c.x, `${c.id} left`);
            near(r.y, c.y, `${c.id} top`);
        }
        await assertNoScrolling(page, `${width}×${height}`);
        await page.context().close();
    });
}

// The labels' texts after each step of a timed drill of ３のだん with the reading line.
const Row3Steps = [1, 2, 3, 4, 5, 6, 7, 8, 9].map((m) => fact(3, m)).flatMap((f) => [
    { question: f.expression, equals: '＝', answer: '', reading: f.expressionReading },
    { question: f.expression, equals: '＝', answer: f.product, reading: f.expressionReading + Ideographic + f.productReading },
]);
Row3Steps.push({ ...Row3Steps.at(-1), reading: Finished });

const onStage = (page) => page.evaluate(() => {
    const question = document.getElementById('question').getBoundingClientRect();
    return question.right <= document.getElementById('main-window').getBoundingClientRect().left;
});

test('turning the device mid-drill moves the labels and keeps the drill and its rhythm', async () => {
    const page = await openPage(session, { viewport: { width: 1180, height: 820 }, clock: true });
    await clickControl(page, 'row-3');
    await clickControl(page, 'show-reading');
    await clickControl(page, 'start-timed');
    assert.deepEqual(await labels(page), Row3Steps[0]);
    // Turned at every step, half-way through it: landscape, portrait, landscape, ...
    const sizes = [{ width: 820, height: 1180 }, { width: 1180, height: 820 }];
    for (let i = 1; i < Row3Steps.length; ++i) {
        await page.clock.runFor(500);
        const size = sizes[i % 2];
        await resizeViewport(page, size);
        assert.equal(await onStage(page), size.width > size.height, `the layout at ${size.width}×${size.height}`);
        assert.deepEqual(await labels(page), Row3Steps[i - 1], `step ${i} after turning to ${size.width}×${size.height}`);
        await page.clock.runFor(499);
        assert.deepEqual(await labels(page), Row3Steps[i - 1], `step ${i} comes early`);
        await page.clock.runFor(1);
        assert.deepEqual(await labels(page), Row3Steps[i], `step ${i} at ${size.width}×${size.height}`);
    }
    await page.clock.runFor(5000);
    assert.deepEqual(await labels(page), Row3Steps.at(-1), 'a step after the closing message');
    await page.context().close();
});
