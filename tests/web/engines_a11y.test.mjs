// Accessibility in each engine: axe-core finds nothing wrong in any state of the window, in the
// window and on the stage, in the default look (where only the two coloured texts are paler than
// 4.5:1, by design) and with the style sheet's more-contrast rules in force (nothing at all); those
// rules give darker shades of the same hues, at least 4.5:1; pinch zoom is allowed.
//
// No driver here can ask the page for more contrast as a user would, so the rules of
// `@media (prefers-contrast: more)` are found in the CSSOM and switched on in place (their media
// list set to `all`): the engine then draws what a user asking for more contrast sees. a11y.test.mjs
// asks Chromium for more contrast through its own emulation, and double-taps on its touch screen.

import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { enginesToTest } from './engines.mjs';
import { engineSession, openWindow } from './engine_window.mjs';
import { States, violations, moreContrastRules } from './a11y_states.mjs';

// In the default look the two coloured texts, 「となえかたをだす」 and 「おわる」, keep the window's
// colours, below 4.5:1; nothing else may be reported. With more contrast nothing at all.
const PaleByDesign = new Set(['show-reading', 'quit']);
const paleByDesign = (v) => v.rule === 'color-contrast' && v.controls.every((id) => PaleByDesign.has(id));

// In the page: every element the more-contrast rules select, as drawn now: its own background, and
// for each of its texts the colour and the backdrop it stands on (the first background behind it:
// a colour, or every colour of a gradient). Colours as [r, g, b, alpha], read through a canvas so
// that every engine spells them alike.
function contrastLook() {
    const paint = document.createElement('canvas').getContext('2d');
    const rgba = (text) => {
        paint.fillStyle = '#010203';
        paint.fillStyle = text;
        const spelt = paint.fillStyle;
        if (spelt.startsWith('#')) return [1, 3, 5].map((i) => parseInt(spelt.slice(i, i + 2), 16)).concat(1);
        return spelt.match(/[\d.]+/g).map(Number);
    };
    const backdrop = (element) => {
        for (let e = element; e; e = e.parentElement) {
            const style = getComputedStyle(e);
            const stops = style.backgroundImage.match(/rgba?\([^)]*\)/g);
            if (stops) return stops.map(rgba);
            const colour = rgba(style.backgroundColor);
            if (colour[3] > 0) return [colour];
        }
        return [[255, 255, 255, 1]];
    };
    const rules = window.__moreContrast.flatMap(({ rule }) => [...rule.cssRules]);
    return rules.map((rule) => ({
        selector: rule.selectorText,
        declared: {
            color: rule.style.color ? rgba(rule.style.color) : null,
            background: rule.style.backgroundColor ? rgba(rule.style.backgroundColor) : null,
        },
        elements: [...document.querySelectorAll(rule.selectorText)].map((element) => {
            const texts = [element, ...element.querySelectorAll('*')].filter((e) =>
                [...e.childNodes].some((n) => n.nodeType === Node.TEXT_NODE && n.textContent.trim() !== ''));
            return {
                id: element.id,
                texts: texts.map((e) => ({ colour: rgba(getComputedStyle(e).color), backdrop: backdrop(e) })),
                background: rgba(getComputedStyle(element).backgroundColor),
            };
        }),
    }));
}

const luminance = (c) => {
    const [r, g, b] = c.slice(0, 3).map((v) => {
        const s = v / 255;
        return s <= 0.03928 ? s / 12.92 : ((s + 0.055) / 1.055) ** 2.4;
    });
    return 0.2126 * r + 0.7152 * g + 0.0722 * b;
};
const contrast = (a, b) => {
    const [hi, lo] = [luminance(a), luminance(b)].sort((x, y) => y - x);
    return (hi + 0.05) / (lo + 0.05);
};
const hue = ([r, g, b]) => {
    const max = Math.max(r, g, b), min = Math.min(r, g, b);
    const d = max - min;
    const h = max === r ? ((g - b) / d) % 6 : max === g ? (b - r) / d + 2 : (r - g) / d + 4;
    return (h * 60 + 360) % 360;
};
const css = (c) => `rgb(${c.slice(0, 3).join(', ')})`;

