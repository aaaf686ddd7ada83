// The page's voice: the browser's speech synthesis (the Web Speech API) with the best Japanese
// voice the browser lists, local ones first. The core decides what is said; this only says it,
// each utterance cancelling the one before, and never waits for one to end. Without a Japanese
// voice it says nothing, and the page shows the toggle disabled.

// Fast enough that the longest step, the reverse quiz's whole line 「しちしち しじゅうく」, ends
// within the shortest interval of one second.
const SpeechRate = 1.5;
// The one thing the page stores on the device, and only once the toggle has been used.
const VoiceStorageKey = 'kuku-voice';

/**
 * @param {SpeechSynthesisVoice[]} voices
 * @returns {SpeechSynthesisVoice | null}
 */
function bestJapaneseVoice(voices) {
    const japanese = voices.filter((voice) => voice.lang.toLowerCase().replace('_', '-').startsWith('ja'));
    return japanese.find((voice) => voice.localService) ?? japanese[0] ?? null;
}

export class PageVoice {
    constructor() {
        /** @type {SpeechSynthesis | null} */
        this.synthesis = null;
        /** @type {SpeechSynthesisVoice | null} */
        this.voice = null;
        /** Called when a Japanese voice appears or goes. */
        this.onAvailabilityChange = () => {};
    }

    // Asks the browser for its voices, once. Until then the voice is unavailable.
    /** @param {SpeechSynthesis | undefined} synthesis */
    listen(synthesis = window.speechSynthesis) {
        if (!synthesis || this.synthesis) return;
        this.synthesis = synthesis;
        const update = () => {
            const had = this.voice !== null;
            this.voice = bestJapaneseVoice(synthesis.getVoices());
            if ((this.voice !== null) !== had) this.onAvailabilityChange();
        };
        update();
        // Browsers list their voices late, some only after the page asked for them once.
        synthesis.addEventListener('voiceschanged', update);
    }

    get available() {
        return this.voice !== null;
    }

    /** @param {string} text */
    say(text) {
        if (!this.synthesis || !this.voice) return;
        this.synthesis.cancel();
        const utterance = new SpeechSynthesisUtterance(text);
        utterance.lang = 'ja-JP';
        utterance.voice = this.voice;
        utterance.rate = SpeechRate;
        this.synthesis.speak(utterance);
    }

    stop() {
        if (this.voice) this.synthesis?.cancel();
    }
}

// Whether the child left the voice on; storage the browser refuses counts as off.
export function rememberedVoice() {
    try {
        return localStorage.getItem(VoiceStorageKey) === 'on';
    } catch {
        return false;
    }
}

/** @param {boolean} on */
export function rememberVoice(on) {
    try {
        localStorage.setItem(VoiceStorageKey, on ? 'on' : 'off');
    } catch {
        // Not kept: the page works the same, the voice starts off next time.
    }
}
