// The card of the page, fetched the first time the card is opened from the window: the card's core
// (kuku_card.js), its records (card_store.js, IndexedDB) and its two screens, the card
// (card_view.js) and the check (check_view.js), with their style sheet, card.css.
//
// Every change goes the same way: the core works out the change (or the refusal, said in
// card-message), the store writes it in one transaction, and only then does the core take it
// (Commit) and the card redraw; a write the store could not keep is dropped (Discard) and said.
// So the card only ever shows what is kept. One change at a time: the next waits for the last.
// Another tab may have written since this one read (its message on the channel not yet here):
// the store then keeps nothing (RecordsMoved), the records are loaded again and the change is
// worked out anew on them, so that a tab showing an old card never brings back what the other
// removed nor loses what it saved.
//
// Records that do not load whole are shown as far as they read, only to look at, and never
// written; a newer kuku's are not read at all. Beside damaged records the card can start afresh,
// from a card file or empty, in a new database (card_store.js), and is kept there from then on.

import KukuCard from './kuku_card.js';
import { CardStore, RecordsMoved } from './card_store.js';
import { CardView } from './card_view.js';
import { CheckView } from './check_view.js';
import { printOut } from './card_print.js';
import { usePhraseStarts } from './card_dom.js';

/** @typedef {import('./kuku_card.js').Card} Card */
/** @typedef {import('./kuku_card.js').Outcome} Outcome */
/** @typedef {import('./kuku_card.js').CheckScreen} CheckScreen */
/** @typedef {import('./kuku_card.js').CardRuntime} CardRuntime */

/**
 * @typedef {object} CardPage
 * @property {() => void} show the card, as it is kept
 * @property {() => void} hide back to the window: a check still open is abandoned
 */

// The card's style sheet, a file of the site, with the parts of the page's font that only the card
// draws (the sheet's @font-face rules bring them): loaded once, and the card shown once both are
// in, so that it never shows unstyled, nor with a character drawn late or in another font.
function loadStyle() {
    return new Promise((resolve) => {
        const link = document.createElement('link');
        link.rel = 'stylesheet';
        link.href = 'card.css';
        link.addEventListener('load', () => resolve(loadFaces()));
        link.addEventListener('error', () => resolve(undefined));
        document.head.append(link);
    });
}

// The faces not loaded yet: the card's parts, and, on a page opened at #card, the page's own
// before the window has drawn with them. A face that fails leaves its characters to the device's
// fonts rather than keep the card from opening.
function loadFaces() {
    const waiting = [...document.fonts].filter((face) => face.status === 'unloaded');
    return Promise.all(waiting.map((face) => face.load().catch(() => undefined)));
}

/**
 * Opens the card's records and builds its screens, hidden; `leave` goes back to the drill.
 * @param {() => void} leave
 * @returns {Promise<CardPage>}
 */
export async function openCardPage(leave) {
    // The records are opened and read, and the style sheet fetched, while the core compiles (the
    // sheet's fonts then load once it is in); the card shows once it holds the records.
    const records = openRecords();
    const [runtime] = await Promise.all([KukuCard(), loadStyle()]);
    usePhraseStarts(runtime.PhraseStarts);
    const screens = new CardScreens(runtime, leave, records);
    await screens.opened;
    return screens;
}

/** @typedef {Awaited<ReturnType<CardStore['load']>>} Kept */

/**
 * The store and what it keeps, or why not: records of a newer kuku, records that cannot be
 * opened at all, or records that cannot be read (the store kept open, to read them child by
 * child).
 * @returns {Promise<{ store: CardStore, kept: Kept } | { store: CardStore, damaged: true } | { refusal: 'newer' | 'notOpened' }>}
 */
async function openRecords() {
    /** @type {CardStore} */
    let store;
    try {
        store = await CardStore.open();
    } catch (error) {
        return { refusal: error instanceof Error && error.name === 'VersionError' ? 'newer' : 'notOpened' };
    }
    try {
        return { store, kept: await store.loadFirst() };
    } catch {
        return { store, damaged: true };
    }
}

// Once the frame showing what is drawn now has been painted.
function afterPaint() {
    return new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve)));
}

