// The class view (class-view): the whole class at a glance, drawn from the card screen's
// ClassView() (card/class_screen.h) while the card's view says it shows. A table of the class
// (class-table): its header counts, for each cell, how many children passed it, and stays on top
// while the rows scroll; the number and the name stay at the left while the cells scroll. A row
// opens that child's card. Under it the class's にがて (class-misses). Every word, the order of the
// rows and where the focus goes are the screen's; only the drawing is here.
//
// It is part of the card's chunk: the drill's page never fetches it.

import { button, element, showText } from './card_dom.js';

/** @typedef {import('./kuku_card.js').ClassScreenView} ClassScreenView */
/** @typedef {import('./kuku_card.js').ClassRow} ClassRow */
/** @typedef {import('./kuku_card.js').ClassSort} ClassSort */
/** @typedef {import('./kuku_card.js').Control} Control */
/** @typedef {import('./kuku_card.js').CardScreen} CardScreen */

/**
 * @typedef {object} ClassHandlers
 * @property {(event: (screen: CardScreen) => void) => void} send an event to the card screen,
 * then everything drawn again
 * @property {(files: File[]) => void} collect files chosen or dropped, to collect
 * @property {() => void} print the class sheet
 */

/**
 * @param {Element} target
 * @param {string} name
 * @param {string} value
 */
function attribute(target, name, value) {
    if (target.getAttribute(name) !== value) target.setAttribute(name, value);
}

/**
 * @param {HTMLButtonElement | HTMLInputElement} target
 * @param {Control} control
 */
function drawButton(target, control) {
    if (target.hidden !== !control.shown) target.hidden = !control.shown;
    if (target.disabled !== !control.enabled) target.disabled = !control.enabled;
    if (control.name && control.name !== control.text) attribute(target, 'aria-label', control.name);
    else if (target.hasAttribute('aria-label')) target.removeAttribute('aria-label');
    if (control.tip) attribute(target, 'title', control.tip);
    if (target instanceof HTMLButtonElement) showText(target, control.text);
}

/**
 * A name with its reading above it as furigana, when it has one.
 * @param {string} name
 * @param {string} reading
 */
export function nameWithReading(name, reading) {
    const base = element('span', { class: 'class-name-text' });
    showText(base, name);
    if (!reading) return base;
    const rt = element('rt');
    rt.textContent = reading;
    return element('ruby', { class: 'class-ruby' }, [base, rt]);
}

