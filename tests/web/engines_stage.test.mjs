// The stage, in each engine: on a landscape screen the question, ＝, the answer and the reading line
// are drawn large beside the window's controls; on a portrait screen the window stays as it is.
// Turning the device in the middle of a timed drill changes where the labels are drawn and nothing
// else: not the labels' texts, not the drill's rhythm on the real clock. (stage.test.mjs turns it
// on Chromium's virtual clock, to the millisecond.)

import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import os from 'node:os';
import { enginesToTest } from './engines.mjs';
import { engineSession, openWindow, clickControl, labels, Lateness, Bounded } from './engine_window.mjs';
import { assertNoOverlap, Controls, LabelIds } from './support.mjs';
import { fact, Finished, Ideographic } from './facts.mjs';

const Landscapes = [[1180, 820], [1280, 800], [1920, 1080]];
const near = (actual, expected, what, tolerance = 1) =>
    assert.ok(Math.abs(actual - expected) <= tolerance, `${what} is ${actual}, expected ${expected} ± ${tolerance}`);

// In the page: each shown label's text as drawn, in page pixels: the box of the text itself (a
// Range over it), the lines it takes, and the font size it is drawn at (computed size times the
// window's scale).
function drawnTexts(ids) {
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
}

// In the page: the window's frame, every shown control's and label's box in page pixels and in
// window coordinates, and how far the page scrolls.
function geometry(ids) {
    const form = document.getElementById('main-window').getBoundingClientRect();
    const scale = form.width / 393;
    const s = document.scrollingElement;
    return {
        frame: { left: form.left, top: form.top, scale },
        shown: ids.map((id) => document.getElementById(id))
            .filter((el) => el.getClientRects().length > 0)
            .map((el) => {
                const r = el.getBoundingClientRect();
                return { id: el.id, x: r.left, y: r.top, w: r.width, h: r.height };
            }),
        window: Object.fromEntries(ids.map((id) => {
            const r = document.getElementById(id).getBoundingClientRect();
            return [id, { x: (r.left - form.left) / scale, y: (r.top - form.top) / scale, w: r.width / scale, h: r.height / scale }];
        })),
        scroll: { w: s.scrollWidth, h: s.scrollHeight, iw: innerWidth, ih: innerHeight },
    };
}
const ControlIds = Controls.map((c) => c.id);

// How far two boxes drawn side by side (＝ and the answer) may run into each other, at the window's
// scale: Gecko lays them out in sixtieths of a window pixel and rounds each edge and width on its
// own, so two that touch may share up to two sixtieths (0.057 px at 1920×1080); Chromium and WebKit
// share less than 0.01 px.
const touching = (engine, scale) => (engine === 'firefox' ? 2 / 60 * scale : 0.01);

function assertNoScrolling({ scroll }, where) {
    assert.ok(scroll.w <= scroll.iw && scroll.h <= scroll.ih, `${where}: the page scrolls: ${JSON.stringify(scroll)}`);
}

// The controls (not the labels) where the window puts them, at one uniform scale of at least 1.
function assertControlsInPlace({ frame, window }, where) {
    assert.ok(frame.scale >= 1, `${where}: the window's scale ${frame.scale} is below 1`);
    for (const c of Controls.filter((c) => c.kind !== 'label' && c.id !== 'reverse-quiz')) {
        const r = window[c.id];
        near(r.x, c.x, `${where}: ${c.id} left`);
        near(r.y, c.y, `${where}: ${c.id} top`);
        if (c.w !== undefined) near(r.w, c.w * c.scale, `${where}: ${c.id} width`);
    }
}

// On the stage: question and answer at least a tenth of the screen's height, every text whole on
// one line inside its label and the labels left of the window, inside the screen.
async function assertStage(browser, [, height], where) {
    const texts = await browser.evaluate(drawnTexts, LabelIds);
    const placed = await browser.evaluate(geometry, ControlIds);
    const { frame } = placed;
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
    assertNoOverlap(placed.shown, where, touching(browser.engine, frame.scale));
    assertNoScrolling(placed, where);
    assertControlsInPlace(placed, where);
}

async function stepUntil(browser, wanted) {
    for (let presses = 0; presses < 40; ++presses) {
        await clickControl(browser, 'step');
        const now = await labels(browser);
        if (Object.entries(wanted).every(([id, text]) => now[id] === text)) return;
    }
    assert.fail(`no step showed ${JSON.stringify(wanted)}`);
}

