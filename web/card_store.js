// The card's records on this device: one IndexedDB database, 'kuku-card', that keeps what the
// card's core hands over and gives it back; no rule about checks, children or targets lives here.
//
// Object stores (version 1):
//   children  { name }                              key: name
//   checks    { child, check }                      key: [child, check.id]; index 'child'
//             `check` is the check's object exactly as the card's file has it (CheckFields), so
//             that loading hands it back unchanged
//   settings  { chosen, targets }                   one record, key 'settings'
//
// load() reads every store in one transaction and hands the core the book as a card file (the
// format of card/card_file.h) with the settings; the core checks it as it checks any file, so
// records changed behind the page's back are refused there and the card stays as it was. A record
// this store could not have written (a check whose child is not kept, a value of the wrong shape)
// goes into that file as null, which the core refuses in the same way.
//
// write() keeps one operation's BookChange in one transaction and resolves once the browser says
// it is complete, so that the page only ever shows what is kept. Another tab of the page hears of
// it on the BroadcastChannel 'kuku-card' and loads the card again.

/** @typedef {import('./kuku_card.js').BookChange} BookChange */
/** @typedef {import('./kuku_card.js').CheckFields} CheckFields */
/** @typedef {import('./kuku_card.js').Targets} Targets */
/** @typedef {{ chosen: string, targets: Targets }} Settings */

const DatabaseName = 'kuku-card';
const ChannelName = 'kuku-card';
const SettingsKey = 'settings';
const FileFormat = 'kuku-card';
const FileVersion = 1;

// Step i carries the database from version i to version i + 1, inside the upgrade's transaction.
// A step is never edited once released: a later change of the schema is a new step at the end,
// so a database of any earlier version is carried forward one step at a time.
/** @type {((db: IDBDatabase, upgrade: IDBTransaction) => void)[]} */
const Upgrades = [
    (db) => {
        db.createObjectStore('children', { keyPath: 'name' });
        const checks = db.createObjectStore('checks', { keyPath: ['child', 'check.id'] });
        checks.createIndex('child', 'child');
        db.createObjectStore('settings');
    },
];
const Version = Upgrades.length;

/**
 * The range of a child's checks among the keys [child, id]: an array key sorts after every string,
 * and a shorter array before every longer one it begins.
 * @param {string} child
 */
const checksOf = (child) => IDBKeyRange.bound([child], [child, []]);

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
 * The book as a card file's text: each kept child with its checks, oldest first.
 * @param {unknown[]} children
 * @param {unknown[]} checks
 */
function cardFile(children, checks) {
    /** @type {Map<string, { name: string, checks: unknown[] }>} */
    const byName = new Map();
    /** @type {unknown[]} */
    const entries = [];
    for (const child of children) {
        const name = /** @type {{ name?: unknown } | null} */ (child)?.name;
        if (typeof name !== 'string' || byName.has(name)) {
            entries.push(null);
            continue;
        }
        const entry = { name, checks: /** @type {unknown[]} */ ([]) };
        byName.set(name, entry);
        entries.push(entry);
    }
    /** @type {{ recordedAt: number, id: string, check: unknown }[][]} */
    const sorted = [...byName.values()].map(() => []);
    const at = new Map([...byName.keys()].map((name, i) => [name, i]));
    let orphans = false;
    for (const record of checks) {
        const { child, check } = /** @type {{ child?: unknown, check?: unknown }} */ (record ?? {});
        const i = typeof child === 'string' ? at.get(child) : undefined;
        if (i === undefined) {
            orphans = true;
            continue;
        }
        const fields = /** @type {{ recordedAt?: unknown, id?: unknown } | null} */ (check);
        sorted[i].push({
            recordedAt: typeof fields?.recordedAt === 'number' ? fields.recordedAt : 0,
            id: typeof fields?.id === 'string' ? fields.id : '',
            check: isPlain(check) ? check : null,
        });
    }
    [...byName.values()].forEach((entry, i) => {
        // As the card keeps them: by when they were recorded, then by id.
        sorted[i].sort((a, b) => a.recordedAt - b.recordedAt || (a.id < b.id ? -1 : a.id > b.id ? 1 : 0));
        entry.checks = sorted[i].map((item) => item.check);
    });
    if (orphans) entries.push(null);
    return JSON.stringify({ format: FileFormat, version: FileVersion, children: entries });
}

/**
 * Whether JSON carries the value as the database has it: plain objects, arrays, strings, finite
 * numbers, booleans and null only (a Date, a Map or a BigInt would turn into something else). A
 * key left undefined, as a check without a row has it, is left out.
 * @param {unknown} value
 * @param {number} depth
 * @returns {boolean}
 */
function isPlain(value, depth = 0) {
    if (value === null || typeof value === 'string' || typeof value === 'boolean') return true;
    if (typeof value === 'number') return Number.isFinite(value);
    if (typeof value !== 'object' || depth > 4) return false;
    if (Array.isArray(value)) return value.every((item) => isPlain(item, depth + 1));
    if (Object.getPrototypeOf(value) !== Object.prototype) return false;
    return Object.values(value).every((item) => item === undefined || isPlain(item, depth + 1));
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
        const transaction = this.db.transaction(['children', 'checks', 'settings'], 'readonly');
        const [children, checks, settings] = await Promise.all([
            result(transaction.objectStore('children').getAll()),
            result(transaction.objectStore('checks').getAll()),
            result(transaction.objectStore('settings').get(SettingsKey)),
        ]);
        return { file: new TextEncoder().encode(cardFile(children, checks)), settings: settingsFrom(settings) };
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
        const stores = [...(change.settings ? ['settings'] : []), ...(touchesChildren ? ['children', 'checks'] : [])];
        if (stores.length === 0) return;
        // 'strict': complete means written through to the disk, as the desktop's saves are.
        const transaction = this.db.transaction(stores, 'readwrite', { durability: 'strict' });
        const done = completion(transaction);
        try {
            if (change.settings) {
                const { chosen, targets } = change.settings;
                transaction.objectStore('settings').put({ chosen, targets: { ...targets } }, SettingsKey);
            }
            if (touchesChildren) {
                const children = transaction.objectStore('children');
                const checks = transaction.objectStore('checks');
                // Removals first: a renamed child is its old name removed and its new one added
                // with the same checks.
                for (const name of change.removedChildren) {
                    children.delete(name);
                    checks.delete(checksOf(name));
                }
                for (const { name, added, dropped } of change.children) {
                    children.put({ name });
                    for (const check of added) checks.put({ child: name, check });
                    for (const id of dropped) checks.delete([name, id]);
                }
            }
        } catch (error) {
            // A value the database cannot hold: nothing of the change is kept.
            transaction.abort();
            await done.catch(() => {});
            throw error;
        }
        await done;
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