class CardScreens {
    /**
     * @param {CardRuntime} runtime
     * @param {() => void} leave
     * @param {ReturnType<typeof openRecords>} records
     */
    constructor(runtime, leave, records) {
        const card = new runtime.Card();
        this.card = card;
        this.text = runtime.RecordsText;
        /** @type {CardStore | null} */
        this.store = null;
        // 'kept', or why the records are only shown: 'damaged', 'newer'.
        /** @type {'kept' | 'damaged' | 'newer'} */
        this.keeping = 'kept';
        /** @type {Promise<unknown>} */
        this.queue = Promise.resolve();
        // The child whose check is open, and its cell (null: the practice).
        this.checkChild = '';
        /** @type {string | null} */
        this.checkCell = null;
        this.cardView = new CardView(card, {
            leave,
            apply: (make) => this.apply(make),
            openCheck: (cellId) => this.openCheck(cellId),
            practise: () => this.openCheck(null),
            choose: (id) => this.choose(id),
            startAfresh: (file) => this.startAfresh(file),
        }, runtime.RecordsText, runtime.Words(), runtime.Stamp());
        this.checkView = new CheckView(card, {
            save: (screen) => this.save(screen),
            close: () => this.closeCheck(),
        });
        document.body.append(this.cardView.root, this.checkView.root, printOut(card, runtime.Stamp()));
        // The card first shows the chosen child from a quick read of the records; once it is on
        // the screen the whole book is read and loaded, which with a class of 40 takes the core a
        // tenth of a second. Nothing changes the book before it is whole.
        this.opened = this.open(records);
        this.whole = this.opened.then(afterPaint).then(() => this.load());
    }

    // The records, loaded into the core; another tab's save loads them again.
    /** @param {ReturnType<typeof openRecords>} records */
    async open(records) {
        const opened = await records;
        if ('refusal' in opened) {
            if (opened.refusal === 'newer') this.onlyShow('newer');
            else this.cardView.disable(this.text('notOpened'));
            return;
        }
        this.keep(opened.store);
        if ('damaged' in opened) await this.salvage();
        else if (!this.take(opened.kept)) await this.salvage();
    }

    /** @param {CardStore} store */
    keep(store) {
        this.store = store;
        this.store.onChange = () => {
            this.queue = this.queue.then(() => this.load());
        };
    }

    // Records that did not load whole: each child's read on its own, as far as the core takes it.
    async salvage() {
        const store = this.store;
        if (!store) return;
        store.onChange = null;
        /** @type {{ files: Uint8Array[], settings: import('./card_store.js').Settings | null }} */
        let each = { files: [], settings: null };
        try {
            each = await store.loadEach();
        } catch {
            // Nothing of them reads.
        }
        this.card.LoadWhatCan(each.files, each.settings);
        this.onlyShow('damaged');
    }

    /** @param {'damaged' | 'newer'} why */
    onlyShow(why) {
        this.keeping = why;
        this.cardView.onlyShow(why);
    }

    /** @returns {Promise<boolean>} whether the card took the records */
    async load() {
        if (!this.store || this.keeping !== 'kept') return false;
        /** @type {Kept} */
        let kept;
        try {
            kept = await this.store.load();
        } catch {
            await this.salvage();
            return false;
        }
        if (this.keeping !== 'kept') return false;
        if (!this.take(kept)) {
            await this.salvage();
            return false;
        }
        // Records a page before ids kept are written anew, by the core's rules, once (and not
        // again when another tab has carried them forward meanwhile).
        if (this.card.HasVersion1()) {
            void this.apply(() => (this.card.HasVersion1() ? this.card.CarryForward() : { refusal: '', change: null, said: '' }));
        }
        return true;
    }

    /**
     * @param {Kept} kept
     * @returns {boolean} whether the card took it
     */
    take(kept) {
        const refusal = this.card.Load(kept.file, kept.version1, kept.settings);
        if (refusal) return false;
        this.cardView.render();
        return true;
    }

    show() {
        if (this.checkView.open) return;
        this.cardView.root.hidden = false;
        this.cardView.render();
        this.cardView.focus();
    }

    hide() {
        if (this.checkView.open) this.checkView.abandon();
        for (const dialog of [this.cardView.checkDialog, this.cardView.history, this.cardView.dialog]) {
            if (dialog.open) dialog.close('');
        }
        this.cardView.root.hidden = true;
        this.checkView.root.hidden = true;
        this.behind(false);
    }

