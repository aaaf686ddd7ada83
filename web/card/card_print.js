// The print-out (card-print): the chosen child's card on one A4 page, built from the core's
// PrintSheet just before the browser prints, whether from card-print or the browser's own menu.
// It is a page of its own, shown only on paper (card.css's print-out section), so the card's
// screen is never laid out for paper and the page's words are the core's.

import { element, stamp } from './card_dom.js';

/** @typedef {import('./kuku_card.js').Card} Card */
/** @typedef {import('./kuku_card.js').PrintSheet} PrintSheet */
/** @typedef {import('./kuku_card.js').StampDrawing} StampDrawing */

/**
 * A text that is never broken inside itself: a date, a time, a fact.
 * @param {string} text
 * @param {string} [className]
 */
const whole = (text, className) => element('span', { class: `card-print-whole${className ? ` ${className}` : ''}` }, [text]);

/**
 * @param {PrintSheet['rows'][number]['cells'][number]} cell
 * @param {StampDrawing} drawing
 */
function cellOf(cell, drawing) {
    return element('td', { class: cell.passed ? 'card-print-cell passed' : 'card-print-cell' }, [
        ...(cell.passed ? [stamp(drawing)] : []),
        element('span', { class: 'card-print-lines' }, [
            whole(cell.first, 'card-print-first'),
            ...(cell.best ? [whole(cell.best, 'card-print-best')] : []),
        ]),
    ]);
}

/**
 * @param {PrintSheet} sheet
 * @param {StampDrawing} drawing
 */
function cellsOf(sheet, drawing) {
    return element('table', { class: 'card-print-grid' }, [
        element('thead', {}, [element('tr', {}, [element('td'), ...sheet.orders.map((order) => element('th', { scope: 'col' }, [order]))])]),
        element('tbody', {}, sheet.rows.map((row) => element('tr', {}, [
            element('th', { scope: 'row' }, [whole(row.label)]),
            ...row.cells.map((cell) => cellOf(cell, drawing)),
        ]))),
    ]);
}

/** @param {PrintSheet} sheet */
function mapOf(sheet) {
    return element('table', { class: 'card-print-map' }, [
        element('thead', {}, [element('tr', {}, [element('th', {}, [sheet.mapCorner]), ...sheet.numbers.map((n) => element('th', { scope: 'col' }, [n]))])]),
        element('tbody', {}, sheet.map.map((facts, r) => element('tr', {}, [
            element('th', { scope: 'row' }, [sheet.numbers[r] ?? '']),
            ...facts.map((fact) => element('td', { class: fact.weak ? 'weak' : undefined }, [fact.product])),
        ]))),
    ]);
}

/** @param {PrintSheet} sheet */
function weakWordsOf(sheet) {
    return element('div', { class: 'card-print-words' }, [
        element('p', { class: 'card-print-legend' }, [element('span', { class: 'card-print-sample', 'aria-hidden': 'true' }), sheet.legend]),
        element('p', { class: 'card-print-count' }, [sheet.weakCount]),
        ...sheet.weakLines.map((line) => element('p', { class: 'card-print-line' }, [
            whole(line.label, 'card-print-line-label'),
            ...line.facts.map((fact) => whole(fact, 'card-print-fact')),
        ])),
    ]);
}

/**
 * The sheet as the print-out's elements.
 * @param {PrintSheet} sheet
 * @param {StampDrawing} drawing
 */
function pageOf(sheet, drawing) {
    return [
        element('header', { class: 'card-print-head' }, [
            element('h1', {}, [sheet.title]),
            element('p', { class: 'card-print-stamps' }, [whole(sheet.stamps)]),
        ]),
        cellsOf(sheet, drawing),
        element('section', { class: 'card-print-weak' }, [
            element('h2', {}, [sheet.weakHeading]),
            element('div', { class: 'card-print-weak-body' }, [mapOf(sheet), weakWordsOf(sheet)]),
        ]),
    ];
}

/**
 * Keeps the print-out of `card`'s chosen child ready for the browser's print: built afresh
 * before each print, empty when nobody is chosen.
 * @param {Card} card
 * @param {StampDrawing} drawing the stamp as the core draws it
 * @returns {HTMLElement} the print-out's element, to be put in the page's body
 */
export function printOut(card, drawing) {
    const root = element('div', { id: 'card-print', class: 'card-print' });
    addEventListener('beforeprint', () => {
        const sheet = card.PrintSheet();
        root.replaceChildren(...(sheet ? pageOf(sheet, drawing) : []));
    });
    return root;
}
