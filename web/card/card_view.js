// The card (card-view): the children, the chosen child's 28 cells, the にがて map, and what adults
// do (the targets, the card's file, the print-out). It shows what the core's View() says and turns
// every control into one of the core's operations, which card_page.js has the store keep.

import { button, checkbox, element, expression, fullWidth, stamp } from './card_dom.js';

/** @typedef {import('./kuku_card.js').Card} Card */
/** @typedef {import('./kuku_card.js').CardView} CardState */
/** @typedef {import('./kuku_card.js').CellView} CellView */
/** @typedef {import('./kuku_card.js').Outcome} Outcome */
/** @typedef {import('./kuku_card.js').Targets} Targets */
/** @typedef {import('./kuku_card.js').RecordsKey} RecordsKey */

/**
 * @typedef {object} CardHandlers
 * @property {() => void} leave 「もどる」
 * @property {(make: () => Outcome) => Promise<boolean>} apply one change, kept by the store
 * @property {(cellId: string) => void} openCheck
 * @property {() => void} practise にがてを れんしゅう
 * @property {(id: string) => Promise<boolean>} choose a child chosen in the list
 * @property {(file: Uint8Array) => Promise<boolean>} startAfresh new records from a card file's
 * bytes, or empty, beside damaged ones
 */

const Orders = /** @type {const} */ (['ascending', 'descending', 'shuffled']);
const OrderTexts = ['あがり', 'さがり', 'バラ'];
const TargetFields = /** @type {const} */ ([
    ['ascending', 'ascendingTenths', 'あがり'],
    ['descending', 'descendingTenths', 'さがり'],
    ['shuffled', 'shuffledTenths', 'バラ'],
    ['all', 'allRowsTenths', 'ぜんぶ'],
]);

/** @param {number} row 1 to 9, 0 for ぜんぶ */
const rowText = (row) => (row === 0 ? 'ぜんぶ' : `${fullWidth(row)}のだん`);

/**
 * What a cell says, as the desktop's card: 「はなまる １２がつ３にち いちばん ６.８びょう」.
 * @param {CellView} cell
 */
function cellText(cell) {
    let text = cell.passed ? 'はなまる' : 'まだ';
    if (cell.passed && cell.firstPass) text += `\u3000${cell.firstPass}`;
    if (cell.best) text += `\u3000いちばん\u3000${cell.best}`;
    return text;
}

/**
 * A check's line, to break only between its words (at the ideographic spaces), never inside one.
 * @param {string} line
 */
const inWords = (line) => line.split('\u3000').flatMap((word, i) => [...(i ? ['\u3000'] : []),
    element('span', { class: 'card-history-word' }, [word])]);

