// Each control operation through the real mouse, keyboard and touch screen: boxes, radio buttons,
// the interval list, the focus order and the labels.

import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import {
    ticked, TabOrder, Controls, Rows, BoxIds, OrderIds, LabelIds, IntervalTexts, StartLabels,
} from './support.mjs';
import {
    startChromiumSession, windowRect, toPage, clickWindowAt, clickControl, state, focusedControl, checkbox, radio, option,
} from './engine_window.mjs';

let session;
before(async () => { session = await startChromiumSession(); });
after(async () => { await session?.close(); });

// Ticking one of these hides しきは なに.
const HidesReverse = [...Rows, 'all-rows-with-zero', 'all-rows'];

// Tab from wherever the focus is until `id` has it (at most once round).
async function tabTo(browser, id) {
    for (let i = 0; i < TabOrder.length + 2; ++i) {
        if ((await focusedControl(browser)) === id) return;
        await browser.press('Tab');
    }
    assert.fail(`Tab never reaches ${id}`);
}

test('a click at the far corner of a box, where its text ends, toggles it', async () => {
    for (const viewport of [{ width: 393, height: 635 }, { width: 820, height: 1180 }]) {
        const browser = await session.open({ ...viewport });
        await clickControl(browser, 'all-rows'); // shows しきは なに
        for (const id of BoxIds) {
            const before = await checkbox(browser, id).isChecked();
            const r = await windowRect(browser, id);
            const frame = await browser.evaluate(() => document.getElementById('main-window').getBoundingClientRect().width / 393);
            const inset = 1 / frame; // one page pixel inside the rectangle
            await clickWindowAt(browser, r.x + r.w - inset, r.y + r.h - inset);
            assert.equal(await checkbox(browser, id).isChecked(), !before, `${id} at ${viewport.width}`);
            // Ticking a row hides しきは なに again: untick rows as soon as they are ticked.
            if (HidesReverse.includes(id) && !before) await clickWindowAt(browser, r.x + 1, r.y + 1);
        }
        await browser.close();
    }
});

test('a tap toggles a box once and acts on buttons, radio buttons and the list', async () => {
    const browser = await session.open({ touch: true, width: 390, height: 844 });
    const tap = async (id, fx = 0.5, fy = 0.5) => {
        const r = await windowRect(browser, id);
        const p = await toPage(browser, r.x + r.w * fx, r.y + r.h * fy);
        await browser.tapAt(p.x, p.y);
    };
    await tap('row-3', 0.95, 0.9);
    assert.deepEqual(ticked(await state(browser)), ['row-3']);
    await tap('row-3', 0.05, 0.1);
    assert.equal(await checkbox(browser, 'row-3').isChecked(), false);
    await tap('show-reading');
    assert.equal(await checkbox(browser, 'show-reading').isChecked(), true);
    await tap('order-shuffled');
    assert.deepEqual((await state(browser)).radio, ['order-shuffled']);
    const item = await option(browser, 'interval-list-3').boundingBox();
    await browser.tapAt(item.x + item.width / 2, item.y + item.height / 2);
    assert.deepEqual((await state(browser)).selected, ['interval-list-3']);
    await tap('row-5');
    await tap('step');
    assert.match((await state(browser)).labels.question, /^５×[１-９]$/);
    const noSelection = await browser.evaluate(() => String(getSelection()));
    assert.equal(noSelection, '', 'a tap selects no text');
    // A tap acts at once (no double-tap zoom), and a long press selects no text and opens no menu.
    // touch-action applies to an element and everything in it.
    const touch = await browser.evaluate((ids) => ids.map((id) => {
        let effective = 'auto';
        for (let el = document.getElementById(id); el; el = el.parentElement) {
            const action = getComputedStyle(el).touchAction;
            if (action === 'manipulation' || action === 'none') effective = action;
        }
        return { id, touchAction: effective, userSelect: getComputedStyle(document.getElementById(id)).userSelect };
    }), Controls.map((c) => c.id));
    for (const t of touch) {
        assert.ok(['manipulation', 'none'].includes(t.touchAction), `${t.id} touch-action ${t.touchAction}`);
        assert.equal(t.userSelect, 'none', `${t.id} user-select`);
    }
    // The menu a long press (or the right button) would open is refused.
    await browser.evaluate(() => {
        window.addEventListener('contextmenu', (e) => { window.__menuRefused = e.defaultPrevented; });
    });
    const r = await windowRect(browser, 'row-4');
    const p = await toPage(browser, r.x + r.w / 2, r.y + r.h / 2);
    await browser.chromium.page.mouse.click(p.x, p.y, { button: 'right' });
    assert.equal(await browser.evaluate(() => window.__menuRefused), true, 'the context menu opens');
    await browser.close();
});

