// One way to drive the page in each of the three browser engines, so that a behavioural test is
// written once and runs per engine. All three come from Debian's packages:
//   chromium  playwright-core and /usr/bin/chromium (DevTools protocol)
//   firefox   puppeteer-core and firefox-esr over WebDriver BiDi
//   webkit    selenium-webdriver, WebKitWebDriver and MiniBrowser (W3C WebDriver; needs an X display)
//
// launch(engine, options) gives { engine, supports, open, reload, close, click, clickAt, tap,
// press, type, resize, evaluate, waitFor, addInitScript, screenshot, printPdf, allowPageErrors, chooseFile,
// download, newTab }, and in Chromium `chromium` too: Playwright's own objects, for what only
// Chromium can do (chromiumWindow below). Points are in page (CSS) pixels.
//
// type(text) types into the focused field, character by character (kana and kanji too, as an
// input method would commit them); chooseFile(selector, path) gives an <input type=file> the file as a user choosing it would
// (`path` a list of paths: the files of a multiple choice, in that order);
// download(action) runs action (a click, say) and gives the file it made the browser download,
// { name, bytes }: Chromium and Gecko save it as a download (Gecko into a folder of the adapter's,
// without asking); WebKitGTK's driver has no way to a download, so there the Blob the page hands
// its link is read back (null where the page offered none).
// printPdf(path) prints the page to a PDF file as the browser's print does (its print media and
// @page rules, backgrounds included): Chromium through the DevTools protocol, Gecko through WebDriver
// BiDi's browsingContext.print, WebKit through W3C WebDriver's Print Page where its driver has it.
// newTab() opens a second tab of the same browser, with the same site data, behind an adapter of
// its own (Chromium: a page of the same context; Gecko: a page of the same browser; WebKit: a
// second MiniBrowser window); closing that adapter closes only its tab.
//
// Every browser watches its page for errors (page_errors.mjs): an uncaught error, an unhandled
// rejection or a console error fails the test at the adapter's next step, or after the test at the
// latest, naming the error and the engine. What each engine can see:
//   chromium  everything the DevTools protocol reports: uncaught errors and rejections with their
//             stacks, console.error, and the browser's own console errors (a resource that failed
//             to load, a request or script the page's policy refused)
//   firefox   WebDriver BiDi's log: uncaught errors and rejections, console.error, and what the
//             page's policy refused (reported as script errors); not a resource that failed to load
//   webkit    no log reaches WebKitWebDriver, so a script the adapter puts in the page after each
//             load records uncaught errors, unhandled rejections and console.error calls; the
//             browser's own messages (a failed load, a refusal by the policy) never pass through it.
//             It can only be put in once the page has loaded: an error before that is seen only
//             when it stops the page starting, which open() and reload() check.
// What only one engine can do is reached through that engine's own field (`browser.chromium`), so
// that a test shows where it leaves the common ground.
//
// KUKU_ENGINES picks engines for a test file (comma-separated; default all three).

import { spawn } from 'node:child_process';
import { mkdir, mkdtemp, readdir, readFile, rm, writeFile } from 'node:fs/promises';
import net from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { ChromiumArgs, pageStarted } from './support.mjs';
import { PageError, PageErrorWatcher, watchChromium, stackBelow, placeOf } from './page_errors.mjs';

export const Engines = ['chromium', 'firefox', 'webkit'];
export const enginesToTest = () => process.env.KUKU_ENGINES?.split(',').filter(Boolean) ?? Engines;

const Paths = {
    chromium: '/usr/bin/chromium',
    firefox: '/usr/bin/firefox-esr',
    webkitDriver: '/usr/bin/WebKitWebDriver',
    miniBrowser: '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser',
};

export class Unsupported extends Error {
    constructor(engine, what) {
        super(`${what} is not available in ${engine}`);
        this.name = 'Unsupported';
    }
}

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// evaluate(): a function is sent as its source and called with JSON arguments; a string is an
// expression. Promises are awaited.
function toExpression(fnOrString, args) {
    if (typeof fnOrString === 'function') return `(${fnOrString})(...${JSON.stringify(args)})`;
    if (args.length) throw new TypeError('evaluate(string) takes no arguments');
    return String(fnOrString);
}

