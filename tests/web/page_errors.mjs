// Every error a page under test reports, and the check that fails the test it came in. A page that
// throws has gone wrong even when the window still looks right, so no test lets one pass.
//
// The adapter (engines.mjs) feeds one watcher per browser window, in the three engines and in the
// Chromium-only files alike: uncaught errors, unhandled rejections and console errors, each with
// its engine, its kind, its message and where it came from. The adapter fails
// the test at its next step once one has come; after every test each open browser is asked for
// the rest (a round trip, so that what the page reported before it has arrived), and the test
// fails naming all of them, also as diagnostics, so they show even beside another failure.
// A browser closed during a test hands over what it held to that check.
//
// A test that provokes an error on purpose allows it with allow(pattern, why): for that test
// only, and only errors whose message matches.

import { afterEach, after } from 'node:test';

export class PageError extends Error {
    constructor(errors) {
        super(`the page reported ${errors.length === 1 ? 'an error' : `${errors.length} errors`}:\n`
            + sameCounted(errors.map(describeError)).join('\n'));
        this.name = 'PageError';
        this.errors = errors;
    }
}

// Each text once, in the order they first came, with how often it came.
function sameCounted(texts) {
    const counts = new Map();
    for (const text of texts) counts.set(text, (counts.get(text) ?? 0) + 1);
    return [...counts].map(([text, n]) => (n === 1 ? text : `${n} times: ${text}`));
}

export function describeError({ engine, kind, message, where }) {
    const at = where.trim() ? where.trim().split('\n').map((line) => `\n    ${line.trim()}`).join('') : '';
    return `${engine}: ${kind}: ${message}${at}`;
}

const open = new Set();
const Settling = 5000;
let handedOver = [];

export class PageErrorWatcher {
    /** @param {string} engine */
    constructor(engine) {
        this.engine = engine;
        this.found = [];
        this.allowances = [];
        // Set by the driver: resolves once everything the page reported so far has been recorded.
        this.settle = async () => {};
        open.add(this);
    }

    record(kind, message, where = '') {
        if (this.allowances.some(({ pattern }) => pattern.test(message))) return;
        this.found.push({ engine: this.engine, kind, message: String(message), where: String(where ?? '') });
    }

    // `why` is for the reader of the test; it says which step provokes the error.
    allow(pattern, why) {
        if (!(pattern instanceof RegExp) || !why) throw new TypeError('allow(pattern, why) takes a RegExp and a reason');
        this.allowances.push({ pattern, why });
    }

    // settle(), for at most a few seconds: a browser that stopped answering cannot hold a test up.
    async settled() {
        let timer;
        await Promise.race([
            this.settle().catch(() => {}),
            new Promise((resolve) => { timer = setTimeout(resolve, Settling); }),
        ]);
        clearTimeout(timer);
    }

    throwIfAny() {
        if (this.found.length) throw new PageError(this.found.splice(0));
    }

    // The browser is gone: what it held goes to the check after the test.
    close() {
        open.delete(this);
        handedOver.push(...this.found.splice(0));
    }
}

// A stack as Chromium and Gecko give it, less its first line (the message).
export const stackBelow = (error) => (error.stack ?? '').split('\n').filter((line) => /^\s+at /.test(line)).join('\n');
export const placeOf = (location) => (location?.url ? `at ${location.url}:${(location.lineNumber ?? 0) + 1}:${(location.columnNumber ?? 0) + 1}` : '');

// Chromium reports unhandled rejections as uncaught errors too, and its console errors include
// the browser's own (a resource that failed to load, what the page's policy refused).
// `mine(page)`: whether a page of the context reports to this watcher (every page by default).
export function watchChromium(context, watcher, mine = () => true) {
    context.on('weberror', (webError) => {
        if (!mine(webError.page())) return;
        const error = webError.error();
        watcher.record('uncaught error or rejection', error.message, stackBelow(error));
    });
    context.on('console', (message) => {
        if (!mine(message.page())) return;
        if (message.type() === 'error') watcher.record('console error', message.text(), placeOf(message.location()));
    });
}

async function collect() {
    const errors = handedOver;
    handedOver = [];
    for (const watcher of open) {
        await watcher.settled();
        errors.push(...watcher.found.splice(0));
        watcher.allowances = [];
    }
    return errors;
}

// Only where tests run: the benchmarks and tools share the drivers, and a hook would make them a
// test run.
if (/\.test\.mjs$/.test(process.argv[1] ?? '')) {
    afterEach(async (t) => {
        const errors = await collect();
        if (!errors.length) return;
        for (const text of sameCounted(errors.map(describeError)))
            for (const line of text.split('\n')) t.diagnostic(line);
        throw new PageError(errors);
    });
    // What came after the last test, while its browser was being closed.
    after(async () => {
        const errors = await collect();
        if (errors.length) throw new PageError(errors);
    });
}
