// Screenshots of the web edition for the README, from headless Chromium: the stage on three
// landscape screens and the window on a phone in portrait, each in the middle of a step drill of
// ７のだん with the reading line (７×８ answered).
//
// node tools/web_shots.mjs [OUT_DIR]   (default docs/; uses tests/web's node_modules and the built
// site, KUKU_WEB_SITE or build/web/site)

import path from 'node:path';
import { startSession, openPage, clickControl, labels } from '../tests/web/support.mjs';

const out = path.resolve(process.argv[2] ?? 'docs');
const Shots = [
    ['web-stage-1920x1080.png', 1920, 1080],
    ['web-stage-1280x800.png', 1280, 800],
    ['web-stage-1180x820.png', 1180, 820],
    ['web-portrait-390x844.png', 390, 844],
];

const session = await startSession();
try {
    for (const [name, width, height] of Shots) {
        const page = await openPage(session, { viewport: { width, height } });
        await clickControl(page, 'row-7');
        await clickControl(page, 'show-reading');
        while ((await labels(page)).answer !== '５６') await clickControl(page, 'step');
        await page.evaluate(() => document.fonts.ready);
        await page.screenshot({ path: path.join(out, name) });
        console.log(path.join(out, name));
        await page.context().close();
    }
} finally {
    await session.close();
}