// In the page: the centre of the element, in viewport pixels.
function centreOf(selector) {
    const element = document.querySelector(selector);
    if (!element) return { error: `no element matches ${selector}` };
    const r = element.getBoundingClientRect();
    if (!r.width || !r.height) return { error: `${selector} has no size` };
    return { x: r.left + r.width / 2, y: r.top + r.height / 2 };
}

// 'Shift+Tab' -> { mods: ['Shift'], key: 'Tab' }; ' ' and '+' alone are keys.
function parseKey(combo) {
    if (combo.length === 1) return { mods: [], key: combo };
    const parts = combo.split('+');
    return { key: parts.pop() || '+', mods: parts };
}

const freePort = () => new Promise((resolve, reject) => {
    const server = net.createServer().once('error', reject);
    server.listen(0, '127.0.0.1', () => {
        const { port } = server.address();
        server.close(() => resolve(port));
    });
});

// A helper process that ends with this one.
function spawnOwned(command, argv, options) {
    const child = spawn(command, argv, options);
    const reap = () => child.kill('SIGTERM');
    process.once('exit', reap);
    child.once('exit', () => process.off('exit', reap));
    return child;
}

function killAndWait(child) {
    if (child.exitCode !== null || child.signalCode !== null) return Promise.resolve();
    return new Promise((resolve) => {
        child.once('exit', () => resolve());
        child.kill('SIGTERM');
    });
}

// $DISPLAY if set, else a private Xvfb on a free display number: no xvfb-run needed.
async function ensureDisplay() {
    if (process.env.DISPLAY) return { display: process.env.DISPLAY, stop: async () => {} };
    const xvfb = spawnOwned('Xvfb', ['-displayfd', '3', '-screen', '0', '2560x1600x24', '-nolisten', 'tcp'],
        { stdio: ['ignore', 'ignore', 'pipe', 'pipe'] });
    let errors = '';
    xvfb.stderr.on('data', (data) => { errors += data; });
    const display = await new Promise((resolve, reject) => {
        let buffer = '';
        xvfb.stdio[3].on('data', (data) => {
            buffer += data;
            if (buffer.includes('\n')) resolve(`:${buffer.trim()}`);
        });
        xvfb.once('exit', (code) => reject(new Error(`Xvfb exited with ${code}: ${errors}`)));
    });
    return { display, stop: () => killAndWait(xvfb) };
}

// Every step that drives or reads the page fails once the page has reported an error, naming it.
function common(engine, impl, watcher) {
    const checked = (step) => async (...args) => {
        const result = await step(...args);
        watcher.throwIfAny();
        return result;
    };
    const api = {
        engine, ...impl,
        open: checked(impl.open),
        reload: checked(impl.reload),
        clickAt: checked(impl.clickAt),
        tapAt: checked(impl.tapAt),
        press: checked(impl.press),
        type: checked(impl.type),
        resize: checked(impl.resize),
        async close() {
            try {
                await watcher.settled();
            } finally {
                watcher.close();
                await impl.close();
            }
        },
        // For a test that provokes an error on purpose: errors whose message matches `pattern` are
        // let through until the end of the current test.
        allowPageErrors: (pattern, why) => watcher.allow(pattern, why),
        evaluate: checked((fnOrString, ...args) => impl.evalExpression(toExpression(fnOrString, args))),
        // Polls a condition in the page until it gives a truthy value, which it returns; a
        // navigation in flight counts as not yet.
        async waitFor(fn, { timeout = 10000, interval = 20 } = {}, ...args) {
            const deadline = Date.now() + timeout;
            for (let last; ;) {
                let ok = false;
                try {
                    last = await impl.evalExpression(toExpression(fn, args));
                    ok = true;
                } catch (error) {
                    if (error instanceof PageError) throw error;
                    last = `error: ${error.message.split('\n')[0]}`;
                }
                watcher.throwIfAny();
                if (ok && last) return last;
                if (Date.now() > deadline)
                    throw new Error(`${engine}: waited ${timeout} ms in vain (last ${JSON.stringify(last)}) for ${fn}`);
                await sleep(interval);
            }
        },
        async centre(selector) {
            const centre = await api.evaluate(centreOf, selector);
            if (centre.error) throw new Error(`${engine}: ${centre.error}`);
            return centre;
        },
        async click(selector) {
            const { x, y } = await api.centre(selector);
            await api.clickAt(x, y);
        },
        async tap(selector) {
            const { x, y } = await api.centre(selector);
            await api.tapAt(x, y);
        },
    };
    return api;
}

