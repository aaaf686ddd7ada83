// Keeps the screen on while a timed drill runs, where the browser offers a screen wake lock and
// grants it. The browser drops the lock when the page is hidden; it is taken again on return.

export class ScreenAwake {
    constructor() {
        this.wanted = false;
        /** @type {WakeLockSentinel | null} */
        this.lock = null;
        this.pending = false;
        document.addEventListener('visibilitychange', () => {
            if (document.visibilityState === 'visible' && this.wanted) this.acquire();
        });
    }

    keep() {
        this.wanted = true;
        this.acquire();
    }

    release() {
        this.wanted = false;
        const lock = this.lock;
        this.lock = null;
        lock?.release().catch(() => {});
    }

    async acquire() {
        if (this.lock || this.pending || !navigator.wakeLock) return;
        this.pending = true;
        try {
            const lock = await navigator.wakeLock.request('screen');
            if (!this.wanted) {
                lock.release().catch(() => {});
                return;
            }
            this.lock = lock;
            lock.addEventListener('release', () => {
                if (this.lock === lock) this.lock = null;
            });
        } catch {
            // Refused (hidden page, power saving, a policy): the drill runs all the same.
        } finally {
            this.pending = false;
        }
    }
}
