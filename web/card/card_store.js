// The card's records on this device: one IndexedDB database, 'kuku-card', that keeps what the
// card's core hands over and gives it back; no rule about checks, children or targets lives here.
//
// Object stores (version 2):
//   children  { id, name, named,    key: id (the child's, 32 hex digits); the name, the class
//               number, reading }   number (0 for none) and reading ('' for none), and their stamp
//   checks    { checks, removed }   key: the child's id. `checks` is the child's checks exactly as
//                                   the card's file has them (card/card_file.h): the UTF-8 text
//                                   of a JSON array of the checks' objects, oldest first;
//                                   `removed` the ids of its checks taken back, likewise
//   removed   true                  key: the id of a child removed, kept so that nothing brings
//                                   it back
//   settings  { chosen, targets,    key 'settings'; `chosen` the chosen child's id, `className`
//               className }         the class's name ('' for none; absent before there was one)
//             n                     key 'version': counts the writes, so that a tab can tell
//                                   whether the records moved since it read them
//   version1  { name, checks }      key: name: what a page before ids kept (version 1's
//                                   'children', renamed by the step to version 2), until the core
//                                   has carried it forward and a write with `carried` drops it
//
// A child's checks apart from its name, because the card opens with the whole book but shows
// the chosen child first: the names are small records read at once, and a class of 40 children
// with 300 checks each is 40 records of checks to read and a file put together by copying bytes,
// some 20 ms, where 12,000 records of one check each took 110 to 190 ms to read in Chromium
// before any of it was shown. A save rewrites the one child's checks, some 70 KB at 300 checks.
//
// load() reads every store in one transaction and hands the core the book as a card file, and
// what a page before ids kept as a version 1 file, with the settings; the core checks both as
// strictly as any file, so records changed behind the page's back are refused there and the card
// stays as it was. A record this store could not have written (a name that is no text, checks
// that are no bytes) goes into that file as null, which the core refuses in the same way.
//
// write() keeps one operation's BookChange in one transaction and resolves once the browser says
// it is complete, so that the page only ever shows what is kept. A child or check another tab
// removed meanwhile is not written again. Another tab of the page hears of the write on the
// BroadcastChannel 'kuku-card' and loads the card again; but a message can come after this tab
// has worked out a change on its old book, so each write first reads the records' version inside
// its own transaction: when another tab has written since this one last read, the write keeps
// nothing and rejects with RecordsMoved, and the page loads the records again and works the
// change out anew on them.
//
// Records that do not load whole are read again child by child (loadEach) for a card that only
// shows them, and never written. Starting afresh beside them makes a new database, 'kuku-card-'
// and a number of its own, writes the new records into it and only then remembers its name in the
// site's local storage ('kuku-card-records'), which every later load opens; the damaged database
// is left as it was. With no name remembered, the records are 'kuku-card'.

/** @typedef {import('./kuku_card.js').BookChange} BookChange */
/** @typedef {import('./kuku_card.js').CheckFields} CheckFields */
/** @typedef {import('./kuku_card.js').Targets} Targets */
/** @typedef {{ chosen: string, targets: Targets, className: string }} Settings */
/** @typedef {{ checks: Uint8Array, removed: Uint8Array }} ChecksRecord */

const DatabaseName = 'kuku-card';
const CurrentKey = 'kuku-card-records';

// The database the records are in now: the one a fresh start made, or the first.
function currentName() {
    try {
        return localStorage.getItem(CurrentKey) ?? DatabaseName;
    } catch {
        return DatabaseName;
    }
}
const ChannelName = 'kuku-card';
const SettingsKey = 'settings';
const VersionKey = 'version';

// What write() rejects with when another tab wrote since this one read: nothing was kept.
export class RecordsMoved extends Error {
    constructor() {
        super('another tab changed the card\'s records');
        this.name = 'RecordsMoved';
    }
}

