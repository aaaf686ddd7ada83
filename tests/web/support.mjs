// What every browser test of the web edition shares: a static server for the built site, the
// window's controls and their geometry in window coordinates, as the tests' own statement of the
// window has them (independent of the page), and checks on them. The browsers are driven through engines.mjs and engine_window.mjs.
//
// KUKU_WEB_SITE names the site folder (build/web/site of the web preset).

import assert from 'node:assert/strict';
import { createServer } from 'node:http';
import { readFile, stat } from 'node:fs/promises';
import { existsSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));

export const siteDir = path.resolve(process.env.KUKU_WEB_SITE ?? path.join(here, '../../build/web/site'));
if (!existsSync(path.join(siteDir, 'index.html')))
    throw new Error(`no index.html in ${siteDir}: build the site (cmake --build --preset web) or set KUKU_WEB_SITE`);

// The window as the tests expect it: tests/support/window_statement.json, which the desktop's tests
// read too. A control marked only: desktop is not on the page.
const stated = JSON.parse(readFileSync(path.join(here, '../support/window_statement.json'), 'utf8'));
const onPage = (id) => stated.controls.find((c) => c.id === id)?.only !== 'desktop';
const statement = { ...stated, controls: stated.controls.filter((c) => onPage(c.id)), tabOrder: stated.tabOrder.filter(onPage) };
const ofKind = (kind) => statement.controls.filter((c) => c.kind === kind).map((c) => c.id);

export const WindowWidth = statement.window.width;
export const WindowHeight = statement.window.height;
export const Title = statement.window.title;
export const Finished = 'ぜんぶ　おしまいです';
export const ReverseTooltip = statement.controls.find((c) => c.id === 'reverse-quiz').tooltip;
export const NoVoiceTooltip = statement.controls.find((c) => c.id === 'voice').unavailableTooltip;

// The boxes: the nine rows, then the rest as the window creates them.
export const Rows = ofKind('checkbox').filter((id) => id.startsWith('row-'));
export const BoxIds = [...Rows, ...ofKind('checkbox').filter((id) => !id.startsWith('row-'))];
export const OrderIds = ofKind('radio');
export const LabelIds = ofKind('label');
// The interval list's items and their texts, top to bottom.
const list = statement.controls.find((c) => c.kind === 'listbox');
export const IntervalTexts = Object.fromEntries(list.items.map((text, i) => [`${list.id}-${i + 1}`, text]));
export const IntervalItems = Object.keys(IntervalTexts);
// The labels of a window that runs no drill.
export const StartLabels = Object.fromEntries(statement.controls.filter((c) => c.kind === 'label').map((c) => [c.id, c.text]));

// '#D2691E' as the page's computed style gives it.
const rgb = (hex) => `rgb(${[1, 3, 5].map((i) => parseInt(hex.slice(i, i + 2), 16)).join(', ')})`;

// Every control as the window creates it (later ones are drawn above earlier ones): position and
// size before scaling, the scale, the text and the size and colour the page draws it in. Radio
// buttons and reverse-quiz take their natural size, so they have no size here.
export const Controls = statement.controls.map((c) => ({
    id: c.id, kind: c.kind, x: c.x, y: c.y, ...(c.w === undefined ? {} : { w: c.w, h: c.h }), scale: c.scale,
    text: c.text, font: c.page?.font ?? c.font ?? 12, ...(c.bold ? { bold: true } : {}), color: rgb(c.colour ?? '#000000'),
}));
export const control = (id) => Controls.find((c) => c.id === id);

// Tab and Shift+Tab visit these, wrapping around; reverse-quiz only while it shows, voice only
// while enabled (the browser has a Japanese voice).
export const TabOrder = statement.tabOrder;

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

// Run in the page: whether its window is open. The page places the window on the screen (a
// transform that fits it) once the core runs on the window's controls; until then it sits
// unscaled at the top left, as the markup has it, and a click would reach no core.
export const windowOpen = () => !!document.getElementById('main-window')?.style.transform;

// Run in the page (any engine's, passed whole, so it repeats windowOpen): whether the page has
// started as a child meets it: its window open, and its voice toggle showing the browser's voices.
// With the tests' stand-in for speech synthesis in place (speech_stand_in.mjs), that is once the
// page has asked the stand-in for its voices and listens for a later list; with the browser's
// own, once the toggle is offered exactly when the browser lists a Japanese voice (the browsers
// here list none, which the toggle shows from the start).
export function pageStarted() {
    const voice = document.getElementById('voice');
    if (!document.getElementById('main-window')?.style.transform || !voice) return false;
    const standIn = Object.hasOwn(window, '__speechStandIn') ? window.__speechStandIn : null;
    if (standIn) return standIn.asked && standIn.listening;
    const voices = window.speechSynthesis?.getVoices() ?? [];
    return voice.disabled !== voices.some((v) => v.lang.toLowerCase().startsWith('ja'));
}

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

// Card files of 8 MiB that no device could have written, each a shape that once made a reader
// slow or greedy: a card's object with a great many keys, a list of empty objects for its
// children, a list of numbers under a key of its own. Each is JSON all the way, so a reader must
// go through the whole of it to refuse it.
export function hostileCardFiles(bytes = 8 * 1024 * 1024) {
    const fill = (head, item, tail) => {
        const parts = [head];
        let length = head.length + tail.length;
        for (let i = 0; length + item(i).length <= bytes; ++i) {
            parts.push(item(i));
            length += item(i).length;
        }
        parts.push(tail);
        return parts.join('');
    };
    const head = '{"format":"kuku-card","version":2,"removedChildren":[]';
    return [
        ['keys', fill(`${head},"children":[]`, (i) => `,"k${i}":0`, '}')],
        ['empty objects', fill(`${head},"children":[{}`, () => ',{}', ']}')],
        ['numbers', fill(`${head},"children":[],"n":[0`, (i) => `,${i % 1000}`, ']}')],
    ];
}