// In the page: whether the window has been fitted to a screen of this size: inside it, as high
// or as wide as it.
function fitted(width, height) {
    const r = document.getElementById('main-window').getBoundingClientRect();
    return innerWidth === width && innerHeight === height && r.left >= -0.01 && r.top >= -0.01 &&
        r.right <= width + 0.01 && r.bottom <= height + 0.01 &&
        (Math.abs(r.height - height) <= 1 || Math.abs(r.width - width) <= 1);
}

// A window resized, a device turned: done once the page has fitted the window to the new screen.
async function turn(browser, width, height) {
    await browser.resize(width, height);
    try {
        await browser.waitFor(fitted, {}, width, height);
    } catch (error) {
        const now = await browser.evaluate(() => {
            const r = document.getElementById('main-window').getBoundingClientRect();
            return { inner: [innerWidth, innerHeight], window: [r.left, r.top, r.right, r.bottom], stage: document.body.className };
        });
        throw new Error(`${browser.engine}: the window not fitted to ${width}×${height}: ${JSON.stringify(now)}`, { cause: error });
    }
}

// Opens the page on a screen of this size, its fonts loaded.
async function openAt(session, width, height) {
    await session.browser.resize(width, height);
    await openWindow(session.browser, session.server.url);
    await session.browser.evaluate(() => document.fonts.ready.then(() => true));
    await session.browser.waitFor(fitted, {}, width, height);
}

// The labels' texts after each step of a timed drill of ３のだん with the reading line.
const Row3Steps = [1, 2, 3, 4, 5, 6, 7, 8, 9].map((m) => fact(3, m)).flatMap((f) => [
    { question: f.expression, equals: '＝', answer: '', reading: f.expressionReading },
    { question: f.expression, equals: '＝', answer: f.product, reading: f.expressionReading + Ideographic + f.productReading },
]);
Row3Steps.push({ ...Row3Steps.at(-1), reading: Finished });

const Six = fact(6, 6);

