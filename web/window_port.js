// The window's controls on the page: the port through which the core has them drawn, and the
// page's event handlers, which turn a click, a tap or a key into one call of the window's
// handler for it, with what the child did. Controls behave as on the desktop: one radio button is
// always ticked; the list always has a selection. Drawing sets properties only, which fire no
// events, so it never reaches the handlers.

/** @typedef {import('./kuku_core.js').BoxId} BoxId */
/** @typedef {import('./kuku_core.js').OrderId} OrderId */
/** @typedef {import('./kuku_core.js').LabelId} LabelId */
/** @typedef {import('./kuku_core.js').WindowPort} WindowPort */
/** @typedef {import('./kuku_core.js').WindowView} WindowView */

/**
 * The window's event handlers, each one call into the core (or, for quit, the closing).
 * @typedef {object} WindowHandlers
 * @property {() => void} startTimedDrill
 * @property {() => void} step
 * @property {() => void} quit
 * @property {(box: BoxId, ticked: boolean) => void} boxClicked
 * @property {(order: OrderId) => void} orderChosen
 * @property {(index: number) => void} intervalChosen
 * @property {(on: boolean) => void} voiceToggled
 */

const NoVoiceTitle = 'にほんごの　こえが　ありません';

/** @type {Record<string, (index: number, count: number) => number>} */
const ListMoves = {
    ArrowUp: (index) => index - 1,
    ArrowDown: (index) => index + 1,
    Home: () => 0,
    End: (index, count) => count - 1,
    // The four items fill the list, so a page up or down reaches the end.
    PageUp: () => 0,
    PageDown: (index, count) => count - 1,
};

/** @type {Record<string, number>} */
const RadioMoves = { ArrowUp: -1, ArrowLeft: -1, ArrowDown: 1, ArrowRight: 1 };

/** @type {BoxId[]} */
const Rows = ['row-1', 'row-2', 'row-3', 'row-4', 'row-5', 'row-6', 'row-7', 'row-8', 'row-9'];
/** @type {BoxId[]} */
const Boxes = [...Rows, 'all-rows-with-zero', 'show-reading', 'times-zero', 'all-rows', 'reverse-quiz'];
/** @type {OrderId[]} */
const Orders = ['order-ascending', 'order-descending', 'order-shuffled'];
/** @type {LabelId[]} */
const Labels = ['question', 'equals', 'answer', 'reading'];

/**
 * @template {Element} T
 * @param {T | null | undefined} element
 * @param {string} what
 * @returns {T}
 */
function found(element, what) {
    if (!element) throw new Error(`the window has no ${what}`);
    return element;
}

/** @implements {WindowPort} */
export class WindowControls {
    /**
     * @param {HTMLElement} form the window, #main-window
     * @param {WindowHandlers} handlers
     */
    constructor(form, handlers) {
        this.form = form;
        this.handlers = handlers;
        /** @param {string} id */
        const control = (id) => found(/** @type {HTMLElement | null} */ (form.querySelector(`#${id}`)), `#${id}`);
        /** @param {string} id */
        const input = (id) => found(control(id).querySelector('input'), `input in #${id}`);
        /** @type {Map<BoxId, HTMLInputElement>} */
        this.boxes = new Map(Boxes.map((id) => [id, input(id)]));
        this.radios = Orders.map(input);
        /** @type {Map<LabelId, HTMLElement>} */
        this.labels = new Map(Labels.map((id) => [id, found(
            /** @type {HTMLElement | null} */ (control(id).firstElementChild), `text of #${id}`)]));
        this.list = control('interval-list');
        this.voice = /** @type {HTMLButtonElement} */ (control('voice'));
        this.items = /** @type {HTMLElement[]} */ ([...this.list.children]);
        this.listIndex = this.items.findIndex((item) => item.getAttribute('aria-selected') === 'true');

        // Tab and Shift+Tab visit these, hidden ones skipped.
        /** @param {BoxId} id */
        const box = (id) => this.box(id);
        /** @type {HTMLElement[]} */
        this.tabOrder = [
            control('start-timed'), control('quit'), ...Rows.map(box), box('all-rows-with-zero'), ...this.radios,
            box('show-reading'), box('times-zero'), this.list, box('all-rows'), control('step'), box('reverse-quiz'),
            this.voice,
        ];

        control('start-timed').addEventListener('click', () => handlers.startTimedDrill());
        control('quit').addEventListener('click', () => handlers.quit());
        control('step').addEventListener('click', () => handlers.step());
        this.voice.addEventListener('click', () => {
            const on = this.voice.getAttribute('aria-pressed') !== 'true';
            this.voice.setAttribute('aria-pressed', String(on));
            handlers.voiceToggled(on);
        });
        this.boxes.forEach((input, id) => {
            input.addEventListener('change', () => handlers.boxClicked(id, input.checked));
        });
        this.radios.forEach((input, index) => {
            input.addEventListener('change', () => this.radioTicked(index));
            input.addEventListener('keydown', (event) => this.radioKey(event, index));
        });
        this.list.addEventListener('pointerdown', (event) => this.listPress(event));
        // The list takes the focus by hand, and a press must select no text.
        this.list.addEventListener('mousedown', (event) => event.preventDefault());
        this.list.addEventListener('keydown', (event) => this.listKey(event));
        form.addEventListener('contextmenu', (event) => event.preventDefault());
    }