// Debian's Chromium: one process, in which chromiumWindow opens windows.
export async function launchChromiumProcess(extraArgs = []) {
    const { chromium } = await import('playwright-core');
    return chromium.launch({ executablePath: Paths.chromium, args: [...ChromiumArgs, ...extraArgs] });
}

// A window of a Chromium process behind the adapter: a context of its own (its own storage, its own
// service workers) and one page. `ownsProcess`: close() ends the process too, else only the context.
// chromiumMobile: the page laid out as a phone's Chromium does it (the meta viewport, a layout
// viewport that grows to what the page overflows, pinch zoom, touch, 3 device pixels a CSS pixel).
// contextOptions: more of Playwright's context options (an emulated contrast preference, say).
//
// `browser.chromium` is the one way to what only Chromium has: { process, context, page } are
// Playwright's objects (its virtual clock, touch emulation, CPU throttling, offline switch, static
// routes, emulated media, accessibility tree), and newTab() opens a second page in the same
// context behind an adapter of its own.
export async function chromiumWindow(chromiumProcess, { width, height, touch = false, chromiumMobile = false, contextOptions = {} },
    { ownsProcess = false } = {}) {
    touch ||= chromiumMobile;
    const mobile = chromiumMobile ? { isMobile: true, deviceScaleFactor: 3 } : {};
    const context = await chromiumProcess.newContext({ viewport: { width, height }, hasTouch: touch, ...mobile, ...contextOptions });
    // Conditions the tests wait on come within seconds or not at all.
    context.setDefaultTimeout(10000);
    // A tab opened with newTab() reports to its own adapter; every other page to the window's.
    const tabs = new Set();
    const newTab = async () => {
        const tab = await context.newPage();
        tabs.add(tab);
        return chromiumPage(chromiumProcess, context, tab, touch, (page) => page === tab, () => tab.close());
    };
    const page = await context.newPage();
    const close = () => (ownsProcess ? chromiumProcess.close() : context.close());
    return chromiumPage(chromiumProcess, context, page, touch, (p) => !tabs.has(p), close, newTab);
}

// The adapter over one page of a Chromium context.
function chromiumPage(chromiumProcess, context, page, touch, mine, close, newTab) {
    const watcher = new PageErrorWatcher('chromium');
    watchChromium(context, watcher, mine);
    // Events come in order with the answers: once the page has answered, what it reported before
    // has arrived.
    watcher.settle = () => page.evaluate('0');
    return common('chromium', {
        supports: { touch, initScript: true, keyActivates: true },
        chromium: { process: chromiumProcess, context, page, newTab },
        open: async (url) => { await page.goto(url); },
        reload: async () => { await page.reload(); },
        close,
        clickAt: (x, y) => page.mouse.click(x, y),
        async tapAt(x, y) {
            if (!touch) throw new Unsupported('chromium', 'a tap without launch({ touch: true })');
            await page.touchscreen.tap(x, y);
        },
        press: (key) => page.keyboard.press(key),
        type: (text) => page.keyboard.type(text),
        resize: (w, h) => page.setViewportSize({ width: w, height: h }),
        evalExpression: (expression) => page.evaluate(expression),
        addInitScript: (source) => context.addInitScript({ content: source }),
        screenshot: async (path) => { await page.screenshot({ path }); },
        printPdf: async (path) => { await page.pdf({ path, format: 'A4', printBackground: true, preferCSSPageSize: true }); },
        chooseFile: (selector, path) => page.setInputFiles(selector, path),
        async download(action) {
            const [download] = await Promise.all([page.waitForEvent('download'), action()]);
            return { name: download.suggestedFilename(), bytes: await readFile(await download.path()) };
        },
        newTab: newTab ?? (() => { throw new Error('chromium: a tab opens from the window\'s adapter'); }),
    }, watcher);
}

