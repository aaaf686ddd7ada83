// The card of the page, fetched the first time the card is opened from the window: the card's core
// (kuku_card.js), its records (card_store.js, IndexedDB) and its two screens, the card
// (card_view.js) and the check (check_view.js), with their style sheet, card.css.
//
// The card is the core's card screen (CardScreen): the page draws its view and hands it what the
// adult and the child do. The screen's store is the page's IndexedDB (card_store.js): it asks for
// a write, the store keeps it in one transaction, and the store's answer goes back to the screen,
// which only then shows the change as kept (a check shows on its cell at once, marked as being
// kept, and the check's screen steps aside until the answer); a write the store could not keep
// is said by the screen, and a check not kept comes back to be saved again. One
// write at a time: the screen starts none while one awaits its answer. Another tab may have
// written since this one read (its message on the channel not yet here): the store then keeps
// nothing (RecordsMoved), the records are read again and the screen's change made anew on them,
// so that a tab showing an old card never brings back what the other removed nor loses what it
// saved.
//
// Records that do not load whole are shown as far as they read, only to look at, and never
// written; a newer kuku's are not read at all. Beside damaged records the card can start afresh,
// from a card file or empty, in a new database (card_store.js), and is kept there from then on.

import KukuCard from './kuku_card.js';
import { CardStore, RecordsMoved } from './card_store.js';
import { CardView } from './card_view.js';
import { CheckView } from './check_view.js';
import { printOut } from './card_print.js';
import { classPrintOut } from './class_print.js';
import { usePhraseStarts } from './card_dom.js';