export class ClassView {
    /**
     * A passed cell's stamp is small and drawn by card.css (.class-stamp), a red ring round a red
     * dot, not the card's own drawing: WebKitGTK's web process ends while it paints a scrolling
     * table of some hundreds of those (as inline <svg>, as <use> of one <symbol>, or as one
     * image), and at this size the petals and the spiral do not show anyway.
     * @param {ClassHandlers} handlers
     */
    constructor(handlers) {
        this.handlers = handlers;
        /** @type {ClassScreenView | null} */
        this.view = null;
        /** @type {Map<string, string>} */
        this.drawnParts = new Map();

        const send = handlers.send;
        this.back = button('class-back', '', { class: 'card-back' });
        this.title = element('h1', { id: 'class-title', class: 'card-title' });
        this.nameLabel = element('span');
        this.className = element('input', { id: 'class-name', type: 'text', autocomplete: 'off', class: 'class-name-field' });
        const nameField = element('label', { class: 'class-name-label' }, [this.nameLabel, this.className]);

        this.sortLabel = element('span', { id: 'class-sort-label', class: 'class-sort-label' });
        /** @type {[ClassSort, HTMLButtonElement][]} */
        this.sorts = [
            ['number', button('class-sort-number', '', { 'aria-pressed': 'false' })],
            ['name', button('class-sort-name', '', { 'aria-pressed': 'false' })],
            ['stamps', button('class-sort-stamps', '', { 'aria-pressed': 'false' })],
        ];
        const sorting = element('div', { class: 'class-sorts', role: 'group', 'aria-labelledby': 'class-sort-label' },
            [this.sortLabel, ...this.sorts.map(([, target]) => target)]);

        // The table: its two heads' rows, the rows of children drawn again only when they change.
        this.caption = element('caption', { class: 'class-caption' });
        this.numberHead = element('th', { scope: 'col', rowspan: '2', class: 'class-number' });
        this.nameHead = element('th', { scope: 'col', rowspan: '2', class: 'class-name' });
        this.stampsHead = element('th', { scope: 'col', rowspan: '2', class: 'class-stamps' });
        /** @type {HTMLTableCellElement[]} */
        this.rowHeads = [];
        for (let row = 0; row < 10; ++row) {
            this.rowHeads.push(element('th', { scope: 'colgroup', colspan: row < 9 ? '3' : '1', class: 'class-group' }));
        }
        /** @type {HTMLTableCellElement[]} */
        this.columnHeads = [];
        for (let column = 0; column < 28; ++column) {
            const head = element('th', { scope: 'col', class: column % 3 === 2 || column === 27 ? 'class-column group-end' : 'class-column' });
            this.columnHeads.push(head);
        }
        this.head = element('thead', {}, [
            element('tr', { class: 'class-head-groups' }, [this.numberHead, this.nameHead, ...this.rowHeads, this.stampsHead]),
            element('tr', { class: 'class-head-columns' }, this.columnHeads),
        ]);
        this.body = element('tbody');
        this.table = element('table', { id: 'class-table', class: 'class-table' }, [this.caption, this.head, this.body]);
        this.scroller = element('div', { class: 'class-scroller' }, [this.table]);
        this.empty = element('p', { id: 'class-empty', class: 'card-welcome', hidden: true });

        // The class's にがて: how many children have each fact にがて now.
        this.missesHeading = element('h2', { id: 'class-misses-heading' });
        this.missesNote = element('p', { class: 'card-note' });
        this.mapCorner = element('th', { scope: 'col' });
        /** @type {HTMLTableCellElement[][]} */
        this.mapNumbers = [];
        /** @type {HTMLTableCellElement[][]} */
        this.facts = [];
        const mapRows = [element('tr', {}, [this.mapCorner,
            ...Array.from({ length: 9 }, () => {
                const heads = [element('th', { scope: 'col' }), element('th', { scope: 'row' })];
                this.mapNumbers.push(heads);
                return heads[0];
            })])];
        for (let row = 0; row < 9; ++row) {
            const facts = Array.from({ length: 9 }, () => element('td'));
            this.facts.push(facts);
            mapRows.push(element('tr', {}, [this.mapNumbers[row][1], ...facts]));
        }
        this.misses = element('table', { id: 'class-misses', class: 'card-misses class-misses' }, [element('tbody', {}, mapRows)]);
        this.most = element('p', { id: 'class-misses-most', class: 'card-misses-words' });
        const weak = element('section', { class: 'card-weak class-weak', 'aria-labelledby': 'class-misses-heading' },
            [this.missesHeading, this.missesNote, this.misses, this.most]);

        // What the teacher takes away and brings in.
        this.exportList = button('class-export', '');
        this.csv = button('class-csv', '');
        this.checksCsv = button('class-csv-checks', '');
        this.print = button('class-print', '');
        this.importInput = element('input', {
            id: 'class-import', type: 'file', multiple: true, class: 'visually-hidden',
            accept: '.json,.zip,application/json,application/zip',
        });
        this.importText = element('span');
        this.importButton = element('label', { class: 'card-file-button' }, [this.importInput, this.importText]);
        const files = element('section', { class: 'card-adults class-files' }, [
            element('div', { class: 'card-files' }, [this.importButton, this.exportList, this.csv, this.checksCsv, this.print]),
        ]);

        this.root = element('main', { id: 'class-view', class: 'card-page class-page', hidden: true, 'aria-labelledby': 'class-title' }, [
            element('header', { class: 'card-bar' }, [this.back, this.title]),
            element('div', { class: 'class-tools' }, [nameField, sorting]),
            this.empty, this.scroller, weak, files,
        ]);

        this.back.addEventListener('click', () => send((s) => s.ClassClosed()));
        this.className.addEventListener('change', () => send((s) => s.ClassNameEdited(this.className.value)));
        this.className.addEventListener('keydown', (event) => {
            if (event.key === 'Enter') send((s) => s.ClassNameEdited(this.className.value));
        });
        for (const [sort, target] of this.sorts) target.addEventListener('click', () => send((s) => s.ClassSorted(sort)));
        this.exportList.addEventListener('click', () => send((s) => s.ClassExportTapped()));
        this.csv.addEventListener('click', () => send((s) => s.ClassCsvTapped()));
        this.checksCsv.addEventListener('click', () => send((s) => s.ChecksCsvTapped()));
        this.print.addEventListener('click', () => handlers.print());
        this.importInput.addEventListener('change', () => {
            const chosen = [...(this.importInput.files ?? [])];
            this.importInput.value = '';
            if (chosen.length > 0) handlers.collect(chosen);
        });
        // A row opens its child's card: a click or a tap anywhere on it, or Enter or Space on its
        // name's button, which holds its place in the Tab order.
        this.body.addEventListener('click', (event) => {
            const row = /** @type {Element} */ (event.target).closest('tr');
            const index = row ? [...this.body.rows].indexOf(/** @type {HTMLTableRowElement} */ (row)) : -1;
            if (index >= 0) send((s) => s.ClassRowTapped(index));
        });
    }

    /**
     * Whether a part shows something else than when it was last drawn.
     * @param {string} part
     * @param {unknown[]} shown
     */
    changed(part, ...shown) {
        const key = JSON.stringify(shown);
        if (this.drawnParts.get(part) === key) return false;
        this.drawnParts.set(part, key);
        return true;
    }

