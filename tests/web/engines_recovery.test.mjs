// A trap inside a core, in each engine: the page loads itself again and comes back where it was,
// the card with its records; a second trap soon after is left as it is, with no loop of reloads.
// The trap is thrown from the page as a WebAssembly.RuntimeError, the error a core's fault raises;
// its report is allowed, since the trap itself is the page's to report.

import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { enginesToTest } from './engines.mjs';
import { engineSession, Bounded, clickOn } from './engine_window.mjs';
import { openCard } from './card_support.mjs';

const cardShowsWith = (browser, name) => browser.waitFor((name) => {
    const view = document.getElementById('card-view');
    return !!view && !view.hidden && [...document.querySelectorAll('#child-list label')].some((label) => label.textContent === name);
}, {}, name);

// A trap from a timer, so that it is the page's own uncaught error; the page is marked first, so
// that a reload shows as the mark gone.
const trap = (browser) => browser.evaluate(() => {
    window.__beforeTrap = true;
    setTimeout(() => { throw new WebAssembly.RuntimeError('a trap in the core'); });
});

for (const engine of enginesToTest()) {
    describe(engine, () => {
        const session = engineSession(engine);

        test('a trap reloads the page once: the card again, with its records; a second one soon after does not', Bounded, async () => {
            const browser = session.browser;
            browser.allowPageErrors(/a trap in the core/, 'thrown below on purpose, twice');
            // WebKit's adapter watches the pages it loads itself, and says so of one the page loaded.
            browser.allowPageErrors(/the page was replaced behind the adapter/, 'the page loads itself again below');
            await openCard(browser, session.server.url);
            await clickOn(browser, '#child-name');
            await browser.type('はなこ');
            await clickOn(browser, '#child-add');
            await cardShowsWith(browser, 'はなこ');

            await trap(browser);
            await browser.waitFor(() => !window.__beforeTrap && location.hash === '#card');
            await cardShowsWith(browser, 'はなこ');

            // Nothing to wait for but time: a reload, were it to come, starts within the next
            // tasks, and two seconds hold many.
            await trap(browser);
            await browser.evaluate(() => new Promise((resolve) => setTimeout(resolve, 2000)));
            assert.equal(await browser.evaluate(() => window.__beforeTrap === true), true, 'not loaded again');
            await clickOn(browser, '#card-back');
            await browser.waitFor(() => !document.getElementById('main-window').hidden);
        });
    });
}
