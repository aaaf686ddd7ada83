// Runs one of the engines' test files (node run_file.mjs FILE), as `node --test --test-force-exit
// FILE` would, with one exception for WebKit.
//
// On a loaded machine, WebKitGTK now and then fails a test by a fault of its own, in calls the same
// test makes in Chromium and Gecko every time:
// - JavaScriptCore traps a call into the card's wasm core with "RuntimeError: Out of bounds memory
//   access" (once, in the card's first read of the records, in the JSON reader). The core's
//   sanitized build (web-checked) runs the records' tests without a fault in Chromium and WebKit,
//   and the test, run alone 86 times (30 of them beside a load of 50), did not trap again.
// - Its web process crashes (MiniBrowser: "WebProcess CRASHED"), at a different test each time:
//   once in 18 runs of the card's file six at once. The adapter now runs WebKit without compositing,
//   which took the crash away (engines.mjs).
// A test of the WebKit run that failed with such a fault and nothing else (but the page's reload
// after a trap) is run once more, in a fresh browser, and the run says so; any other failure, or
// the fault a second time, fails the file.

import { run } from 'node:test';
import { tap } from 'node:test/reporters';
import path from 'node:path';

const EngineFaults = [
    /^webkit: .*RuntimeError: Out of bounds memory access/,
    /^webkit: engine crash: /,
];
// The page loads itself again after a trap, which WebKit's adapter also says.
const Reloaded = /^webkit: unwatched page: /;

// Whether a page error's report (one line an error, "N times: " before one that came again) names
// the engine's fault, and nothing but the fault and the page's reload after a trap.
function onlyTheEngine(message) {
    const reported = message.split('\n').map((line) => line.replace(/^\d+ times: /, ''))
        .filter((line) => line.startsWith('webkit: '));
    const fault = (line) => EngineFaults.some((pattern) => pattern.test(line));
    return reported.some(fault) && reported.every((line) => fault(line) || Reloaded.test(line));
}

const file = path.resolve(process.argv[2]);
const again = process.env.KUKU_ENGINES === 'webkit';

// Runs the file's tests named by `names` (all when null): the names of those that failed, each
// with whether its failure was the engine's fault alone.
async function runTests(names) {
    const failed = [];
    const stream = run({
        files: [file],
        forceExit: true,
        testNamePatterns: names && names.map((name) => new RegExp(`^${name.replace(/[.*+?^${}()|[\]\\]/g, '\\$&')}$`)),
    });
    stream.on('test:fail', ({ name, details }) => {
        if (details.type === 'suite') return;
        const error = details.error?.cause ?? details.error;
        failed.push({ name, engine: error?.name === 'PageError' && onlyTheEngine(String(error.message)) });
    });
    const output = stream.compose(tap);
    output.pipe(process.stdout, { end: false });
    await new Promise((resolve) => output.on('end', resolve));
    return failed;
}

const failed = await runTests(null);
if (failed.length && again && failed.every(({ engine }) => engine)) {
    const names = failed.map(({ name }) => name);
    console.log(`# WebKit's engine failed ${names.length} test(s) (a trap in the wasm core, or its web process crashed); run once more:`);
    for (const name of names) console.log(`#   ${name}`);
    const still = await runTests(names);
    process.exitCode = still.length ? 1 : 0;
    if (!still.length) console.log('# passed when run again');
} else {
    process.exitCode = failed.length ? 1 : 0;
}