export class CardView {
    /**
     * @param {Card} card
     * @param {CardHandlers} handlers
     * @param {(key: RecordsKey) => string} text the core's words about the records
     */
    constructor(card, handlers, text) {
        this.card = card;
        this.handlers = handlers;
        this.childNames = '';
        this.disabled = false;
        // While the records are only shown: why ('damaged', 'newer'), else ''.
        this.showingOnly = '';

        this.back = button('card-back', 'もどる', { class: 'card-back' });
        this.title = element('h1', { id: 'card-title', class: 'card-title' }, ['九九カード']);

        // The children.
        this.list = element('div', { id: 'child-list', class: 'child-list', role: 'radiogroup', 'aria-label': 'こども' });
        this.name = element('input', {
            id: 'child-name', class: 'child-name', type: 'text', autocomplete: 'off', 'aria-label': 'なまえ',
            placeholder: 'なまえ（２０もじまで）',
        });
        this.add = button('child-add', 'くわえる');
        this.rename = button('child-rename', 'なまえを　かえる');
        this.remove = button('child-remove', 'この　こを　けす');
        const children = element('section', { class: 'card-children', 'aria-labelledby': 'card-children-heading' }, [
            element('h2', { id: 'card-children-heading' }, ['こども']),
            this.list, this.name,
            element('div', { class: 'card-row' }, [this.add, this.rename]),
            this.remove,
        ]);

        // The card: 段 1 to 9 by order, and ぜんぶ.
        this.welcome = element('p', { id: 'card-welcome', class: 'card-welcome' },
            ['まだ　だれも　いません。「なまえ」に　なまえを　いれて、「くわえる」を　おしてね。']);
        // In place of the welcome while records that could not be read show no one.
        this.unread = element('p', { id: 'card-unread', class: 'card-welcome', hidden: true }, [text('nothingRead')]);
        /** @type {Map<string, HTMLButtonElement>} */
        this.cells = new Map();
        const head = element('tr', {}, [element('td'), ...OrderTexts.map((text) => element('th', { scope: 'col' }, [text]))]);
        const rows = [1, 2, 3, 4, 5, 6, 7, 8, 9, 0].map((row) => element('tr', {}, [
            element('th', { scope: 'row' }, [rowText(row)]),
            ...Orders.map((order) => {
                if (row === 0 && order !== 'ascending') return element('td');
                const id = `card-cell-${row === 0 ? 'all' : row}-${order}`;
                const cell = /** @type {HTMLButtonElement} */ (element('button', { id, type: 'button', class: 'card-cell' }));
                cell.addEventListener('click', () => handlers.openCheck(id));
                this.cells.set(id, cell);
                return element('td', {}, [cell]);
            }),
        ]));
        this.grid = element('table', { class: 'card-grid' }, [element('thead', {}, [head]), element('tbody', {}, rows)]);

        // にがて: the 9 × 9 facts, each named with whether it is にがて.
        /** @type {HTMLTableCellElement[][]} */
        this.facts = [];
        const mapRows = [element('tr', {}, [element('th', { scope: 'col' }, ['\u00d7']),
            ...[1, 2, 3, 4, 5, 6, 7, 8, 9].map((n) => element('th', { scope: 'col' }, [fullWidth(n)]))])];
        for (let row = 1; row <= 9; ++row) {
            const facts = [1, 2, 3, 4, 5, 6, 7, 8, 9].map(() => element('td'));
            this.facts.push(facts);
            mapRows.push(element('tr', {}, [element('th', { scope: 'row' }, [fullWidth(row)]), ...facts]));
        }
        this.misses = element('table', { id: 'card-misses', class: 'card-misses', 'aria-label': 'にがて' },
            [element('tbody', {}, mapRows)]);
        this.missesInWords = element('p', { class: 'card-misses-words' });
        this.practise = button('card-practise-misses', 'にがてを\u3000れんしゅう', { class: 'card-practise' });
        const weak = element('section', { class: 'card-weak', 'aria-labelledby': 'card-weak-heading' }, [
            element('h2', { id: 'card-weak-heading' }, ['にがて']),
            element('p', { class: 'card-note' }, ['さいごの　３かいの　どれかで　まちがえた　もの。３かい　つづけて　あえば　きえます']),
            this.misses, this.missesInWords, this.practise,
        ]);
        this.sheet = element('div', { class: 'card-sheet' }, [this.grid, weak]);

        // What adults do.
        /** @type {HTMLInputElement[]} */
        this.targetFields = [];
        const targets = element('fieldset', { id: 'card-targets', class: 'card-targets' },
            [element('legend', {}, ['めやすの　じかん（おとなが　きめます）'])]);
        for (const [order, , text] of TargetFields) {
            const field = element('input', {
                id: `card-target-${order}`, type: 'number', min: '1', max: '600', step: '0.1', inputmode: 'decimal',
            });
            this.targetFields.push(field);
            targets.append(element('label', { class: 'card-target' }, [text, field, 'びょう']));
            field.addEventListener('change', () => this.targetsEdited());
        }
        this.exportAll = checkbox('card-export-all', 'みんなの　ぶん');
        this.exportButton = button('card-export', 'ファイルに　だす');
        this.importInput = element('input', {
            id: 'card-import', type: 'file', accept: '.json,application/json', class: 'visually-hidden',
        });
        const importButton = element('label', { class: 'card-file-button' },
            [this.importInput, element('span', {}, ['ファイルから　いれる'])]);
        this.print = button('card-print', 'いんさつ');
        const words = card.HistoryWords();
        this.historyOpen = button('card-history-open', words.open);
        const adults = element('section', { class: 'card-adults', 'aria-label': 'おとなの　ために' }, [
            targets,
            element('div', { class: 'card-files' }, [this.exportAll.label, this.exportButton, importButton, this.historyOpen, this.print]),
        ]);

        this.message = element('p', { id: 'card-message', class: 'card-message', role: 'alert' });

        // Shown only while the records are only shown: why, and beside damaged records the ways
        // to start afresh.
        this.recordsNote = element('p', { id: 'card-records-note', class: 'card-records-note', role: 'alert' });
        this.freshInput = element('input', {
            id: 'card-fresh-file', type: 'file', accept: '.json,application/json', class: 'visually-hidden',
        });
        this.freshFile = element('label', { class: 'card-file-button' }, [this.freshInput, element('span', {}, [text('freshFromFile')])]);
        this.freshEmpty = button('card-fresh-empty', text('freshEmpty'));
        this.fresh = element('div', { class: 'card-files' }, [this.freshFile, this.freshEmpty]);
        this.records = element('section', { id: 'card-records', class: 'card-records', hidden: true, 'aria-labelledby': 'card-records-note' },
            [this.recordsNote, this.fresh]);
        this.freshYes = button('card-fresh-yes', text('freshYes'));
        const freshNo = button('card-fresh-no', text('freshNo'));
        this.freshDialog = element('dialog', { id: 'card-fresh-confirm', class: 'card-dialog', 'aria-labelledby': 'card-fresh-question' },
            [element('p', { id: 'card-fresh-question' }, [text('freshQuestion')]), element('div', { class: 'card-row' }, [this.freshYes, freshNo])]);
        this.text = text;

        // 「この こを けす」 asks first, saying what will be lost.
        this.question = element('p', { id: 'child-remove-question' });
        this.confirmRemove = button('child-remove-yes', 'けす');
        const keep = button('child-remove-no', 'やめる');
        this.dialog = element('dialog', { id: 'child-remove-confirm', class: 'card-dialog', 'aria-labelledby': 'child-remove-question' },
            [this.question, element('div', { class: 'card-row' }, [this.confirmRemove, keep])]);

        // 「きろくを みる」: a cell's checks, newest first, each with its けす, which asks first.
        this.historyCell = element('select', { id: 'card-history-cell' });
        /** @type {Map<string, string>} */
        this.historyTitles = new Map();
        for (const choice of card.HistoryChoices()) {
            this.historyCell.append(element('option', { value: choice.id }, [choice.text]));
            this.historyTitles.set(choice.id, choice.title);
        }
        this.historyTitle = element('h2', { id: 'card-history-title' });
        this.historyList = element('ol', { id: 'card-history-list', class: 'card-history-list' });
        this.historyEmpty = element('p', { id: 'card-history-empty', hidden: true }, [words.empty]);
        const historyClose = button('card-history-close', words.close);
        this.history = element('dialog', { id: 'card-history', class: 'card-dialog card-history', 'aria-labelledby': 'card-history-title' }, [
            element('label', { class: 'card-history-choice' }, [element('span', {}, [words.choice]), this.historyCell]),
            this.historyTitle, this.historyList, this.historyEmpty,
            element('div', { class: 'card-row card-history-end' }, [historyClose]),
        ]);
        this.checkQuestion = element('p', { id: 'card-remove-check-question' }, [words.question]);
        this.checkLine = element('p', { id: 'card-remove-check-line', class: 'card-remove-check-line' });
        this.confirmCheck = button('card-remove-check-yes', words.remove);
        // やめる is where the dialog's own focusing puts the focus, in every engine.
        const keepCheck = button('card-remove-check-no', words.keep, { autofocus: true });
        this.checkDialog = element('dialog', {
            id: 'card-remove-check-confirm', class: 'card-dialog', 'aria-labelledby': 'card-remove-check-question card-remove-check-line',
        }, [this.checkQuestion, this.checkLine, element('div', { class: 'card-row' }, [this.confirmCheck, keepCheck])]);
        /** @type {string} */
        this.removingCheck = '';

        this.root = element('main', { id: 'card-view', class: 'card-page', hidden: true, 'aria-labelledby': 'card-title' }, [
            element('header', { class: 'card-bar' }, [this.back, this.title]),
            // First below the title: what the adult must know before reading the card.
            this.records,
            element('div', { class: 'card-body' }, [children, element('section', { class: 'card-main', 'aria-labelledby': 'card-title' }, [this.welcome, this.unread, this.sheet])]),
            adults, this.message, this.dialog, this.freshDialog, this.history, this.checkDialog,
        ]);

        this.back.addEventListener('click', () => handlers.leave());
        this.add.addEventListener('click', () => this.addChild());
        this.name.addEventListener('keydown', (event) => {
            if (event.key === 'Enter' && !event.isComposing) {
                event.preventDefault();
                this.addChild();
            }
        });
        this.rename.addEventListener('click', () => this.renameChild());
        this.remove.addEventListener('click', () => this.askRemoval());
        this.confirmRemove.addEventListener('click', () => this.dialog.close('remove'));
        keep.addEventListener('click', () => this.dialog.close(''));
        this.dialog.addEventListener('close', () => this.removalAnswered());
        this.practise.addEventListener('click', () => handlers.practise());
        this.exportButton.addEventListener('click', () => this.exportFile());
        this.importInput.addEventListener('change', () => this.importFile());
        this.print.addEventListener('click', () => window.print());
        this.historyOpen.addEventListener('click', () => this.openHistory());
        this.historyCell.addEventListener('change', () => this.renderHistory());
        historyClose.addEventListener('click', () => this.history.close());
        this.history.addEventListener('close', () => {
            if (!this.root.hidden) this.historyOpen.focus();
        });
        this.confirmCheck.addEventListener('click', () => this.checkDialog.close('remove'));
        keepCheck.addEventListener('click', () => this.checkDialog.close(''));
        this.checkDialog.addEventListener('close', () => this.checkRemovalAnswered());
        this.freshInput.addEventListener('change', () => this.freshFromFile());
        this.freshEmpty.addEventListener('click', () => {
            if (this.freshDialog.open) return;
            this.freshDialog.returnValue = '';
            this.freshDialog.showModal();
            // やめる first: a slip of Enter keeps the card as it is.
            freshNo.focus();
        });
        this.freshYes.addEventListener('click', () => this.freshDialog.close('start'));
        freshNo.addEventListener('click', () => this.freshDialog.close(''));
        this.freshDialog.addEventListener('close', () => {
            if (this.freshDialog.returnValue === 'start') void this.handlers.startAfresh(new Uint8Array());
            else this.freshEmpty.focus();
        });
        /** @type {string} */
        this.removing = '';
    }

