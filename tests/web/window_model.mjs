// What the window should show after each thing the child does, kept by hand from how the program
// behaves: the row rules, the options, the drill's steps and Timer1's rhythm. It shares no code
// with the page or the core.
//
// A shuffled drill's order is not known in advance: the model keeps every fact still to come as a
// possible current question and narrows them down by what the page shows, so it still checks
// that each chosen fact comes exactly once and that the drill ends after the last one.

import { fact, Finished, Ideographic } from './facts.mjs';

// A tick that runs this late or less still counts from its due time.
export const KeepRhythmWithin = 20;

const EmptyFact = { expression: '', product: '', expressionReading: '', productReading: '' };

export class WindowModel {
    constructor(now) {
        this.checked = Array(15).fill(false); // by box number, 1 to 14
        this.checked[13] = true;
        this.reverseShown = false;
        this.radio = 1;
        this.listIndex = 0;
        // What the result labels may show: one view per fact that could be the current one.
        this.views = [{ fact: null, label1: '', label3: '', label4: '' }];
        this.stage = 'idle'; // idle, question, answer, pastEnd
        this.stepMode = false;
        this.intervalSeconds = 0;
        this.list = { ordered: true, facts: [], remaining: [], left: 0 };
        this.now = now;
        // Timer1 runs at 1000 ms from the start; its ticks do nothing while no drill runs.
        this.timer = { enabled: true, interval: 1000, due: now + 1000 };
    }

    singleRows() {
        return this.checked.slice(1, 10).filter(Boolean).length;
    }

    // The end state after the child changed `box`.
    toggleBox(box) {
        const c = this.checked;
        c[box] = !c[box];
        if (c[box] && box <= 9)
            c[10] = c[13] = false;
        if (c[box] && (box === 10 || box === 13)) {
            c.fill(false, 1, 10);
            c[box === 10 ? 13 : 10] = false;
        }
        if (box === 11 || box === 12 || box === 14)
            return; // these boxes have no rules
        this.reverseShown = !c[10] && !c[13] && this.singleRows() <= 1;
        if (!this.reverseShown)
            c[14] = false;
    }

    selectItem(index) {
        if (index !== this.listIndex)
            this.intervalSeconds = index + 1;
        this.listIndex = index;
    }

    // The chosen facts in order, before any shuffle.
    chosenFacts() {
        const c = this.checked;
        let rows;
        if (c[13]) rows = [1, 2, 3, 4, 5, 6, 7, 8, 9];
        else if (c[10]) rows = [0, 1, 2, 3, 4, 5, 6, 7, 8, 9];
        else rows = [1, 2, 3, 4, 5, 6, 7, 8, 9].filter((r) => c[r]);
        const first = c[12] ? 0 : 1;
        const multipliers = [];
        for (let m = first; m <= 9; ++m) multipliers.push(m);
        if (this.radio !== 1) multipliers.reverse();
        return rows.flatMap((r) => multipliers.map((m) => fact(r, m)));
    }

    build() {
        const facts = this.chosenFacts();
        this.list = { ordered: this.radio !== 3, facts, remaining: [...facts], left: facts.length };
    }

    // The facts that may be the one at the current position.
    candidates() {
        const { ordered, facts, remaining, left } = this.list;
        if (left === 0) return [EmptyFact];
        return ordered ? [facts[facts.length - left]] : remaining;
    }

    // Timer1, as the window's timer works: enabling starts a fresh interval, a new interval
    // restarts the countdown, writing the same value does nothing.
    setTimerEnabled(enabled, now) {
        if (enabled && !this.timer.enabled) this.timer.due = now + this.timer.interval;
        this.timer.enabled = enabled;
    }
    setTimerInterval(ms, now) {
        if (ms === this.timer.interval) return;
        this.timer.interval = ms;
        if (this.timer.enabled) this.timer.due = now + ms;
    }
    // When the next tick that changes something is due, if any.
    tickDue() {
        const running = this.timer.enabled && this.timer.interval > 0 && this.stage !== 'idle';
        return running ? this.timer.due : null;
    }