    // The port (drill/window_port.h); controls are named by their element ids. Show is the C++
    // method's name, which the binding calls; the page's own methods are camelCase.

    /**
     * Draws what the core shows, writing only what differs from the page.
     * @param {WindowView} view
     */
    Show(view) {
        this.boxes.forEach((input, id) => {
            if (input.checked !== view.ticked[id]) input.checked = view.ticked[id];
        });
        const reverse = found(this.box('reverse-quiz').parentElement, 'label of #reverse-quiz');
        if (reverse.hidden === view.reverseOffered) reverse.hidden = !view.reverseOffered;
        this.radios.forEach((input, index) => {
            const chosen = Orders[index] === view.order;
            if (input.checked !== chosen) input.checked = chosen;
        });
        this.showItem(view.intervalIndex);
        for (const id of /** @type {const} */ (['question', 'answer', 'reading'])) {
            const label = found(this.labels.get(id), `#${id}`);
            if (label.textContent !== view.labels[id]) label.textContent = view.labels[id];
        }
    }

    /**
     * The toggle as the voice is: without a Japanese voice disabled, off, and saying why.
     * @param {boolean} available
     * @param {boolean} on
     */
    showVoice(available, on) {
        this.voice.disabled = !available;
        this.voice.setAttribute('aria-pressed', String(available && on));
        if (available) this.voice.removeAttribute('title');
        else this.voice.title = NoVoiceTitle;
    }

    /** @param {BoxId} id */
    box(id) {
        return found(this.boxes.get(id), `box #${id}`);
    }

    /**
     * Tab and Shift+Tab, wrapping around at both ends of the order; hidden and disabled controls
     * are skipped.
     * @param {boolean} backward
     */
    moveFocus(backward) {
        const order = this.tabOrder;
        const current = order.indexOf(/** @type {HTMLElement} */ (document.activeElement));
        const step = backward ? -1 : 1;
        let index = current >= 0 ? current : backward ? order.length : -1;
        for (let tries = 0; tries < order.length; ++tries) {
            index = (index + step + order.length) % order.length;
            const candidate = order[index];
            if (!candidate.closest('[hidden]') && !candidate.matches(':disabled')) {
                candidate.focus();
                return;
            }
        }
    }

    // The page's event handlers.

    /**
     * Each radio button is its own group for the browser, so that each one takes the focus by
     * Tab; ticking one unticks the others here.
     * @param {number} index
     */
    radioTicked(index) {
        if (!this.radios[index].checked) return;
        this.radios.forEach((input, other) => {
            if (other !== index) input.checked = false;
        });
        this.handlers.orderChosen(Orders[index]);
    }

    /**
     * @param {KeyboardEvent} event
     * @param {number} index
     */
    radioKey(event, index) {
        const step = RadioMoves[event.key];
        if (step === undefined) return;
        event.preventDefault();
        const target = this.radios[index + step];
        if (!target) return;
        target.focus();
        if (!target.checked) target.click();
    }

    /**
     * The child selects item `index`.
     * @param {number} index
     */
    selectItem(index) {
        if (index < 0 || index >= this.items.length || index === this.listIndex) return;
        this.showItem(index);
        this.handlers.intervalChosen(index);
    }

    /** @param {number} index */
    showItem(index) {
        if (index === this.listIndex) return;
        this.items[this.listIndex]?.setAttribute('aria-selected', 'false');
        this.items[index].setAttribute('aria-selected', 'true');
        // A screen reader follows the selection while the list has the focus.
        this.list.setAttribute('aria-activedescendant', this.items[index].id);
        this.listIndex = index;
    }

    /**
     * A press on another item selects it; a press on the selected item or on empty space only
     * focuses the list. Moving while pressed changes nothing.
     * @param {PointerEvent} event
     */
    listPress(event) {
        if (event.button !== 0) return;
        this.list.focus({ preventScroll: true });
        const item = /** @type {Element} */ (event.target).closest('[role="option"]');
        if (item) this.selectItem(this.items.indexOf(/** @type {HTMLElement} */ (item)));
    }

    /** @param {KeyboardEvent} event */
    listKey(event) {
        const move = ListMoves[event.key];
        if (move) {
            event.preventDefault();
            this.selectItem(Math.max(0, Math.min(this.items.length - 1, move(this.listIndex, this.items.length))));
        } else if (event.key === ' ' || event.key === 'a' || event.key === 'Escape') {
            event.preventDefault();
        }
    }
}
