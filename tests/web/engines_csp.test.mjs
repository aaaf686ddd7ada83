// The page's Content-Security-Policy: strict as written, and, in each engine, in force and never in
// the way: a whole drill, turning the screen, a timed drill, おわる and a reload with the server
// gone raise no securitypolicyviolation.

import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { readFile } from 'node:fs/promises';
import path from 'node:path';
import { enginesToTest } from './engines.mjs';
import { engineSession, waitReady, clickControl, labels } from './engine_window.mjs';
import { siteDir, startServer } from './support.mjs';
import { fact, Finished } from './facts.mjs';

const hash = (text) => `'sha256-${createHash('sha256').update(text, 'utf8').digest('base64')}'`;

// The built page as served, the same for every engine.
test('the policy: nothing but the site itself and the page\'s own inline code, by hash', async () => {
    const html = await readFile(path.join(siteDir, 'index.html'), 'utf8');
    const metas = [...html.matchAll(/<meta http-equiv="Content-Security-Policy" content="([^"]*)">/g)];
    assert.equal(metas.length, 1, 'one policy');
    assert.ok(html.indexOf(metas[0][0]) < html.search(/<(link|style|script)\b/), 'the policy comes before anything it governs');
    const scripts = [...html.matchAll(/<script type="module">([\s\S]*?)<\/script>/g)].map((m) => m[1]);
    const styles = [...html.matchAll(/<style>([\s\S]*?)<\/style>/g)].map((m) => m[1]);
    assert.equal(scripts.length, 1, 'one inline script');
    assert.equal(styles.length, 1, 'one inline style sheet');
    assert.equal((html.match(/<script\b/g) ?? []).length, 1, 'no other script element');
    assert.doesNotMatch(html, /\sstyle=/, 'no style attribute');
    const policy = Object.fromEntries(metas[0][1].split(';').map((d) => d.trim().split(/\s+/)).map(([k, ...v]) => [k, v]));
    assert.deepEqual(policy, {
        'default-src': ["'none'"],
        'script-src': ["'self'", hash(scripts[0]), "'wasm-unsafe-eval'"],
        'style-src': ["'self'", hash(styles[0])],
        'font-src': ["'self'"],
        'img-src': ["'self'", 'data:'],
        'manifest-src': ["'self'"],
        'worker-src': ["'self'"],
        'connect-src': ["'self'"],
        'base-uri': ["'none'"],
        'form-action': ["'none'"],
        'object-src': ["'none'"],
    });
});

// Every violation the page reports, kept in the test's own script.
const WatchViolations = `(() => {
    window.__violations = [];
    document.addEventListener('securitypolicyviolation', (event) =>
        window.__violations.push(event.violatedDirective + ' ' + event.blockedURI), true);
})()`;
const violations = (browser) => browser.evaluate(() => window.__violations);

// Loads (or reloads) the page with the watcher in it. Chromium and Gecko run it before the page's
// own scripts, on every load. WebKitWebDriver offers no such script: there it is installed right
// after the load, before the test's first click, so every violation of the drill, the turns and
// おわる is seen; what the load itself would raise (a style sheet, font, module or the core's
// WebAssembly refused) shows in the page as loaded, which loadedWhole checks in every engine.
async function load(browser, how) {
    await how();
    if (!browser.supports.initScript) await browser.evaluate(WatchViolations);
    await waitReady(browser);
}

// Everything the policy governs at load came in and ran: the style sheet (the window placed), the
// fonts, the modules and the core's WebAssembly (the window open: the page fits it to the screen
// once its core runs, as windowOpen in support.mjs has it).
async function assertLoadedWhole(browser, where) {
    const loaded = await browser.evaluate(() => document.fonts.ready.then(() => ({
        placed: getComputedStyle(document.getElementById('main-window')).position,
        fonts: [...document.fonts].map((font) => `${font.family} ${font.weight} ${font.status}`),
        opened: !!document.getElementById('main-window')?.style.transform,
    })));
    assert.equal(loaded.placed, 'absolute', `${where}: the style sheet applies`);
    assert.ok(loaded.fonts.length >= 2 && loaded.fonts.every((font) => font.endsWith('loaded')), `${where}: fonts ${loaded.fonts}`);
    assert.ok(loaded.opened, `${where}: the core opened the window`);
}

