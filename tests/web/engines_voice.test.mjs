// こえ on the page, in each engine: the toggle, what each step says and when, what cuts it off, the
// choice kept on the device, and a browser without a Japanese voice. The browsers here have none,
// so all but the first test put a recording stand-in in place of the browser's speech synthesis
// before the page's scripts run; WebKitWebDriver cannot run a script that early, so WebKit runs the
// first test only. voice.test.mjs checks the toggle's role and the rhythm on Chromium's virtual
// clock.

import { describe, test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { enginesToTest, launch } from './engines.mjs';
import {
    waitReady, clickControl, labels, focusedControl, stampLabelChanges, stepTimes, assertRhythm, Bounded,
} from './engine_window.mjs';
import { NoVoiceTooltip, StartLabels, WindowWidth, WindowHeight, startServer } from './support.mjs';
import { fact, Finished, Ideographic } from './facts.mjs';
import {
    speechStandInScript, speechLog, spoken, listVoices, watchLabels, labelChanges, storedItems,
    JapaneseVoice, RemoteJapaneseVoice, EnglishVoice,
} from './speech_stand_in.mjs';

const VoiceOn = 'こえを　だします';
const Row3 = [1, 2, 3, 4, 5, 6, 7, 8, 9].map((m) => fact(3, m));

// What a whole drill of `facts` says, step by step.
function wholeDrill(facts, { reverse = false } = {}) {
    const said = facts.flatMap((f) => (reverse
        ? [f.productReading, f.expressionReading + Ideographic + f.productReading]
        : [f.expressionReading, f.productReading]));
    return [...said, Finished];
}

const toggle = (browser) => browser.evaluate(() => {
    const voice = document.getElementById('voice');
    return { disabled: voice.disabled, pressed: voice.getAttribute('aria-pressed'), title: voice.getAttribute('title') };
});

// Presses Tab from しきは なに (shown once no row is ticked) and gives the control it lands on.
async function tabFromReverseQuiz(browser) {
    await clickControl(browser, 'all-rows');
    await browser.evaluate(() => document.querySelector('#reverse-quiz input').focus());
    await browser.press('Tab');
    return focusedControl(browser);
}

// In each engine: one server for the file, and a browser of its own for each test, so that no
// choice kept on the device and no stand-in reaches the next test. `scripts` run before the
// page's own at every load.
function voiceSession(engine) {
    let server;
    before(async () => { server = await startServer(); });
    after(async () => { await server?.close(); });
    return async (scripts, body) => {
        // Gecko keeps time headed (as in its rhythm test); WebKit always draws on a display.
        const browser = await launch(engine, { width: WindowWidth, height: WindowHeight, headless: engine !== 'firefox' });
        try {
            for (const script of scripts) await browser.addInitScript(script);
            await browser.open(server.url);
            await waitReady(browser);
            await body(browser);
        } finally {
            await browser.close();
        }
    };
}

for (const engine of enginesToTest()) {
    describe(engine, () => {
        const withBrowser = voiceSession(engine);
        // Only WebKit lacks a script before the page's own; the launch tells.
        const standIns = engine !== 'webkit';

        for (const [name, scripts] of [
            ['the browser as it is', []],
            ...(standIns ? [['a browser with an English voice only', [speechStandInScript({ voices: [EnglishVoice] })]]] : []),
        ]) {
            test(`without a Japanese voice the toggle is disabled with its tooltip, and the drill is unchanged: ${name}`, Bounded, () =>
                withBrowser(scripts, async (browser) => {
                    assert.deepEqual(await toggle(browser), { disabled: true, pressed: 'false', title: NoVoiceTooltip });
                    await clickControl(browser, 'voice');
                    assert.equal((await toggle(browser)).pressed, 'false');
                    assert.equal(await tabFromReverseQuiz(browser), 'card', 'Tab passes the disabled toggle');

                    await clickControl(browser, 'row-3');
                    await clickControl(browser, 'step');
                    assert.deepEqual(await labels(browser), { ...StartLabels, question: '３×１' });
                    await clickControl(browser, 'step');
                    assert.deepEqual(await labels(browser), { ...StartLabels, question: '３×１', answer: '３' });
                    if (scripts.length) assert.deepEqual(await speechLog(browser), [], 'nothing reached the English voice');
                    assert.deepEqual(await storedItems(browser), {});
                }));
        }
        if (!standIns) return;

        test('the toggle: click, the keys, its pressed state, in the Tab order between しきは なに and カード, kept on the device', Bounded, () =>
            withBrowser([speechStandInScript()], async (browser) => {
                assert.deepEqual(await toggle(browser), { disabled: false, pressed: 'false', title: null });
                assert.deepEqual(await storedItems(browser), {}, 'nothing is stored before the toggle is used');

                await clickControl(browser, 'voice');
                assert.equal((await toggle(browser)).pressed, 'true');
                const [announcement] = (await speechLog(browser)).filter((e) => e.kind === 'speak');
                assert.deepEqual({ text: announcement.text, lang: announcement.lang, voice: announcement.voice },
                    { text: VoiceOn, lang: 'ja-JP', voice: JapaneseVoice.name });
                assert.ok(announcement.rate >= 1.4 && announcement.rate <= 1.6, `rate ${announcement.rate}`);
                assert.deepEqual(await storedItems(browser), { 'kuku-voice': 'on' });

                // Off again: the choice kept, the speech cut off.
                assert.equal(await focusedControl(browser), 'voice');
                if (browser.supports.keyActivates) await browser.press('Space');
                else await clickControl(browser, 'voice');
                assert.equal((await toggle(browser)).pressed, 'false');
                assert.deepEqual(await storedItems(browser), { 'kuku-voice': 'off' });
                assert.equal((await speechLog(browser)).at(-1).kind, 'cancel', 'turning it off cuts off the speech');
                if (browser.supports.keyActivates) await browser.press('Enter');
                else await clickControl(browser, 'voice');
                assert.equal((await toggle(browser)).pressed, 'true');
                assert.deepEqual(await spoken(browser), [VoiceOn, VoiceOn]);

                assert.equal(await tabFromReverseQuiz(browser), 'voice', 'in the Tab order after しきは なに');
                await browser.press('Tab');
                assert.equal(await focusedControl(browser), 'card');
                await browser.press('Shift+Tab');
                assert.equal(await focusedControl(browser), 'voice');

                // Kept on: the next load starts with it on, without the announcement.
                await browser.reload();
                await waitReady(browser);
                assert.equal((await toggle(browser)).pressed, 'true');
                await clickControl(browser, 'row-3');
                await clickControl(browser, 'step');
                assert.deepEqual(await spoken(browser), [fact(3, 1).expressionReading]);
            }));

        test('a Japanese voice listed late enables the toggle; a kept choice comes back on then', Bounded, () =>
            withBrowser([
                speechStandInScript({ voicesLate: true }),
                // Gecko runs these scripts in the blank document before the site's too, where
                // localStorage is refused with a SecurityError.
                'if (location.protocol === "http:") localStorage.setItem("kuku-voice", "on");',
            ], async (browser) => {
                assert.deepEqual(await toggle(browser), { disabled: true, pressed: 'false', title: NoVoiceTooltip });
                await listVoices(browser);
                assert.deepEqual(await toggle(browser), { disabled: false, pressed: 'true', title: null });
                await clickControl(browser, 'row-3');
                await clickControl(browser, 'step');
                assert.deepEqual(await spoken(browser), [fact(3, 1).expressionReading], 'on without the announcement');
            }));

        for (const reverse of [false, true]) {
            test(`a whole step drill of ３のだん says each step in order, each cutting off the one before${reverse ? ', reverse quiz' : ''}`, Bounded, () =>
                withBrowser([speechStandInScript({ voices: [EnglishVoice, RemoteJapaneseVoice, JapaneseVoice], utteranceMs: null })],
                    async (browser) => {
                        await clickControl(browser, 'voice');
                        await clickControl(browser, 'row-3');
                        if (reverse) await clickControl(browser, 'reverse-quiz');
                        const start = (await speechLog(browser)).length;
                        const expected = wholeDrill(Row3, { reverse });
                        for (let step = 0; step < expected.length; ++step) await clickControl(browser, 'step');
                        assert.equal((await labels(browser)).reading, Finished);

                        const log = (await speechLog(browser)).slice(start);
                        // Every utterance in Japanese, with the local Japanese voice, after a cancel
                        // of the one before.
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
                    }));
        }

        test('a timed drill whose utterances never end: each said within 20 ms of its step, the rhythm kept, おわる cuts off', Bounded, (t) =>
            withBrowser([speechStandInScript({ utteranceMs: null })], async (browser) => {
                await clickControl(browser, 'voice');
                await clickControl(browser, 'row-3');
                await clickControl(browser, 'show-reading');
                await watchLabels(browser);
                await stampLabelChanges(browser);
                const start = (await speechLog(browser)).length;
                await clickControl(browser, 'start-timed');
                await browser.waitFor((finished) => document.getElementById('reading').textContent === finished,
                    { timeout: 40000, interval: 200 }, Finished);

                const log = (await speechLog(browser)).slice(start);
                const said = log.filter((e) => e.kind === 'speak');
                assert.deepEqual(said.map((e) => e.text), wholeDrill(Row3));
                assert.ok(!log.some((e) => e.kind === 'end'), 'no utterance ended');
                const steps = await stepTimes(browser);
                assert.equal(steps.length, said.length, (await labelChanges(browser)).map((c) => c.text).join(' / '));
                for (const [i, e] of said.entries())
                    assert.ok(Math.abs(e.at - steps[i]) <= 20, `${e.text} said ${(e.at - steps[i]).toFixed(1)} ms from its step`);
                assertRhythm(t, engine, steps, 1000);

                // A second drill, ended by おわる after its first answer: the answer's reading cut off.
                await clickControl(browser, 'start-timed');
                await browser.waitFor(() => document.getElementById('answer').textContent === '３', { timeout: 5000 });
                await clickControl(browser, 'quit');
                await browser.waitFor(() => document.getElementById('question').textContent === '');
                const last = (await speechLog(browser)).at(-1);
                assert.deepEqual({ kind: last.kind, cutOff: last.cutOff }, { kind: 'cancel', cutOff: Row3[0].productReading });
                assert.equal((await toggle(browser)).pressed, 'true', 'the fresh window keeps the voice on');
            }));
    });
}
