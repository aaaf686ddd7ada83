// The card (card-view): draws the card screen's view (card/card_screen.h, through the binding's
// CardScreen) and hands the screen every tap, key and typed value. Every text, every control's
// state, the message and where the focus goes are the screen's; only the drawing is here.
//
// A part is drawn again only when what it shows changed, so that a save, which changes one cell,
// redraws that cell and the message and nothing else.

import { button, checkbox, element, showText, stamp } from './card_dom.js';
import { ClassView, nameWithReading } from './class_view.js';
import { filesToCollect } from './collect_files.js';

/** @typedef {import('./kuku_card.js').CardScreen} CardScreen */
/** @typedef {import('./kuku_card.js').CardScreenView} ScreenView */
/** @typedef {import('./kuku_card.js').CellView} CellView */
/** @typedef {import('./kuku_card.js').Control} Control */
/** @typedef {import('./kuku_card.js').QuestionName} QuestionName */
/** @typedef {import('./kuku_card.js').StampDrawing} StampDrawing */
/** @typedef {import('./kuku_card.js').ReportView} ReportView */

/**
 * @typedef {object} CardHandlers
 * @property {() => void} leave back to the drill
 * @property {() => void} drawn after each drawing: the page opens or closes the check, starts
 * afresh, from what the view says
 * @property {(file: Uint8Array) => void} startAfresh new records from a card file's bytes, beside
 * damaged ones
 * @property {() => void} printClass the class sheet, printed
 */

// The cells' places on the grid: rows 1 to 9 by order (ascending, descending, shuffled), then all rows alone.
const CellCount = 28;

/**
 * A control's state as drawn: usable or not, and its tip.
 * @param {HTMLButtonElement | HTMLInputElement | HTMLSelectElement} target
 * @param {Control} control
 */
function enable(target, control) {
    if (target.disabled !== !control.enabled) target.disabled = !control.enabled;
}

/**
 * @param {HTMLElement} target
 * @param {boolean} shown
 */
function show(target, shown) {
    if (target.hidden !== !shown) target.hidden = !shown;
}

/**
 * @param {Element} target
 * @param {string} name
 * @param {string} value
 */
function attribute(target, name, value) {
    if (target.getAttribute(name) !== value) target.setAttribute(name, value);
}