    focus() {
        this.back.focus({ preventScroll: true });
    }

    /** @param {string} text */
    say(text) {
        if (this.message.textContent !== text) this.message.textContent = text;
    }

    /**
     * The records could not be opened: said, and nothing offered that would change them.
     * @param {string} text
     */
    disable(text) {
        this.disabled = true;
        this.say(text);
        for (const control of this.root.querySelectorAll('input, button')) {
            if (control !== this.back) /** @type {HTMLInputElement | HTMLButtonElement} */ (control).disabled = true;
        }
    }

    /**
     * The records only shown, for why ('damaged': as far as they read, with the ways to start
     * afresh; 'newer': nothing of them): said, and nothing offered that would change them but
     * starting afresh; the card's file can still be made of what was read.
     * @param {'damaged' | 'newer'} why
     */
    onlyShow(why) {
        this.showingOnly = why;
        this.recordsNote.textContent = this.text(why);
        this.fresh.hidden = why !== 'damaged';
        this.freshInput.disabled = why !== 'damaged';
        this.freshEmpty.disabled = why !== 'damaged';
        this.records.hidden = false;
        this.render();
    }

    // Records kept again, after starting afresh.
    keepsAgain() {
        this.showingOnly = '';
        this.records.hidden = true;
        this.unread.hidden = true;
        for (const control of this.changing()) control.disabled = false;
    }

