// The page's behaviour in each engine, through the one adapter: a step drill of each kind, the row
// rules under random clicks, the keyboard and a presentation remote, a reload, and the screen wake
// lock.
//
// KUKU_ENGINES picks the engines (default: chromium, firefox and webkit).

import { describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { enginesToTest } from './engines.mjs';
import {
    engineSession, openWindow, state, labels, clickControl, clickWindowAt, focusedControl,
} from './engine_window.mjs';
import { fact, Finished, Ideographic } from './facts.mjs';
import { BoxIds, Rows, TabOrder, StartLabels, ticked, windowOpen } from './support.mjs';
import { WindowModel } from './window_model.mjs';

const Multipliers = (first, last) => Array.from({ length: last - first + 1 }, (_, i) => first + i);
const shown = (f) => ({ question: f.expression, equals: '＝', answer: '', reading: '' });
const revealed = (f) => ({ question: f.expression, equals: '＝', answer: f.product, reading: '' });

// Step drills, one of each kind: the boxes and order to click, and the facts in the order they
// must come (null: the order is shuffled, each fact once).
const Drills = [
    { name: 'one row, ascending', clicks: ['row-3'], facts: Multipliers(1, 9).map((m) => fact(3, m)) },
    {
        name: 'one row with ×0, descending', clicks: ['row-7', 'times-zero', 'order-descending'],
        facts: Multipliers(0, 9).reverse().map((m) => fact(7, m)),
    },
    {
        name: 'all rows 1 to 9', clicks: [],
        facts: Multipliers(1, 9).flatMap((r) => Multipliers(1, 9).map((m) => fact(r, m))),
    },
    {
        name: 'rows 0 to 9 with ×0, shuffled', clicks: ['all-rows-with-zero', 'times-zero', 'order-shuffled'],
        facts: null, count: 100,
    },
];

for (const engine of enginesToTest()) {
    describe(engine, () => {
        const session = engineSession(engine);
        const open = () => openWindow(session.browser, session.server.url);

        for (const drill of Drills) {
            test(`a step drill: ${drill.name}, to its closing and a fresh start`, async () => {
                const browser = session.browser;
                await open();
                for (const id of drill.clicks) await clickControl(browser, id);
                const count = drill.facts?.length ?? drill.count;
                const seen = new Set();
                for (let i = 0; i < count; ++i) {
                    await clickControl(browser, 'step');
                    const question = await labels(browser);
                    await clickControl(browser, 'step');
                    const answer = await labels(browser);
                    const expected = drill.facts?.[i]
                        ?? [...Multipliers(0, 9)].flatMap((r) => Multipliers(0, 9).map((m) => fact(r, m)))
                            .find((f) => f.expression === question.question);
                    assert.ok(expected, `question ${i + 1} ${question.question} is no fact of the drill`);
                    assert.deepEqual(question, shown(expected), `question ${i + 1}`);
                    assert.deepEqual(answer, revealed(expected), `answer ${i + 1}`);
                    seen.add(expected.expression);
                }
                assert.equal(seen.size, count, 'every fact once');
                await clickControl(browser, 'step');
                assert.equal((await labels(browser)).reading, Finished);
                // The press after the closing starts the drill afresh.
                await clickControl(browser, 'step');
                if (drill.facts) assert.deepEqual(await labels(browser), shown(drill.facts[0]));
            });
        }

        test('the reverse quiz with the reading line: the product first, then the expression', async () => {
            const browser = session.browser;
            await open();
            await clickControl(browser, 'row-2');
            await clickControl(browser, 'reverse-quiz');
            await clickControl(browser, 'show-reading');
            for (const m of Multipliers(1, 9)) {
                const f = fact(2, m);
                await clickControl(browser, 'step');
                assert.deepEqual(await labels(browser), {
                    question: '', equals: '＝', answer: f.product,
                    reading: Ideographic.repeat(f.expressionReading.length) + f.productReading,
                }, `2×${m} asked`);
                await clickControl(browser, 'step');
                assert.deepEqual(await labels(browser), {
                    question: f.expression, equals: '＝', answer: f.product,
                    reading: f.expressionReading + Ideographic + f.productReading,
                }, `2×${m} revealed`);
            }
            await clickControl(browser, 'step');
            assert.equal((await labels(browser)).reading, Finished);
        });

        test('おわる mid-drill: the window as it was at the start, and no step after it', async () => {
            const browser = session.browser;
            await open();
            await clickControl(browser, 'row-4');
            await clickControl(browser, 'start-timed');
            assert.deepEqual(await labels(browser), shown(fact(4, 1)));
            await clickControl(browser, 'quit');
            await browser.waitFor(() => document.getElementById('question')?.textContent === '');
            const after = await state(browser);
            assert.deepEqual(after.labels, StartLabels);
            assert.deepEqual(ticked(after), ['all-rows']);
            // A second later no tick has reached the fresh window.
            await browser.evaluate(() => new Promise((resolve) => setTimeout(resolve, 1300)));
            assert.deepEqual(await labels(browser), StartLabels);
        });

        test('the row rules hold under random clicks', async () => {
            const browser = session.browser;
            await open();
            const model = new WindowModel(0);
            let seed = 20261215;
            const next = () => {
                seed = (Math.imul(seed, 1103515245) + 12345) >>> 0;
                return seed / 2 ** 32;
            };
            for (let i = 0; i < 60; ++i) {
                const id = BoxIds[Math.floor(next() * BoxIds.length)];
                if (id === 'reverse-quiz' && !model.reverseShown) {
                    await clickWindowAt(browser, 30, 600); // where the hidden box would be
                } else {
                    await clickControl(browser, id);
                    model.toggleBox(id);
                }
                const now = await state(browser);
                assert.deepEqual(ticked(now), BoxIds.filter((box) => model.checked[box]), `click ${i + 1} on ${id}`);
                assert.equal(now.reverseShown, model.reverseShown, `click ${i + 1} on ${id}: しきは なに shown`);
            }
        });

        test('０～９のぜんぶのだん, then each single row in turn: that row alone stays ticked', async () => {
            const browser = session.browser;
            await open();
            for (const row of Rows) {
                await clickControl(browser, 'all-rows-with-zero');
                const before = await state(browser);
                assert.deepEqual(ticked(before), ['all-rows-with-zero'], `before ${row}`);
                assert.equal(before.reverseShown, false, `before ${row}: しきは なに shown`);
                await clickControl(browser, row);
                const after = await state(browser);
                assert.deepEqual(ticked(after), [row], `${row} after ０～９のぜんぶのだん`);
                assert.equal(after.reverseShown, true, `${row} alone: しきは なに shown`);
            }
        });

        test('the keyboard: Tab and Shift+Tab round the window, Space ticks, Enter presses', async (t) => {
            const browser = session.browser;
            await open();
            // しきは なに is hidden at first; こえ is disabled where the browser has no Japanese voice.
            const voiceEnabled = await browser.evaluate(() => !document.getElementById('voice').disabled);
            const order = TabOrder.filter((id) => id !== 'reverse-quiz' && (id !== 'voice' || voiceEnabled));
            await browser.press('Tab');
            const visited = [await focusedControl(browser)];
            for (let i = 1; i <= order.length; ++i) {
                await browser.press('Tab');
                visited.push(await focusedControl(browser));
            }
            assert.deepEqual(visited, [...order, order[0]], 'Tab, round once');
            await browser.press('Shift+Tab');
            assert.equal(await focusedControl(browser), order.at(-1), 'Shift+Tab wraps back');

            if (!browser.supports.keyActivates) {
                t.diagnostic(`${engine}: driven keys reach the focused control but do not activate it here`);
                return;
            }
            // Space on the focused row ticks it; the row rules follow.
            while (await focusedControl(browser) !== 'row-6') await browser.press('Tab');
            await browser.press(' ');
            assert.deepEqual(ticked(await state(browser)), ['row-6']);
            // Enter on ひとつずつ starts a step drill, Space advances it.
            while (await focusedControl(browser) !== 'step') await browser.press('Tab');
            await browser.press('Enter');
            assert.deepEqual(await labels(browser), shown(fact(6, 1)));
            await browser.press(' ');
            assert.deepEqual(await labels(browser), revealed(fact(6, 1)));
        });

        test('a presentation remote\'s next (PageDown, →) and Space step the drill where no control takes them', async () => {
            const browser = session.browser;
            await open();
            await clickControl(browser, 'row-2');
            // A click on the window where there is no control leaves the focus with the page.
            await clickWindowAt(browser, 360, 250);
            assert.equal(await focusedControl(browser), null);
            await browser.press('PageDown');
            assert.deepEqual(await labels(browser), shown(fact(2, 1)));
            await browser.press('ArrowRight');
            assert.deepEqual(await labels(browser), revealed(fact(2, 1)));
            await browser.press(' ');
            assert.deepEqual(await labels(browser), shown(fact(2, 2)));
            // On the radio buttons → is theirs: it chooses the next order and steps nothing.
            while (await focusedControl(browser) !== 'order-ascending') await browser.press('Tab');
            await browser.press('ArrowRight');
            assert.deepEqual((await state(browser)).radio, ['order-descending']);
            assert.deepEqual(await labels(browser), shown(fact(2, 2)));
        });

        test('a reload starts from the window\'s first state, and the row rules hold after it', async () => {
            const browser = session.browser;
            await open();
            await clickControl(browser, 'row-5');
            await clickControl(browser, 'reverse-quiz');
            await clickControl(browser, 'interval-list-3');
            assert.deepEqual(ticked(await state(browser)), ['row-5', 'reverse-quiz']);
            await browser.reload();
            await browser.waitFor(windowOpen);
            const fresh = await state(browser);
            assert.deepEqual(ticked(fresh), ['all-rows'], 'only ぜんぶのだん ticked');
            assert.equal(fresh.reverseShown, false, 'しきは なに hidden');
            assert.deepEqual(fresh.radio, ['order-ascending']);
            assert.deepEqual(fresh.selected, ['interval-list-1']);
            assert.deepEqual(fresh.labels, StartLabels);
            await clickControl(browser, 'row-5');
            const after = await state(browser);
            assert.deepEqual(ticked(after), ['row-5']);
            assert.equal(after.reverseShown, true);
            await clickControl(browser, 'step');
            assert.deepEqual(await labels(browser), shown(fact(5, 1)), 'the drill runs on row 5 alone');
            await clickControl(browser, 'row-3');
            assert.equal((await state(browser)).reverseShown, false);
        });

        test('the screen stays on only while a timed drill runs', async (t) => {
            const browser = session.browser;
            await open();
            // Every wake lock the page takes, observed through the sentinel's own `released`.
            const granted = await browser.evaluate(() => {
                window.__locks = [];
                if (!navigator.wakeLock) return false;
                const request = navigator.wakeLock.request.bind(navigator.wakeLock);
                window.__refused = 0;
                navigator.wakeLock.request = async (type) => {
                    try {
                        const lock = await request(type);
                        window.__locks.push(lock);
                        return lock;
                    } catch (error) {
                        window.__refused += 1;
                        throw error;
                    }
                };
                return true;
            });
            const locks = () => browser.evaluate(() => window.__locks.map((lock) => lock.released));
            await clickControl(browser, 'row-1');
            await clickControl(browser, 'start-timed');
            const held = await browser.waitFor(() => window.__locks.length > 0, { timeout: 2000 })
                .then(() => true, () => false);
            if (!granted || !held) {
                t.diagnostic(`${engine}: no screen wake lock granted; the drill runs the same`);
                assert.match((await labels(browser)).question, /^１×/);
                return;
            }
            assert.deepEqual(await locks(), [false], 'held while the drill runs');
            // Replaced by a new timed drill: one lock still held.
            await clickControl(browser, 'start-timed');
            await browser.waitFor(() => window.__locks.filter((lock) => !lock.released).length === 1);
            // Stopped by ひとつずつ: the step drill needs no screen kept on.
            await clickControl(browser, 'step');
            await browser.waitFor(() => window.__locks.every((lock) => lock.released));
            // Taken again by a timed drill, let go by おわる. WebKitGTK may refuse a second lock.
            await clickControl(browser, 'start-timed');
            // WebKitGTK may also leave the second request unanswered, neither granted nor refused.
            const retaken = await browser.waitFor(
                () => (window.__locks.some((lock) => !lock.released) ? 'held' : window.__refused ? 'refused' : ''),
                { timeout: engine === 'webkit' ? 3000 : 10000 })
                .catch((error) => { if (engine === 'webkit') return 'unanswered'; throw error; });
            if (retaken === 'refused' || retaken === 'unanswered') {
                t.diagnostic(`${engine}: a second screen wake lock was ${retaken}; the drill runs the same`);
                assert.match((await labels(browser)).question, /^１×/);
                return;
            }
            await clickControl(browser, 'quit');
            await browser.waitFor(() => window.__locks.every((lock) => lock.released));
        });
    });
}
