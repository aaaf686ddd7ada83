// こえ on the page: the toggle, what each step says and when, what cuts it off, the choice kept on
// the device, and a browser without a Japanese voice. The browsers here have none, so all but the
// first test put a recording stand-in in place of the browser's speech synthesis.

import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import {
    startSession, openPage, clickControl, labels, windowState, focusedControl, NoVoiceTooltip, StartLabels,
} from './support.mjs';
import { fact, Finished, Ideographic } from './facts.mjs';
import {
    installSpeechStandIn, speechLog, spoken, listVoices, watchLabels, labelChanges, storedItems,
    JapaneseVoice, RemoteJapaneseVoice, EnglishVoice,
} from './speech_stand_in.mjs';

let session;
before(async () => { session = await startSession(); });
after(async () => { await session?.close(); });

const VoiceOn = 'こえを　だします';
const Row3 = [1, 2, 3, 4, 5, 6, 7, 8, 9].map((m) => fact(3, m));

// What a whole drill of `facts` says, step by step.
function wholeDrill(facts, { reverse = false } = {}) {
    const said = facts.flatMap((f) => (reverse
        ? [f.productReading, f.expressionReading + Ideographic + f.productReading]
        : [f.expressionReading, f.productReading]));
    return [...said, Finished];
}

const withStandIn = (options) => (page) => installSpeechStandIn(page, options);

function toggle(page) {
    return page.evaluate(() => {
        const voice = document.getElementById('voice');
        return { disabled: voice.disabled, pressed: voice.getAttribute('aria-pressed'), title: voice.getAttribute('title') };
    });
}

async function chooseRow3(page) {
    await clickControl(page, 'row-3');
}

for (const [name, beforeLoad] of [
    ['the browser as it is', undefined],
    ['a browser with an English voice only', withStandIn({ voices: [EnglishVoice] })],
]) {
    test(`without a Japanese voice the toggle is disabled with its tooltip, and the drill is unchanged: ${name}`, async () => {
        const page = await openPage(session, { beforeLoad });
        assert.deepEqual(await toggle(page), { disabled: true, pressed: 'false', title: NoVoiceTooltip });
        assert.equal(await page.getByRole('button', { name: 'こえ', exact: true }).isDisabled(), true);
        await clickControl(page, 'voice');
        assert.equal((await toggle(page)).pressed, 'false');
        // Tab goes from しきは なに (shown once no row is ticked) round to タイマーで, past the toggle.
        await clickControl(page, 'all-rows');
        await page.locator('#reverse-quiz input').focus();
        await page.keyboard.press('Tab');
        assert.equal(await focusedControl(page), 'start-timed');

        await chooseRow3(page);
        await clickControl(page, 'step');
        assert.deepEqual(await labels(page), { ...StartLabels, question: '３×１' });
        await clickControl(page, 'step');
        assert.deepEqual(await labels(page), { ...StartLabels, question: '３×１', answer: '３' });
        if (beforeLoad) assert.deepEqual(await speechLog(page), [], 'nothing reached the English voice');
        assert.deepEqual(await storedItems(page), {});
        await page.context().close();
    });
}

test('the toggle: click, Space and Enter; pressed state; kept on the device', async () => {
    const page = await openPage(session, { beforeLoad: withStandIn() });
    assert.deepEqual(await toggle(page), { disabled: false, pressed: 'false', title: null });
    assert.deepEqual(await storedItems(page), {}, 'nothing is stored before the toggle is used');
    const button = page.getByRole('button', { name: 'こえ', exact: true, pressed: false });
    assert.equal(await button.count(), 1);

    await clickControl(page, 'voice');
    assert.equal((await toggle(page)).pressed, 'true');
    assert.equal(await page.getByRole('button', { name: 'こえ', exact: true, pressed: true }).count(), 1);
    const [announcement] = (await speechLog(page)).filter((e) => e.kind === 'speak');
    assert.deepEqual({ text: announcement.text, lang: announcement.lang, voice: announcement.voice },
        { text: VoiceOn, lang: 'ja-JP', voice: JapaneseVoice.name });
    assert.ok(announcement.rate >= 1.4 && announcement.rate <= 1.6, `rate ${announcement.rate}`);
    assert.deepEqual(await storedItems(page), { 'kuku-voice': 'on' });

    // The focus is on the toggle after the click; Space and Enter press it as well.
    assert.equal(await focusedControl(page), 'voice');
    await page.keyboard.press('Space');
    assert.equal((await toggle(page)).pressed, 'false');
    assert.deepEqual(await storedItems(page), { 'kuku-voice': 'off' });
    assert.equal((await speechLog(page)).at(-1).kind, 'cancel', 'turning it off cuts off the speech');
    await page.keyboard.press('Enter');
    assert.equal((await toggle(page)).pressed, 'true');
    assert.deepEqual(await spoken(page), [VoiceOn, VoiceOn]);

    // Last in the Tab order, after しきは なに.
    await clickControl(page, 'all-rows');
    await page.locator('#reverse-quiz input').focus();
    await page.keyboard.press('Tab');
    assert.equal(await focusedControl(page), 'voice');
    await page.keyboard.press('Tab');
    assert.equal(await focusedControl(page), 'start-timed');
    await page.keyboard.press('Shift+Tab');
    assert.equal(await focusedControl(page), 'voice');

    // Kept on: the next load starts with it on, without the announcement.
    await page.reload();
    await page.locator('#voice[aria-pressed="true"]').waitFor();
    await chooseRow3(page);
    await clickControl(page, 'step');
    assert.deepEqual(await spoken(page), [fact(3, 1).expressionReading]);
    await page.context().close();
});

