// こえ on Chromium's own tooling: the toggle as assistive tools see it (a button named こえ, its
// pressed state, disabled without a Japanese voice), and a timed drill whose utterances never end
// keeping every step to the millisecond on the virtual clock. What each step says, when, what cuts
// it off and the choice kept on the device are tried in every engine (engines_voice.test.mjs).

import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startSession, openPage, clickControl, labels, windowState } from './support.mjs';
import { fact, Finished } from './facts.mjs';
import { installSpeechStandIn, spoken, speechLog, EnglishVoice } from './speech_stand_in.mjs';

let session;
before(async () => { session = await startSession(); });
after(async () => { await session?.close(); });

const Row3 = [1, 2, 3, 4, 5, 6, 7, 8, 9].map((m) => fact(3, m));
const wholeDrill = (facts) => [...facts.flatMap((f) => [f.expressionReading, f.productReading]), Finished];
const withStandIn = (options) => (page) => installSpeechStandIn(page, options);
const voiceButton = (page, options) => page.getByRole('button', { name: 'こえ', exact: true, ...options });

for (const [name, beforeLoad] of [
    ['the browser as it is', undefined],
    ['a browser with an English voice only', withStandIn({ voices: [EnglishVoice] })],
]) {
    test(`without a Japanese voice assistive tools see a disabled button こえ: ${name}`, async () => {
        const page = await openPage(session, { beforeLoad });
        assert.equal(await voiceButton(page).isDisabled(), true);
        await page.context().close();
    });
}

test('with a Japanese voice assistive tools see a button こえ, pressed once clicked', async () => {
    const page = await openPage(session, { beforeLoad: withStandIn() });
    assert.equal(await voiceButton(page, { pressed: false }).count(), 1);
    assert.equal(await voiceButton(page).isEnabled(), true);
    await clickControl(page, 'voice');
    assert.equal(await voiceButton(page, { pressed: true }).count(), 1);
    assert.equal(await voiceButton(page, { pressed: false }).count(), 0);
    await page.context().close();
});

test('utterances that never end leave the timed drill\'s rhythm as it is', async () => {
    const page = await openPage(session, { clock: true, beforeLoad: withStandIn({ utteranceMs: null }) });
    await clickControl(page, 'voice');
    await clickControl(page, 'row-3');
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
