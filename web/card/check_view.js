// The check (check-view), the check of one cell or the practice of the weak facts, drawn from the
// core's check screen (card/check_screen.h): every text, which controls show, the result, the
// message and the focus are the screen's. This module hands it each tap, key and typed answer and
// draws what it says; while the stopwatch runs it asks the screen for a new reading at every
// animation frame, and while the screen says so it holds a screen wake lock.
//
// The check's buttons never take the focus from a tap, so a key always reaches the screen rather
// than "press what was tapped last"; a control reached by Tab keeps its own Space (and a button
// its own Enter), which the screen then hears as that control's tap.

import { button, checkbox, element, showText } from './card_dom.js';
import { ScreenAwake } from '../drill/screen_awake.js';

/** @typedef {import('./kuku_card.js').Card} Card */
/** @typedef {import('./kuku_card.js').CheckScreen} CheckScreen */
/** @typedef {import('./kuku_card.js').CheckScreenView} CheckScreenView */
/** @typedef {import('./kuku_card.js').CheckControl} CheckControl */
/** @typedef {import('./kuku_card.js').CheckButtonName} CheckButtonName */

/**
 * @typedef {{ kept: boolean, why: number | null }} Saved whether the store kept the record, and
 * the card's refusal when it did not
 *
 * @typedef {object} CheckHandlers
 * @property {(screen: CheckScreen) => Promise<Saved>} save the record, kept by the store or not
 * @property {() => void} close back to the card
 */

/**
 * Shows or hides an element, and gives it its text and name.
 * @param {HTMLElement} node
 * @param {CheckControl} control
 * @param {{ text?: boolean, name?: boolean }} [what]
 */
function draw(node, control, { text = true, name = false } = {}) {
    if (node.hidden === control.shown) node.hidden = !control.shown;
    if (text) showText(node, control.text);
    if (name && node.getAttribute('aria-label') !== control.name) node.setAttribute('aria-label', control.name);
    if (control.tip) node.title = control.tip;
    if (node instanceof HTMLButtonElement || node instanceof HTMLInputElement) node.disabled = !control.enabled;
}

export class CheckView {
    /**
     * @param {Card} card
     * @param {CheckHandlers} handlers
     */
    constructor(card, handlers) {
        this.card = card;
        this.handlers = handlers;
        /** @type {CheckScreen | null} */
        this.screen = null;
        /** @type {CheckScreenView | null} */
        this.drawn = null;
        this.frame = 0;
        this.awake = new ScreenAwake();

        this.title = element('h1', { id: 'check-title', class: 'check-title' });
        this.child = element('p', { id: 'check-child', class: 'check-child' });
        this.target = element('p', { id: 'check-target', class: 'check-target' });
        this.alone = checkbox('check-alone', '', { role: 'switch' });
        this.abandonButton = button('check-abandon', '', { class: 'check-abandon' });
        this.time = element('div', { id: 'check-time', class: 'check-time', role: 'timer' });
        this.hint = element('p', { id: 'check-hint', class: 'check-hint', 'aria-live': 'polite' });
        this.question = element('p', { id: 'check-question', class: 'check-question', 'aria-live': 'assertive' });
        this.correction = element('p', { id: 'check-correction', class: 'check-correction', role: 'status' });
        // The pad is the child's keyboard: the device's own stays closed (inputmode none), a
        // keyboard's digits and Enter still answer, through the screen.
        this.answer = element('input', {
            id: 'check-answer', class: 'check-answer', type: 'text', inputmode: 'none', autocomplete: 'off', maxlength: '3',
        });
        this.right = button('check-right', '', { class: 'check-judge-button' });
        this.wrong = button('check-wrong', '', { class: 'check-judge-button' });
        this.judge = element('div', { class: 'check-judge' }, [this.right, this.wrong]);
        this.legend = element('legend', { class: 'visually-hidden' });
        this.misses = element('fieldset', { id: 'check-misses', class: 'check-misses' });
        /** @type {HTMLInputElement[]} */
        this.missInputs = [];
        this.next = button('check-next', '', { class: 'check-next' });
        this.padDigits = [0, 1, 2, 3, 4, 5, 6, 7, 8, 9].map((digit) => this.padKey(`check-pad-${digit}`, () => this.screen?.PadDigit(digit)));
        this.padErase = this.padKey('check-pad-erase', () => this.screen?.Press('erase'));
        this.padEnter = this.padKey('check-pad-enter', () => this.screen?.Press('enter'));
        for (const word of [this.padErase, this.padEnter]) word.classList.add('check-pad-word');
        this.pad = element('div', { id: 'check-pad', class: 'check-pad' },
            [...this.padDigits.slice(1), this.padErase, this.padDigits[0], this.padEnter]);
        this.result = element('p', { id: 'check-result', class: 'check-result', role: 'status' });
        this.message = element('p', { id: 'check-message', class: 'check-message', role: 'status' });
        this.start = button('check-start', '', { class: 'check-step' });
        this.stop = button('check-stop', '', { class: 'check-step' });
        this.saveButton = button('check-save', '', { class: 'check-step' });
        this.again = button('check-again', '', { class: 'check-step' });
        this.steps = element('div', { class: 'check-steps' }, [this.start, this.stop, this.saveButton, this.again]);

        this.root = element('main', { id: 'check-view', class: 'check-page', hidden: true, tabindex: '-1', 'aria-labelledby': 'check-title' }, [
            element('header', { class: 'check-bar' }, [
                this.title, this.abandonButton,
                element('div', { class: 'check-who' }, [this.child, this.target, this.alone.label]),
            ]),
            this.time, this.hint,
            element('div', { class: 'check-stage' }, [
                element('div', { class: 'check-middle' }, [this.question, this.correction, this.answer, this.judge, this.misses, this.next]),
                this.pad,
            ]),
            this.result, this.message,
            this.steps,
        ]);

        /** @type {[HTMLButtonElement, CheckButtonName][]} */
        const steps = [[this.start, 'start'], [this.stop, 'stop'], [this.right, 'right'], [this.wrong, 'wrong'],
            [this.next, 'next'], [this.again, 'again'], [this.abandonButton, 'abandon']];
        for (const [control, name] of steps) {
            control.addEventListener('mousedown', (event) => event.preventDefault());
            control.addEventListener('click', () => this.press(name));
        }
        this.saveButton.addEventListener('mousedown', (event) => event.preventDefault());
        this.saveButton.addEventListener('click', () => this.press('save'));
        this.alone.input.addEventListener('change', () => {
            this.screen?.AloneToggled(this.alone.input.checked);
            this.render();
        });
        // What an input method or a paste leaves in the field; the screen keeps the digits.
        this.answer.addEventListener('input', () => {
            this.screen?.AnswerTyped(this.answer.value);
            this.render();
        });
        document.addEventListener('keydown', (event) => this.key(event));
    }