    showQuestion(now) {
        const reading = this.checked[11];
        this.views = this.candidates().map((f) => this.checked[14]
            ? { fact: f, label1: '', label3: f.product,
                label4: reading ? Ideographic.repeat(f.expressionReading.length) + f.productReading : '' }
            : { fact: f, label1: f.expression, label3: '', label4: reading ? f.expressionReading : '' });
        this.setTimerEnabled(false, now);
        if (!this.stepMode) {
            this.setTimerEnabled(true, now);
            this.setTimerInterval(this.intervalSeconds * 1000, now);
        }
        this.stage = 'question';
    }

    startTimed() {
        this.intervalSeconds = this.listIndex + 1;
        this.stepMode = false;
        this.build();
        this.showQuestion(this.now);
    }

    pressStep() {
        if (this.stepMode) {
            this.advance(false, this.now);
            return;
        }
        this.stepMode = true;
        this.build();
        this.showQuestion(this.now);
    }

    // One step of a running drill at `now`: a tick of Timer1 or a press of ひとつずつ.
    advance(tick, now) {
        if (this.stage === 'question' && this.list.left > 0) {
            const reading = this.checked[11];
            this.views = this.views.map((v) => ({
                fact: v.fact, label1: v.fact.expression, label3: v.fact.product,
                label4: reading ? v.fact.expressionReading + Ideographic + v.fact.productReading : v.label4,
            }));
            this.revealed = true;
            this.list.left -= 1;
            if (this.list.left === 0) {
                this.setTimerInterval(this.intervalSeconds * 1000, now);
                this.stage = 'pastEnd';
            } else {
                this.stage = 'answer';
            }
        } else if (this.stage === 'question' || this.stage === 'pastEnd') {
            this.views = this.views.map((v) => ({ ...v, label4: Finished }));
            this.stage = 'idle';
            if (tick) this.setTimerEnabled(false, now);
            else this.stepMode = false;
        } else if (this.stage === 'answer') {
            this.views = this.views.map((v) => ({ ...v, label4: '' }));
            this.showQuestion(now);
        }
    }

    // Time moves on to `to`; a tick due by then runs, at `ranAt` (the moment the page's wake-up
    // came, `to` unless it was held up).
    advanceClock(to) {
        const due = this.tickDue();
        if (due === null || to < due) {
            this.now = to;
            return false;
        }
        const late = to - due;
        const tickTime = late <= KeepRhythmWithin ? due : to;
        // The next tick counts from the tick's time; a restart inside the step does the same.
        this.timer.due = tickTime + this.timer.interval;
        this.now = to;
        this.advance(true, tickTime);
        return true;
    }

    // Compares the page's state with the model; narrows a shuffled drill's candidates down to
    // those the page agrees with. Returns a description of the first difference, or null.
    check(state) {
        for (let n = 1; n <= 14; ++n)
            if (state.checked[n - 1] !== this.checked[n])
                return `CheckBox${n} ticked is ${state.checked[n - 1]}, expected ${this.checked[n]}`;
        if (state.reverseShown !== this.reverseShown)
            return `CheckBox14 shown is ${state.reverseShown}, expected ${this.reverseShown}`;
        if (state.radio.length !== 1 || state.radio[0] !== this.radio)
            return `ticked radio buttons are [${state.radio}], expected [${this.radio}]`;
        if (state.selected.length !== 1 || state.selected[0] !== this.listIndex)
            return `selected items are [${state.selected}], expected [${this.listIndex}]`;
        if (state.label2 !== '＝')
            return `Label2 is ${JSON.stringify(state.label2)}`;
        const matching = this.views.filter((v) =>
            v.label1 === state.label1 && v.label3 === state.label3 && v.label4 === state.label4);
        if (matching.length === 0) {
            const v = this.views[0];
            const shown = JSON.stringify([state.label1, state.label3, state.label4]);
            const expected = JSON.stringify([v.label1, v.label3, v.label4]);
            return `labels 1, 3, 4 are ${shown}, expected ${expected}` +
                (this.views.length > 1 ? ` or one of ${this.views.length - 1} other facts` : '');
        }
        this.views = matching;
        // A shuffled drill's revealed answer names its fact: it is no longer to come.
        if (this.revealed && !this.list.ordered && matching.length === 1)
            this.list.remaining = this.list.remaining.filter((f) => f !== matching[0].fact);
        this.revealed = false;
        return null;
    }
}