// Step i carries the database from version i to version i + 1, inside the upgrade's transaction.
// A step is never edited once released: a later change of the schema is a new step at the end,
// so a database of any earlier version is carried forward one step at a time.
/** @type {((db: IDBDatabase, upgrade: IDBTransaction) => void)[]} */
const Upgrades = [
    (db) => {
        db.createObjectStore('children', { keyPath: 'name' });
        db.createObjectStore('settings');
    },
    (db, upgrade) => {
        upgrade.objectStore('children').name = 'version1';
        db.createObjectStore('children', { keyPath: 'id' });
        db.createObjectStore('checks');
        db.createObjectStore('removed');
    },
];
const Stores = ['children', 'checks', 'removed', 'settings', 'version1'];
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
    const record = /** @type {{ chosen?: unknown, targets?: Record<string, unknown>, className?: unknown } | null} */ (kept);
    const keys = ['ascendingTenths', 'descendingTenths', 'shuffledTenths', 'allRowsTenths'];
    const shaped = typeof record?.chosen === 'string' && typeof record.targets === 'object' && record.targets !== null
        && keys.every((key) => Number.isInteger(record.targets?.[key]));
    /** @param {string} key */
    const tenths = (key) => (shaped ? /** @type {number} */ (record?.targets?.[key]) : -1);
    return {
        chosen: shaped ? /** @type {string} */ (record?.chosen) : '',
        className: typeof record?.className === 'string' ? record.className : '',
        targets: {
            ascendingTenths: tenths('ascendingTenths'),
            descendingTenths: tenths('descendingTenths'),
            shuffledTenths: tenths('shuffledTenths'),
            allRowsTenths: tenths('allRowsTenths'),
        },
    };
}

/**
 * The records' version as kept: none before the first write of a page that counts them.
 * @param {unknown} kept
 */
const versionOf = (kept) => (Number.isSafeInteger(kept) ? /** @type {number} */ (kept) : 0);

/** @param {Uint8Array[]} parts */
function joined(parts) {
    const file = new Uint8Array(parts.reduce((length, part) => length + part.length, 0));
    let at = 0;
    for (const part of parts) {
        file.set(part, at);
        at += part.length;
    }
    return file;
}

/**
 * The book as a card file's bytes: each child's record, its checks copied as they are kept.
 * @param {unknown[]} children
 * @param {Map<unknown, unknown>} checks by the child's id
 * @param {unknown[]} removed the removed children's ids
 */
