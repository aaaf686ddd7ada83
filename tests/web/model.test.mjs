// Thousands of random clicks, keys and clock steps on the page, the window compared with an
// independent model after every one of them.
//
// KUKU_SEED replays a run; KUKU_MODEL_EVENTS sets how many events run (default 4000).

import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { TabOrder, BoxIds, OrderIds, IntervalItems } from './support.mjs';
import { startChromiumSession, state, toPage, focusedControl } from './engine_window.mjs';
import { WindowModel } from './window_model.mjs';

const seed = Number(process.env.KUKU_SEED ?? Math.floor(Math.random() * 2 ** 31));
const total = Number(process.env.KUKU_MODEL_EVENTS ?? 4000);
// A fresh page for every run of this many events keeps a failing case near its start.
const RunLength = 500;

// mulberry32: small, fast and the same on every machine.
function random(seedValue) {
    let a = seedValue >>> 0;
    return () => {
        a = (a + 0x6d2b79f5) >>> 0;
        let t = a;
        t = Math.imul(t ^ (t >>> 15), t | 1);
        t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
        return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
    };
}

const RadioKeys = ['ArrowUp', 'ArrowLeft', 'ArrowDown', 'ArrowRight'];
const ListKeys = ['ArrowUp', 'ArrowDown', 'Home', 'End', 'PageUp', 'PageDown'];

// Drills restarted every few events would rarely get past their first row: a press of ひとつずつ
// or a clock step starts, now and then, a streak of up to 40 more of its kind.
let streak = { kind: null, left: 0 };

function randomEvent(next) {
    const pick = (from, to) => from + Math.floor(next() * (to - from + 1));
    if (streak.left > 0) {
        --streak.left;
        return streak.kind === 'step' ? { kind: 'step' } : { kind: 'tick', how: pick(0, 9), amount: next() };
    }
    const e = nextEvent(next, pick);
    if ((e.kind === 'step' || e.kind === 'tick') && next() < 0.2) streak = { kind: e.kind, left: pick(2, 40) };
    return e;
}

function nextEvent(next, pick) {
    const roll = next() * 100;
    const where = [next(), next()]; // a point inside the control, as fractions of its size
    if (roll < 28) return { kind: 'tick', how: pick(0, 9), amount: next() };
    if (roll < 43) return { kind: 'step' };
    if (roll < 48) return { kind: 'timed' };
    const anyOf = (ids) => ids[pick(0, ids.length - 1)];
    if (roll < 68) return { kind: 'clickBox', id: anyOf(BoxIds), where };
    if (roll < 75) return { kind: 'spaceBox', id: anyOf(BoxIds) };
    if (roll < 79) return { kind: 'clickRadio', id: anyOf(OrderIds), where };
    if (roll < 82) return { kind: 'spaceRadio', id: anyOf(OrderIds) };
    if (roll < 85) return { kind: 'arrowRadio', id: anyOf(OrderIds), key: anyOf(RadioKeys) };
    if (roll < 92) return { kind: 'clickItem', id: anyOf(IntervalItems), where };
    return { kind: 'listKey', key: ListKeys[pick(0, 5)] };
}

function describe(e) {
    switch (e.kind) {
    case 'tick': return `clock (${e.how}, ${e.amount.toFixed(3)})`;
    case 'step': return 'click ひとつずつ';
    case 'timed': return 'click タイマーで';
    case 'clickBox': return `click ${e.id}`;
    case 'spaceBox': return `Space on ${e.id}`;
    case 'clickRadio': return `click ${e.id}`;
    case 'spaceRadio': return `Space on ${e.id}`;
    case 'arrowRadio': return `${e.key} on ${e.id}`;
    case 'clickItem': return `click ${e.id}`;
    case 'listKey': return `${e.key} on interval-list`;
    }
    return e.kind;
}

class Run {
    constructor(browser, model) {
        this.browser = browser;
        this.model = model;
    }

    // A control's or a list item's rectangle in page coordinates, by its id; the layout never
    // moves, so each is read once.
    async rect(id) {
        if (!this.rects) this.rects = new Map();
        if (!this.rects.has(id))
            this.rects.set(id, await this.browser.evaluate((id) => {
                const r = document.getElementById(id).getBoundingClientRect();
                return { x: r.x, y: r.y, width: r.width, height: r.height };
            }, id));
        return this.rects.get(id);
    }

    // Clicks a point of a rectangle, 1 px in from its edges.
    async clickInside(id, where) {
        const r = await this.rect(id);
        await this.browser.clickAt(r.x + 1 + where[0] * Math.max(0, r.width - 2),
            r.y + 1 + where[1] * Math.max(0, r.height - 2));
    }

    // Moves the keyboard focus to a control with Tab or Shift+Tab, the shorter way round.
    async focus(id) {
        // The voice toggle takes the focus only where the browser has a Japanese voice.
        const voiceEnabled = await this.browser.evaluate(() => !document.getElementById('voice').disabled);
        const order = TabOrder.filter((c) => (c !== 'reverse-quiz' || this.model.reverseShown) && (c !== 'voice' || voiceEnabled));
        let current = await focusedControl(this.browser);
        if (!order.includes(current)) {
            await this.browser.press('Tab');
            current = await focusedControl(this.browser);
        }
        const from = order.indexOf(current);
        const to = order.indexOf(id);
        if (from < 0) return `Tab leaves the focus on ${current}`;
        const forward = (to - from + order.length) % order.length;
        const key = forward <= order.length / 2 ? 'Tab' : 'Shift+Tab';
        const presses = key === 'Tab' ? forward : order.length - forward;
        for (let i = 0; i < presses; ++i) await this.browser.press(key);
        const reached = await focusedControl(this.browser);
        return reached === id ? null : `${presses} × ${key} from ${current} reach ${reached}, not ${id}`;
    }