for (const engine of enginesToTest()) {
    describe(engine, () => {
        const session = engineSession(engine);

        for (const [layout, [width, height]] of [['window', [393, 635]], ['stage', [1280, 800]]]) {
            test(`axe in every state, ${layout} layout, in the default look and with more contrast`, async () => {
                const browser = session.browser;
                await browser.resize(width, height);
                await openWindow(browser, session.server.url);
                await browser.evaluate(() => document.fonts.ready.then(() => true));
                for (const [name, reach] of States) {
                    await reach(browser);
                    const plain = (await violations(browser)).filter((v) => !paleByDesign(v));
                    assert.deepEqual(plain, [], `${name}: ${JSON.stringify(plain)}`);
                    assert.ok(await browser.evaluate(moreContrastRules, true) > 0, 'the style sheet has more-contrast rules');
                    const more = await violations(browser);
                    await browser.evaluate(moreContrastRules, false);
                    assert.deepEqual(more, [], `${name}, more contrast: ${JSON.stringify(more)}`);
                }
            });
        }

        test('the more-contrast rules: darker shades of the same hues, at least 4.5:1, on the coloured texts and the chosen item', async () => {
            const browser = session.browser;
            await browser.resize(393, 635);
            await openWindow(browser, session.server.url);
            // The engine knows the query, and here nobody asks for more contrast: the page as
            // opened is the default look.
            assert.deepEqual(await browser.evaluate(() => {
                const query = matchMedia('(prefers-contrast: more)');
                return [query.media, query.matches];
            }), ['(prefers-contrast: more)', false]);
            assert.ok(await browser.evaluate(moreContrastRules, false) > 0, 'the style sheet has more-contrast rules');
            const plain = await browser.evaluate(contrastLook);
            await browser.evaluate(moreContrastRules, true);
            const more = await browser.evaluate(contrastLook);
            await browser.evaluate(moreContrastRules, false);
            assert.deepEqual(await browser.evaluate(contrastLook), plain, 'the default look once the rules are off again');

            const darkened = [];
            for (const [r, rule] of more.entries()) {
                const { selector, declared } = rule;
                assert.ok(declared.color || declared.background, `${selector} sets a colour or a background`);
                assert.ok(rule.elements.length > 0, `${selector} selects nothing`);
                for (const [e, element] of rule.elements.entries()) {
                    const before = plain[r].elements[e];
                    const what = `${selector} (#${element.id})`;
                    darkened.push(element.id);
                    assert.ok(element.texts.length > 0, `${what} has no text`);
                    // In force: what the rule says is what is drawn.
                    if (declared.color) {
                        for (const text of element.texts) assert.deepEqual(text.colour, declared.color, `${what}: text colour`);
                    }
                    if (declared.background) assert.deepEqual(element.background, declared.background, `${what}: background`);
                    // Darker shades of the same hues.
                    const pairs = [
                        ...(declared.color ? element.texts.map((text, i) => [before.texts[i].colour, text.colour]) : []),
                        ...(declared.background ? [[before.background, element.background]] : []),
                    ];
                    for (const [a, b] of pairs) {
                        assert.ok(Math.abs(hue(a) - hue(b)) < 3, `${what}: hue ${hue(a)} became ${hue(b)}`);
                        assert.ok(luminance(b) < luminance(a), `${what}: ${css(b)} is not darker than ${css(a)}`);
                    }
                    // Every text at least 4.5:1 against what it stands on.
                    for (const { colour, backdrop } of element.texts)
                        for (const ground of backdrop) {
                            const ratio = contrast(colour, ground);
                            assert.ok(ratio >= 4.5, `${what}: ${css(colour)} on ${css(ground)} is ${ratio.toFixed(2)}:1`);
                        }
                }
            }
            assert.deepEqual(darkened.sort(), ['interval-list-1', 'quit', 'show-reading']);
        });

        test('pinch zoom is allowed', async () => {
            const browser = session.browser;
            await browser.resize(393, 635);
            await openWindow(browser, session.server.url);
            const viewport = await browser.evaluate(() => document.querySelector('meta[name=viewport]').content);
            assert.doesNotMatch(viewport, /maximum-scale|user-scalable/, viewport);
            const touchAction = await browser.evaluate(() =>
                ['html', 'body'].map((s) => getComputedStyle(document.querySelector(s)).touchAction));
            assert.deepEqual(touchAction, ['manipulation', 'manipulation']);
        });
    });
}
