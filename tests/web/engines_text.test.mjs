// Every text the page can show is drawn in the page's own font: each character is in both subsets
// of Noto Sans CJK JP the site carries (a character missing there would come from whatever font
// the device has, in another look). The texts come from the page itself in each of its states, its
// tooltips and labels for assistive tools included, and from the tests' own table of the hundred
// facts, which the labels show one by one.

import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import path from 'node:path';
import { enginesToTest } from './engines.mjs';
import { engineSession, openWindow, clickControl } from './engine_window.mjs';
import { fact, Finished } from './facts.mjs';
import { siteDir } from './support.mjs';

// The characters of a WOFF2 font, read by fontTools (the build cuts the subsets with it).
function fontCharacters(file) {
    const script = 'import json, sys\nfrom fontTools.ttLib import TTFont\n'
        + 'print(json.dumps(sorted(TTFont(sys.argv[1]).getBestCmap())))';
    const codes = JSON.parse(execFileSync('/usr/bin/python3', ['-c', script, file], { encoding: 'utf8' }));
    return new Set(codes.map((code) => String.fromCodePoint(code)));
}

const Fonts = ['regular', 'bold'].map((weight) => path.join(siteDir, 'fonts', `noto-sans-cjk-jp-${weight}.woff2`));

// Every text in the page as it is now: the text of each element, and the attributes a browser
// shows or reads out (tooltips, names for assistive tools, the title).
function pageTexts() {
    const texts = [document.title, document.body.textContent ?? ''];
    for (const element of document.querySelectorAll('[title], [aria-label], [alt], [placeholder]')) {
        for (const name of ['title', 'aria-label', 'alt', 'placeholder']) texts.push(element.getAttribute(name) ?? '');
    }
    return texts.join('');
}

// The facts' texts as the labels show them, and the closing message.
const FactTexts = [Finished];
for (let row = 0; row <= 9; ++row) {
    for (let multiplier = 0; multiplier <= 9; ++multiplier) {
        const f = fact(row, multiplier);
        FactTexts.push(f.expression, f.product, f.expressionReading, f.productReading);
    }
}

function assertInFonts(text, where) {
    const missing = new Set([...text].filter((ch) => !/\s/u.test(ch) || ch === '\u3000'));
    for (const file of Fonts) {
        const characters = fontCharacters(file);
        const absent = [...missing].filter((ch) => !characters.has(ch));
        assert.deepEqual(absent, [], `${where}: not in ${path.basename(file)}: ${absent.join(' ')}`);
    }
}

test('the hundred facts and the closing message are in the page\'s fonts', () => {
    assertInFonts(FactTexts.join(''), 'the facts');
});

for (const engine of enginesToTest()) {
    describe(engine, () => {
        const session = engineSession(engine);

        test('every text of the page, in each of its states, is in the page\'s fonts', async () => {
            const browser = session.browser;
            await openWindow(browser, session.server.url);
            let seen = await browser.evaluate(pageTexts);
            // A row alone offers the reverse quiz; with the reading line, a step of it, its reveal
            // and a whole step drill to its closing.
            for (const id of ['all-rows', 'row-9', 'reverse-quiz', 'show-reading']) await clickControl(browser, id);
            for (let step = 0; step < 19; ++step) {
                await clickControl(browser, 'step');
                seen += await browser.evaluate(pageTexts);
            }
            assert.match(seen, new RegExp(Finished), 'the drill reached its closing');
            assertInFonts(seen, engine);
        });
    });
}