    // Every control that changes the records.
    changing() {
        return /** @type {(HTMLInputElement | HTMLButtonElement)[]} */ ([this.name, this.add, this.rename, this.remove, this.importInput,
            this.practise, this.historyOpen, ...this.targetFields, ...this.cells.values()]);
    }

    render() {
        if (this.disabled) return;
        if (this.showingOnly === 'newer') {
            this.welcome.hidden = true;
            this.sheet.hidden = true;
            this.unread.hidden = false;
            for (const control of [...this.changing(), this.exportButton, this.print]) control.disabled = true;
            return;
        }
        const view = this.card.View();
        this.renderChildren(view);
        const chosen = view.chosen !== '';
        this.title.textContent = chosen
            ? `${view.chosenName}\u3000の\u3000九九カード\u3000\u3000はなまる\u3000${fullWidth(view.stamps)}こ`
            : '九九カード';
        this.rename.disabled = !chosen;
        this.remove.disabled = !chosen;
        this.exportButton.disabled = view.children.length === 0;
        this.print.disabled = !chosen;
        this.historyOpen.disabled = !chosen;
        if (this.history.open) {
            if (chosen) this.renderHistory();
            else this.history.close();
        }
        this.welcome.hidden = chosen;
        this.sheet.hidden = !chosen;
        for (const cell of view.cells) this.renderCell(cell);
        this.renderMisses(view);
        TargetFields.forEach(([, key], i) => {
            const field = this.targetFields[i];
            const shown = (view.targets[key] / 10).toFixed(1);
            if (field !== document.activeElement && field.value !== shown) field.value = shown;
        });
        if (this.showingOnly) {
            for (const control of this.changing()) control.disabled = true;
            // Never the welcome of an empty card: the records may hold children still.
            this.welcome.hidden = true;
            this.unread.hidden = chosen;
        }
    }

