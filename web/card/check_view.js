// The check (check-view), けんてい of one cell or the practice of the にがて facts, as the
// desktop's check window runs it: the stopwatch, the steps, the listener's ○ / × or the child's
// answers on the number pad. The core's session keeps the phase, the marks and the time; every
// tap hands it performance.now() read at that tap, and the stopwatch is redrawn from the clock at
// every animation frame, so neither a slow frame nor a busy page shifts the time.
//
// Keys, the listener's and a presentation remote's: Space, Enter, Page Down and → are the step
// forward (はじめ, おわり, ○ or つぎへ, whichever the check is at; Enter also きろくする); X is ×;
// Escape is やめる. While the child types an answer, the answer field has the keys. The check's
// buttons never take the focus from a tap, so Space never means "press what was tapped last".

import { button, checkbox, element, expression, fullWidth } from './card_dom.js';

/** @typedef {import('./kuku_card.js').Card} Card */
/** @typedef {import('./kuku_card.js').CheckSession} CheckSession */

/**
 * @typedef {object} CheckHandlers
 * @property {(session: CheckSession) => Promise<boolean>} save the record, kept by the store
 * @property {() => void} close back to the card
 */

const GoKeys = new Set([' ', 'Enter', 'PageDown', 'ArrowRight']);

export class CheckView {
    /**
     * @param {Card} card
     * @param {CheckHandlers} handlers
     */
    constructor(card, handlers) {
        this.card = card;
        this.handlers = handlers;
        /** @type {CheckSession | null} */
        this.session = null;
        /** @type {string | null} the cell, or null for the practice */
        this.cellId = null;
        this.frame = 0;
        this.phase = '';
        this.saving = false;

        this.title = element('h1', { id: 'check-title', class: 'check-title' });
        this.alone = checkbox('check-alone', 'ひとりで', { role: 'switch' });
        this.alone.label.title = 'こどもが　ひとりで　こたえを　いれる';
        this.time = element('div', { id: 'check-time', class: 'check-time', role: 'timer', 'aria-label': 'じかん' });
        this.hint = element('p', { id: 'check-hint', class: 'check-hint', 'aria-live': 'polite' });
        this.question = element('p', { id: 'check-question', class: 'check-question', 'aria-live': 'assertive' });
        this.correction = element('p', { id: 'check-correction', class: 'check-correction', role: 'status' });
        // The pad is the child's keyboard: the device's own stays closed (inputmode none), a
        // keyboard's digits and Enter still answer.
        this.answer = element('input', {
            id: 'check-answer', class: 'check-answer', type: 'text', inputmode: 'none', autocomplete: 'off',
            maxlength: '3', 'aria-label': 'こたえ',
        });
        this.right = button('check-right', '○', { class: 'check-judge-button', 'aria-label': 'あってる', title: 'あってる（スペース、エンター）' });
        this.wrong = button('check-wrong', '\u00d7', { class: 'check-judge-button', 'aria-label': 'まちがい', title: 'まちがい（X）' });
        this.judge = element('div', { class: 'check-judge' }, [this.right, this.wrong]);
        this.ticks = element('fieldset', { id: 'check-misses', class: 'check-misses' });
        this.next = button('check-next', 'つぎへ', { class: 'check-next' });
        const keys = [1, 2, 3, 4, 5, 6, 7, 8, 9].map((digit) => this.padKey(`check-pad-${digit}`, fullWidth(digit),
            () => this.type(String(digit))));
        keys.push(this.padKey('check-pad-erase', 'けす', () => this.erase()),
            this.padKey('check-pad-0', '０', () => this.type('0')),
            this.padKey('check-pad-enter', 'こたえる', () => this.submit()));
        this.pad = element('div', { id: 'check-pad', class: 'check-pad' }, keys);
        this.start = button('check-start', 'はじめ', { class: 'check-step' });
        this.stop = button('check-stop', 'おわり', { class: 'check-step' });
        this.saveButton = button('check-save', 'きろくする', { class: 'check-step' });
        this.abandonButton = button('check-abandon', 'やめる', { class: 'check-abandon' });

        this.root = element('main', { id: 'check-view', class: 'check-page', hidden: true, tabindex: '-1', 'aria-labelledby': 'check-title' }, [
            element('header', { class: 'check-bar' }, [this.title, this.alone.label]),
            this.time, this.hint,
            element('div', { class: 'check-stage' }, [
                element('div', { class: 'check-middle' }, [this.question, this.correction, this.answer, this.judge, this.ticks, this.next]),
                this.pad,
            ]),
            element('div', { class: 'check-steps' }, [this.start, this.stop, this.saveButton, this.abandonButton]),
        ]);

        for (const control of [this.right, this.wrong, this.next, this.start, this.stop, this.saveButton, this.abandonButton]) {
            control.addEventListener('mousedown', (event) => event.preventDefault());
        }
        this.start.addEventListener('click', () => this.tap((s, now) => s.Start(now)));
        this.stop.addEventListener('click', () => this.tap((s, now) => s.Stop(now)));
        this.right.addEventListener('click', () => this.tap((s, now) => s.Right(now)));
        this.wrong.addEventListener('click', () => this.tap((s, now) => s.Wrong(now)));
        this.next.addEventListener('click', () => this.continue());
        this.saveButton.addEventListener('click', () => this.save());
        this.abandonButton.addEventListener('click', () => this.abandon());
        this.alone.input.addEventListener('change', () => {
            if (this.session?.Phase() === 'ready') this.newSession(this.alone.input.checked);
        });
        // Enter in the answer field answers, and goes no further: it would otherwise also step past
        // the right answer shown after a wrong one.
        this.answer.addEventListener('keydown', (event) => {
            if (event.key === 'Enter') {
                event.preventDefault();
                event.stopPropagation();
                this.submit();
            }
        });
        this.answer.addEventListener('input', () => {
            const digits = this.answer.value.replace(/[^0-9０-９]/g, '');
            if (digits !== this.answer.value) this.answer.value = digits;
        });
        document.addEventListener('keydown', (event) => this.key(event));
    }

