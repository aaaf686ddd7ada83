// What every browser test of the web edition shares: a static server for the built site, the
// window's controls and their geometry in window coordinates, stated here independently of the
// page, and checks on them. The browsers are driven through engines.mjs and engine_window.mjs.
//
// KUKU_WEB_SITE names the site folder (build/web/site of the web preset).

import assert from 'node:assert/strict';
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { existsSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));

export const siteDir = path.resolve(process.env.KUKU_WEB_SITE ?? path.join(here, '../../build/web/site'));
if (!existsSync(path.join(siteDir, 'index.html')))
    throw new Error(`no index.html in ${siteDir}: build the site (cmake --build --preset web) or set KUKU_WEB_SITE`);

export const WindowWidth = 393;
export const WindowHeight = 635;
export const Title = 'ソルビク４';
export const Finished = 'ぜんぶ　おしまいです';
export const ReverseTooltip = 'こたえになる　しきは？';
export const NoVoiceTooltip = 'にほんごの　こえが　ありません';

// The boxes: the nine rows, then the rest as the window lists them.
export const Rows = ['row-1', 'row-2', 'row-3', 'row-4', 'row-5', 'row-6', 'row-7', 'row-8', 'row-9'];
export const BoxIds = [...Rows, 'all-rows-with-zero', 'show-reading', 'times-zero', 'all-rows', 'reverse-quiz'];
export const OrderIds = ['order-ascending', 'order-descending', 'order-shuffled'];
export const LabelIds = ['question', 'equals', 'answer', 'reading'];
// The interval list's items and their texts, top to bottom.
export const IntervalTexts = {
    'interval-list-1': '１びょうおき', 'interval-list-2': '２びょうおき',
    'interval-list-3': '３びょうおき', 'interval-list-4': '４びょうおき',
};
export const IntervalItems = Object.keys(IntervalTexts);
// The labels of a window that runs no drill.
export const StartLabels = { question: '', equals: '＝', answer: '', reading: '' };

// Every control as the window creates it (later ones are drawn above earlier ones): position and
// size before scaling, the scale, the text and its size and colour. Radio buttons and reverse-quiz
// take their natural size, so they have no size here.
const black = 'rgb(0, 0, 0)';
export const Controls = [
    { id: 'start-timed', kind: 'button', x: 255, y: 479, w: 80, h: 57, scale: 1, text: 'タイマーで', font: 15, color: black },
    { id: 'quit', kind: 'button', x: 255, y: 368, w: 80, h: 49, scale: 1, text: 'おわる', font: 16, color: 'rgb(255, 0, 255)' },
    ...Rows.map((id, i) => ({
        id, kind: 'checkbox', x: i % 2 ? 176 : 24, y: 136 + 48 * Math.floor(i / 2),
        w: i % 2 ? 80 : 73, h: 19, scale: 1.5, text: `${'１２３４５６７８９'[i]}のだん`, font: 12, color: black,
    })),
    { id: 'all-rows-with-zero', kind: 'checkbox', x: 24, y: 376, w: 137, h: 19, scale: 1.5, text: '０～９のぜんぶのだん', font: 12, color: black },
    { id: 'order-ascending', kind: 'radio', x: 8, y: 484, scale: 1.5, text: 'のぼり九九', font: 12, color: black },
    { id: 'order-descending', kind: 'radio', x: 8, y: 517, scale: 1.5, text: 'くだり九九', font: 12, color: black },
    { id: 'order-shuffled', kind: 'radio', x: 8, y: 552, scale: 1.5, text: 'バラ九九', font: 12, color: black },
    { id: 'equals', kind: 'label', x: 111, y: 32, w: 17, h: 19, scale: 2, text: '＝', font: 14, bold: true, color: black },
    { id: 'question', kind: 'label', x: 8, y: 32, w: 49, h: 17, scale: 2, text: '', font: 12, color: black },
    { id: 'answer', kind: 'label', x: 160, y: 32, w: 57, h: 17, scale: 2, text: '', font: 12, color: black },
    { id: 'reading', kind: 'label', x: 8, y: 81, w: 161, h: 17, scale: 2, text: '', font: 12, color: black },
    { id: 'show-reading', kind: 'checkbox', x: 176, y: 432, w: 120, h: 19, scale: 1.5, text: 'となえかたをだす', font: 12, color: 'rgb(210, 105, 30)' },
    { id: 'times-zero', kind: 'checkbox', x: 24, y: 432, w: 81, h: 19, scale: 1.5, text: '×０もあり', font: 12, color: 'rgb(138, 43, 226)' },
    { id: 'interval-list', kind: 'listbox', x: 128, y: 484, w: 73, h: 84, scale: 1.5, text: null, font: 11.4, color: black },
    { id: 'all-rows', kind: 'checkbox', x: 176, y: 328, w: 96, h: 19, scale: 1.5, text: 'ぜんぶのだん', font: 12, color: black },
    { id: 'step', kind: 'button', x: 255, y: 552, w: 80, h: 57, scale: 1, text: 'ひとつずつ', font: 15, color: black },
    { id: 'reverse-quiz', kind: 'checkbox', x: 8, y: 590, scale: 1, text: 'しきは なに', font: 20, color: black },
    { id: 'voice', kind: 'button', x: 340, y: 8, w: 48, h: 56, scale: 1, text: 'こえ', font: 16, color: black },
];
export const control = (id) => Controls.find((c) => c.id === id);