test('Space toggles the focused box', async () => {
    const browser = await session.open();
    await clickControl(browser, 'all-rows'); // unticks it, shows しきは なに
    for (const id of BoxIds) {
        await tabTo(browser, id);
        const before = await checkbox(browser, id).isChecked();
        await browser.press('Space');
        assert.equal(await checkbox(browser, id).isChecked(), !before, id);
        if (HidesReverse.includes(id) && !before) await browser.press('Space');
    }
    await browser.close();
});

test('the hidden しきは なに takes no click and keeps its state', async () => {
    const browser = await session.open();
    // Shown and ticked with one row chosen...
    await clickControl(browser, 'row-3');
    await clickControl(browser, 'reverse-quiz');
    assert.equal(await checkbox(browser, 'reverse-quiz').isChecked(), true);
    const r = await windowRect(browser, 'reverse-quiz');
    // ...hidden by a second row, which unticks it; a click where it was reaches nothing.
    await clickControl(browser, 'row-5');
    assert.equal((await state(browser)).reverseShown, false);
    await clickWindowAt(browser, r.x + r.w / 2, r.y + r.h / 2);
    await clickWindowAt(browser, r.x + 2, r.y + 2);
    let now = await state(browser);
    assert.equal(now.checked['reverse-quiz'], false);
    assert.deepEqual(ticked(now), ['row-3', 'row-5']);
    // Shown again by unticking a row: still unticked, and clickable again.
    await clickControl(browser, 'row-5');
    now = await state(browser);
    assert.equal(now.reverseShown, true);
    assert.equal(now.checked['reverse-quiz'], false);
    await clickWindowAt(browser, r.x + r.w / 2, r.y + r.h / 2);
    assert.equal(await checkbox(browser, 'reverse-quiz').isChecked(), true);
    // Space cannot reach it while hidden: it leaves the Tab order, and Tab from ひとつずつ passes
    // it (and こえ, disabled without a Japanese voice) for カード.
    await clickControl(browser, 'all-rows');
    assert.equal((await state(browser)).reverseShown, false);
    await tabTo(browser, 'step');
    await browser.press('Tab');
    assert.equal(await focusedControl(browser), 'card');
    await browser.close();
});

test('exactly one order is ticked: clicks, Space and arrows', async () => {
    const browser = await session.open();
    const tickedOrders = async () => (await state(browser)).radio;
    const cases = [
        // action, the radio button it acts on, what it does, the ticked one afterwards
        ['click', 'order-ascending', null, ['order-ascending']],
        ['click', 'order-shuffled', null, ['order-shuffled']],
        ['click', 'order-shuffled', null, ['order-shuffled']],
        ['click', 'order-descending', null, ['order-descending']],
        ['key', 'order-descending', 'ArrowDown', ['order-shuffled']],
        ['key', 'order-shuffled', 'ArrowDown', ['order-shuffled']],
        ['key', 'order-shuffled', 'ArrowRight', ['order-shuffled']],
        ['key', 'order-shuffled', 'ArrowUp', ['order-descending']],
        ['key', 'order-descending', 'ArrowLeft', ['order-ascending']],
        ['key', 'order-ascending', 'ArrowUp', ['order-ascending']],
        ['key', 'order-ascending', 'ArrowLeft', ['order-ascending']],
        ['key', 'order-ascending', 'ArrowRight', ['order-descending']],
        ['key', 'order-shuffled', 'Space', ['order-shuffled']],
        ['key', 'order-ascending', 'Space', ['order-ascending']],
    ];
    for (const [action, id, key, expected] of cases) {
        if (action === 'click') {
            await clickControl(browser, id);
        } else {
            await tabTo(browser, id);
            await browser.press(key);
        }
        assert.deepEqual(await tickedOrders(), expected, `${action} ${key ?? ''} on ${id}`);
        for (const order of OrderIds)
            assert.equal(await radio(browser, order).isChecked(), expected.includes(order), `${order} checked state`);
    }
    await browser.close();
});