    async apply(e) {
        const { browser, model } = this;
        switch (e.kind) {
        case 'clickBox':
        case 'spaceBox': {
            const { id } = e;
            const reachable = id !== 'reverse-quiz' || model.reverseShown;
            if (e.kind === 'spaceBox' && reachable) {
                const error = await this.focus(id);
                if (error) return error;
                await browser.press('Space');
            } else if (reachable) {
                await this.clickInside(id, e.where ?? [0.5, 0.5]);
            } else {
                // Where the hidden box would be: nothing there takes the click.
                const p = await toPage(browser, 8 + 60 * (e.where ?? [0.5])[0], 592 + 20 * (e.where ?? [0, 0.5])[1]);
                await browser.clickAt(p.x, p.y);
            }
            if (reachable) model.toggleBox(id);
            break;
        }
        case 'clickRadio':
            await this.clickInside(e.id, e.where);
            model.radio = e.id;
            break;
        case 'spaceRadio': {
            const error = await this.focus(e.id);
            if (error) return error;
            await browser.press('Space');
            model.radio = e.id;
            break;
        }
        case 'arrowRadio': {
            const error = await this.focus(e.id);
            if (error) return error;
            await browser.press(e.key);
            // Up and Left tick the previous order, Down and Right the next; at either end the key
            // does nothing, even when the focused button is not the ticked one.
            const step = e.key === 'ArrowUp' || e.key === 'ArrowLeft' ? -1 : 1;
            const target = OrderIds[OrderIds.indexOf(e.id) + step];
            if (target) model.radio = target;
            break;
        }
        case 'clickItem': {
            await this.clickInside(e.id, e.where);
            model.selectItem(e.id);
            break;
        }
        case 'listKey': {
            const error = await this.focus('interval-list');
            if (error) return error;
            await browser.press(e.key);
            // Up and Down move one item, stopping at either end; the others go to the first or last.
            const items = IntervalItems;
            const i = items.indexOf(model.selected);
            const moved = {
                ArrowUp: items[Math.max(0, i - 1)], ArrowDown: items[Math.min(items.length - 1, i + 1)],
                Home: items[0], End: items.at(-1), PageUp: items[0], PageDown: items.at(-1),
            };
            model.selectItem(moved[e.key]);
            break;
        }
        case 'timed':
            await this.clickInside('start-timed', [0.5, 0.5]);
            model.startTimed();
            break;
        case 'step':
            await this.clickInside('step', [0.5, 0.5]);
            model.pressStep();
            break;
        case 'tick':
            await this.tick(e);
            break;
        }
        return model.check(await state(browser));
    }

    // Moves the page's clock: to the next tick (on time, a little late, or held up far past it),
    // or part of the way there, or on by up to four seconds while no tick is due.
    async tick(e) {
        const { browser, model } = this;
        const due = model.tickDue();
        if (due === null) {
            const step = 1 + Math.floor(e.amount * 4000);
            await browser.chromium.page.clock.runFor(step);
            model.advanceClock(model.now + step);
            return;
        }
        const remaining = due - model.now;
        if (e.how <= 5) {
            // On time: the page's wake-up runs at the due time itself.
            await browser.chromium.page.clock.runFor(remaining);
            model.advanceClock(due);
        } else if (e.how <= 7 && remaining > 1) {
            const step = 1 + Math.floor(e.amount * (remaining - 1));
            await browser.chromium.page.clock.runFor(step);
            model.advanceClock(model.now + step);
        } else {
            // Held up (a busy or hidden tab): the wake-up runs once, late, whatever was missed.
            const late = e.how === 8 ? Math.floor(e.amount * 12) : 40 + Math.floor(e.amount * 9000);
            await browser.chromium.page.clock.fastForward(remaining + late);
            model.advanceClock(due + late);
        }
    }
}

let session;
before(async () => { session = await startChromiumSession(); });
after(async () => { await session?.close(); });

test('the window agrees with an independent model after every event', async () => {
    console.log(`seed ${seed}, ${total} events (KUKU_SEED and KUKU_MODEL_EVENTS to change)`);
    const next = random(seed);
    const history = [];
    for (let done = 0; done < total; done += RunLength) {
        const browser = await session.open({ clock: true });
        const now = await browser.evaluate(() => Date.now());
        const run = new Run(browser, new WindowModel(now));
        const initial = run.model.check(await state(browser));
        assert.equal(initial, null, `start state: ${initial}`);
        for (let i = done; i < Math.min(total, done + RunLength); ++i) {
            const e = randomEvent(next);
            history.push(describe(e));
            const error = await run.apply(e);
            if (error) {
                const last = history.slice(-12).map((d, k) => `  ${i - Math.min(11, i) + k}: ${d}`);
                assert.fail(`seed ${seed}, event ${i} (fresh page at event ${done}): ${error}\n` +
                    `last events:\n${last.join('\n')}\nreplay: KUKU_SEED=${seed} KUKU_MODEL_EVENTS=${i + 1}`);
            }
        }
        await browser.close();
    }
});