// Tab and Shift+Tab visit these, wrapping around; reverse-quiz only while it shows, voice only
// while enabled (the browser has a Japanese voice).
export const TabOrder = [
    'start-timed', 'quit', ...Rows, 'all-rows-with-zero',
    ...OrderIds, 'show-reading', 'times-zero', 'interval-list',
    'all-rows', 'step', 'reverse-quiz', 'voice',
];

export const ChromiumArgs = [
    '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync',
];

const MimeTypes = {
    '.html': 'text/html; charset=utf-8', '.js': 'text/javascript; charset=utf-8',
    '.mjs': 'text/javascript; charset=utf-8', '.css': 'text/css; charset=utf-8',
    '.json': 'application/json', '.webmanifest': 'application/manifest+json', '.wasm': 'application/wasm',
    '.woff2': 'font/woff2', '.woff': 'font/woff', '.ttf': 'font/ttf', '.otf': 'font/otf',
    '.svg': 'image/svg+xml', '.png': 'image/png', '.ico': 'image/x-icon', '.txt': 'text/plain; charset=utf-8',
};

// Serves `dir` on 127.0.0.1 at a free port; every request is recorded.
export async function startServer(dir = siteDir) {
    const requests = [];
    const server = createServer(async (request, response) => {
        requests.push({ method: request.method, url: request.url });
        const pathname = decodeURIComponent(new URL(request.url, 'http://localhost').pathname);
        let file = path.join(dir, pathname);
        if (!file.startsWith(dir)) {
            response.writeHead(403).end();
            return;
        }
        try {
            if ((await stat(file)).isDirectory())
                file = path.join(file, 'index.html');
            const body = await readFile(file);
            response.writeHead(200, {
                'Content-Type': MimeTypes[path.extname(file).toLowerCase()] ?? 'application/octet-stream',
                'Cache-Control': 'no-cache',
            });
            response.end(request.method === 'HEAD' ? undefined : body);
        } catch {
            response.writeHead(404, { 'Content-Type': 'text/plain' }).end('not found');
        }
    });
    await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
    const url = `http://127.0.0.1:${server.address().port}/`;
    return {
        url, requests,
        async close() {
            server.closeAllConnections();
            await new Promise((resolve) => server.close(resolve));
        },
    };
}

// Run in the page: whether it has marked the core running and the browser's voices asked for.
export const pageStarted = () => performance.getEntriesByName('kuku-window-open').length > 0
    && performance.getEntriesByName('kuku-voice-listening').length > 0;

// Everything the child can see change, read from the page in one go: `checked` by box id, the
// ticked orders' ids, the selected items' ids and the labels' texts by label id. Runs in the page
// (any engine's): pass it to evaluate with { boxIds, orderIds, labelIds }.
export function readWindowState({ boxIds, orderIds, labelIds }) {
    const byId = (id) => document.getElementById(id);
    const input = (id) => {
        const el = byId(id);
        if (el.matches('input')) return el;
        return el.querySelector('input') ?? el;
    };
    const isChecked = (id) => {
        const el = input(id);
        if (el.matches('input')) return el.checked;
        return el.getAttribute('aria-checked') === 'true';
    };
    const isShown = (id) => {
        const el = byId(id);
        const style = getComputedStyle(el);
        return el.getClientRects().length > 0 && style.visibility !== 'hidden';
    };
    const options = [...byId('interval-list').querySelectorAll('[role=option]')];
    return {
        checked: Object.fromEntries(boxIds.map((id) => [id, isChecked(id)])),
        reverseShown: isShown('reverse-quiz'),
        radio: orderIds.filter(isChecked),
        selected: options.filter((o) => o.getAttribute('aria-selected') === 'true').map((o) => o.id),
        labels: Object.fromEntries(labelIds.map((id) => [id, byId(id).textContent])),
    };
}
export const WindowIds = { boxIds: BoxIds, orderIds: OrderIds, labelIds: LabelIds };

// The ids of the boxes ticked in a window's state (engine_window.mjs), in the order of BoxIds.
export const ticked = (state) => BoxIds.filter((id) => state.checked[id]);

// Fails when any two of `rects` ({ id, x, y, w, h }) overlap by more than `tolerance` px both ways.
export function assertNoOverlap(rects, where, tolerance = 0.01) {
    for (let i = 0; i < rects.length; ++i)
        for (let j = i + 1; j < rects.length; ++j) {
            const a = rects[i], b = rects[j];
            const overlapX = Math.min(a.x + a.w, b.x + b.w) - Math.max(a.x, b.x);
            const overlapY = Math.min(a.y + a.h, b.y + b.h) - Math.max(a.y, b.y);
            assert.ok(overlapX <= tolerance || overlapY <= tolerance,
                `${where}: ${a.id} ${JSON.stringify(a)} overlaps ${b.id} ${JSON.stringify(b)}`);
        }
}
