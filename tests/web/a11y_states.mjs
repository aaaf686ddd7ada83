// The window's states that axe-core checks, each reached from the one before by real clicks through
// the engine adapter, and axe's violations in the page as it is. Shared by the tests in every
// engine (engines_a11y.test.mjs) and Chromium's with more contrast asked for (a11y.test.mjs).

import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { createRequire } from 'node:module';
import { clickControl, labels, state } from './engine_window.mjs';
import { fact, Finished } from './facts.mjs';

const axeSource = await readFile(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');

// axe's violations on the page as it is: rule id and the controls (by id) it found them on.
export async function violations(browser) {
    // Evaluated by the driver as the test's own code, which the page's policy (no inline script)
    // does not govern: Chromium, Gecko and WebKit all run it.
    if (!(await browser.evaluate(() => 'axe' in window))) {
        assert.equal(await browser.evaluate(`(function () {\n${axeSource}\n;return typeof window.axe; })()`), 'object',
            `${browser.engine} ran axe-core`);
    }
    return browser.evaluate(async () => {
        const result = await window.axe.run(document, { resultTypes: ['violations'] });
        return result.violations.map((v) => ({
            rule: v.id,
            controls: v.nodes.map((n) => document.querySelector(n.target[0])?.closest('[id]')?.id ?? n.target.join(' ')),
        }));
    });
}

// In the page: switches the rules of `@media (prefers-contrast: more)` on (their media list set to
// `all`) or back to their own condition; gives how many such rules there are.
export function moreContrastRules(on) {
    if (!window.__moreContrast) {
        window.__moreContrast = [];
        for (const sheet of document.styleSheets) {
            for (const rule of sheet.cssRules) {
                if (rule instanceof CSSMediaRule && /prefers-contrast:\s*more/.test(rule.media.mediaText))
                    window.__moreContrast.push({ rule, media: rule.media.mediaText });
            }
        }
    }
    for (const { rule, media } of window.__moreContrast) rule.media.mediaText = on ? 'all' : media;
    return window.__moreContrast.length;
}

const Three = fact(3, 1);
// The states checked, each reached from the one before by real clicks.
export const States = [
    ['at rest', async () => {}],
    ['３のだん chosen, しきは なに offered', async (browser) => {
        await clickControl(browser, 'row-3');
        await browser.waitFor(() => document.getElementById('reverse-quiz').getClientRects().length > 0);
    }],
    ['another interval chosen', async (browser) => {
        await clickControl(browser, 'interval-list-3');
        assert.deepEqual((await state(browser)).selected, ['interval-list-3']);
    }],
    ['a question with its reading line', async (browser) => {
        await clickControl(browser, 'show-reading');
        await clickControl(browser, 'step');
        assert.equal((await labels(browser)).question, Three.expression);
    }],
    ['its answer', async (browser) => {
        await clickControl(browser, 'step');
        assert.equal((await labels(browser)).answer, Three.product);
    }],
    ['the closing message', async (browser) => {
        for (let i = 0; i < 17; ++i) await clickControl(browser, 'step');
        assert.equal((await labels(browser)).reading, Finished);
    }],
    ['the reverse quiz: a product given', async (browser) => {
        await clickControl(browser, 'reverse-quiz');
        await clickControl(browser, 'step');
        assert.deepEqual(await labels(browser), { ...(await labels(browser)), question: '', answer: Three.product });
    }],
    ['the reverse quiz: the expression revealed', async (browser) => {
        await clickControl(browser, 'step');
        assert.equal((await labels(browser)).question, Three.expression);
    }],
    ['a timed drill running', async (browser) => {
        await clickControl(browser, 'start-timed');
        await browser.waitFor(() => ['question', 'answer'].some((id) => document.getElementById(id).textContent !== ''));
    }],
];
