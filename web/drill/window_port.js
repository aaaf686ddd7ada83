// The window's controls on the page: the port through which the core has them drawn, and the
// page's event handlers, which turn a click, a tap or a key into one call of the window's
// handler for it, with what the child did. The controls are the form's (form/window.json, whose
// markup the build puts into the page), found by their kind; where a key takes the focus or the
// choice is the core's rule, asked through the binding. Controls behave as on the desktop: one
// radio button is always ticked; the list always has a selection. Drawing sets properties only,
// which fire no events, so it never reaches the handlers.

/** @typedef {import('./kuku_core.js').BoxId} BoxId */
/** @typedef {import('./kuku_core.js').OrderId} OrderId */
/** @typedef {import('./kuku_core.js').LabelId} LabelId */
/** @typedef {import('./kuku_core.js').WindowPort} WindowPort */
/** @typedef {import('./kuku_core.js').WindowView} WindowView */
/** @typedef {import('./kuku_core.js').KeyRules} KeyRules */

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
     * @param {KeyRules} keys the core's rules for the keys
     */
    constructor(form, handlers, keys) {
        this.form = form;
        this.handlers = handlers;
        this.keys = keys;
        /** @param {string} id */
        const control = (id) => found(/** @type {HTMLElement | null} */ (form.querySelector(`#${id}`)), `#${id}`);
        /**
         * The inputs of one kind, by the id of the control each stands in, in the form's order.
         * @param {string} type
         */
        const inputs = (type) => [...form.querySelectorAll(`label[id] > input[type="${type}"]`)].map(
            (input) => /** @type {[string, HTMLInputElement]} */ (
                [found(input.parentElement, 'a control').id, /** @type {HTMLInputElement} */ (input)]));
        /** @type {Map<BoxId, HTMLInputElement>} */
        this.boxes = new Map(inputs('checkbox'));
        /** @type {OrderId[]} */
        this.orders = inputs('radio').map(([id]) => id);
        this.radios = inputs('radio').map(([, input]) => input);
        /** @type {Map<LabelId, HTMLElement>} */
        this.labels = new Map([...form.querySelectorAll('.label[id]')].map((label) => [label.id, found(
            /** @type {HTMLElement | null} */ (label.firstElementChild), `text of #${label.id}`)]));
        this.list = control('interval-list');
        this.voice = /** @type {HTMLButtonElement} */ (control('voice'));
        // The form starts the toggle without a voice, saying so.
        this.noVoiceTitle = this.voice.title;
        this.items = /** @type {HTMLElement[]} */ ([...this.list.children]);
        this.listIndex = this.items.findIndex((item) => item.getAttribute('aria-selected') === 'true');

        control('start-timed').addEventListener('click', () => handlers.startTimedDrill());
        control('quit').addEventListener('click', () => handlers.quit());
        control('step').addEventListener('click', () => handlers.step());
        this.voice.addEventListener('click', () => {
            handlers.voiceToggled(this.voice.getAttribute('aria-pressed') !== 'true');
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

    // The port (drill/window_port.h); controls are named by their element ids.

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
            const chosen = this.orders[index] === view.order;
            if (input.checked !== chosen) input.checked = chosen;
        });
        this.showItem(view.intervalIndex);
        for (const id of /** @type {const} */ (['question', 'answer', 'reading'])) {
            const label = found(this.labels.get(id), `#${id}`);
            if (label.textContent !== view.labels[id]) label.textContent = view.labels[id];
        }
        this.voice.disabled = !view.voice.offered;
        this.voice.setAttribute('aria-pressed', String(view.voice.on));
        if (view.voice.offered) this.voice.removeAttribute('title');
        else this.voice.title = this.noVoiceTitle;
    }

    /** @param {BoxId} id */
    box(id) {
        return found(this.boxes.get(id), `box #${id}`);
    }

    /**
     * Tab and Shift+Tab: the core names the control; hidden and disabled ones cannot take the
     * focus.
     * @param {boolean} backward
     */
    moveFocus(backward) {
        const current = document.activeElement?.closest('[id]');
        const next = this.keys.nextInTabOrder(current && this.form.contains(current) ? current.id : '', backward,
            (id) => {
                const target = this.focusTarget(id);
                return !!target && !target.closest('[hidden]') && !target.matches(':disabled');
            });
        if (next) this.focusTarget(next)?.focus();
    }

    /**
     * What takes the focus for the control `id`: a box's input, or the control itself.
     * @param {string} id
     * @returns {HTMLElement | null}
     */
    focusTarget(id) {
        const control = /** @type {HTMLElement | null} */ (this.form.querySelector(`#${id}`));
        return control?.matches('label') ? control.querySelector('input') : control;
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
        this.handlers.orderChosen(this.orders[index]);
    }

    /**
     * @param {KeyboardEvent} event
     * @param {number} index
     */
    radioKey(event, index) {
        const to = this.keys.orderAfterKey(this.orders[index], event.key);
        if (to === null) return;
        event.preventDefault();
        const target = this.radios[this.orders.indexOf(to)];
        if (!target || target === this.radios[index]) return;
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
        const item = this.keys.itemAfterKey(this.listIndex, this.items.length, event.key);
        if (item !== null) {
            event.preventDefault();
            this.selectItem(item);
        } else if (event.key === ' ' || event.key === 'a' || event.key === 'Escape') {
            event.preventDefault();
        }
    }
}