test('a Japanese voice listed late enables the toggle; a kept choice comes back on then', async () => {
    const page = await openPage(session, {
        beforeLoad: async (page) => {
            await installSpeechStandIn(page, { voicesLate: true });
            await page.addInitScript(() => localStorage.setItem('kuku-voice', 'on'));
        },
    });
    assert.deepEqual(await toggle(page), { disabled: true, pressed: 'false', title: NoVoiceTooltip });
    await listVoices(page);
    assert.deepEqual(await toggle(page), { disabled: false, pressed: 'true', title: null });
    await chooseRow3(page);
    await clickControl(page, 'step');
    assert.deepEqual(await spoken(page), [fact(3, 1).expressionReading], 'on without the announcement');
    await page.context().close();
});

for (const reverse of [false, true]) {
    test(`a whole step drill of ３のだん says each step in order, each cutting off the one before${reverse ? ', reverse quiz' : ''}`, async () => {
        const page = await openPage(session, {
            beforeLoad: withStandIn({ voices: [EnglishVoice, RemoteJapaneseVoice, JapaneseVoice], utteranceMs: null }),
        });
        await clickControl(page, 'voice');
        await chooseRow3(page);
        if (reverse) await clickControl(page, 'reverse-quiz');
        const start = (await speechLog(page)).length;
        const expected = wholeDrill(Row3, { reverse });
        for (let step = 0; step < expected.length; ++step) await clickControl(page, 'step');
        assert.equal((await labels(page)).reading, Finished);

        const log = (await speechLog(page)).slice(start);
        // Every utterance in Japanese, with the local Japanese voice, after a cancel of the one before.
        assert.deepEqual(log.filter((e) => e.kind === 'speak').map((e) => e.text), expected);
        for (const [i, e] of log.entries()) {
            if (e.kind !== 'speak') continue;
            assert.equal(e.lang, 'ja-JP');
            assert.equal(e.voice, JapaneseVoice.name);
            assert.equal(log[i - 1]?.kind, 'cancel', `no cancel before ${e.text}`);
        }
        // Nothing ever ended: each one was cut off by the next step.
        const cutOff = log.filter((e) => e.kind === 'cancel').map((e) => e.cutOff);
        assert.deepEqual(cutOff, [VoiceOn, ...expected.slice(0, -1)]);
        await page.context().close();
    });
}

test('in a timed drill each utterance comes within 20 ms of its step, and おわる cuts it off', async () => {
    const page = await openPage(session, { beforeLoad: withStandIn() });
    await clickControl(page, 'voice');
    await chooseRow3(page);
    await watchLabels(page);
    const start = (await speechLog(page)).length;
    await clickControl(page, 'start-timed');
    await page.locator('#answer').filter({ hasText: '６' }).waitFor();
    await clickControl(page, 'quit');
    await page.waitForFunction(() => document.getElementById('question').textContent === '');

    const log = (await speechLog(page)).slice(start);
    const said = log.filter((e) => e.kind === 'speak');
    assert.deepEqual(said.map((e) => e.text), wholeDrill(Row3).slice(0, 4));
    // Each step is the first change of the labels after a quiet moment.
    const steps = [];
    for (const c of await labelChanges(page))
        if (!steps.length || c.at - steps.at(-1).at > 100) steps.push(c);
    assert.equal(steps.length, 4, steps.map((s) => s.text).join(' / '));
    for (const [i, e] of said.entries())
        assert.ok(Math.abs(e.at - steps[i].at) <= 20, `${e.text} said ${(e.at - steps[i].at).toFixed(1)} ms from its step`);
    const last = log.at(-1);
    assert.equal(last.kind, 'cancel', 'おわる cancels');
    assert.ok(last.at >= steps[3].at);
    assert.equal(await page.locator('#voice[aria-pressed="true"]').count(), 1, 'the fresh window keeps the voice on');
    await page.context().close();
});

test('utterances that never end leave the timed drill\'s rhythm as it is', async () => {
    const page = await openPage(session, { clock: true, beforeLoad: withStandIn({ utteranceMs: null }) });
    await clickControl(page, 'voice');
    await chooseRow3(page);
    await clickControl(page, 'show-reading');
    const before = (await spoken(page)).length;
    await clickControl(page, 'start-timed');
    const expected = wholeDrill(Row3);
    for (let step = 1; step < expected.length; ++step) {
        await page.clock.runFor(999);
        assert.equal((await spoken(page)).length, before + step, `step ${step + 1} came early`);
        await page.clock.runFor(1);
        assert.equal((await spoken(page)).at(-1), expected[step], `step ${step + 1} at its second`);
    }
    assert.deepEqual((await spoken(page)).slice(before), expected);
    assert.equal((await labels(page)).reading, Finished);
    assert.ok(!(await speechLog(page)).some((e) => e.kind === 'end'));
    assert.equal((await windowState(page)).labels.answer, '２７');
    await page.context().close();
});
