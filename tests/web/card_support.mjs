// The card's pages as the card's, the records' and the class's tests reach them: each test's own
// address, the card opened from the window, a child chosen in the list, and the page as the
// browser prints it.

import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { readFile } from 'node:fs/promises';
import path from 'node:path';
import { promisify } from 'node:util';
import { Unsupported } from './engines.mjs';
import { openWindow, clickOn } from './engine_window.mjs';
import { startServer } from './support.mjs';
import { waitShown } from './check_steps.mjs';

const run = promisify(execFile);

// The site served at an address of its own: a fresh origin, with no records (the browser keeps a
// site's data by its origin).
export async function withServer(work) {
    const server = await startServer();
    try {
        return await work(server);
    } finally {
        await server.close().catch(() => {});
    }
}

// The window, then the card by its button, once it offers to add a child; `script`, run in the
// page before the card is asked for.
export async function openCard(browser, url, script = '') {
    await openWindow(browser, url);
    if (script) await browser.evaluate(script);
    await clickOn(browser, '#card');
    await waitShown(browser, 'card-view');
    await browser.waitFor(() => document.getElementById('card-title') && !document.getElementById('child-add').disabled);
}

// A child chosen by a click on its name in the list; done once the card's title is its.
export async function chooseChild(browser, name) {
    const where = await browser.evaluate((name) => {
        const item = [...document.querySelectorAll('#child-list label')].find((item) => item.textContent === name);
        if (!item) return null;
        item.scrollIntoView({ block: 'center' });
        const r = item.getBoundingClientRect();
        return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
    }, name);
    assert.ok(where, `${name} is in the list`);
    await browser.clickAt(where.x, where.y);
    await browser.waitFor((name) => document.getElementById('card-title').textContent.startsWith(`${name}\u3000`), {}, name);
}

// The page as the browser prints it now, into `pdf`: one page (pdfinfo), its size in points, its
// words (pdftotext) and a picture of it (pdftoppm) kept in KUKU_CARD_PRINT_DIR to be looked at.
// `{ unsupported }` where the engine's driver has no W3C WebDriver Print Page.
export async function printedPage(browser, pdf) {
    await browser.evaluate(() => document.fonts.ready.then(() => true));
    try {
        await browser.printPdf(pdf);
    } catch (error) {
        if (error instanceof Unsupported) return { unsupported: error.message };
        throw error;
    }
    const { stdout: info } = await run('pdfinfo', [pdf]);
    assert.match(info, /^Pages:\s+1$/m, info);
    const [, width, height] = info.match(/^Page size:\s+([\d.]+) x ([\d.]+) pts/m) ?? [];
    const image = path.join(process.env.KUKU_CARD_PRINT_DIR ?? path.dirname(pdf), path.basename(pdf, '.pdf'));
    await run('pdftoppm', ['-png', '-r', '100', '-singlefile', pdf, image]);
    assert.ok((await readFile(`${image}.png`)).length > 1000, 'a picture of the page');
    const { stdout: words } = await run('pdftotext', ['-layout', pdf, '-']);
    // Gecko's PDF names some kanji by their radicals' code points (水 as U+2F54): compared in
    // compatibility form, which also makes full-width digits plain.
    const flat = words.replace(/[ \u3000]/g, '').normalize('NFKC');
    return { info, width: Number(width), height: Number(height), words, says: (said) => flat.includes(said.normalize('NFKC')) };
}

// A4 in points, upright or on its side.
export const A4 = { short: 595.28, long: 841.89 };
export const isA4 = (page, { landscape = false } = {}) => Math.abs(page.width - (landscape ? A4.long : A4.short)) < 1.5
    && Math.abs(page.height - (landscape ? A4.short : A4.long)) < 1.5;
