// The watch on the page's errors (page_errors.mjs), in each engine: an uncaught error, an unhandled
// rejection and a console error each fail the test at the adapter's next step, named with the
// engine; an error a test allows passes and one it does not still fails. Every other test relies on
// this watch to fail when the page throws, so it is tried here where the page is made to.

import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { enginesToTest } from './engines.mjs';
import { engineSession, openWindow, clickControl, state, startChromiumSession } from './engine_window.mjs';
import { PageError } from './page_errors.mjs';

// Each kind of error, caused in the page from a timer, so that it is the page's own and not an
// answer to the test's evaluate.
const Kinds = [
    ['an uncaught error', () => setTimeout(() => { throw new Error('thrown in the page'); }), 'thrown in the page'],
    ['an unhandled rejection', () => setTimeout(() => { Promise.reject(new Error('rejected in the page')); }), 'rejected in the page'],
    ['a console error', () => setTimeout(() => console.error('logged in the page')), 'logged in the page'],
];

// Causes an error in the page and waits: the adapter fails whichever step comes once the error has
// arrived (in WebKit it may come back with the evaluate that set the timer). Gives that failure.
async function failureAfter(browser, cause) {
    let failure = null;
    try {
        await browser.evaluate(cause);
        await browser.waitFor(() => false, { timeout: 10000 });
    } catch (error) {
        failure = error;
    }
    assert.ok(failure instanceof PageError, `not a page error: ${failure?.stack}`);
    return failure;
}

for (const engine of enginesToTest()) {
    describe(engine, () => {
        const session = engineSession(engine);

        for (const [name, cause, text] of Kinds) {
            test(`${name} fails the test at its next step, named with the engine`, async () => {
                const browser = session.browser;
                await openWindow(browser, session.server.url);
                const failure = await failureAfter(browser, cause);
                assert.match(failure.message, new RegExp(`^${engine}: .*${text}`, 'm'));
            });
        }

        test('an error the test allows passes; any other still fails', async () => {
            const browser = session.browser;
            await openWindow(browser, session.server.url);
            browser.allowPageErrors(/thrown in the page/, 'caused below on purpose');
            await browser.evaluate(() => setTimeout(() => {
                window.__thrown = true;
                throw new Error('thrown in the page');
            }));
            await browser.waitFor(() => window.__thrown);
            // Thrown, and the steps after it go on: a click is answered as always.
            await clickControl(browser, 'row-3');
            await browser.waitFor(() => document.querySelector('#row-3 input').checked);
            assert.equal((await state(browser)).checked['row-3'], true);
            const failure = await failureAfter(browser, Kinds[2][1]);
            assert.match(failure.message, /logged in the page/);
            assert.doesNotMatch(failure.message, /thrown in the page/);
        });

        // WebKit's web process ended under the page (as a crash ends it): the step fails as the
        // engine's crash, and the next test gets a new browser.
        if (engine === 'webkit') {
            test('a crashed web process fails the test at its next step, named', async () => {
                const browser = session.browser;
                await openWindow(browser, session.server.url);
                const children = (pid) => execFileSync('pgrep', ['-P', String(pid)]).toString().trim().split('\n');
                const web = children(browser.driverPid).flatMap((miniBrowser) => {
                    try {
                        return execFileSync('pgrep', ['-P', miniBrowser, '-f', 'WebKitWebProcess']).toString().trim().split('\n');
                    } catch {
                        return [];
                    }
                });
                assert.ok(web.length > 0, 'the browser\'s web process found');
                execFileSync('kill', ['-ABRT', ...web]);
                const failure = await failureAfter(browser, () => true);
                assert.match(failure.message, /^webkit: engine crash: WebKit's web process crashed$/m);
                assert.equal(browser.crashed(), true);
            });

            test('after a crash, a new browser', async () => {
                assert.equal(session.browser.crashed(), false);
                await openWindow(session.browser, session.server.url);
                await clickControl(session.browser, 'row-3');
                await session.browser.waitFor(() => document.querySelector('#row-3 input').checked);
            });
        }
    });
}

// The Chromium-only files get their windows from startChromiumSession, each a context of its own
// in one Chromium: each kind of error fails the test at the window's next step, named.
if (enginesToTest().includes('chromium')) {
    describe('chromium-only', () => {
        test('startChromiumSession\'s windows fail the test at their next step on each kind of error', async (t) => {
            const session = await startChromiumSession();
            t.after(() => session.close());
            for (const [name, cause, text] of Kinds) {
                const browser = await session.open();
                const failure = await failureAfter(browser, cause);
                assert.match(failure.message, new RegExp(`^chromium: .*${text}`, 'm'), name);
                await browser.close();
            }
        });
    });
}