test('a click on another item selects it; keys move the selection', async () => {
    const browser = await session.open();
    const selected = async () => (await state(browser)).selected;
    for (const id of ['interval-list-3', 'interval-list-4', 'interval-list-1', 'interval-list-2']) {
        const box = await option(browser, id).boundingBox();
        await browser.clickAt(box.x + box.width * 0.9, box.y + box.height / 2);
        assert.deepEqual(await selected(), [id], `click on ${IntervalTexts[id]}`);
        assert.equal(await option(browser, id).getAttribute('aria-selected'), 'true');
    }
    await tabTo(browser, 'interval-list');
    const keys = [
        ['ArrowDown', 'interval-list-3'], ['ArrowDown', 'interval-list-4'], ['ArrowDown', 'interval-list-4'],
        ['ArrowUp', 'interval-list-3'], ['Home', 'interval-list-1'], ['ArrowUp', 'interval-list-1'],
        ['End', 'interval-list-4'], ['PageUp', 'interval-list-1'], ['PageDown', 'interval-list-4'],
        ['ArrowUp', 'interval-list-3'],
    ];
    for (const [key, expected] of keys) {
        await browser.press(key);
        assert.deepEqual(await selected(), [expected], key);
        assert.equal(await focusedControl(browser), 'interval-list', `focus stays on the list after ${key}`);
    }
    await browser.close();
});

test('nothing leaves the list with no selection or two', async () => {
    const browser = await session.open();
    const selected = async () => (await state(browser)).selected;
    // Each case starts with this item selected.
    const startItem = 'interval-list-2';
    const centre = async (id) => {
        const box = await option(browser, id).boundingBox();
        return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
    };
    // A point inside the list that no item covers, if the items leave one.
    const empty = await browser.evaluate(() => {
        const list = document.getElementById('interval-list').getBoundingClientRect();
        for (let y = list.bottom - 2; y > list.top; y -= 1) {
            const x = list.left + list.width / 2;
            const hit = document.elementFromPoint(x, y);
            if (hit && !hit.closest('[role=option]') && hit.closest('#interval-list')) return { x, y };
        }
        return null;
    });
    const modifiers = process.platform === 'darwin' ? ['Meta', 'Shift'] : ['Control', 'Meta', 'Shift', 'Alt'];
    const cases = [
        ['a click on the selected item', async () => { const p = await centre(startItem); await browser.clickAt(p.x, p.y); }, [startItem]],
        ['a click on empty space', async () => {
            assert.ok(empty, 'the four items leave no empty space in the list');
            await browser.clickAt(empty.x, empty.y);
        }, [startItem]],
        ...modifiers.flatMap((m) => [
            [`${m}+click on the selected item`, async () => {
                const p = await centre(startItem);
                await browser.chromium.page.keyboard.down(m);
                await browser.clickAt(p.x, p.y);
                await browser.chromium.page.keyboard.up(m);
            }, [startItem]],
            [`${m}+click on another item`, async () => {
                const p = await centre('interval-list-4');
                await browser.chromium.page.keyboard.down(m);
                await browser.clickAt(p.x, p.y);
                await browser.chromium.page.keyboard.up(m);
            }, null],
        ]),
        ['Ctrl+Space', async () => { await tabTo(browser, 'interval-list'); await browser.press('Control+Space'); }, [startItem]],
        ['Space', async () => { await tabTo(browser, 'interval-list'); await browser.press('Space'); }, [startItem]],
        ['Ctrl+A', async () => { await tabTo(browser, 'interval-list'); await browser.press('Control+a'); }, [startItem]],
        ['Shift+End', async () => { await tabTo(browser, 'interval-list'); await browser.press('Shift+End'); }, null],
        ['Escape', async () => { await tabTo(browser, 'interval-list'); await browser.press('Escape'); }, [startItem]],
        ['a drag across the items released outside', async () => {
            const from = await centre('interval-list-1');
            await browser.chromium.page.mouse.move(from.x, from.y);
            await browser.chromium.page.mouse.down();
            for (const id of ['interval-list-2', 'interval-list-3', 'interval-list-4']) {
                const p = await centre(id);
                await browser.chromium.page.mouse.move(p.x, p.y, { steps: 3 });
            }
            await browser.chromium.page.mouse.move(from.x + 300, from.y + 60, { steps: 3 });
            await browser.chromium.page.mouse.up();
        }, null],
        ['a drag from outside into the list', async () => {
            const to = await centre('interval-list-3');
            await browser.chromium.page.mouse.move(to.x - 150, to.y);
            await browser.chromium.page.mouse.down();
            await browser.chromium.page.mouse.move(to.x, to.y, { steps: 4 });
            await browser.chromium.page.mouse.up();
        }, null],
    ];
    for (const [name, act, expected] of cases) {
        const p = await centre(startItem);
        await browser.clickAt(p.x, p.y);
        assert.deepEqual(await selected(), [startItem], `before ${name}`);
        await act();
        const now = await selected();
        assert.equal(now.length, 1, `${name} leaves ${now.length} items selected`);
        if (expected) assert.deepEqual(now, expected, name);
        const ariaSelected = await browser.evaluate(() => document.querySelectorAll('#interval-list [role=option][aria-selected=true]').length);
        assert.equal(ariaSelected, 1, `${name}: aria-selected on ${ariaSelected} options`);
    }
    await browser.close();
});