for (const engine of enginesToTest()) {
    describe(engine, () => {
        // Gecko keeps a timed drill's time as engines_rhythm measures it when it draws on a display.
        const session = engineSession(engine, { headless: engine !== 'firefox' });

        for (const size of Landscapes) {
            const [width, height] = size;
            test(`the stage at ${width}×${height}: large texts, the longest reading line, the reverse quiz`, Bounded, async () => {
                const browser = session.browser;
                await openAt(session, width, height);
                await assertStage(browser, size, 'at rest');
                await clickControl(browser, 'row-6');
                await clickControl(browser, 'show-reading');
                // ６×６ has the longest reading line of all, 「ろくろく」 U+3000 「さんじゅうろく」.
                await stepUntil(browser, { question: Six.expression, answer: Six.product });
                assert.equal((await labels(browser)).reading, `${Six.expressionReading}${Ideographic}${Six.productReading}`);
                await assertStage(browser, size, '６×６ answered');
                await stepUntil(browser, { reading: Finished });
                await assertStage(browser, size, 'the closing message');

                // The reverse quiz: the product first, its reading pushed right by the hidden expression's.
                await clickControl(browser, 'reverse-quiz');
                await stepUntil(browser, { answer: Six.product, question: '' });
                assert.equal((await labels(browser)).reading, Ideographic.repeat(Six.expressionReading.length) + Six.productReading);
                await assertStage(browser, size, 'reverse quiz, ３６ given');
            });
        }

        // Portrait screens, a near-square one whose stage would be narrower than the reading line
        // needs, and a phone in landscape, too low for the controls at scale 1: the whole window, as
        // large as fits, exactly scale 1 at its own size, the labels in it.
        for (const [width, height] of [[393, 635], [390, 844], [820, 1180], [600, 700], [844, 390]]) {
            test(`no stage at ${width}×${height}: the window as it is`, Bounded, async () => {
                const browser = session.browser;
                await openAt(session, width, height);
                const placed = await browser.evaluate(geometry, ControlIds);
                near(placed.frame.scale, Math.min(width / 393, height / 635), 'scale', 0.002);
                if (width === 393 && height === 635) assert.equal(placed.frame.scale, 1);
                for (const c of Controls) {
                    if (c.id === 'reverse-quiz') continue;
                    const r = placed.window[c.id];
                    near(r.x, c.x, `${c.id} left`);
                    near(r.y, c.y, `${c.id} top`);
                }
                assertNoScrolling(placed, `${width}×${height}`);
            });
        }

        test('turning the device mid-drill moves the labels and keeps the drill and its rhythm', Bounded, async (t) => {
            const browser = session.browser;
            await openAt(session, 1180, 820);
            await clickControl(browser, 'row-3');
            await clickControl(browser, 'show-reading');
            // Every step, stamped by the page's own clock with the texts it left: the test only
            // watches. One step may write several labels, and a label written again with the
            // same text is no step.
            await browser.evaluate((ids) => {
                window.__steps = [];
                const read = () => Object.fromEntries(ids.map((id) => [id, document.getElementById(id).textContent]));
                const observer = new MutationObserver(() => {
                    const now = read();
                    if (JSON.stringify(now) !== JSON.stringify(window.__steps.at(-1)?.labels))
                        window.__steps.push({ at: performance.now(), labels: now });
                });
                for (const id of ids)
                    observer.observe(document.getElementById(id), { childList: true, characterData: true, subtree: true });
                // The click that starts the drill, stamped before the page's own handler sees it.
                window.addEventListener('click', () => { window.__clickedAt ??= performance.now(); }, { capture: true });
            }, LabelIds);
            await clickControl(browser, 'start-timed');
            // The first step comes with the click (read from the record: on a busy machine the
            // next one may be there by the time the test asks).
            assert.deepEqual(await browser.waitFor(() => window.__steps[0]?.labels), Row3Steps[0]);

            // Turned at every step, as soon as it is shown: portrait, landscape, portrait, ...
            const sizes = [[1180, 820], [820, 1180]];
            for (let i = 1; i < Row3Steps.length; ++i) {
                await browser.waitFor((count) => window.__steps.length >= count, { timeout: 5000 }, i);
                const [width, height] = sizes[i % 2];
                await turn(browser, width, height);
                const now = await browser.evaluate((ids) => {
                    const question = document.getElementById('question').getBoundingClientRect();
                    return {
                        labels: Object.fromEntries(ids.map((id) => [id, document.getElementById(id).textContent])),
                        steps: window.__steps.length,
                        onStage: question.right <= document.getElementById('main-window').getBoundingClientRect().left,
                    };
                }, LabelIds);
                assert.equal(now.onStage, width > height, `the layout at ${width}×${height}`);
                assert.deepEqual(now.labels, Row3Steps[now.steps - 1], `step ${now.steps - 1} after turning to ${width}×${height}`);
                if (now.steps !== i)
                    t.diagnostic(`${engine}: turning to ${width}×${height} after step ${i - 1} ended after step ${now.steps - 1}`);
            }
            const closing = await browser.waitFor((finished) => {
                const last = window.__steps.at(-1);
                return last?.labels.reading === finished && last.at;
            }, { timeout: 5000 }, Finished);
            // The closing message is the last step: a second and a half later nothing has changed.
            await browser.waitFor((since) => performance.now() > since + 1500, { timeout: 5000 }, closing);
            assert.deepEqual(await labels(browser), Row3Steps.at(-1), 'a step after the closing message');

            // Every step in its order, once, and each shown for its second, turned or not.
            const { seen, clickedAt } = await browser.evaluate(() => ({ seen: window.__steps, clickedAt: window.__clickedAt }));
            assert.deepEqual(seen.map((s) => s.labels), Row3Steps, 'the steps of the drill');
            const gaps = seen.slice(1).map((s, i) => s.at - seen[i].at);
            // The first step comes with the click on タイマーで: the time between them counts as
            // the step before it.
            const lead = seen[0].at - clickedAt;
            t.diagnostic(`${engine}: first step ${lead.toFixed(0)} ms after the click, `
                + `steps shown for ${gaps.map((g) => g.toFixed(0)).join(' ')} ms`);
            for (const [i, gap] of gaps.entries()) {
                if (gap >= 980) continue;
                // A step the machine held up between the page writing it and the observer seeing
                // it looks late, and the gap after it short by as much: not judged.
                const before = i > 0 ? gaps[i - 1] : 1000 + lead;
                if (before + gap >= 2 * 1000 - 20) {
                    t.diagnostic(`${engine}: step ${i} was seen ${(1000 - gap).toFixed(0)} ms late; not judged`);
                    continue;
                }
                assert.fail(`step ${i + 1} came early: step ${i} was shown for only ${gap.toFixed(1)} ms`);
            }
            const load = os.loadavg()[0];
            const longest = Math.max(...gaps);
            if (load > os.cpus().length) {
                t.diagnostic(`${engine}: the machine is busy (load ${load.toFixed(1)}): lateness shown, not judged`);
            } else {
                assert.ok(longest <= 1000 + Lateness[engine], `a step came ${(longest - 1000).toFixed(1)} ms late`);
            }
        });
    });
}