function cardFile(children, checks, removed) {
    /** @type {Uint8Array[]} */
    const parts = [encoder.encode(`{"format":"kuku-card","version":3,"removedChildren":${JSON.stringify(removed)},"children":[`)];
    children.forEach((record, i) => {
        const { id, name, named, number, reading } =
            /** @type {{ id?: unknown, name?: unknown, named?: unknown, number?: unknown, reading?: unknown }} */ (record ?? {});
        // Written only when set, as the card's file has them; anything else is handed to the core,
        // which refuses it.
        const place = `${number === undefined || number === 0 ? '' : `,"number":${JSON.stringify(number)}`}${
            reading === undefined || reading === '' ? '' : `,"reading":${JSON.stringify(reading)}`}`;
        const kept = /** @type {{ checks?: unknown, removed?: unknown } | undefined} */ (checks.get(id));
        const entry = typeof id === 'string' && typeof name === 'string' && Number.isInteger(named)
            && kept?.checks instanceof Uint8Array && kept.removed instanceof Uint8Array;
        parts.push(encoder.encode(`${i > 0 ? ',' : ''}${entry
            ? `{"id":${JSON.stringify(id)},"name":${JSON.stringify(name)},"named":${named}${place},"removedChecks":` : 'null'}`));
        if (entry) {
            parts.push(/** @type {Uint8Array} */ (kept?.removed), encoder.encode(',"checks":'),
                /** @type {Uint8Array} */ (kept?.checks), encoder.encode('}'));
        }
    });
    parts.push(encoder.encode(']}'));
    return joined(parts);
}

/**
 * What a page before ids kept, as a version 1 card file's bytes; empty when there is none.
 * @param {unknown[]} records
 */
function version1File(records) {
    if (records.length === 0) return new Uint8Array();
    /** @type {Uint8Array[]} */
    const parts = [encoder.encode('{"format":"kuku-card","version":1,"children":[')];
    records.forEach((record, i) => {
        const { name, checks } = /** @type {{ name?: unknown, checks?: unknown }} */ (record ?? {});
        const entry = typeof name === 'string' && checks instanceof Uint8Array;
        parts.push(encoder.encode(`${i > 0 ? ',' : ''}${entry ? `{"name":${JSON.stringify(name)},"checks":` : 'null'}`));
        if (entry) parts.push(checks, encoder.encode('}'));
    });
    parts.push(encoder.encode(']}'));
    return joined(parts);
}

/**
 * A JSON array kept as UTF-8 bytes; throws on a record this store did not write, so that a change
 * is not kept on top of it.
 * @param {unknown} bytes
 * @returns {unknown[]}
 */
function listOf(bytes) {
    if (bytes === undefined) return [];
    if (!(bytes instanceof Uint8Array)) throw new TypeError('a list that is no bytes');
    /** @type {unknown} */
    const read = JSON.parse(decoder.decode(bytes));
    if (!Array.isArray(read)) throw new TypeError('a list that is not one');
    return read;
}

/**
 * A child's checks after a change: `added` kept once each (a check is known by its id) unless
 * taken back, `dropped` gone, `removed` kept as taken back; oldest first as the card keeps them.
 * @param {ChecksRecord | undefined} kept
 * @param {{ added: CheckFields[], dropped: string[], removed: string[] }} change
 * @returns {ChecksRecord}
 */
function changedChecks(kept, { added, dropped, removed }) {
    const takenBack = new Set(/** @type {string[]} */ (listOf(kept?.removed)));
    for (const id of removed) takenBack.add(id);
    /** @type {Map<string, CheckFields>} */
    const byId = new Map(listOf(kept?.checks).map((check) => [/** @type {CheckFields} */ (check)?.id, /** @type {CheckFields} */ (check)]));
    for (const id of dropped) byId.delete(id);
    for (const check of added) {
        if (typeof check?.id !== 'string') throw new TypeError('a check without its id');
        if (!byId.has(check.id)) byId.set(check.id, check);
    }
    for (const id of takenBack) byId.delete(id);
    const checks = [...byId.values()].sort((a, b) => a.stamp - b.stamp || (a.id < b.id ? -1 : a.id > b.id ? 1 : 0));
    return { checks: encoder.encode(JSON.stringify(checks)), removed: encoder.encode(JSON.stringify([...takenBack].sort())) };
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
        /** The database's name. */
        this.name = db.name;
        /** @private */
        this.db = db;
        // The records' version as this tab last read or wrote them.
        /** @private */
        this.seen = 0;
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
     * database of a newer version, which is left as it is (the error is a VersionError).
     * @param {string} [name] the database; the records' own by default
     * @returns {Promise<CardStore>}
     */
    static open(name = currentName()) {
        return new Promise((resolve, reject) => {
            /** @type {IDBOpenDBRequest} */
            let request;
            try {
                if (typeof indexedDB === 'undefined') throw new Error('this browser keeps no IndexedDB');
                request = indexedDB.open(name, Version);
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
     * The whole book as the core loads it: a card file's bytes, what a page before ids kept (as a
     * version 1 file, empty when none) and the settings (null while none were kept), read in one
     * transaction so that no other tab's save falls between two reads.
     * @returns {Promise<{ file: Uint8Array, version1: Uint8Array, settings: Settings | null }>}
     */
    async load() {
        const transaction = this.db.transaction(Stores, 'readonly');
        const [children, checkKeys, checkRecords, removed, settings, version1, version] = await Promise.all([
            result(transaction.objectStore('children').getAll()),
            result(transaction.objectStore('checks').getAllKeys()),
            result(transaction.objectStore('checks').getAll()),
            result(transaction.objectStore('removed').getAllKeys()),
            result(transaction.objectStore('settings').get(SettingsKey)),
            result(transaction.objectStore('version1').getAll()),
            result(transaction.objectStore('settings').get(VersionKey)),
        ]);
        this.seen = versionOf(version);
        /** @type {Map<unknown, unknown>} */
        const checks = new Map(checkKeys.map((/** @type {unknown} */ key, /** @type {number} */ i) => [key, checkRecords[i]]));
        return { file: cardFile(children, checks, removed), version1: version1File(version1), settings: settingsFrom(settings) };
    }

    /**
     * Records that did not load whole, read as far as they read: each child's as a card file of
     * its own, and one of the removed children, so that the core takes each that it can; what
     * cannot be read at all gives none.
     * @returns {Promise<{ files: Uint8Array[], settings: Settings | null }>}
     */
    async loadEach() {
        const transaction = this.db.transaction(Stores, 'readonly');
        /** @param {IDBRequest} request */
        const orNone = (request) => result(request).catch(() => undefined);
        const [children, checkKeys, checkRecords, removed, settings] = await Promise.all([
            orNone(transaction.objectStore('children').getAll()),
            orNone(transaction.objectStore('checks').getAllKeys()),
            orNone(transaction.objectStore('checks').getAll()),
            orNone(transaction.objectStore('removed').getAllKeys()),
            orNone(transaction.objectStore('settings').get(SettingsKey)),
        ]);
        /** @type {Map<unknown, unknown>} */
        const checks = new Map(Array.isArray(checkKeys) && Array.isArray(checkRecords)
            ? checkKeys.map((/** @type {unknown} */ key, /** @type {number} */ i) => [key, checkRecords[i]]) : []);
        const files = (Array.isArray(children) ? children : []).map((child) => cardFile([child], checks, []));
        if (Array.isArray(removed)) files.push(cardFile([], checks, removed));
        return { files, settings: settingsFrom(settings) };
    }

    /**
     * A new database for records started afresh, under a name no other has; remember() makes it
     * the records' once they are written into it.
     * @returns {Promise<CardStore>}
     */
    static openFresh() {
        return CardStore.open(`${DatabaseName}-${Date.now().toString(36)}`);
    }

    /** From now on the records are this database's; throws where the site can keep no name. */
    remember() {
        localStorage.setItem(CurrentKey, this.name);
    }

    /**
     * The database gone, as a fresh start that failed leaves nothing behind.
     * @returns {Promise<void>}
     */
    drop() {
        this.close();
        return new Promise((resolve) => {
            const request = indexedDB.deleteDatabase(this.name);
            request.onsuccess = () => resolve();
            request.onerror = () => resolve();
            request.onblocked = () => resolve();
        });
    }

    /**
     * What the card first shows, read faster than the whole book: every child's name with only the
     * chosen child's checks (the first child's when none is chosen), in one transaction. The
     * card draws this at once and then takes the whole book from load(); nothing is changed until
     * it has. While a page before ids left records to carry forward, the whole book.
     * @returns {Promise<{ file: Uint8Array, version1: Uint8Array, settings: Settings | null }>}
     */
    async loadFirst() {
        const transaction = this.db.transaction(Stores, 'readonly');
        /** @type {[unknown[], unknown[], unknown, number, unknown]} */
        const [children, removed, kept, older, version] = await Promise.all([
            result(transaction.objectStore('children').getAll()),
            result(transaction.objectStore('removed').getAllKeys()),
            result(transaction.objectStore('settings').get(SettingsKey)),
            result(transaction.objectStore('version1').count()),
            result(transaction.objectStore('settings').get(VersionKey)),
        ]);
        if (older > 0) return this.load();
        this.seen = versionOf(version);
        const settings = settingsFrom(kept);
        const ids = children.map((child) => /** @type {{ id?: unknown }} */ (child ?? {}).id);
        const chosen = ids.find((id) => id === settings?.chosen) ?? ids[0];
        const record = chosen === undefined ? undefined : await result(transaction.objectStore('checks').get(/** @type {IDBValidKey} */ (chosen)));
        const none = { checks: encoder.encode('[]'), removed: encoder.encode('[]') };
        /** @type {Map<unknown, unknown>} */
        const checks = new Map(ids.map((id) => [id, id === chosen ? record : none]));
        return { file: cardFile(children, checks, removed), version1: new Uint8Array(), settings };
    }

    /**
     * Keeps one operation's change in one transaction; resolves once it is on the disk, rejects
     * when the browser refused it (no room left, the database closed), or with RecordsMoved when
     * another tab wrote since this one read, having kept none of it.
     * @param {BookChange} change
     * @returns {Promise<void>}
     */
    async write(change) {
        const touchesChildren = change.removedChildren.length > 0 || change.children.length > 0 || change.carried;
        if (!change.settings && !touchesChildren) return;
        // The settings store always: it keeps the version.
        const stores = ['settings', ...(touchesChildren ? ['children', 'checks', 'removed', 'version1'] : [])];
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
        const written = this.seen + 1;
        try {
            // The first request, so that a write on records that moved is stopped before the
            // rest of it could be seen by anyone; an abort keeps none of it in any case.
            const settingsStore = transaction.objectStore('settings');
            const version = settingsStore.get(VersionKey);
            version.onsuccess = () => {
                if (versionOf(version.result) !== this.seen) {
                    fail(new RecordsMoved());
                    return;
                }
                settingsStore.put(written, VersionKey);
            };
            if (change.settings) {
                const { chosen, targets, className } = change.settings;
                transaction.objectStore('settings').put({ chosen, targets: { ...targets }, className }, SettingsKey);
            }
            if (touchesChildren) {
                const children = transaction.objectStore('children');
                const checks = transaction.objectStore('checks');
                const removed = transaction.objectStore('removed');
                if (change.carried) transaction.objectStore('version1').clear();
                // Requests run in the order they were made: removals first.
                for (const id of change.removedChildren) {
                    removed.put(true, id);
                    children.delete(id);
                    checks.delete(id);
                }
                for (const child of change.children) {
                    // A child another tab removed meanwhile stays removed.
                    const gone = removed.get(child.id);
                    const kept = checks.get(child.id);
                    kept.onsuccess = () => {
                        try {
                            if (gone.result !== undefined) return;
                            if (child.renamed) {
                                children.put({ id: child.id, name: child.name, named: child.named, number: child.number, reading: child.reading });
                            }
                            checks.put(changedChecks(kept.result, child), child.id);
                        } catch (error) {
                            fail(error);
                        }
                    };
                }
            }
        } catch (error) {
            fail(error);
        }
        try {
            await done;
        } catch (error) {
            throw failure ?? error;
        }
        this.seen = written;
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
