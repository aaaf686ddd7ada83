// Wakes the core when it asked to be woken, never before: timers toward the due time it last gave
// (performance.now() milliseconds), replaced whenever it gives another. Gecko may run a timer up to
// an eighth of its delay late (it bundles timers so as to wake less often), so each timer aims at
// 8/9 of the time left and lands by the due time; the last one covers what is left, rounded up. A
// page coming back from the background, or the window coming back from the card, wakes the core
// once at once; the core turns a late tick into one step.

export class WakeUp {
    /** @param {() => void} wake */
    constructor(wake) {
        this.wake = wake;
        /** @type {number | null} */
        this.due = null;
        this.timer = 0;
        this.held = false;
        this.onVisibility = () => {
            if (document.visibilityState === 'visible' && this.due !== null && !this.held) this.fire();
        };
        document.addEventListener('visibilitychange', this.onVisibility);
    }

    /** @param {number | null} due */
    at(due) {
        clearTimeout(this.timer);
        this.timer = 0;
        this.due = due;
        if (due !== null && !this.held) this.arm(due);
    }

    /** @param {number} due */
    arm(due) {
        const left = due - performance.now();
        const delay = left > 2 ? Math.max(1, Math.floor((left * 8) / 9) - 1) : Math.max(0, Math.ceil(left));
        this.timer = setTimeout(() => {
            this.timer = 0;
            // Gecko's clock counts whole milliseconds: only a due time reached wakes the core.
            if (performance.now() >= due) this.fire();
            else this.arm(due);
        }, delay);
    }

    // The wake-up is spent; the core names its next one while it runs.
    fire() {
        this.at(null);
        this.wake();
    }

    // The window is out of sight (the card shows): no wake-up until resume(), as for a page in
    // the background.
    hold() {
        clearTimeout(this.timer);
        this.timer = 0;
        this.held = true;
    }

    // The window is back: a wake-up that came due meanwhile wakes the core once, at once.
    resume() {
        if (!this.held) return;
        this.held = false;
        if (this.due === null) return;
        if (performance.now() >= this.due) this.fire();
        else this.arm(this.due);
    }

    stop() {
        this.at(null);
        document.removeEventListener('visibilitychange', this.onVisibility);
    }
}