    /** @param {ClassScreenView} view */
    draw(view) {
        this.view = view;
        drawButton(this.back, view.back);
        showText(this.title, view.title.text);
        // The field's name beside it, what it takes as its placeholder and tip.
        showText(this.nameLabel, view.className.name);
        attribute(this.className, 'placeholder', view.className.tip);
        attribute(this.className, 'title', view.className.tip);
        if (this.className.value !== view.className.text && this.className !== document.activeElement) {
            this.className.value = view.className.text;
        }
        this.className.disabled = !view.className.enabled;
        showText(this.sortLabel, view.sortLabel.text);
        const sortControls = { number: view.sortNumber, name: view.sortName, stamps: view.sortStamps };
        for (const [sort, target] of this.sorts) {
            drawButton(target, sortControls[sort]);
            attribute(target, 'aria-pressed', String(view.sort === sort));
        }
        const hasRows = view.rows.length > 0;
        this.empty.hidden = !view.empty.shown;
        if (view.empty.shown) showText(this.empty, view.empty.text);
        this.scroller.hidden = !hasRows;
        if (this.changed('head', view.table, view.numberHead, view.nameHead, view.stampsHead, view.rowHeads, view.columns)) {
            showText(this.caption, view.table.text);
            attribute(this.table, 'aria-label', view.table.name || view.table.text);
            showText(this.numberHead, view.numberHead);
            showText(this.nameHead, view.nameHead);
            showText(this.stampsHead, view.stampsHead);
            this.rowHeads.forEach((head, i) => showText(head, view.rowHeads[i] ?? ''));
            this.columnHeads.forEach((head, i) => {
                const column = view.columns[i];
                if (!column) return;
                attribute(head, 'title', column.name);
                // Seen short, read out whole.
                head.replaceChildren(
                    element('span', { class: 'class-order', 'aria-hidden': 'true' }, [column.order]),
                    element('span', { class: 'class-count', 'aria-hidden': 'true' }, [column.passedText]),
                    element('span', { class: 'visually-hidden' }, [column.name]),
                );
            });
        }
        if (this.changed('rows', view.rows)) this.body.replaceChildren(...view.rows.map((row) => this.rowOf(row)));
        this.drawMisses(view);
        drawButton(this.exportList, view.exportList);
        drawButton(this.csv, view.csv);
        drawButton(this.checksCsv, view.checksCsv);
        drawButton(this.print, view.print);
        showText(this.importText, view.import.text);
        this.importButton.hidden = !view.import.shown;
        this.importInput.disabled = !view.import.enabled;
        if (view.import.name) attribute(this.importInput, 'aria-label', view.import.name);
    }

    /** @param {ClassRow} row */
    rowOf(row) {
        // Seen as the name with its furigana, read out as the row's control says: the child and
        // the stamps.
        const shown = nameWithReading(row.name, row.reading);
        shown.setAttribute('aria-hidden', 'true');
        const open = element('button', { type: 'button', class: 'class-row-open' },
            [shown, element('span', { class: 'visually-hidden' }, [row.open.name])]);
        open.disabled = !row.open.enabled;
        if (row.open.tip) open.title = row.open.tip;
        const number = element('td', { class: 'class-number' });
        showText(number, row.number);
        const cells = row.passed.map((passed, i) => {
            const date = row.dates[i] ?? '';
            const end = i % 3 === 2 || i === 27 ? ' group-end' : '';
            if (!passed) return element('td', { class: `class-cell${end}` });
            return element('td', { class: `class-cell passed${end}` },
                [element('span', { class: 'class-stamp', 'aria-hidden': 'true' }), element('span', { class: 'class-date' }, [date])]);
        });
        const stamps = element('td', { class: 'class-stamps' });
        showText(stamps, row.stampsText);
        return element('tr', { id: row.id, class: 'class-row' }, [
            number, element('th', { scope: 'row', class: 'class-name' }, [open]), ...cells, stamps,
        ]);
    }

    /** @param {ClassScreenView} view */
    drawMisses(view) {
        const { misses } = view;
        showText(this.missesHeading, misses.heading.text);
        showText(this.missesNote, misses.note.text);
        attribute(this.misses, 'aria-label', misses.heading.name || misses.heading.text);
        showText(this.most, misses.most.text);
        if (!this.changed('misses', misses.mapCorner, misses.mapNumbers, misses.counts, misses.factNames)) return;
        showText(this.mapCorner, misses.mapCorner);
        this.mapNumbers.forEach((heads, i) => heads.forEach((head) => showText(head, misses.mapNumbers[i] ?? '')));
        this.facts.forEach((facts, r) => facts.forEach((fact, t) => {
            const count = misses.counts[r]?.[t] ?? '';
            const children = misses.children[r]?.[t] ?? 0;
            fact.classList.toggle('weak', children > 0);
            // The shade grows with how many have it にがて; the count says it in words as well.
            fact.dataset.many = children >= 10 ? '3' : children >= 4 ? '2' : children > 0 ? '1' : '0';
            attribute(fact, 'aria-label', misses.factNames[r]?.[t] ?? '');
            fact.textContent = count;
        }));
    }

    /**
     * The element of `id` in the class view, for the screen's focus.
     * @param {string} id
     * @returns {HTMLElement | null}
     */
    find(id) {
        const target = /** @type {HTMLElement | null} */ (this.root.querySelector(`#${CSS.escape(id)}`));
        // A row takes the focus on its button.
        if (target instanceof HTMLTableRowElement) return target.querySelector('button');
        return target;
    }
}