async function launchChromium(options) {
    const chromiumProcess = await launchChromiumProcess();
    try {
        return await chromiumWindow(chromiumProcess, options, { ownsProcess: true });
    } catch (error) {
        await chromiumProcess.close();
        throw error;
    }
}

async function launchFirefox({ width, height, headless, touch }) {
    const { default: puppeteer } = await import('puppeteer-core');
    const x = headless ? null : await ensureDisplay();
    // Downloads go, without a question, into a folder of the adapter's.
    const downloads = await mkdtemp(join(tmpdir(), 'kuku-firefox-downloads-'));
    const downloadPrefs = {
        'browser.download.folderList': 2, 'browser.download.dir': downloads, 'browser.download.useDownloadDir': true,
        'browser.download.always_ask_before_handling_new_types': false, 'browser.download.alwaysOpenPanel': false,
        'browser.download.start_downloads_in_tmp_dir': false,
    };
    const browser = await puppeteer.launch({
        browser: 'firefox', protocol: 'webDriverBiDi', executablePath: Paths.firefox, headless,
        env: x ? { ...process.env, DISPLAY: x.display } : process.env,
        // Touch events without a touch screen (the default detects one, and finds none here).
        extraPrefsFirefox: { ...downloadPrefs, ...(touch ? { 'dom.w3c_touch_events.enabled': 1 } : {}) },
    }).catch(async (error) => {
        await x?.stop();
        throw error;
    });
    let page;
    try {
        page = (await browser.pages())[0] ?? await browser.newPage();
    } catch (error) {
        await browser.close();
        await x?.stop();
        await rm(downloads, { recursive: true, force: true });
        throw error;
    }
    const close = async () => {
        await browser.close();
        await x?.stop();
        await rm(downloads, { recursive: true, force: true });
    };
    return firefoxPage(browser, page, { width, height, touch, downloads }, close);
}

// The adapter over one page of a Gecko browser; `close` ends it.
async function firefoxPage(browser, page, { width, height, touch, downloads }, close) {
    const watcher = new PageErrorWatcher('firefox');
    try {
        // BiDi's log gives uncaught errors, unhandled rejections and what the page's policy refused
        // as one kind, script errors.
        page.on('pageerror', (error) => watcher.record('error', error.message, stackBelow(error)));
        page.on('console', (message) => {
            if (message.type() === 'error') watcher.record('console error', message.text(), placeOf(message.location()));
        });
        watcher.settle = () => page.evaluate('0');
        page.setDefaultTimeout(10000);
        await page.setViewport({ width, height });
    } catch (error) {
        watcher.close();
        await close();
        throw error;
    }
    return common('firefox', {
        // A driven Space or Enter reaches a focused box or button as keydown, keypress and keyup,
        // but Gecko does not activate the control: the driven document never has the focus of the
        // system (document.hasFocus() is false, headless and headed alike).
        supports: { touch, initScript: true, keyActivates: false },
        open: async (url) => { await page.goto(url); },
        reload: async () => { await page.reload(); },
        close,
        clickAt: (x, y) => page.mouse.click(x, y),
        tapAt: (x, y) => page.touchscreen.tap(x, y),
        // Puppeteer has no 'Shift+Tab' form: the modifiers are held by hand.
        async press(combo) {
            const { mods, key } = parseKey(combo);
            for (const mod of mods) await page.keyboard.down(mod);
            await page.keyboard.press(key === 'Space' ? ' ' : key);
            for (const mod of [...mods].reverse()) await page.keyboard.up(mod);
        },
        type: (text) => page.keyboard.type(text),
        resize: (w, h) => page.setViewport({ width: w, height: h }),
        evalExpression: (expression) => page.evaluate(expression),
        addInitScript: (source) => page.evaluateOnNewDocument(source),
        screenshot: async (path) => { await page.screenshot({ path }); },
        printPdf: async (path) => { await page.pdf({ path, format: 'A4', printBackground: true, preferCSSPageSize: true }); },
        async chooseFile(selector, path) {
            const input = await page.$(selector);
            if (!input) throw new Error(`firefox: no element matches ${selector}`);
            await input.uploadFile(...[path].flat());
        },
        // The file that appears in the folder, once complete (Gecko writes it beside as .part).
        async download(action) {
            const before = new Set(await readdir(downloads));
            await action();
            for (const deadline = Date.now() + 10000; ;) {
                const names = await readdir(downloads);
                const name = names.find((n) => !before.has(n) && !n.endsWith('.part'));
                if (name && !names.includes(`${name}.part`)) {
                    const bytes = await readFile(join(downloads, name));
                    if (bytes.length > 0) return { name, bytes };
                }
                if (Date.now() > deadline) throw new Error(`firefox: no download came into ${downloads}`);
                await sleep(50);
            }
        },
        async newTab() {
            const tab = await browser.newPage();
            return firefoxPage(browser, tab, { width, height, touch, downloads }, () => tab.close());
        },
    }, watcher);
}