    /**
     * One change: the core's outcome, written by the store, then taken. Resolves with whether it
     * was kept.
     * @param {() => Outcome} make
     * @returns {Promise<boolean>}
     */
    apply(make) {
        const done = this.queue.then(async () => {
            await this.whole;
            const store = this.store;
            if (!store || this.keeping !== 'kept') return false;
            // Tabs writing without pause could each move the records under the other for ever;
            // a child's tap is never that.
            for (let tries = 0; ; ++tries) {
                const outcome = make();
                if (outcome.refusal || !outcome.change) {
                    this.cardView.say(outcome.refusal, true);
                    return false;
                }
                try {
                    await store.write(outcome.change);
                } catch (error) {
                    this.card.Discard();
                    if (error instanceof RecordsMoved && tries < 5) {
                        if (!await this.load()) return false;
                        continue;
                    }
                    this.cardView.say(this.text('notSaved'), true);
                    this.cardView.render();
                    return false;
                }
                this.card.Commit();
                // What was kept is said, as a refusal is.
                this.cardView.say(outcome.said, false);
                this.cardView.render();
                return true;
            }
        });
        this.queue = done.catch(() => false);
        return done;
    }

    /**
     * A child chosen in the list: kept with the records, or, while they are only shown, only
     * shown.
     * @param {string} id
     * @returns {Promise<boolean>}
     */
    choose(id) {
        if (this.keeping === 'kept') return this.apply(() => this.card.Choose(id));
        const outcome = this.card.Choose(id);
        if (!outcome.refusal) this.card.Commit();
        return Promise.resolve(!outcome.refusal);
    }

    /**
     * New records beside damaged ones, from a card file's bytes or (none) empty: written whole
     * into a new database, which is the records' from then on; the damaged one is left as it was.
     * @param {Uint8Array} file
     * @returns {Promise<boolean>}
     */
    startAfresh(file) {
        const done = this.queue.then(async () => {
            await this.whole;
            if (this.keeping !== 'damaged') return false;
            const outcome = this.card.StartAfresh(file);
            if (outcome.refusal || !outcome.change) {
                this.cardView.say(outcome.refusal);
                return false;
            }
            /** @type {CardStore | null} */
            let fresh = null;
            try {
                fresh = await CardStore.openFresh();
                await fresh.write(outcome.change);
                fresh.remember();
            } catch {
                await fresh?.drop();
                this.card.Discard();
                this.cardView.say(this.text('notSaved'));
                return false;
            }
            this.store?.close();
            this.keep(fresh);
            this.card.Commit();
            this.keeping = 'kept';
            this.cardView.keepsAgain();
            this.cardView.say('');
            this.cardView.render();
            return true;
        });
        this.queue = done.catch(() => false);
        return done;
    }

    /**
     * A check of a cell, or with null the practice of the weak facts.
     * @param {string | null} cellId
     */
    // The card stays laid out behind the check, out of sight and out of reach (inert), so that
    // coming back to it after a save redraws only what the save changed.
    openCheck(cellId) {
        if (this.checkView.open) return;
        // The check is this child's, whoever is chosen when it is saved.
        this.checkChild = this.card.View().chosen;
        this.checkCell = cellId;
        this.cardView.say('');
        this.behind(true);
        this.checkView.begin(cellId);
    }

    // Back on the card with the focus on the cell just checked (marked once saved), never on a
    // control that leaves the card: Enter and Space there open its check again.
    closeCheck() {
        this.checkView.root.hidden = true;
        this.behind(false);
        if (this.checkCell) this.cardView.focusCell(this.checkCell);
        else if (!this.cardView.practise.disabled) this.cardView.practise.focus();
        else this.cardView.focus();
    }

    /** @param {boolean} behind */
    behind(behind) {
        this.cardView.root.classList.toggle('behind', behind);
        this.cardView.root.inert = behind;
    }

    /**
     * The check's record, for the child it was begun for.
     * @param {CheckScreen} screen
     */
    save(screen) {
        return this.apply(() => this.card.RecordCheck(screen, this.checkChild));
    }
}