    get open() {
        return this.session !== null;
    }

    /**
     * A pad key: never takes the focus, so the answer field keeps it.
     * @param {string} id
     * @param {string} text
     * @param {() => void} press
     */
    padKey(id, text, press) {
        const key = button(id, text, { class: 'check-pad-key' });
        key.addEventListener('mousedown', (event) => event.preventDefault());
        key.addEventListener('click', press);
        return key;
    }

    /**
     * A check of the cell, or with null the practice of the にがて facts, in the way that suits it.
     * @param {string | null} cellId
     */
    begin(cellId) {
        this.cellId = cellId;
        this.newSession(cellId === null ? true : this.card.AloneByDefault(cellId));
        this.root.hidden = false;
        this.root.focus({ preventScroll: true });
    }

    /** @param {boolean} alone */
    newSession(alone) {
        this.session?.delete();
        this.session = this.cellId === null ? this.card.NewPractice(alone) : this.card.NewCheck(this.cellId, alone);
        this.phase = '';
        this.answer.value = '';
        this.buildTicks();
        this.render();
    }

    // The facts in the order recited, to tick those said wrong: a row's nine in three lines,
    // ぜんぶ's 81 one 段 a line.
    buildTicks() {
        const session = this.session;
        if (!session) return;
        const asked = session.Asked();
        this.ticks.classList.toggle('all-rows', asked.length > 9);
        this.ticks.replaceChildren(element('legend', { class: 'visually-hidden' }, ['まちがえた　もの']),
            ...asked.map((fact, index) => {
                const tick = checkbox(`check-miss-${fact.row}-${fact.times}`, expression(fact.row, fact.times));
                tick.input.addEventListener('change', () => {
                    if (!this.session?.ToggleMiss(index)) tick.input.checked = !tick.input.checked;
                });
                return tick.label;
            }));
    }

    render() {
        const session = this.session;
        if (!session) return;
        const phase = session.Phase();
        const alone = session.Alone();
        const recited = !alone && !session.Practice() && !(this.cellId ?? '').endsWith('-shuffled');
        const questioning = phase === 'asking' || phase === 'showingAnswer';
        const changed = phase !== this.phase;
        this.phase = phase;

        const title = session.Title();
        if (this.title.textContent !== title) this.title.textContent = title;
        this.alone.input.checked = alone;
        this.alone.input.disabled = phase !== 'ready';

        const hints = {
            ready: recited ? '「はじめ」を　おしたら、みないで　となえてね'
                : alone ? '「はじめ」で　もんだいが　でます。こたえを　いれてね'
                    : '「はじめ」で　もんだいが　でます。○か　×を　おしてね',
            reciting: 'いいおわったら　「おわり」',
            marking: 'まちがえた　ものに　チェックを　いれて　「きろくする」',
            asking: alone ? 'こたえを　いれて　「こたえる」' : 'いえたら　○、まちがえたら　×',
            showingAnswer: '「つぎへ」で　つづける',
            finished: 'おしまい！　「きろくする」を　おしてね',
            saved: '',
            abandoned: '',
        };
        if (this.hint.textContent !== hints[phase]) this.hint.textContent = hints[phase];
        if (questioning) {
            this.question.textContent = session.QuestionText();
            this.correction.textContent = `こたえは\u3000${session.ProductText()}`;
        }
        this.question.hidden = !questioning;
        this.correction.hidden = phase !== 'showingAnswer';
        this.answer.hidden = !(alone && questioning);
        this.answer.disabled = phase !== 'asking';
        this.pad.hidden = !(alone && questioning);
        for (const key of this.pad.querySelectorAll('button')) key.disabled = phase !== 'asking';
        this.judge.hidden = alone || phase !== 'asking';
        this.ticks.hidden = phase !== 'marking';
        this.next.hidden = phase !== 'showingAnswer';
        this.start.hidden = phase !== 'ready';
        this.stop.hidden = phase !== 'reciting';
        this.saveButton.hidden = !(phase === 'marking' || phase === 'finished');

        if (alone && phase === 'asking') this.answer.focus({ preventScroll: true });
        else if (changed || !this.root.contains(document.activeElement)) this.root.focus({ preventScroll: true });
        const running = phase === 'reciting' || questioning;
        if (running && !this.frame) this.frame = requestAnimationFrame(() => this.showTime());
        else if (!running && this.frame) {
            cancelAnimationFrame(this.frame);
            this.frame = 0;
        }
        this.drawTime();
    }