// Runs in the page, in WebKit: records its uncaught errors, unhandled rejections and console.error
// calls until the adapter takes them (TakePageErrors). WebKitWebDriver has neither a log nor a
// script run before the page's own, so this goes in once a load has finished. What a page had
// not handed over when it went (one that loaded itself again after a trap) is kept for the tab's
// next page (sessionStorage), which hands it over first.
function watchPageErrors() {
    if (Object.hasOwn(window, '__kukuPageErrors')) return;
    const Left = 'kuku-test-page-errors';
    const found = JSON.parse(sessionStorage.getItem(Left) ?? '[]');
    sessionStorage.removeItem(Left);
    Object.defineProperty(window, '__kukuPageErrors', { value: found });
    addEventListener('pagehide', () => {
        if (found.length) sessionStorage.setItem(Left, JSON.stringify(found));
    });
    const callers = () => (new Error().stack ?? '').split('\n').slice(2).filter((line) => line !== '@').join('\n');
    addEventListener('error', (event) => {
        if (!(event instanceof ErrorEvent)) return;
        found.push({
            kind: 'uncaught error', message: event.message,
            where: `at ${event.filename}:${event.lineno}:${event.colno}\n${event.error?.stack ?? ''}`,
        });
    });
    addEventListener('unhandledrejection', (event) => {
        const reason = event.reason;
        found.push({
            kind: 'unhandled rejection', where: reason?.stack ?? '',
            message: reason instanceof Error ? `${reason.name}: ${reason.message}` : String(reason),
        });
    });
    const consoleError = console.error;
    console.error = function (...args) {
        found.push({ kind: 'console error', message: args.map(String).join(' '), where: callers() });
        return consoleError.apply(this, args);
    };
}
// In the page, in WebKit: from now on each Blob made into an address is noted with it, and each
// link clicked to download one.
function noteDownloads() {
    if (Object.hasOwn(window, '__kukuDownloads')) return;
    const blobs = new Map();
    const downloads = [];
    Object.defineProperty(window, '__kukuDownloads', { value: downloads });
    const createObjectURL = URL.createObjectURL;
    URL.createObjectURL = function (object) {
        const url = createObjectURL.call(URL, object);
        if (object instanceof Blob) blobs.set(url, object);
        return url;
    };
    document.addEventListener('click', (event) => {
        const link = event.target instanceof Element ? event.target.closest('a[download]') : null;
        if (link && blobs.has(link.href)) downloads.push({ name: link.download, blob: blobs.get(link.href) });
    }, true);
}

// In the page, in WebKit: the last download noted, its bytes in base64; null for none.
async function takeDownload() {
    const last = window.__kukuDownloads?.splice(0).pop();
    if (!last) return null;
    const bytes = new Uint8Array(await last.blob.arrayBuffer());
    let text = '';
    for (const byte of bytes) text += String.fromCharCode(byte);
    return { name: last.name, base64: btoa(text) };
}

// In the page: what the watcher holds, emptied; null where no watcher was put in.
const TakePageErrors = "(Object.hasOwn(window, '__kukuPageErrors') ? window.__kukuPageErrors.splice(0) : null)";

