// こえ on Chromium's own tooling: the toggle as assistive tools see it (a button named こえ, its
// pressed state, disabled without a Japanese voice), and a timed drill whose utterances never end
// keeping every step to the millisecond on the virtual clock. What each step says, when, what cuts
// it off and the choice kept on the device are tried in every engine (engines_voice.test.mjs).

import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startChromiumSession, clickControl, labels, state } from './engine_window.mjs';
import { fact, Finished } from './facts.mjs';
import { installSpeechStandIn, spoken, speechLog, EnglishVoice } from './speech_stand_in.mjs';

let session;
before(async () => { session = await startChromiumSession(); });
after(async () => { await session?.close(); });

const Row3 = [1, 2, 3, 4, 5, 6, 7, 8, 9].map((m) => fact(3, m));
const wholeDrill = (facts) => [...facts.flatMap((f) => [f.expressionReading, f.productReading]), Finished];
const withStandIn = (options) => (browser) => installSpeechStandIn(browser, options);
const voiceButton = (browser, options) => browser.chromium.page.getByRole('button', { name: 'こえ', exact: true, ...options });

for (const [name, beforeLoad] of [
    ['the browser as it is', undefined],
    ['a browser with an English voice only', withStandIn({ voices: [EnglishVoice] })],
]) {
    test(`without a Japanese voice assistive tools see a disabled button こえ: ${name}`, async () => {
        const browser = await session.open({ beforeLoad });
        assert.equal(await voiceButton(browser).isDisabled(), true);
        await browser.close();
    });
}

test('with a Japanese voice assistive tools see a button こえ, pressed once clicked', async () => {
    const browser = await session.open({ beforeLoad: withStandIn() });
    assert.equal(await voiceButton(browser, { pressed: false }).count(), 1);
    assert.equal(await voiceButton(browser).isEnabled(), true);
    await clickControl(browser, 'voice');
    assert.equal(await voiceButton(browser, { pressed: true }).count(), 1);
    assert.equal(await voiceButton(browser, { pressed: false }).count(), 0);
    await browser.close();
});

test('utterances that never end leave the timed drill\'s rhythm as it is', async () => {
    const browser = await session.open({ clock: true, beforeLoad: withStandIn({ utteranceMs: null }) });
    await clickControl(browser, 'voice');
    await clickControl(browser, 'row-3');
    await clickControl(browser, 'show-reading');
    const before = (await spoken(browser)).length;
    await clickControl(browser, 'start-timed');
    const expected = wholeDrill(Row3);
    for (let step = 1; step < expected.length; ++step) {
        await browser.chromium.page.clock.runFor(999);
        assert.equal((await spoken(browser)).length, before + step, `step ${step + 1} came early`);
        await browser.chromium.page.clock.runFor(1);
        assert.equal((await spoken(browser)).at(-1), expected[step], `step ${step + 1} at its second`);
    }
    assert.deepEqual((await spoken(browser)).slice(before), expected);
    assert.equal((await labels(browser)).reading, Finished);
    assert.ok(!(await speechLog(browser)).some((e) => e.kind === 'end'));
    assert.equal((await state(browser)).labels.answer, '２７');
    await browser.close();
});
