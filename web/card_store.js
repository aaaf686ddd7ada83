// The card's records on this device: one IndexedDB database, 'kuku-card', that keeps what the
// card's core hands over and gives it back; no rule about checks, children or targets lives here.
//
// Object stores (version 1):
//   children  { name, checks }      key: name. `checks` is the child's checks exactly as the
//                                   card's file has them (card/card_file.h): the UTF-8 text of a
//                                   JSON array of the checks' objects, oldest first
//   settings  { chosen, targets }   one record, key 'settings'
//
// One record a child, and its checks as the file's own bytes, because the card opens with the
// whole book: a class of 40 children with 300 checks each is 40 records to read and a file put
// together by copying bytes, some 20 ms, where 12,000 records of one check each took 110 to 190 ms
// to read in Chromium before any of it was shown. A save rewrites the one child's record, which
// is some 70 KB at 300 checks.
//
// load() reads every store in one transaction and hands the core the book as a card file with
// the settings; the core checks it as strictly as any file, so records changed behind the page's
// back are refused there and the card stays as it was. A child's record this store could not have
// written (a name that is no text, checks that are no bytes) goes into that file as null, which
// the core refuses in the same way.
//
// write() keeps one operation's BookChange in one transaction and resolves once the browser says
// it is complete, so that the page only ever shows what is kept. Another tab of the page hears of
// it on the BroadcastChannel 'kuku-card' and loads the card again.

/** @typedef {import('./kuku_card.js').BookChange} BookChange */
/** @typedef {import('./kuku_card.js').CheckFields} CheckFields */
/** @typedef {import('./kuku_card.js').Targets} Targets */
/** @typedef {{ chosen: string, targets: Targets }} Settings */
/** @typedef {{ name: string, checks: Uint8Array }} ChildRecord */

const DatabaseName = 'kuku-card';
const ChannelName = 'kuku-card';
const SettingsKey = 'settings';

// Step i carries the database from version i to version i + 1, inside the upgrade's transaction.
// A step is never edited once released: a later change of the schema is a new step at the end,
// so a database of any earlier version is carried forward one step at a time.
/** @type {((db: IDBDatabase, upgrade: IDBTransaction) => void)[]} */
const Upgrades = [
    (db) => {
        db.createObjectStore('children', { keyPath: 'name' });
        db.createObjectStore('settings');
    },
];
const Version = Upgrades.length;

const encoder = new TextEncoder();
const decoder = new TextDecoder('utf-8', { fatal: true });

/**
 * @param {IDBRequest} request
 * @returns {Promise<any>}
 */
const result = (request) => new Promise((resolve, reject) => {
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error);
});

/**
 * @param {IDBTransaction} transaction
 * @returns {Promise<void>}
 */
const completion = (transaction) => new Promise((resolve, reject) => {
    transaction.oncomplete = () => resolve();
    transaction.onerror = () => reject(transaction.error ?? new Error('the card\'s records were not written'));
    transaction.onabort = () => reject(transaction.error ?? new Error('the card\'s records were not written'));
});

/**
 * The settings as kept; a record not of their shape is handed on with targets no core accepts,
 * and the card keeps its defaults.
 * @param {unknown} kept
 * @returns {Settings | null}
 */
function settingsFrom(kept) {
    if (kept === undefined) return null;
    const record = /** @type {{ chosen?: unknown, targets?: Record<string, unknown> } | null} */ (kept);
    const keys = ['ascendingTenths', 'descendingTenths', 'shuffledTenths', 'allRowsTenths'];
    const shaped = typeof record?.chosen === 'string' && typeof record.targets === 'object' && record.targets !== null
        && keys.every((key) => Number.isInteger(record.targets?.[key]));
    /** @param {string} key */
    const tenths = (key) => (shaped ? /** @type {number} */ (record?.targets?.[key]) : -1);
    return {
        chosen: shaped ? /** @type {string} */ (record?.chosen) : '',
        targets: {
            ascendingTenths: tenths('ascendingTenths'),
            descendingTenths: tenths('descendingTenths'),
            shuffledTenths: tenths('shuffledTenths'),
            allRowsTenths: tenths('allRowsTenths'),
        },
    };
}