export class CardView {
    /**
     * @param {CardScreen} screen
     * @param {CardHandlers} handlers
     * @param {StampDrawing} drawing the stamp, as the core draws it
     */
    constructor(screen, handlers, drawing) {
        this.screen = screen;
        this.handlers = handlers;
        this.drawing = drawing;
        /** @type {ScreenView | null} */
        this.view = null;
        // What was drawn last, part by part.
        /** @type {Map<string, string>} */
        this.drawnParts = new Map();
        this.focusSerial = 0;
        this.messageSerial = 0;
        this.exportSerial = 0;

        this.back = button('card-back', '', { class: 'card-back' });
        this.title = element('h1', { id: 'card-title', class: 'card-title' });

        // The children.
        this.childrenHeading = element('h2', { id: 'card-children-heading' });
        this.list = element('div', { id: 'child-list', class: 'child-list', role: 'radiogroup' });
        this.name = element('input', { id: 'child-name', class: 'child-name', type: 'text', autocomplete: 'off' });
        this.add = button('child-add', '');
        this.rename = button('child-rename', '');
        this.remove = button('child-remove', '');
        // The chosen child's place in the class: the number and the name's reading.
        this.numberText = element('span');
        this.number = element('input', { id: 'child-number', class: 'child-number', type: 'text', inputmode: 'numeric', autocomplete: 'off' });
        this.readingText = element('span');
        this.reading = element('input', { id: 'child-reading', class: 'child-reading', type: 'text', autocomplete: 'off' });
        this.place = button('child-place', '');
        this.placeFields = element('div', { class: 'child-place-fields' }, [
            element('label', { class: 'child-field' }, [this.numberText, this.number]),
            element('label', { class: 'child-field' }, [this.readingText, this.reading]),
            this.place,
        ]);
        const children = element('section', { class: 'card-children', 'aria-labelledby': 'card-children-heading' }, [
            this.childrenHeading, this.list, this.name,
            element('div', { class: 'card-row' }, [this.add, this.rename]),
            this.placeFields,
            this.remove,
        ]);

        this.welcome = element('p', { id: 'card-welcome', class: 'card-welcome', hidden: true });
        this.unread = element('p', { id: 'card-unread', class: 'card-welcome', hidden: true });
        /** @type {HTMLButtonElement[]} */
        this.cells = [];
        /** @type {HTMLTableCellElement[]} */
        this.orderHeadings = [0, 1, 2].map(() => element('th', { scope: 'col' }));
        /** @type {HTMLTableCellElement[]} */
        this.rowHeadings = [];
        const rows = [];
        for (let row = 0; row < 10; ++row) {
            const heading = element('th', { scope: 'row' });
            this.rowHeadings.push(heading);
            const cells = [];
            for (let order = 0; order < 3; ++order) {
                if (row === 9 && order > 0) {
                    cells.push(element('td'));
                    continue;
                }
                const index = row === 9 ? CellCount - 1 : row * 3 + order;
                const cell = /** @type {HTMLButtonElement} */ (element('button', { type: 'button', class: 'card-cell' }));
                cell.addEventListener('click', () => this.send((s) => s.CellTapped(cell.id)));
                this.cells[index] = cell;
                cells.push(element('td', {}, [cell]));
            }
            rows.push(element('tr', {}, [heading, ...cells]));
        }
        this.grid = element('table', { class: 'card-grid' }, [
            element('thead', {}, [element('tr', {}, [element('td'), ...this.orderHeadings])]),
            element('tbody', {}, rows),
        ]);

        // The 9 × 9 facts, each named with whether it is weak.
        /** @type {HTMLTableCellElement[][]} */
        this.facts = [];
        // The map's heads, drawn with the view's words: its corner, then 1 to 9 along the top and
        // down the side.
        this.mapCorner = element('th', { scope: 'col' });
        /** @type {HTMLTableCellElement[][]} */
        this.mapNumbers = [];
        const mapRows = [element('tr', {}, [this.mapCorner,
            ...Array.from({ length: 9 }, () => {
                const heads = [element('th', { scope: 'col' }), element('th', { scope: 'row' })];
                this.mapNumbers.push(heads);
                return heads[0];
            })])];
        for (let row = 1; row <= 9; ++row) {
            const facts = [1, 2, 3, 4, 5, 6, 7, 8, 9].map((times) => {
                const fact = element('td');
                const product = element('span', { 'aria-hidden': 'true' });
                showText(product, String(row * times));
                fact.append(product, element('span', { class: 'visually-hidden' }));
                return fact;
            });
            this.facts.push(facts);
            mapRows.push(element('tr', {}, [this.mapNumbers[row - 1][1], ...facts]));
        }
        this.misses = element('table', { id: 'card-misses', class: 'card-misses' }, [element('tbody', {}, mapRows)]);
        this.missesInWords = element('p', { class: 'card-misses-words' });
        this.practise = button('card-practise-misses', '', { class: 'card-practise' });
        this.weakHeading = element('h2', { id: 'card-weak-heading' });
        this.weakNote = element('p', { class: 'card-note' });
        const weak = element('section', { class: 'card-weak', 'aria-labelledby': 'card-weak-heading' }, [
            this.weakHeading, this.weakNote, this.misses, this.missesInWords, this.practise,
        ]);
        this.sheet = element('div', { class: 'card-sheet', hidden: true }, [this.grid, weak]);

        // What adults do.
        this.targetsLegend = element('legend');
        this.targets = element('fieldset', { id: 'card-targets', class: 'card-targets' }, [this.targetsLegend]);
        /** @type {{ field: HTMLInputElement, text: HTMLSpanElement, seconds: HTMLSpanElement }[]} */
        this.targetFields = [];
        for (const [i, order] of ['ascending', 'descending', 'shuffled', 'all'].entries()) {
            const field = element('input', { id: `card-target-${order}`, type: 'number', step: '0.1', inputmode: 'decimal' });
            const text = element('span');
            const seconds = element('span');
            this.targetFields.push({ field, text, seconds });
            this.targets.append(element('label', { class: 'card-target' }, [text, field, seconds]));
            field.addEventListener('change', () => this.send((s) => s.TargetEdited(i, field.valueAsNumber)));
        }
        this.exportAll = checkbox('card-export-all', '');
        this.exportAllText = /** @type {HTMLSpanElement} */ (this.exportAll.label.querySelector('span'));
        this.exportButton = button('card-export', '');
        this.importInput = element('input', { id: 'card-import', type: 'file', accept: '.json,application/json', class: 'visually-hidden' });
        this.importText = element('span');
        const importButton = element('label', { class: 'card-file-button' }, [this.importInput, this.importText]);
        this.print = button('card-print', '');
        this.historyOpen = button('card-history-open', '');
        this.classOpen = button('card-class', '');
        this.adults = element('section', { class: 'card-adults' }, [
            this.targets,
            element('div', { class: 'card-files' }, [this.exportAll.label, this.exportButton, importButton, this.historyOpen, this.print, this.classOpen]),
        ]);

        // Fixed in view whatever the screen's size (card.css); an error is read out at once.
        this.message = element('p', { id: 'card-message', class: 'card-message', role: 'status' });

        // Records the card only shows: why, and beside damaged ones the ways to start afresh.
        this.recordsNote = element('p', { id: 'card-records-note', class: 'card-records-note', role: 'alert' });
        this.freshInput = element('input', { id: 'card-fresh-file', type: 'file', accept: '.json,application/json', class: 'visually-hidden' });
        this.freshFileText = element('span');
        this.freshFile = element('label', { class: 'card-file-button' }, [this.freshInput, this.freshFileText]);
        this.freshEmpty = button('card-fresh-empty', '');
        this.fresh = element('div', { class: 'card-files' }, [this.freshFile, this.freshEmpty]);
        this.records = element('section', { id: 'card-records', class: 'card-records', hidden: true, 'aria-labelledby': 'card-records-note' },
            [this.recordsNote, this.fresh]);

        // The questions asked before a change that loses something, each in a dialog of its own.
        /** @type {Map<QuestionName, { dialog: HTMLDialogElement, text: HTMLElement, line: HTMLElement | null, yes: HTMLButtonElement, no: HTMLButtonElement }>} */
        this.questions = new Map();
        /**
         * @param {QuestionName} asked
         * @param {string} id
         * @param {string} textId
         * @param {string} yesId
         * @param {string} noId
         * @param {string} [lineId]
         */
        const question = (asked, id, textId, yesId, noId, lineId) => {
            const text = element('p', { id: textId });
            const line = lineId ? element('p', { id: lineId, class: 'card-remove-check-line' }) : null;
            const yes = button(yesId, '');
            const no = button(noId, '');
            const dialog = element('dialog', { id, class: 'card-dialog', 'aria-labelledby': lineId ? `${textId} ${lineId}` : textId },
                [text, ...(line ? [line] : []), element('div', { class: 'card-row' }, [yes, no])]);
            yes.addEventListener('click', () => this.answer(asked, true));
            no.addEventListener('click', () => this.answer(asked, false));
            // Escape, or the dialog closed by the browser: the answer is no.
            dialog.addEventListener('close', () => this.answer(asked, false));
            this.questions.set(asked, { dialog, text, line, yes, no });
            return dialog;
        };
        const dialogs = [
            question('removeChild', 'child-remove-confirm', 'child-remove-question', 'child-remove-yes', 'child-remove-no'),
            question('renameChild', 'child-rename-confirm', 'child-rename-question', 'child-rename-yes', 'child-rename-no'),
            question('freshEmpty', 'card-fresh-confirm', 'card-fresh-question', 'card-fresh-yes', 'card-fresh-no'),
        ];

        // A cell's checks, newest first, each with its button to take it back.
        this.historyCell = element('select', { id: 'card-history-cell' });
        this.historyChoiceLabel = element('span');
        this.historyTitle = element('h2', { id: 'card-history-title' });
        this.historyList = element('ol', { id: 'card-history-list', class: 'card-history-list' });
        this.historyEmpty = element('p', { id: 'card-history-empty', hidden: true });
        this.historyClose = button('card-history-close', '');
        this.history = element('dialog', { id: 'card-history', class: 'card-dialog card-history', 'aria-labelledby': 'card-history-title' }, [
            element('label', { class: 'card-history-choice' }, [this.historyChoiceLabel, this.historyCell]),
            this.historyTitle, this.historyList, this.historyEmpty,
            element('div', { class: 'card-row card-history-end' }, [this.historyClose]),
        ]);
        const checkQuestion = question('removeCheck', 'card-remove-check-confirm', 'card-remove-check-question',
            'card-remove-check-yes', 'card-remove-check-no', 'card-remove-check-line');

        this.root = element('main', { id: 'card-view', class: 'card-page', hidden: true, 'aria-labelledby': 'card-title' }, [
            element('header', { class: 'card-bar' }, [this.back, this.title]),
            // First below the title: what the adult must know before reading the card.
            this.records,
            element('div', { class: 'card-body' }, [children,
                element('section', { class: 'card-main', 'aria-labelledby': 'card-title' }, [this.welcome, this.unread, this.sheet])]),
            this.adults, this.message, ...dialogs, this.history, checkQuestion,
        ]);

        // What came of each file of a collection, over the card or the class view.
        this.reportHeading = element('h2', { id: 'class-report-heading' });
        this.reportSummary = element('p', { id: 'class-report-summary' });
        this.reportLines = element('ul', { id: 'class-report-lines', class: 'class-report-lines', 'aria-labelledby': 'class-report-heading' });
        this.reportClose = button('class-report-close', '');
        this.report = element('dialog', {
            id: 'class-report', class: 'card-dialog class-report',
            'aria-labelledby': 'class-report-heading', 'aria-describedby': 'class-report-summary',
        }, [this.reportHeading, this.reportSummary, this.reportLines,
            element('div', { class: 'card-row card-history-end' }, [this.reportClose])]);
        this.reportSerial = 0;
        this.reportClose.addEventListener('click', () => this.send((s) => s.ReportClosed()));
        this.report.addEventListener('close', () => {
            if (this.view?.report.open) this.send((s) => s.ReportClosed());
        });

        this.classView = new ClassView({
            send: (event) => this.send(event),
            collect: (files) => void this.collect(files),
            print: () => handlers.printClass(),
        });
        // Whether the card's route shows (card_page.js); the view then says which of the card
        // and the class view.
        this.shown = false;

        this.back.addEventListener('click', () => handlers.leave());
        this.name.addEventListener('input', () => this.send((s) => s.NameTyped(this.name.value)));
        this.number.addEventListener('input', () => this.send((s) => s.NumberTyped(this.number.value)));
        this.reading.addEventListener('input', () => this.send((s) => s.ReadingTyped(this.reading.value)));
        this.place.addEventListener('click', () => this.send((s) => s.PlaceTapped()));
        for (const field of [this.number, this.reading]) {
            field.addEventListener('keydown', (event) => {
                if (event.key !== 'Enter' || event.isComposing) return;
                event.preventDefault();
                event.stopPropagation();
                this.send((s) => s.PlaceTapped());
            });
        }
        this.classOpen.addEventListener('click', () => this.send((s) => s.ClassTapped()));
        // Files dropped on the card or the class view are collected as those chosen are.
        for (const target of [this.root, this.classView.root]) {
            target.addEventListener('dragover', (event) => {
                if (!event.dataTransfer?.types.includes('Files')) return;
                event.preventDefault();
                event.dataTransfer.dropEffect = 'copy';
            });
            target.addEventListener('drop', (event) => {
                const files = event.dataTransfer?.files;
                if (!files || files.length === 0) return;
                event.preventDefault();
                void this.collect([...files]);
            });
        }
        this.classView.root.addEventListener('focusin', (event) => {
            const id = /** @type {Element} */ (event.target).id;
            if (id) this.screen.Focused(id);
        });
        this.classView.root.addEventListener('keydown', (event) => {
            if (event.isComposing || event.ctrlKey || event.altKey || event.metaKey) return;
            if (/** @type {Element} */ (event.target).closest('input')) return;
            if (!this.screen.Key(event.key)) return;
            event.preventDefault();
            this.draw();
        });
        this.add.addEventListener('click', () => this.send((s) => s.AddTapped()));
        this.rename.addEventListener('click', () => this.send((s) => s.RenameTapped()));
        this.remove.addEventListener('click', () => this.send((s) => s.RemoveTapped()));
        this.practise.addEventListener('click', () => this.send((s) => s.PractiseTapped()));
        this.exportAll.input.addEventListener('change', () => this.send((s) => s.ExportAllToggled(this.exportAll.input.checked)));
        this.exportButton.addEventListener('click', () => this.send((s) => s.ExportTapped()));
        this.importInput.addEventListener('change', () => void this.importFile());
        this.print.addEventListener('click', () => window.print());
        this.historyOpen.addEventListener('click', () => this.send((s) => s.HistoryTapped()));
        this.historyCell.addEventListener('change', () => this.send((s) => s.HistoryChosen(this.historyCell.selectedIndex)));
        this.historyClose.addEventListener('click', () => this.send((s) => s.HistoryClosed()));
        this.history.addEventListener('close', () => {
            if (this.view?.history.open) this.send((s) => s.HistoryClosed());
        });
        this.freshInput.addEventListener('change', () => void this.freshFromFile());
        this.freshEmpty.addEventListener('click', () => this.send((s) => s.FreshEmptyTapped()));
        this.root.addEventListener('focusin', (event) => {
            const target = /** @type {Element} */ (event.target);
            const id = target.closest('#child-list') ? 'child-list' : target.id;
            if (id) this.screen.Focused(id);
        });
        this.root.addEventListener('keydown', (event) => {
            if (event.isComposing || event.ctrlKey || event.altKey || event.metaKey) return;
            // The dialogs take their own keys: Escape closes them, which answers no.
            if (/** @type {Element} */ (event.target).closest('dialog')) return;
            if (!this.screen.Key(event.key)) return;
            event.preventDefault();
            this.draw();
        });
    }