// An error thrown before WebKit's watcher went in is lost, unless it kept the page from starting:
// so a load counts as done only once the page has started.
async function startedAfterLoad(driver) {
    const started = `return (${toExpression(pageStarted, [])});`;
    for (const deadline = Date.now() + 10000; !(await driver.executeScript(started).catch(() => false));) {
        if (Date.now() > deadline)
            throw new Error('webkit: the page did not start within 10 s of loading; an error it threw while loading cannot be seen in WebKit');
        await sleep(20);
    }
}

async function launchWebKit({ width, height }) {
    const { Builder, By, Key, Origin } = await import('selenium-webdriver');
    const { default: input } = await import('selenium-webdriver/lib/input.js');
    const x = await ensureDisplay(); // MiniBrowser has no headless mode
    // MiniBrowser's toolbar keeps its window at least 447 px wide; GTK widgets shrunk to nothing
    // let the page be as narrow as a phone. The page itself is drawn as before.
    const config = await mkdtemp(join(tmpdir(), 'kuku-webkit-'));
    await mkdir(join(config, 'gtk-3.0'));
    await writeFile(join(config, 'gtk-3.0', 'gtk.css'), '* { min-width: 0; min-height: 0; padding: 0; margin: 0;'
        + ' border-width: 0; font-size: 1px; }\nimage { -gtk-icon-transform: scale(0); }\n');
    const port = await freePort();
    // Without compositing: on Xvfb, WebKit's compositor draws through Mesa's software GL, which
    // crashed the web process now and then (in swrast_dri.so, from the compositor's thread).
    const driverProcess = spawnOwned(Paths.webkitDriver, [`--port=${port}`], {
        stdio: ['ignore', 'ignore', 'pipe'],
        env: { ...process.env, DISPLAY: x.display, XDG_CONFIG_HOME: config, WEBKIT_DISABLE_COMPOSITING_MODE: '1' },
    });
    let driverErrors = '';
    // MiniBrowser says so when WebKit's web process has crashed: the tab is gone, and the driver's
    // session with it. Each tab's watcher fails its test at the next step, naming the crash.
    const watchers = new Set();
    let crashed = false;
    driverProcess.stderr.on('data', (data) => {
        driverErrors += data;
        if (crashed || !/WebProcess CRASHED/.test(driverErrors)) return;
        crashed = true;
        for (const watcher of watchers) watcher.record('engine crash', 'WebKit\'s web process crashed');
    });
    // MiniBrowser's notice may come a moment after the session is gone.
    const crashNoticed = async () => {
        for (let waited = 0; !crashed && waited < 2000; waited += 50) await sleep(50);
        return crashed;
    };
    const cleanup = async () => {
        await killAndWait(driverProcess);
        await x.stop();
        await rm(config, { recursive: true, force: true });
    };
    const server = `http://127.0.0.1:${port}`;
    let driver;
    try {
        for (let i = 0; ; i++) {
            try {
                if ((await (await fetch(`${server}/status`)).json()).value.ready) break;
            } catch {
                // not listening yet
            }
            if (i > 200 || driverProcess.exitCode !== null) throw new Error(`WebKitWebDriver did not start: ${driverErrors}`);
            await sleep(50);
        }
        driver = await new Builder().usingServer(server).withCapabilities({
            browserName: 'MiniBrowser',
            'webkitgtk:browserOptions': { binary: Paths.miniBrowser, args: ['--automation'] },
        }).build();
    } catch (error) {
        await cleanup();
        throw error;
    }
    const Keys = {
        Tab: Key.TAB, Enter: Key.ENTER, Escape: Key.ESCAPE, Backspace: Key.BACK_SPACE, Delete: Key.DELETE,
        ArrowDown: Key.ARROW_DOWN, ArrowUp: Key.ARROW_UP, ArrowLeft: Key.ARROW_LEFT, ArrowRight: Key.ARROW_RIGHT,
        Home: Key.HOME, End: Key.END, PageUp: Key.PAGE_UP, PageDown: Key.PAGE_DOWN, Space: ' ',
        Shift: Key.SHIFT, Control: Key.CONTROL, Alt: Key.ALT, Meta: Key.META,
    };
    const keyOf = (name) => {
        if (Keys[name] !== undefined) return Keys[name];
        if (name.length === 1) return name;
        throw new Error(`webkit: no key called ${name}`);
    };
    const finger = new input.Pointer('finger', input.Pointer.Type.TOUCH);
    // One driver drives every tab, one at a time: each step of a tab's adapter first makes its tab
    // the driver's current one.
    let current = await driver.getWindowHandle();
    const webkitTab = async (handle, closeTab) => {
        const use = async () => {
            if (current === handle) return;
            await driver.switchTo().window(handle);
            current = handle;
        };
        const onTab = (step) => async (...args) => {
            try {
                await use();
                return await step(...args);
            } catch (error) {
                // A step cut short by a crashed web process (the session gone, or the driver's
                // answer lost) fails as the crash; an error of the page's own script does not wait.
                if (['NoSuchSessionError', 'WebDriverError'].includes(error?.name) && await crashNoticed()) watcher.throwIfAny();
                throw error;
            }
        };
        const inner = () => driver.executeScript('return [innerWidth, innerHeight]');
        // The page's errors, as the script put in after each load recorded them.
        const watcher = new PageErrorWatcher('webkit');
        watchers.add(watcher);
        let watching = false;
        const takeErrors = async (errors) => {
            if (!watching) return;
            if (errors === null) {
                // A page the adapter did not load has replaced the one it watched.
                await driver.executeScript(`(${watchPageErrors})()`);
                watcher.record('unwatched page', 'the page was replaced behind the adapter: errors since may be missed');
                return;
            }
            for (const { kind, message, where } of errors) watcher.record(kind, message, where);
        };
        watcher.settle = async () => {
            await use();
            await takeErrors(await driver.executeScript(`return ${TakePageErrors};`));
        };
        const watchedLoad = async (load) => {
            await load();
            await driver.executeScript(`(${watchPageErrors})()`);
            watching = true;
            await startedAfterLoad(driver);
        };
        const api = common('webkit', Object.fromEntries(Object.entries({
            // A touch arrives as a mouse click in WebKitGTK; scripts before the page's own need BiDi,
            // which WebKitWebDriver does not offer.
            supports: { touch: false, initScript: false, keyActivates: true },
            crashed: () => crashed,
            // WebKitWebDriver's process, whose MiniBrowser runs the web processes.
            driverPid: driverProcess.pid,
            open: (url) => watchedLoad(() => driver.get(url)),
            reload: () => watchedLoad(() => driver.navigate().refresh()),
            close: closeTab,
            clickAt: (x, y) => driver.actions()
                .move({ x: Math.round(x), y: Math.round(y), origin: Origin.VIEWPORT }).press().release().perform(),
            tapAt: (x, y) => driver.actions().insert(finger,
                finger.move({ x: Math.round(x), y: Math.round(y), origin: Origin.VIEWPORT }),
                finger.press(), finger.release()).perform(),
            async press(combo) {
                const { mods, key } = parseKey(combo);
                let actions = driver.actions();
                for (const mod of mods) actions = actions.keyDown(keyOf(mod));
                actions = actions.keyDown(keyOf(key)).keyUp(keyOf(key));
                for (const mod of [...mods].reverse()) actions = actions.keyUp(keyOf(mod));
                await actions.perform();
            },
            type: (text) => driver.actions().sendKeys(text).perform(),
            // setRect sizes the outer window, toolbar included: corrected by what the page measures.
            // The page learns its new size a moment after the window has it (under load, long after
            // setRect has returned), so each try waits for that before measuring again.
            async resize(w, h) {
                for (let i = 0; i < 4; i++) {
                    const [iw, ih] = await inner();
                    if (iw === w && ih === h) return;
                    const r = await driver.manage().window().getRect();
                    const outer = { width: r.width + w - iw, height: r.height + h - ih };
                    if (outer.width > 0 && outer.height > 0) await driver.manage().window().setRect(outer);
                    for (let waited = 0; waited < 3000; waited += 50) {
                        const [nw, nh] = await inner();
                        if (nw !== iw || nh !== ih) break;
                        await sleep(50);
                    }
                }
                const [iw, ih] = await inner();
                if (iw !== w || ih !== h) throw new Error(`webkit: asked for ${w}×${h}, got ${iw}×${ih}`);
            },
            // The page's errors come back with every answer, one that throws too (a condition on an
            // element the page no longer has, after it loaded itself again).
            async evalExpression(expression) {
                const [value, thrown, errors] = await driver.executeScript(
                    `return Promise.resolve().then(() => (${expression})).then((value) => [value, null, ${TakePageErrors}],
                        (error) => [null, String(error?.message ?? error), ${TakePageErrors}]);`);
                await takeErrors(errors);
                if (thrown !== null) throw new Error(`webkit: ${thrown}`);
                return value;
            },
            addInitScript: async () => { throw new Unsupported('webkit', 'a script before the page\'s own'); },
            // Several files are one path a line, as WebDriver's Element Send Keys takes them.
            chooseFile: async (selector, path) => { await driver.findElement(By.css(selector)).sendKeys([path].flat().join('\n')); },
            // The Blobs the page makes into addresses are noted as it makes them; the last one taken
            // by a link to download is read back.
            async download(action) {
                await driver.executeScript(`(${noteDownloads})()`);
                await action();
                const taken = await driver.executeAsyncScript(`const done = arguments[arguments.length - 1];
                    (${takeDownload})().then(done, (error) => done({ error: String(error) }));`);
                if (taken?.error) throw new Error(`webkit: ${taken.error}`);
                return taken && { name: taken.name, bytes: Buffer.from(taken.base64, 'base64') };
            },
            // Right after a load WebKit may hand back a blank frame: two frames later it is drawn.
            async screenshot(path) {
                await driver.executeScript('return new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(() => r(0))))');
                await writeFile(path, Buffer.from(await driver.takeScreenshot(), 'base64'));
            },
            async printPdf(path) {
                let pdf;
                try {
                    pdf = await driver.printPage({ width: 21.0, height: 29.7, background: true });
                } catch (error) {
                    // WebKitWebDriver (2.4x) knows no Print Page command.
                    if (error?.name === 'UnknownCommandError') throw new Unsupported('webkit', 'W3C WebDriver\'s Print Page');
                    throw error;
                }
                await writeFile(path, Buffer.from(pdf, 'base64'));
            },
            // A second window of the same MiniBrowser, driven in turn with this one. (A new tab would
            // open behind this one, hidden, where the page never gets an animation frame.)
            async newTab() {
                await driver.switchTo().newWindow('window');
                current = await driver.getWindowHandle();
                const mine = current;
                return webkitTab(mine, async () => {
                    if (current !== mine) await driver.switchTo().window(mine);
                    await driver.close();
                    await driver.switchTo().window(handle);
                    current = handle;
                });
            },
        }).map(([name, step]) => [name, typeof step === 'function' && name !== 'close' && name !== 'crashed' ? onTab(step) : step])), watcher);
        await use();
        try {
            await api.resize(width, height);
        } catch (error) {
            await api.close();
            throw error;
        }
        return api;
    };
    // A MiniBrowser that stopped answering would hold quit() for ever: after ten seconds its driver
    // and display are ended all the same.
    return webkitTab(current, async () => {
        try {
            await Promise.race([driver.quit(), sleep(10000)]);
        } finally {
            await cleanup();
        }
    });
}

// launch(engine, { width, height: the page's exact size; headless: Gecko only (WebKit always draws
// on an X display); touch: real touch events where the engine has them; chromiumMobile: Chromium
// only, a phone's layout (above); Gecko and WebKit lay the page out as a narrow window })
export async function launch(engine, { width = 393, height = 635, headless = true, touch = false, chromiumMobile = false } = {}) {
    const options = { width, height, headless, touch, chromiumMobile };
    if (engine === 'chromium') return launchChromium(options);
    if (engine === 'firefox') return launchFirefox(options);
    if (engine === 'webkit') return launchWebKit(options);
    throw new Error(`no engine called ${engine}`);
}
