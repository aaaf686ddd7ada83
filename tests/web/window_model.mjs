// What the window should show after each thing the child does, kept by hand from how the program
// behaves: the row rules, the options, the drill's steps and the rhythm of the drill's timer. It
// shares no code with the page or the core.
//
// A shuffled drill's order is not known in advance: the model keeps every fact still to come as a
// possible current question and narrows them down by what the page shows, so it still checks
// that each chosen fact comes exactly once and that the drill ends after the last one.

import { fact, Finished, Ideographic } from './facts.mjs';
import { Rows, BoxIds } from './support.mjs';

// A tick that runs this late or less still counts from its due time.
export const KeepRhythmWithin = 20;

const EmptyFact = { expression: '', product: '', expressionReading: '', productReading: '' };

// How many seconds each item of the interval list stands for.
const IntervalSeconds = { 'interval-list-1': 1, 'interval-list-2': 2, 'interval-list-3': 3, 'interval-list-4': 4 };
// Ticking either of these clears the other and every single row.
const AllRowsBoxes = ['all-rows-with-zero', 'all-rows'];
// The boxes the row rules do not look at.
const OptionBoxes = ['show-reading', 'times-zero', 'reverse-quiz'];

export class WindowModel {
    constructor(now) {
        this.checked = Object.fromEntries(BoxIds.map((id) => [id, id === 'all-rows'])); // by box id
        this.reverseShown = false;
        this.radio = 'order-ascending';
        this.selected = 'interval-list-1';
        // What the result labels may show: one view per fact that could be the current one.
        this.views = [{ fact: null, question: '', answer: '', reading: '' }];
        this.stage = 'idle'; // idle, question, answer, pastEnd
        this.stepMode = false;
        this.intervalSeconds = 0;
        this.list = { ordered: true, facts: [], remaining: [], left: 0 };
        this.now = now;
        // The drill's timer runs at 1000 ms from the start; its ticks do nothing while no drill runs.
        this.timer = { enabled: true, interval: 1000, due: now + 1000 };
    }

    singleRows() {
        return Rows.filter((id) => this.checked[id]).length;
    }

    // The end state after the child changed the box `id`.
    toggleBox(id) {
        const c = this.checked;
        c[id] = !c[id];
        if (c[id] && Rows.includes(id))
            for (const box of AllRowsBoxes) c[box] = false;
        if (c[id] && AllRowsBoxes.includes(id)) {
            for (const row of Rows) c[row] = false;
            for (const box of AllRowsBoxes) if (box !== id) c[box] = false;
        }
        if (OptionBoxes.includes(id))
            return; // these boxes have no rules
        this.reverseShown = !c['all-rows-with-zero'] && !c['all-rows'] && this.singleRows() <= 1;
        if (!this.reverseShown)
            c['reverse-quiz'] = false;
    }

    selectItem(id) {
        if (id !== this.selected)
            this.intervalSeconds = IntervalSeconds[id];
        this.selected = id;
    }

    // The chosen facts in order, before any shuffle.
    chosenFacts() {
        const c = this.checked;
        // The rows of the multiplication table to drill, by number: row-3 gives ３のだん.
        let rows;
        if (c['all-rows']) rows = [1, 2, 3, 4, 5, 6, 7, 8, 9];
        else if (c['all-rows-with-zero']) rows = [0, 1, 2, 3, 4, 5, 6, 7, 8, 9];
        else rows = Rows.flatMap((id, i) => (c[id] ? [i + 1] : []));
        const first = c['times-zero'] ? 0 : 1;
        const multipliers = [];
        for (let m = first; m <= 9; ++m) multipliers.push(m);
        if (this.radio !== 'order-ascending') multipliers.reverse();
        return rows.flatMap((r) => multipliers.map((m) => fact(r, m)));
    }

    build() {
        const facts = this.chosenFacts();
        this.list = { ordered: this.radio !== 'order-shuffled', facts, remaining: [...facts], left: facts.length };
    }

    // The facts that may be the one at the current position.
    candidates() {
        const { ordered, facts, remaining, left } = this.list;
        if (left === 0) return [EmptyFact];
        return ordered ? [facts[facts.length - left]] : remaining;
    }

    // The drill's timer, as the window's timer works: enabling starts a fresh interval, a new interval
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
        const reading = this.checked['show-reading'];
        this.views = this.candidates().map((f) => this.checked['reverse-quiz']
            ? { fact: f, question: '', answer: f.product,
                reading: reading ? Ideographic.repeat(f.expressionReading.length) + f.productReading : '' }
            : { fact: f, question: f.expression, answer: '', reading: reading ? f.expressionReading : '' });
        this.setTimerEnabled(false, now);
        if (!this.stepMode) {
            this.setTimerEnabled(true, now);
            this.setTimerInterval(this.intervalSeconds * 1000, now);
        }
        this.stage = 'question';
    }

    startTimed() {
        this.intervalSeconds = IntervalSeconds[this.selected];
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

    // One step of a running drill at `now`: a tick of the drill's timer or a press of ひとつずつ.
    advance(tick, now) {
        if (this.stage === 'question' && this.list.left > 0) {
            const reading = this.checked['show-reading'];
            this.views = this.views.map((v) => ({
                fact: v.fact, question: v.fact.expression, answer: v.fact.product,
                reading: reading ? v.fact.expressionReading + Ideographic + v.fact.productReading : v.reading,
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
            this.views = this.views.map((v) => ({ ...v, reading: Finished }));
            this.stage = 'idle';
            if (tick) this.setTimerEnabled(false, now);
            else this.stepMode = false;
        } else if (this.stage === 'answer') {
            this.views = this.views.map((v) => ({ ...v, reading: '' }));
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
        for (const id of BoxIds)
            if (state.checked[id] !== this.checked[id])
                return `${id} ticked is ${state.checked[id]}, expected ${this.checked[id]}`;
        if (state.reverseShown !== this.reverseShown)
            return `reverse-quiz shown is ${state.reverseShown}, expected ${this.reverseShown}`;
        if (state.radio.length !== 1 || state.radio[0] !== this.radio)
            return `ticked radio buttons are [${state.radio}], expected [${this.radio}]`;
        if (state.selected.length !== 1 || state.selected[0] !== this.selected)
            return `selected items are [${state.selected}], expected [${this.selected}]`;
        const shown = state.labels;
        if (shown.equals !== '＝')
            return `equals is ${JSON.stringify(shown.equals)}`;
        const matching = this.views.filter((v) =>
            v.question === shown.question && v.answer === shown.answer && v.reading === shown.reading);
        if (matching.length === 0) {
            const v = this.views[0];
            const texts = (l) => JSON.stringify({ question: l.question, answer: l.answer, reading: l.reading });
            return `question, answer and reading are ${texts(shown)}, expected ${texts(v)}` +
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