    drawTime() {
        if (!this.session) return;
        const text = this.session.ElapsedText(performance.now());
        if (this.time.textContent !== text) this.time.textContent = text;
    }

    // Every frame while the stopwatch runs.
    showTime() {
        this.drawTime();
        this.frame = requestAnimationFrame(() => this.showTime());
    }

    /**
     * One of the session's timed events, with the clock read at the tap.
     * @param {(session: CheckSession, now: number) => boolean} event
     */
    tap(event) {
        const now = performance.now();
        if (this.session && event(this.session, now)) this.render();
    }

    /** @param {string} digit */
    type(digit) {
        if (this.answer.disabled || this.answer.value.length >= 3) return;
        this.answer.value += digit;
    }

    erase() {
        if (!this.answer.disabled) this.answer.value = this.answer.value.slice(0, -1);
    }

    submit() {
        const now = performance.now();
        const session = this.session;
        if (!session) return;
        const outcome = session.Answer(this.answer.value, now);
        if (outcome === 'notANumber' || outcome === 'notAsked') {
            this.answer.select();
            return;
        }
        if (outcome === 'right') this.answer.value = '';
        this.render();
    }

    continue() {
        if (this.session?.Continue()) {
            this.answer.value = '';
            this.render();
        }
    }

    // The record is handed on, and the card shown again once the store has answered: with the
    // check on it, or saying it was not kept.
    async save() {
        const session = this.session;
        if (!session || this.saving || !(session.Phase() === 'marking' || session.Phase() === 'finished')) return;
        this.saving = true;
        this.saveButton.disabled = true;
        try {
            await this.handlers.save(session);
        } finally {
            this.saving = false;
            this.saveButton.disabled = false;
            this.session = null;
            session.delete();
            this.finish();
        }
    }

    // やめる: nothing is recorded.
    abandon() {
        const session = this.session;
        if (!session || this.saving) return;
        this.session = null;
        session.Abandon();
        session.delete();
        this.finish();
    }

    finish() {
        if (this.frame) cancelAnimationFrame(this.frame);
        this.frame = 0;
        this.phase = '';
        this.root.hidden = true;
        this.handlers.close();
    }

    /** @param {KeyboardEvent} event */
    key(event) {
        const session = this.session;
        if (!session || this.saving || this.root.hidden || event.ctrlKey || event.altKey || event.metaKey) return;
        const target = /** @type {Element} */ (event.target);
        if (event.key === 'Escape') {
            event.preventDefault();
            this.abandon();
            return;
        }
        if (target === this.answer) return;
        // A control reached by Tab keeps its own Space, and a button its own Enter.
        const control = target !== this.root && target.matches('button, input');
        if (control && (event.key === ' ' || (event.key === 'Enter' && target.matches('button')))) return;
        const phase = session.Phase();
        const alone = session.Alone();
        if (GoKeys.has(event.key)) {
            event.preventDefault();
            if (event.repeat) return;
            if (phase === 'ready') this.start.click();
            else if (phase === 'reciting') this.stop.click();
            else if (phase === 'asking' && !alone) this.right.click();
            else if (phase === 'showingAnswer') this.continue();
            else if ((phase === 'marking' || phase === 'finished') && event.key === 'Enter') this.save();
            return;
        }
        if ((event.key === 'x' || event.key === 'X') && phase === 'asking' && !alone) {
            event.preventDefault();
            if (!event.repeat) this.wrong.click();
        }
    }
}
