// Every text the page can show is drawn in the page's own font: each character is in the part of
// Noto Sans CJK JP the page carries for the weight it is drawn in (a character missing there would
// come from whatever font the device has, in another look). The texts come from the page itself in
// each of its states, its tooltips and labels for assistive tools included, and from the tests' own
// table of the hundred facts, which the labels show one by one. The card's screens draw from the
// page's parts and the card's, which its style sheet brings: together they hold every text of the
// cores and the modules in both weights, and each card part's unicode-range names exactly what
// it holds.

import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { readFileSync, readdirSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { enginesToTest } from './engines.mjs';
import { engineSession, openWindow, clickControl } from './engine_window.mjs';
import { fact, Finished } from './facts.mjs';
import { siteDir } from './support.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');

// The characters of a WOFF2 font, read by fontTools (the build cuts the subsets with it).
function fontCharacters(file) {
    const script = 'import json, sys\nfrom fontTools.ttLib import TTFont\n'
        + 'print(json.dumps(sorted(TTFont(sys.argv[1]).getBestCmap())))';
    const codes = JSON.parse(execFileSync('/usr/bin/python3', ['-c', script, file], { encoding: 'utf8' }));
    return new Set(codes.map((code) => String.fromCodePoint(code)));
}

const font = (name) => path.join(siteDir, 'fonts', `noto-sans-cjk-jp-${name}.woff2`);
const Weights = ['regular', 'bold'];
// Each weight's part on the page and the card's part.
const PageFonts = Object.fromEntries(Weights.map((weight) => [weight, fontCharacters(font(weight))]));
const CardFonts = Object.fromEntries(Weights.map((weight) => [weight, fontCharacters(font(`${weight}-card`))]));

// Every text in the page as it is now, by the weight it is drawn in: the text of each element, and
// the attributes a browser shows or reads out (tooltips, names for assistive tools, the title),
// which count as regular.
function pageTexts() {
    const texts = { regular: [document.title], bold: [] };
    const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
    for (let node = walker.nextNode(); node; node = walker.nextNode()) {
        const element = node.parentElement;
        if (!element || !node.textContent) continue;
        // Faces of 400 and 700: a weight above 500 takes the bold one, as CSS matches them.
        const weight = Number(getComputedStyle(element).fontWeight) > 500 ? 'bold' : 'regular';
        texts[weight].push(node.textContent);
    }
    for (const element of document.querySelectorAll('[title], [aria-label], [alt], [placeholder]')) {
        for (const name of ['title', 'aria-label', 'alt', 'placeholder']) texts.regular.push(element.getAttribute(name) ?? '');
    }
    return { regular: texts.regular.join(''), bold: texts.bold.join('') };
}

// The facts' texts as the labels show them, and the closing message.
const FactTexts = [Finished];
for (let row = 0; row <= 9; ++row) {
    for (let multiplier = 0; multiplier <= 9; ++multiplier) {
        const f = fact(row, multiplier);
        FactTexts.push(f.expression, f.product, f.expressionReading, f.productReading);
    }
}

const drawn = (text) => new Set([...text].filter((ch) => !/\s/u.test(ch) || ch === '\u3000'));

function assertIn(text, characters, where) {
    const absent = [...drawn(text)].filter((ch) => !characters.has(ch));
    assert.deepEqual(absent, [], `${where}: ${absent.join(' ')}`);
}

test('the hundred facts and the closing message are in the page\'s regular part', () => {
    assertIn(FactTexts.join(''), PageFonts.regular, 'the facts, not in the page\'s regular part');
});