// A window resized, a device turned: done once the page has fitted the window to the new screen.
async function turn(browser, width, height) {
    await browser.resize(width, height);
    await browser.waitFor((width, height) => {
        const r = document.getElementById('main-window').getBoundingClientRect();
        return innerWidth === width && innerHeight === height && r.left >= -0.01 && r.top >= -0.01 &&
            r.right <= width + 0.01 && r.bottom <= height + 0.01 &&
            (Math.abs(r.height - height) <= 1 || Math.abs(r.width - width) <= 1);
    }, {}, width, height);
}

for (const engine of enginesToTest()) {
    describe(engine, () => {
        const session = engineSession(engine);

        test('a whole drill, the screen turned, おわる and a reload with the server gone raise no violation', async () => {
            const browser = session.browser;
            // A server of the test's own, stopped half-way.
            const server = await startServer();
            try {
                if (browser.supports.initScript) await browser.addInitScript(WatchViolations);
                await browser.resize(1280, 800);
                await load(browser, () => browser.open(server.url));
                await assertLoadedWhole(browser, 'online');

                // The policy is in force: inline code added to the page is refused, and reported.
                // Chromium and Gecko report the refusal as an error of the page too; only that one.
                browser.allowPageErrors(
                    /^(Executing inline script violates the following Content Security Policy|Content-Security-Policy: .* blocked an inline script)/,
                    'the inline script this test adds is refused');
                const ran = await browser.evaluate(() => {
                    const script = document.createElement('script');
                    script.textContent = 'window.__inlineRan = true;';
                    document.head.append(script);
                    return Boolean(window.__inlineRan);
                });
                assert.equal(ran, false, 'an inline script ran');
                await browser.waitFor(() => window.__violations.length > 0);
                await browser.evaluate(() => { window.__violations.length = 0; });

                await clickControl(browser, 'row-4');
                await clickControl(browser, 'show-reading');
                for (let i = 0; i < 19; ++i) {
                    // The layout switches with the screen's shape, through the style sheet and the CSSOM only.
                    if (i % 6 === 3) await turn(browser, ...(i % 12 === 3 ? [800, 1200] : [1280, 800]));
                    await clickControl(browser, 'step');
                }
                assert.equal((await labels(browser)).reading, Finished);
                await clickControl(browser, 'reverse-quiz');
                await clickControl(browser, 'start-timed');
                // Three seconds into the reverse quiz at one a second: ４×２ revealed.
                const f = fact(4, 2);
                await browser.waitFor((question, answer) => document.getElementById('question').textContent === question
                    && document.getElementById('answer').textContent === answer, { timeout: 10000 }, f.expression, f.product);
                await clickControl(browser, 'quit');
                await browser.waitFor(() => document.querySelector('#all-rows input').checked);
                await browser.evaluate(() => document.fonts.ready.then(() => true));
                assert.deepEqual(await violations(browser), []);

                // The worker takes over the page once it holds the whole site; then the server goes.
                await browser.waitFor(() => Boolean(navigator.serviceWorker?.controller), { timeout: 30000 });
                await server.close();
                await load(browser, () => browser.reload());
                await assertLoadedWhole(browser, 'offline');
                await clickControl(browser, 'row-2');
                await clickControl(browser, 'step');
                assert.equal((await labels(browser)).question, fact(2, 1).expression);
                await browser.evaluate(() => document.fonts.ready.then(() => true));
                assert.deepEqual(await violations(browser), [], 'offline');
            } finally {
                await server.close().catch(() => {});
            }
        });
    });
}
