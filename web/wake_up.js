// Wakes the core when it asked to be woken: a setTimeout at the due time it last gave
// (performance.now() milliseconds), replaced whenever it gives another. A page coming back from
// the background wakes the core once at once; the core turns a late tick into one step.

export class WakeUp {
    /** @param {() => void} wake */
    constructor(wake) {
        this.wake = wake;
        /** @type {number | null} */
        this.due = null;
        this.timer = 0;
        this.onVisibility = () => {
            if (document.visibilityState === 'visible' && this.due !== null) this.Fire();
        };
        document.addEventListener('visibilitychange', this.onVisibility);
    }

    /** @param {number | null} due */
    At(due) {
        clearTimeout(this.timer);
        this.timer = 0;
        this.due = due;
        if (due === null) return;
        // Never early: the delay is rounded up to the timer's whole milliseconds.
        const delay = Math.max(0, Math.ceil(due - performance.now()));
        this.timer = setTimeout(() => this.Fire(), delay);
    }

    // The wake-up is spent; the core names its next one while it runs.
    Fire() {
        this.At(null);
        this.wake();
    }

    Stop() {
        this.At(null);
        document.removeEventListener('visibilitychange', this.onVisibility);
    }
}
