// Accessibility with Chromium's own tooling: with more contrast asked for as a user asks for it
// (Chromium's emulation of the preference), axe-core finds nothing at all wrong in any state of the
// window, in the window and on the stage, and the coloured texts and the chosen item take darker
// shades of their hues; on a phone's touch screen a double tap zooms nothing. The default look, the
// more-contrast rules switched on in place and pinch zoom are tried in every engine
// (engines_a11y.test.mjs).

import { describe, test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { engineSession, openWindow, startChromiumSession } from './engine_window.mjs';
import { States, violations } from './a11y_states.mjs';

let session;
before(async () => { session = await startChromiumSession(); });
after(async () => { await session?.close(); });

// Through the engine adapter's Chromium, whose page takes Chromium's emulation of the preference.
describe('chromium, more contrast asked for', () => {
    const chromium = engineSession('chromium');
    for (const [layout, [width, height]] of [['window', [393, 635]], ['stage', [1280, 800]]]) {
        test(`axe in every state, ${layout} layout, contrast more`, async () => {
            const browser = chromium.browser;
            await browser.chromium.page.emulateMedia({ contrast: 'more' });
            await browser.resize(width, height);
            await openWindow(browser, chromium.server.url);
            assert.equal(await browser.evaluate(() => matchMedia('(prefers-contrast: more)').matches), true);
            for (const [name, reach] of States) {
                await reach(browser);
                const found = await violations(browser);
                assert.deepEqual(found, [], `${name}: ${JSON.stringify(found)}`);
            }
        });
    }
});

test('with more contrast the coloured texts and the chosen item are darker shades of their hues', async () => {
    const read = async (contrast) => {
        const browser = await session.open({ contextOptions: { contrast } });
        const colours = await browser.evaluate(() => ({
            quit: getComputedStyle(document.getElementById('quit')).color,
            reading: getComputedStyle(document.querySelector('#show-reading span')).color,
            chosen: getComputedStyle(document.querySelector('#interval-list [aria-selected=true]')).backgroundColor,
        }));
        await browser.close();
        return colours;
    };
    const rgb = (text) => text.match(/\d+/g).slice(0, 3).map(Number);
    const hue = ([r, g, b]) => {
        const max = Math.max(r, g, b), min = Math.min(r, g, b);
        const d = max - min;
        const h = max === r ? ((g - b) / d) % 6 : max === g ? (b - r) / d + 2 : (r - g) / d + 4;
        return (h * 60 + 360) % 360;
    };
    const luminance = (c) => {
        const [r, g, b] = c.map((v) => {
            const s = v / 255;
            return s <= 0.03928 ? s / 12.92 : ((s + 0.055) / 1.055) ** 2.4;
        });
        return 0.2126 * r + 0.7152 * g + 0.0722 * b;
    };
    const plain = await read('no-preference');
    const more = await read('more');
    for (const key of Object.keys(plain)) {
        const a = rgb(plain[key]), b = rgb(more[key]);
        assert.ok(Math.abs(hue(a) - hue(b)) < 3, `${key}: hue ${hue(a)} became ${hue(b)}`);
        assert.ok(luminance(b) < luminance(a), `${key}: ${more[key]} is not darker than ${plain[key]}`);
    }
});

test('a double tap zooms nothing', async () => {
    const browser = await session.open({
        width: 390, height: 844, touch: true, contextOptions: { isMobile: true },
    });
    // A double tap on the labels' empty space, and one on a row box, which the second tap unticks.
    // (Chromium never zooms a page of device width on a double tap; WebKit does where the page's
    // touch-action allows it.)
    const frames = () => browser.evaluate(async () => {
        for (let i = 0; i < 20; ++i) await new Promise(requestAnimationFrame);
        return visualViewport.scale;
    });
    assert.equal(await frames(), 1, 'the page opens unzoomed');
    for (const id of ['question', 'row-5']) {
        const { x, y } = await browser.centre(`#${id}`);
        await browser.tapAt(x, y);
        await browser.tapAt(x, y);
    }
    // A zoom would have begun by the time a few frames have been drawn.
    assert.equal(await frames(), 1, 'a double tap zoomed');
    assert.equal(await browser.evaluate(() => document.querySelector('#row-5 input').checked), false,
        'the second tap unticked ５のだん');
    await browser.close();
});