// The characters the build reads from the texts of the cores (the drill's and the card's) and of
// every module and the page, with the build's own reader of them.
function sourceCharacters() {
    const sources = [
        ...['base', 'drill', 'card'].flatMap((dir) => readdirSync(path.join(root, dir)).filter((name) => /\.(cpp|h)$/.test(name))
            .map((name) => path.join(root, dir, name))),
        ...readdirSync(path.join(root, 'web'), { recursive: true, encoding: 'utf8' }).filter((name) => name.endsWith('.js'))
            .map((name) => path.join(root, 'web', name)),
        path.join(root, 'web', 'site', 'index.html'),
    ];
    const script = 'import json, sys\nsys.path.insert(0, sys.argv[1])\nfrom subset_font import characters\n'
        + 'print(json.dumps("".join(sorted(characters(sys.argv[2:])))))';
    return JSON.parse(execFileSync('/usr/bin/python3', ['-c', script, path.join(root, 'web', 'site'), ...sources], { encoding: 'utf8' }));
}

// The card's style sheet's @font-face rules: for each weight, the characters its unicode-range names.
function cardRanges() {
    const sheet = readFileSync(path.join(siteDir, 'card.css'), 'utf8');
    const ranges = {};
    for (const [rule] of sheet.matchAll(/@font-face\s*\{[^}]*\}/g)) {
        const weight = /font-weight:\s*(\d+)/.exec(rule)?.[1] === '700' ? 'bold' : 'regular';
        const range = /unicode-range:\s*([^;}]*)/.exec(rule)?.[1];
        assert.ok(range, `a unicode-range in ${rule}`);
        assert.match(rule, new RegExp(`url\\("?fonts/noto-sans-cjk-jp-${weight}-card\\.woff2(\\?v=\\w+)?"?\\)`), `${weight}: the card's part`);
        const characters = new Set();
        for (const [, from, to] of range.matchAll(/U\+([0-9A-F]+)(?:-([0-9A-F]+))?/gi)) {
            for (let code = parseInt(from, 16); code <= parseInt(to ?? from, 16); ++code) characters.add(String.fromCodePoint(code));
        }
        ranges[weight] = characters;
    }
    return ranges;
}

test('every text of the cores and the modules is in the card\'s fonts in both weights; the card\'s ranges are its parts', () => {
    const texts = sourceCharacters();
    assert.ok(texts.includes('九') && texts.includes('カ'), 'the sources\' texts were read');
    for (const weight of Weights) {
        assertIn(texts, new Set([...PageFonts[weight], ...CardFonts[weight]]), `${weight}: in neither part`);
    }
    const ranges = cardRanges();
    for (const weight of Weights) {
        assert.deepEqual([...ranges[weight]].sort(), [...CardFonts[weight]].sort(), `${weight}: the card's unicode-range against its part`);
        // What the page's part holds, the card's need not: the card's part holds none of it.
        const both = [...CardFonts[weight]].filter((ch) => PageFonts[weight].has(ch));
        assert.deepEqual(both, [], `${weight}: in both parts`);
    }
    // The page's bold part: the ＝ and nothing the window does not draw bold.
    assert.deepEqual([...PageFonts.bold].filter((ch) => ch > ' '), ['＝']);
});

for (const engine of enginesToTest()) {
    describe(engine, () => {
        const session = engineSession(engine);

        test('every text of the page, in each of its states, is in the page\'s part of its weight', async () => {
            const browser = session.browser;
            await openWindow(browser, session.server.url);
            const seen = await browser.evaluate(pageTexts);
            // A row alone offers the reverse quiz; with the reading line, a step of it, its reveal
            // and a whole step drill to its closing.
            for (const id of ['all-rows', 'row-9', 'reverse-quiz', 'show-reading']) await clickControl(browser, id);
            for (let step = 0; step < 19; ++step) {
                await clickControl(browser, 'step');
                const now = await browser.evaluate(pageTexts);
                for (const weight of Weights) seen[weight] += now[weight];
            }
            assert.match(seen.regular, new RegExp(Finished), 'the drill reached its closing');
            assert.match(seen.bold, /＝/, 'the ＝ is drawn bold');
            for (const weight of Weights) assertIn(seen[weight], PageFonts[weight], `${engine}: not in the page's ${weight} part`);
        });
    });
}
