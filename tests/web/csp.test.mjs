// The page's Content-Security-Policy: strict as written, in force, and never in the way: a whole
// drill, turning the screen, おわる and an offline reload raise no securitypolicyviolation.

import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { readFile } from 'node:fs/promises';
import path from 'node:path';
import {
    startSession, openPage, clickControl, labels, siteDir, waitReady, resizeViewport,
} from './support.mjs';
import { fact, Finished } from './facts.mjs';

let session;
before(async () => { session = await startSession(); });
after(async () => { await session?.close(); });

const hash = (text) => `'sha256-${createHash('sha256').update(text, 'utf8').digest('base64')}'`;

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

// Every violation the page reports, kept across its loads in the test's own script.
const WatchViolations = `
    window.__violations = [];
    document.addEventListener('securitypolicyviolation', (event) =>
        window.__violations.push(event.violatedDirective + ' ' + event.blockedURI), true);
`;
const violations = (page) => page.evaluate(() => window.__violations);

test('a whole drill, the screen turned, おわる and an offline reload raise no violation', async () => {
    const page = await openPage(session, { viewport: { width: 1280, height: 800 }, clock: true });
    await page.context().addInitScript(WatchViolations);
    await page.reload();
    await waitReady(page);

    // The policy is in force: inline code added to the page is refused, and reported.
    const ran = await page.evaluate(() => {
        const script = document.createElement('script');
        script.textContent = 'window.__inlineRan = true;';
        document.head.append(script);
        return Boolean(window.__inlineRan);
    });
    assert.equal(ran, false, 'an inline script ran');
    await page.waitForFunction(() => window.__violations.length > 0);
    await page.evaluate(() => { window.__violations.length = 0; });

    await clickControl(page, 'row-4');
    await clickControl(page, 'show-reading');
    for (let i = 0; i < 19; ++i) {
        // The layout switches with the screen's shape, through the style sheet and the CSSOM only.
        if (i % 6 === 3) await resizeViewport(page, i % 12 === 3 ? { width: 800, height: 1200 } : { width: 1280, height: 800 });
        await clickControl(page, 'step');
    }
    assert.equal((await labels(page)).reading, Finished);
    await clickControl(page, 'reverse-quiz');
    await clickControl(page, 'start-timed');
    await page.clock.runFor(3000);
    assert.equal((await labels(page)).answer, fact(4, 2).product);
    await clickControl(page, 'quit');
    await page.locator('#all-rows input:checked').waitFor();
    await page.evaluate(() => document.fonts.ready);
    assert.deepEqual(await violations(page), []);

    await page.waitForFunction(() => Boolean(navigator.serviceWorker.controller), null, { timeout: 15000 });
    await page.context().setOffline(true);
    await page.reload();
    await waitReady(page);
    await clickControl(page, 'row-2');
    await clickControl(page, 'step');
    assert.equal((await labels(page)).question, fact(2, 1).expression);
    await page.evaluate(() => document.fonts.ready);
    assert.deepEqual(await violations(page), [], 'offline');
    await page.context().close();
});