    get open() {
        return this.screen !== null;
    }

    /**
     * A pad key: never takes the focus, so the answer field keeps it.
     * @param {string} id
     * @param {() => void} press
     */
    padKey(id, press) {
        const key = button(id, '', { class: 'check-pad-key' });
        key.addEventListener('mousedown', (event) => event.preventDefault());
        key.addEventListener('click', () => {
            press();
            this.render();
        });
        return key;
    }

    /**
     * A check of the cell, or with null the practice of the weak facts, of the chosen child.
     * @param {string | null} cellId
     */
    begin(cellId) {
        this.screen?.delete();
        this.screen = this.card.NewCheckScreen(cellId ?? '');
        this.drawn = null;
        this.root.hidden = false;
        this.render();
        this.root.focus({ preventScroll: true });
    }

    /** @param {CheckButtonName} name */
    press(name) {
        const screen = this.screen;
        if (!screen) return;
        const saved = screen.Press(name);
        this.render();
        if (saved) this.keep(screen);
    }

    /**
     * The record is handed on; the screen hears whether the store kept it.
     * @param {CheckScreen} screen
     */
    async keep(screen) {
        const saved = await this.handlers.save(screen);
        if (this.screen !== screen) return;
        if (saved.kept) screen.Saved();
        else screen.SaveFailed(saved.why);
        this.render();
    }

    // The facts in the order recited, to tick those said wrong: made again when the alone switch
    // (check-alone) makes a new session.
    /** @param {CheckScreenView} view */
    buildMisses(view) {
        this.misses.classList.toggle('all-rows', view.missColumns > 3);
        this.missInputs = [];
        this.misses.replaceChildren(this.legend, ...view.missList.map((fact, index) => {
            const tick = checkbox(`check-miss-${fact.row}-${fact.times}`, fact.text);
            tick.input.addEventListener('change', () => {
                this.screen?.ToggleMiss(index);
                this.render();
            });
            tick.input.addEventListener('focus', () => {
                this.screen?.MissFocused(index);
                this.render();
            });
            this.missInputs.push(tick.input);
            return tick.label;
        }));
    }