/**
 * The book as a card file's bytes: each child's record, its checks copied as they are kept.
 * @param {unknown[]} children
 */
function cardFile(children) {
    /** @type {Uint8Array[]} */
    const parts = [encoder.encode('{"format":"kuku-card","version":1,"children":[')];
    children.forEach((record, i) => {
        const { name, checks } = /** @type {{ name?: unknown, checks?: unknown }} */ (record ?? {});
        const entry = typeof name === 'string' && checks instanceof Uint8Array;
        parts.push(encoder.encode(`${i > 0 ? ',' : ''}${entry ? `{"name":${JSON.stringify(name)},"checks":` : 'null'}`));
        if (entry) parts.push(checks, encoder.encode('}'));
    });
    parts.push(encoder.encode(']}'));
    const file = new Uint8Array(parts.reduce((length, part) => length + part.length, 0));
    let at = 0;
    for (const part of parts) {
        file.set(part, at);
        at += part.length;
    }
    return file;
}

/**
 * A child's checks after a change: `added` kept once each (a check is known by its id), `dropped`
 * gone, oldest first as the card keeps them. Throws on a record this store did not write, so that
 * the change is not kept on top of it.
 * @param {ChildRecord | undefined} kept
 * @param {CheckFields[]} added
 * @param {string[]} dropped
 * @returns {Uint8Array}
 */
function changedChecks(kept, added, dropped) {
    /** @type {unknown} */
    const read = kept === undefined ? [] : JSON.parse(decoder.decode(kept.checks));
    if (!Array.isArray(read)) throw new TypeError('the child\'s checks are not a list');
    /** @type {Map<string, CheckFields>} */
    const byId = new Map(read.map((check) => [check?.id, check]));
    for (const id of dropped) byId.delete(id);
    for (const check of added) {
        if (typeof check?.id !== 'string') throw new TypeError('a check without its id');
        if (!byId.has(check.id)) byId.set(check.id, check);
    }
    const checks = [...byId.values()].sort((a, b) => a.recordedAt - b.recordedAt || (a.id < b.id ? -1 : a.id > b.id ? 1 : 0));
    return encoder.encode(JSON.stringify(checks));
}

// Asked once a page has saved something: a browser short of space then keeps the card's records
// rather than clearing them with its caches.
let persistenceAsked = false;
function askPersistence() {
    if (persistenceAsked) return;
    persistenceAsked = true;
    const storage = navigator.storage;
    if (!storage?.persist) return;
    Promise.resolve(storage.persisted?.() ?? false)
        .then((persisted) => (persisted ? true : storage.persist()))
        .catch(() => {});
}

export class CardStore {
    /** @type {(() => void) | null} */
    onChange = null;

    /**
     * @param {IDBDatabase} db
     */
    constructor(db) {
        /** @private */
        this.db = db;
        // A newer page opening the database for its upgrade waits for this one to let go; from
        // then on this page's saves fail and say so.
        db.onversionchange = () => db.close();
        /** @private */
        this.channel = typeof BroadcastChannel === 'function' ? new BroadcastChannel(ChannelName) : null;
        if (this.channel) this.channel.onmessage = () => this.onChange?.();
    }

    /**
     * Opens the database, creating it or carrying it forward to this page's version. Refused
     * (the promise rejects) where the browser has no IndexedDB or will not open it, and for a
     * database of a newer version, which is left as it is.
     * @returns {Promise<CardStore>}
     */
    static open() {
        return new Promise((resolve, reject) => {
            /** @type {IDBOpenDBRequest} */
            let request;
            try {
                if (typeof indexedDB === 'undefined') throw new Error('this browser keeps no IndexedDB');
                request = indexedDB.open(DatabaseName, Version);
            } catch (error) {
                reject(error instanceof Error ? error : new Error(String(error)));
                return;
            }
            let settled = false;
            request.onupgradeneeded = (event) => {
                const upgrade = /** @type {IDBTransaction} */ (request.transaction);
                for (let version = event.oldVersion; version < Version; ++version) Upgrades[version](request.result, upgrade);
            };
            request.onsuccess = () => {
                if (settled) {
                    request.result.close();
                    return;
                }
                settled = true;
                resolve(new CardStore(request.result));
            };
            request.onerror = (event) => {
                // Said here rather than as an uncaught error event.
                event.preventDefault();
                settled = true;
                reject(request.error ?? new Error('the card\'s records could not be opened'));
            };
            request.onblocked = () => {
                settled = true;
                reject(new Error('an older page of kuku holds the card\'s records open'));
            };
        });
    }

    /**
     * The whole book as the core loads it: a card file's bytes and the settings (null while none
     * were kept), read in one transaction so that no other tab's save falls between two reads.
     * @returns {Promise<{ file: Uint8Array, settings: Settings | null }>}
     */
    async load() {
        const transaction = this.db.transaction(['children', 'settings'], 'readonly');
        const [children, settings] = await Promise.all([
            result(transaction.objectStore('children').getAll()),
            result(transaction.objectStore('settings').get(SettingsKey)),
        ]);
        return { file: cardFile(children), settings: settingsFrom(settings) };
    }

    /**
     * What the card first shows, read faster than the whole book: every child's name with only the
     * chosen child's checks (the first child's when none is chosen), in one transaction. The
     * card draws this at once and then takes the whole book from load(); nothing is changed until
     * it has.
     * @returns {Promise<{ file: Uint8Array, settings: Settings | null }>}
     */
    async loadFirst() {
        const transaction = this.db.transaction(['children', 'settings'], 'readonly');
        const children = transaction.objectStore('children');
        /** @type {[IDBValidKey[], unknown]} */
        const [names, kept] = await Promise.all([
            result(children.getAllKeys()),
            result(transaction.objectStore('settings').get(SettingsKey)),
        ]);
        const settings = settingsFrom(kept);
        const chosen = names.find((name) => name === settings?.chosen) ?? names[0];
        const record = chosen === undefined ? undefined : await result(children.get(chosen));
        const none = encoder.encode('[]');
        return {
            file: cardFile(names.map((name) => (name === chosen ? record : { name, checks: none }))),
            settings,
        };
    }

    /**
     * Keeps one operation's change in one transaction; resolves once it is on the disk, rejects
     * when the browser refused it (no room left, the database closed), having kept none of it.
     * @param {BookChange} change
     * @returns {Promise<void>}
     */
    async write(change) {
        const touchesChildren = change.removedChildren.length > 0 || change.children.length > 0;
        /** @type {string[]} */
        const stores = [...(change.settings ? ['settings'] : []), ...(touchesChildren ? ['children'] : [])];
        if (stores.length === 0) return;
        // 'strict': complete means written through to the disk, as the desktop's saves are.
        const transaction = this.db.transaction(stores, 'readwrite', { durability: 'strict' });
        const done = completion(transaction);
        /** @type {unknown} */
        let failure = null;
        /** @param {unknown} error */
        const fail = (error) => {
            if (failure !== null) return;
            failure = error;
            // Nothing of the change is kept.
            try {
                transaction.abort();
            } catch {
                // Aborted already, by the browser.
            }
        };
        try {
            if (change.settings) {
                const { chosen, targets } = change.settings;
                transaction.objectStore('settings').put({ chosen, targets: { ...targets } }, SettingsKey);
            }
            const children = touchesChildren ? transaction.objectStore('children') : null;
            // Removals first: a renamed child is its old name removed and its new one added with
            // the same checks. Requests run in the order they were made.
            for (const name of change.removedChildren) children?.delete(name);
            for (const { name, added, dropped } of change.children) {
                const kept = children?.get(name);
                if (!kept) continue;
                kept.onsuccess = () => {
                    try {
                        children?.put({ name, checks: changedChecks(kept.result, added, dropped) });
                    } catch (error) {
                        fail(error);
                    }
                };
            }
        } catch (error) {
            fail(error);
        }
        try {
            await done;
        } catch (error) {
            throw failure ?? error;
        }
        askPersistence();
        this.channel?.postMessage('written');
    }

    close() {
        this.channel?.close();
        this.channel = null;
        this.onChange = null;
        this.db.close();
    }
}