    /**
     * One event for the screen, then the view drawn again.
     * @param {(screen: CardScreen) => void} event
     */
    send(event) {
        event(this.screen);
        this.draw();
    }

    /**
     * A question's answer; an answer to a question no longer asked (the dialog closed after it
     * was answered) is none.
     * @param {QuestionName} asked
     * @param {boolean} yes
     */
    answer(asked, yes) {
        if (this.view?.question.asked !== asked) return;
        this.send((s) => s.Answered(yes));
    }

    focus() {
        this.back.focus({ preventScroll: true });
    }

    // The view as the screen has it now, drawn.
    draw() {
        const view = this.screen.View();
        this.view = view;
        // The class view is asked for only while it shows: the card's view stays as it was.
        const classShown = this.shown && view.classShown;
        if (this.root.hidden !== (!this.shown || view.classShown)) this.root.hidden = !this.shown || view.classShown;
        if (this.classView.root.hidden !== !classShown) this.classView.root.hidden = !classShown;
        if (classShown) this.classView.draw(this.screen.ClassView());
        this.drawBar(view);
        this.drawChildren(view);
        this.drawRecords(view);
        show(this.welcome, view.welcome.shown);
        if (view.welcome.shown) showText(this.welcome, view.welcome.text);
        show(this.unread, view.unread.shown);
        if (view.unread.shown) showText(this.unread, view.unread.text);
        show(this.sheet, view.page === 'card');
        if (this.changed('headings', view.orderHeadings, view.rowHeadings, view.mapCorner, view.mapNumbers)) {
            this.orderHeadings.forEach((heading, i) => showText(heading, view.orderHeadings[i] ?? ''));
            this.rowHeadings.forEach((heading, i) => showText(heading, view.rowHeadings[i] ?? ''));
            showText(this.mapCorner, view.mapCorner);
            this.mapNumbers.forEach((heads, i) => heads.forEach((head) => showText(head, view.mapNumbers[i] ?? '')));
        }
        view.cells.forEach((cell, i) => this.drawCell(cell, i));
        this.drawMisses(view);
        this.drawAdults(view);
        this.drawMessage(view);
        this.drawQuestion(view);
        this.drawHistory(view);
        this.drawReport(view);
        this.drawExport(view);
        this.moveFocus(view);
        this.handlers.drawn();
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

    /** @param {ScreenView} view */
    drawBar(view) {
        showText(this.back, view.back.text);
        showText(this.title, view.title.text);
        showText(this.childrenHeading, view.childrenHeading.text);
        attribute(this.list, 'aria-label', view.childList.name);
        attribute(this.name, 'aria-label', view.name.name);
        attribute(this.name, 'placeholder', view.name.tip);
        if (this.name.value !== view.name.text) this.name.value = view.name.text;
        enable(this.name, view.name);
        for (const [target, control] of /** @type {const} */ ([[this.add, view.add], [this.rename, view.rename], [this.remove, view.remove]])) {
            showText(target, control.text);
            enable(target, control);
        }
        const placeShown = view.number.shown || view.reading.shown || view.place.shown;
        show(this.placeFields, placeShown);
        for (const [field, text, control] of /** @type {const} */ ([[this.number, this.numberText, view.number], [this.reading, this.readingText, view.reading]])) {
            showText(text, control.tip);
            attribute(field, 'aria-label', control.name);
            // Not under the adult's typing, nor while an input method composes in it.
            if (field.value !== control.text && field !== document.activeElement) field.value = control.text;
            enable(field, control);
        }
        showText(this.place, view.place.text);
        enable(this.place, view.place);
        if (view.place.name && view.place.name !== view.place.text) attribute(this.place, 'aria-label', view.place.name);
    }

    /** @param {ScreenView} view */
    drawChildren(view) {
        if (this.changed('children', view.children.map(({ id, name, number, reading }) => [id, name, number, reading]), view.childList.enabled)) {
            this.list.replaceChildren(...view.children.map(({ id, name, number, reading }, index) => {
                const input = element('input', { type: 'radio', name: 'card-child', value: id });
                input.disabled = !view.childList.enabled;
                input.addEventListener('change', () => {
                    if (input.checked) this.send((s) => s.ChildChosen(index));
                });
                const shownNumber = element('span', { class: 'child-item-number' });
                showText(shownNumber, number);
                return element('label', { class: 'child-item' }, [input, shownNumber, nameWithReading(name, reading)]);
            }));
        }
        view.children.forEach((child, i) => {
            const input = /** @type {HTMLInputElement | undefined} */ (this.list.children[i]?.querySelector('input'));
            if (input && input.checked !== child.chosen) input.checked = child.chosen;
        });
    }

    /** @param {ScreenView} view */
    drawRecords(view) {
        show(this.records, view.records.shown);
        if (view.records.shown) showText(this.recordsNote, view.records.text);
        show(this.fresh, view.freshFile.shown || view.freshEmpty.shown);
        show(this.freshFile, view.freshFile.shown);
        if (this.freshInput.disabled !== !view.freshFile.shown) this.freshInput.disabled = !view.freshFile.shown;
        showText(this.freshFileText, view.freshFile.text);
        show(this.freshEmpty, view.freshEmpty.shown);
        showText(this.freshEmpty, view.freshEmpty.text);
    }

    /**
     * @param {CellView} cell
     * @param {number} index
     */
    drawCell(cell, index) {
        const target = this.cells[index];
        if (!target) return;
        if (target.id !== cell.id) target.id = cell.id;
        enable(target, cell.control);
        target.classList.toggle('marked', cell.marked);
        target.classList.toggle('saving', cell.saving);
        if (!this.changed(`cell ${index}`, cell.passed, cell.first, cell.best, cell.control.name, cell.control.tip)) return;
        target.setAttribute('aria-label', cell.control.name);
        target.title = cell.control.tip;
        target.classList.toggle('passed', cell.passed);
        const first = element('span', { class: 'card-cell-first' });
        // A space ends the first line where a second follows, so that what shows reads as part
        // of the cell's name; at the end of the line it takes no room.
        showText(first, cell.first + (cell.best ? ' ' : ''));
        const lines = element('span', { class: 'card-cell-text', 'aria-hidden': 'true' }, [first]);
        if (cell.best) {
            const [word, ...time] = cell.best.split('\u3000');
            const best = element('span', { class: 'card-cell-best' });
            showText(best, `${word ?? ''}\u3000`);
            const shown = element('span', { class: 'card-cell-time' });
            showText(shown, time.join('\u3000'));
            best.append(shown);
            lines.append(best);
        }
        target.replaceChildren(...(cell.passed ? [stamp(this.drawing)] : []), lines);
    }

    /** @param {ScreenView} view */
    drawMisses(view) {
        showText(this.weakHeading, view.weakHeading.text);
        showText(this.weakNote, view.weakNote.text);
        attribute(this.misses, 'aria-label', view.misses.name);
        showText(this.missesInWords, view.misses.tip);
        showText(this.practise, view.practise.text);
        enable(this.practise, view.practise);
        if (!this.changed('misses', view.factNames)) return;
        this.facts.forEach((facts, r) => facts.forEach((fact, t) => {
            const name = view.factNames[r]?.[t] ?? '';
            fact.classList.toggle('weak', view.weak[r]?.[t] ?? false);
            attribute(fact, 'aria-label', name);
            const said = fact.lastElementChild;
            if (said) showText(said, name);
        }));
    }

    /** @param {ScreenView} view */
    drawAdults(view) {
        attribute(this.adults, 'aria-label', view.adults.name);
        showText(this.targetsLegend, view.targetsLegend.text);
        view.targets.forEach((target, i) => {
            const drawn = this.targetFields[i];
            if (!drawn) return;
            const { field, text, seconds } = drawn;
            showText(text, target.text);
            showText(seconds, view.seconds);
            attribute(field, 'min', String(view.minTargetTenths / 10));
            attribute(field, 'max', String(view.maxTargetTenths / 10));
            enable(field, target);
            const shown = (target.tenths / 10).toFixed(1);
            // Not under the adult's typing: a value refused is shown as kept once the field is left.
            if (field.value !== shown && field !== document.activeElement) field.value = shown;
        });
        showText(this.exportAllText, view.exportAll.text);
        enable(this.exportAll.input, view.exportAll);
        if (this.exportAll.input.checked !== view.exportAllOn) this.exportAll.input.checked = view.exportAllOn;
        showText(this.exportButton, view.exportFile.text);
        enable(this.exportButton, view.exportFile);
        showText(this.importText, view.import.text);
        enable(this.importInput, view.import);
        showText(this.print, view.print.text);
        enable(this.print, view.print);
        showText(this.historyOpen, view.historyOpen.text);
        enable(this.historyOpen, view.historyOpen);
        show(this.classOpen, view.classOpen.shown);
        showText(this.classOpen, view.classOpen.text);
        enable(this.classOpen, view.classOpen);
    }

    /** @param {ScreenView} view */
    drawReport(view) {
        const { report } = view;
        if (!report.open) {
            if (this.report.open) this.report.close();
            return;
        }
        if (report.serial !== this.reportSerial) {
            this.reportSerial = report.serial;
            showText(this.reportHeading, report.heading.text);
            showText(this.reportSummary, report.summary);
            this.reportLines.replaceChildren(...report.lines.map((line, i) => {
                const refused = report.refused[i] ?? false;
                const item = element('li', { class: refused ? 'refused' : 'taken' });
                showText(item, line);
                return item;
            }));
        }
        showText(this.reportClose, report.close.text);
        if (!this.report.open && this.shown) {
            // Inside the screen it is shown over, as the card's own dialogs are.
            const over = view.classShown ? this.classView.root : this.root;
            if (this.report.parentElement !== over) over.append(this.report);
            this.report.showModal();
            this.reportClose.focus();
        }
    }

    /** @param {ScreenView} view */
    drawMessage(view) {
        const role = view.messageIsError ? 'alert' : 'status';
        attribute(this.message, 'role', role);
        this.message.classList.toggle('error', view.messageIsError);
        if (view.messageSerial !== this.messageSerial) {
            this.messageSerial = view.messageSerial;
            // The same words said again are a new message, read out again.
            this.message.replaceChildren();
        }
        showText(this.message, view.message.shown ? view.message.text : '');
    }

    /** @param {ScreenView} view */
    drawQuestion(view) {
        const { asked } = view.question;
        for (const [name, { dialog, text, line, yes, no }] of this.questions) {
            if (name !== asked) {
                if (dialog.open) dialog.close();
                continue;
            }
            const [first = '', ...rest] = view.question.text.split('\n');
            showText(text, line ? first : view.question.text);
            if (line) showText(line, rest.join('\n'));
            showText(yes, view.question.yes);
            showText(no, view.question.no);
            if (!dialog.open && !this.root.hidden) dialog.showModal();
        }
    }

    /** @param {ScreenView} view */
    drawHistory(view) {
        const { history } = view;
        if (!history.open) {
            if (this.history.open) this.history.close();
            return;
        }
        showText(this.historyChoiceLabel, history.choiceLabel);
        showText(this.historyClose, history.close.text);
        if (this.changed('history choices', history.choices)) {
            this.historyCell.replaceChildren(...history.choices.map((choice) => element('option', { value: choice.id }, [choice.text])));
        }
        if (this.historyCell.selectedIndex !== history.choice) this.historyCell.selectedIndex = history.choice;
        showText(this.historyTitle, history.title);
        showText(this.historyEmpty, history.empty);
        if (this.changed('history entries', history.entries)) {
            this.historyList.replaceChildren(...history.entries.map((entry, i) => {
                const line = element('span', { id: `card-history-entry-${i + 1}`, class: 'card-history-line' });
                showText(line, entry.line);
                const remove = button(entry.removeId, '', { class: 'card-remove-check', 'aria-label': entry.remove.name });
                showText(remove, entry.remove.text);
                remove.disabled = !entry.remove.enabled;
                remove.addEventListener('click', () => this.send((s) => s.RemoveCheckTapped(i)));
                return element('li', {}, [line, remove]);
            }));
        }
        show(this.historyList, history.entries.length > 0);
        show(this.historyEmpty, history.entries.length === 0);
        if (!this.history.open && !this.root.hidden) this.history.showModal();
    }

    // A file the screen asked to write: downloaded, as the desktop saves it.
    /** @param {ScreenView} view */
    drawExport(view) {
        if (view.exportSerial === this.exportSerial) return;
        this.exportSerial = view.exportSerial;
        try {
            const type = view.exportName.endsWith('.csv') ? 'text/csv;charset=utf-8' : 'application/json';
            const url = URL.createObjectURL(new Blob([this.screen.ExportBytes()], { type }));
            const link = element('a', { href: url, download: view.exportName, hidden: true });
            document.body.append(link);
            link.click();
            link.remove();
            // The download has taken the file by the time the page next idles.
            setTimeout(() => URL.revokeObjectURL(url), 60000);
        } catch {
            queueMicrotask(() => this.send((s) => s.ExportNotWritten()));
            return;
        }
        queueMicrotask(() => this.send((s) => s.Exported(view.exportName)));
    }

    /**
     * The focus where the screen put it, once the card is in reach (not while a check covers it).
     * @param {ScreenView} view
     */
    moveFocus(view) {
        if (view.focusSerial === this.focusSerial || !this.shown || this.root.inert) return;
        this.focusSerial = view.focusSerial;
        this.focusOn(view.focus);
    }

    /** @param {string} id */
    focusOn(id) {
        /** @type {HTMLElement | null} */
        let target;
        if (id === 'card-question-no') {
            const asked = this.view?.question.asked;
            target = asked ? this.questions.get(asked)?.no ?? null : null;
        } else if (id === 'child-list') {
            target = this.list.querySelector('input:checked') ?? this.list.querySelector('input');
        } else if (id === 'class-report' || id === 'class-report-close') {
            target = this.reportClose;
        } else if (this.view?.classShown) {
            target = this.classView.find(id);
        } else {
            target = this.root.querySelector(`#${CSS.escape(id)}`);
        }
        if (target && !(/** @type {HTMLButtonElement} */ (target).disabled) && target.offsetParent !== null) target.focus();
        else if (this.view?.classShown) this.classView.back.focus({ preventScroll: true });
        else this.focus();
    }

    // The screen's focus again, as after coming back from the check.
    refocus() {
        if (this.view) {
            this.focusSerial = this.view.focusSerial;
            this.focusOn(this.view.focus);
        }
    }

    /**
     * The file chosen in `input`, or null when none was, it is too large (said before it is read)
     * or it could not be read (said). Only as much of it as the screen takes, and a byte more.
     * @param {HTMLInputElement} input
     * @returns {Promise<Uint8Array | null>}
     */
    async readChosen(input) {
        const file = input.files?.[0];
        input.value = '';
        if (!file || !this.view) return null;
        const cap = this.view.importCap;
        try {
            return new Uint8Array(await file.slice(0, cap + 1).arrayBuffer());
        } catch {
            this.send((s) => s.ImportNotRead());
            return null;
        }
    }

    async importFile() {
        const file = this.importInput.files?.[0];
        if (!file) return;
        if (!this.screen.ImportSize(file.size)) {
            this.importInput.value = '';
            this.draw();
            return;
        }
        this.send((s) => s.ImportStarted());
        const bytes = await this.readChosen(this.importInput);
        if (bytes) this.send((s) => s.ImportBytes(bytes));
    }

    /**
     * Files chosen or dropped, a .zip opened into its files, handed to the screen to collect.
     * @param {File[]} files
     */
    async collect(files) {
        if (!this.view) return;
        const { importCap, collectFiles, collectBytes } = this.view;
        const named = await filesToCollect(files, { files: collectFiles, bytes: collectBytes, fileBytes: importCap });
        this.send((s) => s.FilesChosen(named));
    }

    // A card file for new records beside damaged ones, read as an import is.
    async freshFromFile() {
        const bytes = await this.readChosen(this.freshInput);
        // An empty file is no card file, not a wish for empty records.
        if (bytes) this.handlers.startAfresh(bytes.length > 0 ? bytes : new TextEncoder().encode(' '));
    }
}