    render() {
        const screen = this.screen;
        if (!screen) return;
        const view = screen.View();
        const before = this.drawn;
        if (view.step === 'closed') {
            this.finish();
            return;
        }
        if (!before || before.missList.length !== view.missList.length
            || before.missList.some((fact, i) => fact.row !== view.missList[i].row || fact.times !== view.missList[i].times)) {
            this.buildMisses(view);
        }
        draw(this.title, view.title);
        draw(this.child, view.child);
        draw(this.target, view.target);
        const aloneText = /** @type {HTMLElement} */ (this.alone.label.lastElementChild);
        showText(aloneText, view.alone.text);
        this.alone.label.title = view.alone.tip;
        this.alone.input.checked = view.aloneOn;
        this.alone.input.disabled = !view.alone.enabled;
        draw(this.abandonButton, view.abandon);
        this.drawTime(view.time);
        draw(this.hint, view.hint);
        draw(this.question, view.question);
        draw(this.correction, view.correction);
        draw(this.answer, view.answer, { text: false, name: true });
        if (this.answer.value !== view.answer.text) this.answer.value = view.answer.text;
        this.pad.hidden = !view.answer.shown;
        view.padDigits.forEach((digit, i) => draw(this.padDigits[i], digit, { name: false }));
        draw(this.padErase, view.padErase);
        draw(this.padEnter, view.padEnter);
        this.judge.hidden = !(view.right.shown || view.wrong.shown);
        draw(this.right, view.right, { name: true });
        draw(this.wrong, view.wrong, { name: true });
        this.misses.hidden = !view.misses.shown;
        this.misses.disabled = !view.misses.enabled;
        showText(this.legend, view.misses.name);
        view.missList.forEach((fact, i) => {
            if (this.missInputs[i]) this.missInputs[i].checked = fact.missed;
        });
        draw(this.next, view.next);
        draw(this.start, view.start);
        draw(this.stop, view.stop);
        draw(this.saveButton, view.save);
        draw(this.again, view.again);
        this.steps.hidden = ![view.start, view.stop, view.save, view.again].some((control) => control.shown);
        draw(this.result, view.result);
        this.result.classList.toggle('stamped', view.stamped);
        // An error is said at once; anything else politely.
        const role = view.messageIsError ? 'alert' : 'status';
        if (this.message.getAttribute('role') !== role) this.message.setAttribute('role', role);
        draw(this.message, view.message);
        this.message.classList.toggle('error', view.messageIsError);

        if (!before || before.focus !== view.focus || before.focusedMiss !== view.focusedMiss || before.step !== view.step) {
            const target = view.focus === 'answer' ? this.answer
                : view.focus === 'miss' ? this.missInputs[view.focusedMiss] ?? this.root : this.root;
            if (document.activeElement !== target) target.focus({ preventScroll: true });
        }
        if (view.keepAwake) this.awake.keep();
        else this.awake.release();
        if (view.running && !this.frame) this.frame = requestAnimationFrame(() => this.tick());
        else if (!view.running && this.frame) {
            cancelAnimationFrame(this.frame);
            this.frame = 0;
        }
        this.drawn = view;
    }

    /** @param {{ shown: boolean, text: string, name: string }} time */
    drawTime(time) {
        if (this.time.hidden === time.shown) this.time.hidden = !time.shown;
        showText(this.time, time.text);
        if (this.time.getAttribute('aria-label') !== time.name) this.time.setAttribute('aria-label', time.name);
    }

    // Every frame while the stopwatch runs: its reading, from the clock.
    tick() {
        this.frame = 0;
        const screen = this.screen;
        if (!screen) return;
        const time = screen.Frame();
        this.drawTime(time);
        if (time.running) this.frame = requestAnimationFrame(() => this.tick());
        else this.render();
    }

    // Quitting (check-abandon) from outside the check (the card closed, Back): nothing is recorded.
    abandon() {
        if (!this.screen) return;
        this.screen.Press('abandon');
        this.render();
    }

    finish() {
        const screen = this.screen;
        this.screen = null;
        screen?.delete();
        this.drawn = null;
        if (this.frame) cancelAnimationFrame(this.frame);
        this.frame = 0;
        this.awake.release();
        this.root.hidden = true;
        this.handlers.close();
    }

    /** @param {KeyboardEvent} event */
    key(event) {
        const screen = this.screen;
        if (!screen || this.root.hidden || event.ctrlKey || event.altKey || event.metaKey || event.isComposing) return;
        const target = /** @type {Element} */ (event.target);
        const own = target instanceof HTMLElement && target !== this.root && target !== this.answer && this.root.contains(target);
        // A control reached by Tab keeps its own Space, and a button its own Enter.
        if (own && (event.key === ' ' || (event.key === 'Enter' && target.matches('button')))) return;
        const outcome = screen.Key(event.key, event.repeat);
        if (outcome === 'passed') return;
        event.preventDefault();
        event.stopPropagation();
        this.render();
        if (outcome === 'saved') this.keep(screen);
    }
}