    /** @param {CardState} view */
    renderChildren(view) {
        const names = JSON.stringify(view.children);
        if (names !== this.childNames) {
            this.childNames = names;
            this.list.replaceChildren(...view.children.map(({ id, name }) => {
                const input = element('input', { type: 'radio', name: 'card-child', value: id });
                input.addEventListener('change', () => {
                    if (input.checked) this.handlers.choose(id).then(() => this.render());
                });
                return element('label', { class: 'child-item' }, [input, element('span', {}, [name])]);
            }));
        }
        for (const input of this.list.querySelectorAll('input')) {
            const chosen = input.value === view.chosen;
            if (input.checked !== chosen) input.checked = chosen;
        }
    }

    /** @param {CellView} cell */
    renderCell(cell) {
        const button = this.cells.get(cell.id);
        if (!button) return;
        const name = `${cell.title}\u3000${cellText(cell)}`;
        if (button.getAttribute('aria-label') === name && button.title === `${cell.title}\u3000めやす\u3000${cell.target}`) return;
        button.setAttribute('aria-label', name);
        button.title = `${cell.title}\u3000めやす\u3000${cell.target}`;
        button.classList.toggle('passed', cell.passed);
        const lines = element('span', { class: 'card-cell-text', 'aria-hidden': 'true' }, [
            // A space ends the first line where a second follows, so that what shows reads as
            // part of the cell's name; at the end of the line it takes no room.
            element('span', { class: 'card-cell-first' }, [(cell.passed && cell.firstPass ? cell.firstPass : 'まだ')
                + (cell.best ? ' ' : '')]),
            ...(cell.best ? [element('span', { class: 'card-cell-best' },
                ['いちばん\u3000', element('span', { class: 'card-cell-time' }, [cell.best])])] : []),
        ]);
        button.replaceChildren(...(cell.passed ? [stamp()] : []), lines);
    }

    /** @param {CardState} view */
    renderMisses(view) {
        /** @type {string[]} */
        const weak = [];
        this.facts.forEach((facts, r) => facts.forEach((fact, t) => {
            const isWeak = view.weak[r]?.[t] ?? false;
            const said = expression(r + 1, t + 1);
            if (isWeak) weak.push(said);
            const name = `${said}\u3000${isWeak ? 'にがて' : 'にがてでは\u3000ない'}`;
            if (fact.getAttribute('aria-label') === name) return;
            fact.classList.toggle('weak', isWeak);
            fact.setAttribute('aria-label', name);
            fact.replaceChildren(element('span', { 'aria-hidden': 'true' }, [String((r + 1) * (t + 1))]),
                element('span', { class: 'visually-hidden' }, [name]));
        }));
        this.missesInWords.textContent = weak.length ? `にがて：${weak.join('、')}` : 'にがては　ありません';
        this.practise.disabled = view.weakCount === 0;
    }

    addChild() {
        this.handlers.apply(() => this.card.AddChild(this.name.value)).then((kept) => {
            if (kept) this.name.value = '';
        });
    }

    renameChild() {
        const chosen = this.card.View().chosen;
        this.handlers.apply(() => this.card.RenameChild(chosen, this.name.value)).then((kept) => {
            if (kept) this.name.value = '';
        });
    }

    // Removing a child loses every check kept for it, so the question says what will go.
    askRemoval() {
        const chosen = this.card.View().chosen;
        if (!chosen || this.dialog.open) return;
        this.removing = chosen;
        this.question.textContent = this.card.RemovalWarning(chosen);
        this.dialog.returnValue = '';
        this.dialog.showModal();
        // やめる is where the focus starts: a slip of Enter keeps the child.
        /** @type {HTMLElement} */ (this.dialog.querySelector('#child-remove-no')).focus();
    }

    removalAnswered() {
        const id = this.removing;
        this.removing = '';
        if (this.dialog.returnValue === 'remove' && id) this.handlers.apply(() => this.card.RemoveChild(id));
        else this.remove.focus();
    }

