// The class sheet (class-print): the whole class on one A4 landscape page, built from the core's
// ClassSheet when the class view's print button is pressed, then handed to the browser's print.
// It is a section of its own (card.css's class sheet), shown only on paper and only while the
// class is being printed, so neither the screen nor the chosen child's print-out (card_print.js)
// comes with it; once the print is done the browser's own print gives the child's card again.

import { element, stamp } from './card_dom.js';

/** @typedef {import('./kuku_card.js').ClassSheet} ClassSheet */
/** @typedef {import('./kuku_card.js').StampDrawing} StampDrawing */

// On the root element while the class sheet is what prints.
const Printing = 'class-sheet-printing';

// Three columns make a だん; ぜんぶ is a group of its own.
/** @param {number} index */
const startsGroup = (index) => index % 3 === 0;

/** @param {ClassSheet} sheet */
function headOf(sheet) {
    const groups = sheet.columns.flatMap((column, i) => (startsGroup(i)
        ? [element('th', { scope: 'colgroup', ...(i + 1 < sheet.columns.length ? { colspan: '3', class: 'class-sheet-group' } : { class: 'class-sheet-group all' }) }, [column.row])]
        : []));
    const cellClass = (/** @type {number} */ i) => (startsGroup(i) ? 'class-sheet-cell group' : 'class-sheet-cell');
    return element('thead', {}, [
        element('tr', {}, [
            element('th', { scope: 'col', rowspan: '3', class: 'class-sheet-number' }, [sheet.numberHead]),
            element('th', { scope: 'col', rowspan: '2', class: 'class-sheet-name' }, [sheet.nameHead]),
            ...groups,
            element('th', { scope: 'col', rowspan: '3', class: 'class-sheet-stamps' }, [sheet.stampsHead]),
        ]),
        element('tr', { class: 'class-sheet-orders' }, sheet.columns.map((column, i) => element('th', { scope: 'col', class: cellClass(i) }, [column.order]))),
        element('tr', { class: 'class-sheet-counts' }, [
            element('th', { scope: 'row', class: 'class-sheet-passed-head' }, [sheet.passedHead]),
            ...sheet.columns.map((column, i) => element('td', { class: cellClass(i) }, [column.passed])),
        ]),
    ]);
}

/**
 * The name, with its reading over it as furigana where it has one: a line of its own rather than
 * ruby, whose annotation no engine keeps within a row of 4 mm.
 * @param {ClassSheet['rows'][number]} row
 */
function nameOf(row) {
    const name = element('span', { class: 'class-sheet-name-text' }, [row.name]);
    return row.reading ? [element('span', { class: 'class-sheet-reading' }, [row.reading]), name] : [name];
}

/**
 * @param {ClassSheet['rows'][number]} row
 * @param {StampDrawing} drawing
 */
function rowOf(row, drawing) {
    return element('tr', {}, [
        element('td', { class: 'class-sheet-number' }, [row.number]),
        element('th', { scope: 'row', class: 'class-sheet-name' }, nameOf(row)),
        ...row.cells.map((cell, i) => element('td', { class: `class-sheet-cell${startsGroup(i) ? ' group' : ''}${cell.passed ? ' passed' : ''}` },
            cell.passed ? [stamp(drawing), element('span', { class: 'class-sheet-date' }, [cell.date])] : [])),
        element('td', { class: 'class-sheet-stamps' }, [row.stamps]),
    ]);
}

/**
 * The sheet as the print-out's elements.
 * @param {ClassSheet} sheet
 * @param {StampDrawing} drawing
 */
function pageOf(sheet, drawing) {
    return [
        element('header', { class: 'class-sheet-head' }, [
            element('h1', {}, [sheet.title]),
            element('p', { class: 'class-sheet-printed' }, [sheet.printed]),
        ]),
        element('table', { class: 'class-sheet-table' }, [
            headOf(sheet),
            element('tbody', {}, sheet.rows.map((row) => rowOf(row, drawing))),
        ]),
        element('p', { class: 'class-sheet-legend' }, [stamp(drawing), sheet.legend]),
    ];
}

/**
 * The class sheet's print-out: `root` goes in the page's body, `print()` prints the class as
 * the card holds it now.
 * @param {{ ClassSheet(): ClassSheet }} card
 * @param {StampDrawing} drawing the stamp as the core draws it
 * @returns {{ root: HTMLElement, print: () => void }}
 */
export function classPrintOut(card, drawing) {
    const root = element('div', { id: 'class-sheet', class: 'class-sheet' });
    // The page's title, and the sheet's while it prints: the name a saved PDF is offered.
    /** @type {string | null} */
    let title = null;
    let printedTitle = '';
    addEventListener('afterprint', () => {
        if (!document.documentElement.classList.contains(Printing)) return;
        document.documentElement.classList.remove(Printing);
        root.replaceChildren();
        if (title !== null && document.title === printedTitle) document.title = title;
        title = null;
    });
    return {
        root,
        print() {
            const sheet = card.ClassSheet();
            root.replaceChildren(...pageOf(sheet, drawing));
            document.documentElement.classList.add(Printing);
            title ??= document.title;
            printedTitle = sheet.title;
            document.title = sheet.title;
            window.print();
        },
    };
}
