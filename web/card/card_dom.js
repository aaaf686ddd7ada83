// The card's screens are built here rather than written into index.html, so that the drill's page
// carries none of them. Nothing is set through a style attribute, which the page's policy forbids:
// looks come from card.css by class.

/**
 * An element with its attributes and children. `class`, `id` and the rest are attributes; a
 * boolean true is an attribute without a value, false or undefined leaves it out.
 * @template {keyof HTMLElementTagNameMap} K
 * @param {K} tag
 * @param {Record<string, string | boolean | undefined>} [attributes]
 * @param {(Node | string)[]} [children]
 * @returns {HTMLElementTagNameMap[K]}
 */
export function element(tag, attributes = {}, children = []) {
    const made = document.createElement(tag);
    for (const [name, value] of Object.entries(attributes)) {
        if (value === true) made.setAttribute(name, '');
        else if (typeof value === 'string') made.setAttribute(name, value);
    }
    // Every text breaks only between its phrases (showText), but an option's, which is drawn as
    // the browser's own text.
    made.append(...(tag === 'option' ? children : children.flatMap((child) => (typeof child === 'string' ? inPhrases(child) : [child]))));
    return made;
}

/**
 * A button with its text.
 * @param {string} id
 * @param {string} text
 * @param {Record<string, string | boolean | undefined>} [attributes]
 */
export const button = (id, text, attributes = {}) => element('button', { id, type: 'button', ...attributes }, [text]);

/**
 * A check box with its text, the id on the label as on the window (label[id] > input).
 * @param {string} id
 * @param {string} text
 * @param {Record<string, string | boolean | undefined>} [attributes] the input's
 */
export function checkbox(id, text, attributes = {}) {
    const input = element('input', { type: 'checkbox', ...attributes });
    const label = element('label', { id, class: 'card-box' }, [input, element('span', {}, [text])]);
    return { label, input };
}

// A line of the card's Japanese starts only where a phrase does, as the card's core says
// (card/phrases.h: after the spaces between phrases, and after 、。！？： where no closing mark
// follows). The browsers' own breaks do not do: every engine breaks kana anywhere; word-break:
// keep-all still breaks around × and . and after a closing bracket; and word-break: auto-phrase
// (Chromium's phrases, from a model trained on text with kanji) breaks these texts inside their
// words. So each phrase, with the spaces after it, is a box of its own (card.css, .card-phrase)
// that moves to the next line whole.

/** @type {(text: string) => number[]} */
let phraseStarts = () => [];

/**
 * Takes the core's rule of where a phrase starts; the card hands it over as its core loads, before
 * it draws anything.
 * @param {(text: string) => number[]} starts
 */
export function usePhraseStarts(starts) {
    phraseStarts = starts;
}

/**
 * The text cut where a line may start: each part a phrase and the spaces after it.
 * @param {string} text
 * @returns {{ phrase: string, spaces: string }[]}
 */
function phrases(text) {
    const cuts = [0, ...phraseStarts(text), text.length];
    return cuts.slice(1).map((end, i) => {
        const part = text.slice(cuts[i], end);
        const phrase = part.replace(/[\u3000 \n]+$/u, '');
        return { phrase, spaces: part.slice(phrase.length) };
    });
}

/** @type {WeakMap<Element, string>} */
const shown = new WeakMap();

/**
 * Draws `text` in `target`, broken into lines only between its phrases; its textContent is the
 * text exactly. Any text may come: one the core states, a child's name, one made with numbers.
 * @param {Element} target
 * @param {string} text
 */
export function showText(target, text) {
    if (shown.get(target) === text && target.textContent === text) return;
    shown.set(target, text);
    target.replaceChildren(...inPhrases(text));
}

/**
 * The text as its phrases' boxes, each with the spaces after it.
 * @param {string} text
 * @returns {(Node | string)[]}
 */
function inPhrases(text) {
    /** @type {(Node | string)[]} */
    const nodes = [];
    for (const { phrase, spaces } of phrases(text)) {
        // Spaces that start the text have no phrase before them. Those after a phrase are in its
        // span: outside it, WebKit starts the next line with them.
        if (!phrase) {
            if (spaces) nodes.push(spaces);
            continue;
        }
        const box = document.createElement('span');
        box.className = 'card-phrase';
        box.append(phrase + spaces);
        nodes.push(box);
    }
    return nodes;
}

const SvgNs = 'http://www.w3.org/2000/svg';

/** @typedef {import('./kuku_card.js').StampDrawing} StampDrawing */

/**
 * The teacher's red flower, as the core draws it (card_screen.h), in a 100 × 100 box: petals
 * round a circle, and a spiral drawn in one stroke inside.
 * @param {StampDrawing} drawing
 */
export function stamp(drawing) {
    const svg = document.createElementNS(SvgNs, 'svg');
    svg.setAttribute('viewBox', '0 0 100 100');
    svg.setAttribute('class', 'card-stamp');
    svg.setAttribute('aria-hidden', 'true');
    const petals = document.createElementNS(SvgNs, 'g');
    for (const [x, y] of drawing.petals) {
        const circle = document.createElementNS(SvgNs, 'circle');
        circle.setAttribute('cx', x.toFixed(2));
        circle.setAttribute('cy', y.toFixed(2));
        circle.setAttribute('r', drawing.petalRadius.toFixed(2));
        petals.append(circle);
    }
    const spiral = document.createElementNS(SvgNs, 'path');
    spiral.setAttribute('d', `M${drawing.spiral.map(([x, y]) => `${x.toFixed(2)} ${y.toFixed(2)}`).join('L')}`);
    // The petals' outline without the arcs where they overlap: each drawn with a wide edge, then
    // filled over, so only the outer half of the edge shows.
    petals.setAttribute('class', 'edge');
    const fill = /** @type {SVGGElement} */ (petals.cloneNode(true));
    fill.setAttribute('class', 'fill');
    svg.append(petals, fill, spiral);
    return svg;
}
