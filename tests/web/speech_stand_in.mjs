// A recording stand-in for the browser's speech synthesis, and the page-side hooks the voice
// tests read (and pageStarted in support.mjs: whether the page has asked for the voices and
// listens for a later list). The browsers here have no Japanese voice, so the tests put this in place of
// window.speechSynthesis and SpeechSynthesisUtterance before the page's scripts run, with the
// voices a test asks for. Everything reaches the page through a script run before the page's own
// and evaluate() with no arguments, which Playwright's pages and the engine adapter both offer.

// A voice as a browser lists it.
export const JapaneseVoice = { name: 'Test Japanese', lang: 'ja-JP', localService: true, default: false, voiceURI: 'test-ja' };
export const RemoteJapaneseVoice = { name: 'Test Japanese online', lang: 'ja-JP', localService: false, default: true, voiceURI: 'test-ja-online' };
export const EnglishVoice = { name: 'Test English', lang: 'en-US', localService: true, default: true, voiceURI: 'test-en' };

// Runs inside the page before its scripts. `utteranceMs`: how long an utterance takes to end
// (null: it never ends). `voicesLate`: the voices are listed only once listVoices() is called,
// as browsers that list their voices after the page has loaded do.
function standIn({ voices, voicesLate, utteranceMs }) {
    const log = [];
    let listed = voicesLate ? [] : voices;
    let current = null;
    const asked = { voices: false, listening: false };

    class StandInUtterance extends EventTarget {
        constructor(text = '') {
            super();
            Object.assign(this, { text, lang: '', voice: null, rate: 1, pitch: 1, volume: 1 });
        }
    }

    class StandInSynthesis extends EventTarget {
        get speaking() { return current !== null; }
        get pending() { return false; }
        get paused() { return false; }
        getVoices() {
            asked.voices = true;
            return listed.slice();
        }
        addEventListener(type, ...rest) {
            if (type === 'voiceschanged') asked.listening = true;
            super.addEventListener(type, ...rest);
        }
        speak(utterance) {
            log.push({
                kind: 'speak', text: utterance.text, lang: utterance.lang, voice: utterance.voice?.name ?? null,
                rate: utterance.rate, at: performance.now(),
            });
            current = utterance;
            if (utteranceMs === null) return;
            setTimeout(() => {
                if (current !== utterance) return;
                current = null;
                log.push({ kind: 'end', text: utterance.text, at: performance.now() });
                utterance.dispatchEvent(new Event('end'));
            }, utteranceMs);
        }
        cancel() {
            log.push({ kind: 'cancel', cutOff: current?.text ?? null, at: performance.now() });
            current = null;
        }
        pause() {}
        resume() {}
    }

    const synthesis = new StandInSynthesis();
    Object.defineProperty(window, 'speechSynthesis', { value: synthesis, configurable: true });
    Object.defineProperty(window, 'SpeechSynthesisUtterance', { value: StandInUtterance, configurable: true });
    Object.defineProperty(window, '__speechStandIn', {
        value: {
            log,
            // Whether the page has asked for the voices, and listens for a later list.
            get asked() { return asked.voices; },
            get listening() { return asked.listening; },
            listVoices() {
                listed = voices;
                synthesis.dispatchEvent(new Event('voiceschanged'));
            },
        },
    });
}

// The stand-in as a script to run before the page's own, with its options: `voices`, `voicesLate`
// and `utteranceMs` as above.
export function speechStandInScript({ voices = [JapaneseVoice], voicesLate = false, utteranceMs = 400 } = {}) {
    return `(${standIn})(${JSON.stringify({ voices, voicesLate, utteranceMs })});`;
}

// Puts the stand-in in place for every load of the adapter's page from now on (not in WebKit,
// which has no script before the page's own).
export async function installSpeechStandIn(browser, options) {
    await browser.addInitScript(speechStandInScript(options));
}

// Everything the page asked of the stand-in since it loaded, in order: { kind: 'speak', text,
// lang, voice, rate, at } | { kind: 'cancel', cutOff, at } | { kind: 'end', text, at }.
export function speechLog(page) {
    return page.evaluate(() => window.__speechStandIn.log);
}

// The texts spoken, in order.
export async function spoken(page) {
    return (await speechLog(page)).filter((e) => e.kind === 'speak').map((e) => e.text);
}

// The browser lists the voices it was given (for a stand-in installed with voicesLate).
export function listVoices(page) {
    return page.evaluate(() => window.__speechStandIn.listVoices());
}

// From now on, the page's clock stamps every change of the labels in window.__labelChanges.
export function watchLabels(page) {
    return page.evaluate(() => {
        window.__labelChanges = [];
        const ids = ['question', 'answer', 'reading'];
        const observer = new MutationObserver(() => {
            const text = ids.map((id) => document.getElementById(id).textContent).join('|');
            window.__labelChanges.push({ at: performance.now(), text });
        });
        for (const id of ids)
            observer.observe(document.getElementById(id), { childList: true, characterData: true, subtree: true });
    });
}

export function labelChanges(page) {
    return page.evaluate(() => window.__labelChanges);
}

// What the page keeps in localStorage, as an object.
export function storedItems(page) {
    return page.evaluate(() => Object.fromEntries(Object.keys(localStorage).map((key) => [key, localStorage.getItem(key)])));
}
