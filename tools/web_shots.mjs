// Screenshots of the web edition, each in the middle of a step drill of ７のだん with the reading
// line (７×８ answered).
//
// node tools/web_shots.mjs [OUT_DIR]
//     for the README, from headless Chromium: the stage on three landscape screens and the window
//     on a phone in portrait, in a phone's browser (default OUT_DIR docs/)
// node tools/web_shots.mjs --phones OUT_DIR
//     the window on four phones in portrait in every engine (KUKU_ENGINES picks them): Chromium's
//     mobile emulation at 3 device pixels a CSS pixel, Gecko's and WebKit's narrow windows;
//     phone-ENGINE-WIDTHxHEIGHT.png
//
// Both use the root's node_modules and the built site (KUKU_WEB_SITE or build/web/site).

import path from 'node:path';
import { mkdir } from 'node:fs/promises';
import { startServer } from '../tests/web/support.mjs';
import { enginesToTest, launch } from '../tests/web/engines.mjs';
import { startChromiumSession, openWindow, clickControl, labels } from '../tests/web/engine_window.mjs';

const Shots = [
    ['web-stage-1920x1080.png', 1920, 1080],
    ['web-stage-1280x800.png', 1280, 800],
    ['web-stage-1180x820.png', 1180, 820],
    ['web-portrait-390x844.png', 390, 844, { isMobile: true, hasTouch: true }],
];
const Phones = [[320, 568], [360, 640], [390, 844], [412, 915]];

async function readmeShots(out) {
    const session = await startChromiumSession();
    try {
        for (const [name, width, height, contextOptions = {}] of Shots) {
            const browser = await session.open({ width, height, contextOptions });
            await clickControl(browser, 'row-7');
            await clickControl(browser, 'show-reading');
            while ((await labels(browser)).answer !== '５６') await clickControl(browser, 'step');
            await browser.evaluate(() => document.fonts.ready.then(() => true));
            await browser.screenshot(path.join(out, name));
            console.log(path.join(out, name));
            await browser.close();
        }
    } finally {
        await session.close();
    }
}

async function phoneShots(out) {
    await mkdir(out, { recursive: true });
    const server = await startServer();
    try {
        for (const engine of enginesToTest()) {
            const browser = await launch(engine, { chromiumMobile: true });
            try {
                const press = (id) => (browser.supports.touch ? browser.tap(`#${id}`) : browser.click(`#${id}`));
                for (const [width, height] of Phones) {
                    await browser.resize(width, height);
                    await openWindow(browser, server.url);
                    await press('row-7');
                    await press('show-reading');
                    while ((await labels(browser)).answer !== '５６') await press('step');
                    await browser.evaluate(() => document.fonts.ready.then(() => true));
                    // A tapped button stays pressed a moment after the tap.
                    await browser.waitFor(() => !document.querySelector(':active'));
                    const file = path.join(out, `phone-${engine}-${width}x${height}.png`);
                    await browser.screenshot(file);
                    console.log(file);
                }
            } finally {
                await browser.close();
            }
        }
    } finally {
        await server.close();
    }
}

if (process.argv[2] === '--phones') {
    if (!process.argv[3]) throw new Error('usage: node tools/web_shots.mjs --phones OUT_DIR');
    await phoneShots(path.resolve(process.argv[3]));
} else {
    await readmeShots(path.resolve(process.argv[2] ?? 'docs'));
}