    openHistory() {
        if (!this.card.View().chosen || this.history.open) return;
        this.historyCell.value = this.card.HistoryStart();
        this.renderHistory();
        this.history.showModal();
        this.historyCell.focus();
    }

    renderHistory() {
        const cellId = this.historyCell.value;
        this.historyTitle.textContent = this.historyTitles.get(cellId) ?? '';
        const said = this.card.HistoryWords();
        const entries = this.card.History(cellId, (ms) => {
            const at = new Date(ms);
            return at.getHours() * 60 + at.getMinutes();
        });
        this.historyList.replaceChildren(...entries.map((entry, i) => {
            const n = i + 1;
            const line = element('span', { id: `card-history-entry-${n}`, class: 'card-history-line' }, inWords(entry.line));
            const remove = button(`card-remove-check-${n}`, said.remove, {
                class: 'card-remove-check', 'aria-label': `${said.remove}\u3000${entry.line}`,
            });
            remove.addEventListener('click', () => this.askCheckRemoval(entry.id, entry.line));
            return element('li', {}, [line, remove]);
        }));
        this.historyList.hidden = entries.length === 0;
        this.historyEmpty.hidden = entries.length !== 0;
    }

    /**
     * Like removing a child: the question names the check, and やめる has the focus.
     * @param {string} id
     * @param {string} line
     */
    askCheckRemoval(id, line) {
        if (this.checkDialog.open) return;
        this.removingCheck = id;
        this.checkLine.replaceChildren(...inWords(line));
        this.checkDialog.returnValue = '';
        this.checkDialog.showModal();
        /** @type {HTMLElement} */ (this.checkDialog.querySelector('#card-remove-check-no')).focus();
    }

    checkRemovalAnswered() {
        const id = this.removingCheck;
        this.removingCheck = '';
        if (this.checkDialog.returnValue !== 'remove' || !id) return;
        this.handlers.apply(() => this.card.RemoveCheck(id)).then(() => {
            if (!this.history.open) return;
            this.renderHistory();
            this.historyCell.focus();
        });
    }

    targetsEdited() {
        /** @type {Targets} */
        const targets = { ...this.card.View().targets };
        const before = JSON.stringify(targets);
        TargetFields.forEach(([, key], i) => {
            const seconds = this.targetFields[i].valueAsNumber;
            targets[key] = Number.isFinite(seconds) ? Math.round(seconds * 10) : 0;
        });
        if (JSON.stringify(targets) === before) {
            this.render();
            return;
        }
        this.handlers.apply(() => this.card.SetTargets(targets)).then(() => this.render());
    }

    // The chosen child's file, or everyone's, downloaded as the desktop saves it.
    exportFile() {
        const view = this.card.View();
        const everyone = this.exportAll.input.checked || !view.chosen;
        const file = this.card.Export(everyone ? '' : view.chosen);
        if (file.refusal) {
            this.say(file.refusal);
            return;
        }
        const url = URL.createObjectURL(new Blob([file.text], { type: 'application/json' }));
        const link = element('a', { href: url, download: `kuku-card-${everyone ? 'みんな' : view.chosenName}.json`, hidden: true });
        document.body.append(link);
        link.click();
        link.remove();
        // The download has taken the file by the time the page next idles.
        setTimeout(() => URL.revokeObjectURL(url), 60000);
        this.say('');
    }

    /**
     * The file chosen in `input`, or null when none was or it could not be read (said). Only as
     * much of it as the reader takes, and a byte more: a huge file is refused without being read
     * whole. The core checks the rest before anything is merged.
     * @param {HTMLInputElement} input
     * @returns {Promise<Uint8Array | null>}
     */
    async readChosen(input) {
        const file = input.files?.[0];
        input.value = '';
        if (!file) return null;
        try {
            return new Uint8Array(await file.slice(0, this.card.MaxFileBytes() + 1).arrayBuffer());
        } catch {
            this.say('ファイルを　よめませんでした');
            return null;
        }
    }

    // A card file for new records beside damaged ones, read as an import is.
    async freshFromFile() {
        const bytes = await this.readChosen(this.freshInput);
        if (!bytes) return;
        // An empty file is no card file, not a wish for empty records.
        await this.handlers.startAfresh(bytes.length > 0 ? bytes : new TextEncoder().encode(' '));
    }

    async importFile() {
        const bytes = await this.readChosen(this.importInput);
        if (!bytes) return;
        await this.handlers.apply(() => this.card.Import(bytes));
    }
}