for (const reverseShown of [false, true]) {
    test(`Tab and Shift+Tab visit every control in order and wrap around, しきは なに ${reverseShown ? 'shown' : 'hidden'}`, async () => {
        const browser = await session.open();
        if (reverseShown) {
            await clickControl(browser, 'all-rows');
        }
        // Without a Japanese voice (as in the browsers here) the voice toggle is disabled and skipped.
        const voiceEnabled = await browser.evaluate(() => !document.getElementById('voice').disabled);
        const order = TabOrder.filter((id) => (reverseShown || id !== 'reverse-quiz') && (voiceEnabled || id !== 'voice'));
        // The click above, or nothing, holds the focus: go to start-timed first.
        await tabTo(browser, 'start-timed');
        const strict = () => browser.evaluate(() => document.activeElement?.closest('[id]')?.id ?? null);
        for (const round of [1, 2]) {
            for (let i = 1; i <= order.length; ++i) {
                await browser.press('Tab');
                assert.equal(await strict(), order[i % order.length], `Tab ${i} of round ${round}`);
            }
        }
        for (let i = order.length - 1; i >= -1; --i) {
            await browser.press('Shift+Tab');
            assert.equal(await strict(), order[(i + order.length) % order.length], `Shift+Tab to position ${i}`);
        }
        await browser.close();
    });
}

test('labels take no click and no focus', async () => {
    const browser = await session.open();
    await tabTo(browser, 'quit');
    for (const id of LabelIds) {
        const r = await windowRect(browser, id);
        const p = await toPage(browser, r.x + r.w / 2, r.y + r.h / 2);
        const hit = await browser.evaluate(([x, y, id]) => {
            const label = document.getElementById(id);
            const el = document.elementFromPoint(x, y);
            return {
                reachesLabel: Boolean(el && label.contains(el)),
                pointerEvents: getComputedStyle(label).pointerEvents,
                focusable: label.tabIndex >= 0 || label.isContentEditable ||
                    label.querySelectorAll('[tabindex], a, button, input, select, textarea').length > 0,
            };
        }, [p.x, p.y, id]);
        assert.ok(!hit.reachesLabel || hit.pointerEvents === 'none', `a click at ${id} reaches it`);
        assert.equal(hit.focusable, false, `${id} can take the focus`);
        await browser.clickAt(p.x, p.y);
        const focused = await focusedControl(browser);
        assert.notEqual(focused, id, `${id} took the focus`);
    }
    assert.equal(await browser.evaluate(() => String(getSelection())), '', 'clicks selected text');
    const now = await state(browser);
    assert.deepEqual(now.labels, StartLabels);
    await browser.close();
});

test('every control the child can use is one element with its role', async () => {
    const browser = await session.open();
    await clickControl(browser, 'all-rows');
    const roles = { button: 'button', checkbox: 'checkbox', radio: 'radio', listbox: 'listbox' };
    for (const c of Controls.filter((c) => roles[c.kind])) {
        const name = c.kind === 'listbox' ? undefined : c.text;
        const located = browser.chromium.page.getByRole(roles[c.kind], name ? { name, exact: true } : {});
        assert.equal(await located.count(), 1, `${c.id} role ${roles[c.kind]} ${name ?? ''}`);
        const owner = await located.evaluate((el) => el.closest('[id]')?.id);
        assert.equal(owner, c.id, `${c.id}'s ${roles[c.kind]} sits in another element`);
    }
    await browser.close();
});