/** @typedef {import('./kuku_card.js').CardScreen} CardScreen */
/** @typedef {import('./kuku_card.js').BookChange} BookChange */
/** @typedef {import('./kuku_card.js').CheckScreen} CheckScreen */
/** @typedef {import('./kuku_card.js').Card} Card */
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
        /** @type {CardStore | null} */
        this.store = null;
        // Whether the store keeps the records, or they are only shown: 'damaged', 'newer'.
        /** @type {'kept' | 'damaged' | 'newer'} */
        this.keeping = 'kept';
        /** @type {Promise<unknown>} */
        this.queue = Promise.resolve();
        // The card holds only its first read of the records (the chosen child's checks) until
        // the whole book is in: a write before then is made on the whole book.
        this.partial = true;
        // The check's save, awaiting the store's answer.
        /** @type {((saved: import('./check_view.js').Saved) => void) | null} */
        this.answered = null;
        this.checkSerial = 0;
        this.freshEmptySerial = 0;
        // The class sheet (class-print), built from the core's sheet when the class view prints.
        const classSheet = classPrintOut({ ClassSheet: () => screen.ClassSheet() }, runtime.Stamp());
        const screen = new runtime.CardScreen({
            write: (ticket, change) => {
                this.queue = this.queue.then(() => this.keep(ticket, change)).catch(() => undefined);
            },
        });
        this.screen = screen;
        this.cardView = new CardView(screen, {
            leave,
            drawn: () => this.drawn(),
            startAfresh: (file) => void this.startAfresh(file),
            printClass: () => classSheet.print(),
        }, runtime.Stamp());
        // The check the screen opens, as the check's page runs it, and the print-out's sheet.
        /** @type {Card} */
        const checks = {
            PrintSheet: () => screen.PrintSheet(),
            NewCheckScreen: () => screen.NewCheckScreen(),
        };
        this.checkView = new CheckView(checks, {
            save: (check) => this.save(check),
            close: () => this.closeCheck(),
        });
        document.body.append(this.cardView.root, this.cardView.classView.root, this.checkView.root,
            printOut(checks, runtime.Stamp()), classSheet.root);
        // The card first shows the chosen child from a quick read of the records; once it is on
        // the screen the whole book is read and loaded, which with a class of 40 takes the core a
        // tenth of a second.
        this.opened = this.open(records);
        this.whole = this.opened.then(afterPaint).then(() => this.load());
    }

    // The records, loaded into the screen; another tab's save loads them again.
    /** @param {ReturnType<typeof openRecords>} records */
    async open(records) {
        const opened = await records;
        if ('refusal' in opened) {
            this.keeping = opened.refusal === 'newer' ? 'newer' : 'kept';
            this.screen.NotLoaded(opened.refusal);
            this.cardView.draw();
            return;
        }
        this.keepIn(opened.store);
        if ('damaged' in opened) await this.salvage();
        else if (this.screen.Load(opened.kept.file, opened.kept.version1, opened.kept.settings, true) === 'broken') await this.salvage();
        else this.cardView.draw();
    }

    /** @param {CardStore} store */
    keepIn(store) {
        this.store = store;
        this.store.onChange = () => {
            this.queue = this.queue.then(() => this.load()).catch(() => undefined);
        };
    }

    // Records that did not load whole: each child's read on its own, as far as the core takes it.
    async salvage() {
        const store = this.store;
        if (!store) return;
        store.onChange = null;
        this.keeping = 'damaged';
        /** @type {{ files: Uint8Array[], settings: import('./card_store.js').Settings | null }} */
        let each = { files: [], settings: null };
        try {
            each = await store.loadEach();
        } catch {
            // Nothing of them reads.
        }
        this.screen.LoadWhatCan(each.files, each.settings);
        this.cardView.draw();
    }

    // The whole book, or another tab's change: taken unless a write awaits its answer, which
    // then brings the records as they are.
    async load() {
        if (!this.store || this.keeping !== 'kept') return;
        /** @type {Kept} */
        let kept;
        try {
            kept = await this.store.load();
        } catch {
            await this.salvage();
            return;
        }
        if (this.keeping !== 'kept') return;
        const taken = this.screen.Load(kept.file, kept.version1, kept.settings, false);
        if (taken === 'broken') {
            await this.salvage();
            return;
        }
        if (taken === 'taken') this.partial = false;
        this.cardView.draw();
        // Records a page before ids kept are written anew, by id, once (and not again when
        // another tab has carried them forward meanwhile: its change brings this load again).
        const change = this.screen.HasVersion1() ? this.screen.CarryForward() : null;
        if (change) {
            try {
                await this.store.write(change);
                this.screen.CarriedForward();
            } catch {
                // Carried forward on the next load.
            }
        }
    }

    /**
     * The screen's write of `ticket`, kept by the store; its answer goes back to the screen.
     * @param {number} ticket
     * @param {BookChange} change
     */
    async keep(ticket, change) {
        await this.whole;
        const store = this.store;
        if (!store || this.keeping !== 'kept') {
            this.screen.NotStored(ticket);
            this.cardView.draw();
            return;
        }
        let again = this.partial;
        // Tabs writing without pause could each move the records under the other for ever; a
        // child's tap is never that.
        for (let tries = 0; ; ++tries) {
            let written = change;
            if (again) {
                /** @type {Kept} */
                let kept;
                try {
                    kept = await store.load();
                } catch {
                    this.screen.NotStored(ticket);
                    this.cardView.draw();
                    return;
                }
                const remade = this.screen.Again(ticket, kept.file, kept.version1, kept.settings);
                this.partial = false;
                if (!remade) {
                    this.cardView.draw();
                    return;
                }
                written = remade;
            }
            try {
                await store.write(written);
            } catch (error) {
                if (error instanceof RecordsMoved && tries < 5) {
                    again = true;
                    continue;
                }
                this.screen.NotStored(ticket);
                this.cardView.draw();
                return;
            }
            if (again) this.screen.StoredAgain(ticket);
            else this.screen.Stored(ticket);
            this.cardView.draw();
            return;
        }
    }

    // What the view says the page does: open the check it asks for, hand a save's answer to the
    // check, start afresh once that was answered yes.
    drawn() {
        const view = this.cardView.view;
        if (!view) return;
        // While the store keeps a check the card shows it, its cell marked as being kept; a save
        // the store refuses brings the check back, saying so, to be saved again.
        if (this.checkView.open && view.check === 'saving' && !this.checkView.root.hidden) {
            this.checkView.root.hidden = true;
            this.behind(false);
        } else if (this.checkView.open && view.check === 'saveFailed' && this.checkView.root.hidden) {
            this.behind(true);
            this.checkView.root.hidden = false;
            this.checkView.root.focus({ preventScroll: true });
        }
        if (this.answered && (view.check === 'saved' || view.check === 'saveFailed')) {
            const answered = this.answered;
            this.answered = null;
            answered({ kept: view.check === 'saved', why: view.checkRefusal });
        }
        if (view.checkSerial !== this.checkSerial) {
            this.checkSerial = view.checkSerial;
            if (view.check === 'open' && !this.checkView.open) {
                this.behind(true);
                this.checkView.begin(view.checkCell);
            }
        }
        if (view.freshEmptySerial !== this.freshEmptySerial) {
            this.freshEmptySerial = view.freshEmptySerial;
            void this.startAfresh(new Uint8Array());
        }
    }

    show() {
        if (this.checkView.open) return;
        this.cardView.shown = true;
        this.cardView.draw();
        if (this.cardView.view?.classShown) this.cardView.classView.back.focus({ preventScroll: true });
        else this.cardView.focus();
    }

    hide() {
        if (this.checkView.open) this.checkView.abandon();
        this.cardView.shown = false;
        for (const dialog of [...this.cardView.root.querySelectorAll('dialog'), this.cardView.report]) {
            if (dialog.open) dialog.close();
        }
        this.cardView.root.hidden = true;
        this.cardView.classView.root.hidden = true;
        this.checkView.root.hidden = true;
        this.behind(false);
    }

    /**
     * New records beside damaged ones, from a card file's bytes or (none) empty: written whole
     * into a new database, which is the records' from then on; the damaged one is left as it was.
     * @param {Uint8Array} file
     */
    startAfresh(file) {
        const done = this.queue.then(async () => {
            await this.whole;
            if (this.keeping !== 'damaged') return;
            const change = this.screen.StartAfresh(file);
            if (!change) {
                this.cardView.draw();
                return;
            }
            /** @type {CardStore | null} */
            let fresh = null;
            try {
                fresh = await CardStore.openFresh();
                await fresh.write(change);
                fresh.remember();
            } catch {
                await fresh?.drop();
                this.screen.AfreshNotKept();
                this.cardView.draw();
                return;
            }
            this.store?.close();
            this.keepIn(fresh);
            this.keeping = 'kept';
            this.partial = false;
            this.screen.AfreshKept();
            this.cardView.draw();
        });
        this.queue = done.catch(() => undefined);
        return done;
    }

    // Back on the card, the focus where the screen says: on the cell just checked, never on a
    // control that leaves the card.
    closeCheck() {
        this.checkView.root.hidden = true;
        this.behind(false);
        this.screen.CheckClosed();
        this.cardView.draw();
        this.cardView.refocus();
    }

    // The card stays laid out behind the check, out of sight and out of reach (inert), so that
    // coming back to it after a save redraws only what the save changed.
    /** @param {boolean} behind */
    behind(behind) {
        this.cardView.root.classList.toggle('behind', behind);
        this.cardView.root.inert = behind;
    }

    /**
     * The record the check screen's save button (check-save) gave, handed to the card screen,
     * which has the store keep it; resolves with whether the store kept it, and why not.
     * @param {CheckScreen} check
     * @returns {Promise<import('./check_view.js').Saved>}
     */
    save(check) {
        const recorded = this.screen.RecordCheck(check);
        const answer = new Promise((resolve) => {
            this.answered = resolve;
        });
        if (!recorded) this.answered = null;
        this.cardView.draw();
        if (!recorded) return Promise.resolve({ kept: false, why: null });
        return /** @type {Promise<import('./check_view.js').Saved>} */ (answer);
    }
}
