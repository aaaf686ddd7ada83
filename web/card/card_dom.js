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
    made.append(...children);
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

const FullWidthZero = 0xff10;

/**
 * A number in the card's full-width digits: 12 → 「１２」.
 * @param {number} number
 */
export const fullWidth = (number) => String(number).replace(/[0-9]/g,
    (digit) => String.fromCharCode(FullWidthZero + Number(digit)));

/**
 * The fact row × times as the card writes it: 「７×３」.
 * @param {number} row
 * @param {number} times
 */
export const expression = (row, times) => `${fullWidth(row)}\u00d7${fullWidth(times)}`;

const SvgNs = 'http://www.w3.org/2000/svg';

/**
 * The teacher's red flower (はなまる), as on the desktop's card: petals round a circle, and a
 * spiral drawn in one stroke inside. Drawn in a 100 × 100 box.
 */
export function stamp() {
    const svg = document.createElementNS(SvgNs, 'svg');
    svg.setAttribute('viewBox', '0 0 100 100');
    svg.setAttribute('class', 'card-stamp');
    svg.setAttribute('aria-hidden', 'true');
    const radius = 46;
    const petal = radius * 0.26;
    const ring = radius - petal;
    const petals = document.createElementNS(SvgNs, 'g');
    for (let i = 0; i < 10; ++i) {
        const angle = (2 * Math.PI * i) / 10;
        const circle = document.createElementNS(SvgNs, 'circle');
        circle.setAttribute('cx', (50 + Math.cos(angle) * ring).toFixed(2));
        circle.setAttribute('cy', (50 + Math.sin(angle) * ring).toFixed(2));
        circle.setAttribute('r', petal.toFixed(2));
        petals.append(circle);
    }
    const points = [];
    const inner = ring * 0.8;
    for (let step = 0; step <= 120; ++step) {
        const turn = step / 120;
        const angle = -Math.PI / 2 + turn * 2.6 * 2 * Math.PI;
        const r = inner * (1 - turn * 0.85);
        points.push(`${(50 + Math.cos(angle) * r).toFixed(2)} ${(50 + Math.sin(angle) * r).toFixed(2)}`);
    }
    const spiral = document.createElementNS(SvgNs, 'path');
    spiral.setAttribute('d', `M${points.join('L')}`);
    // The petals' outline without the arcs where they overlap: each drawn with a wide edge, then
    // filled over, so only the outer half of the edge shows.
    petals.setAttribute('class', 'edge');
    const fill = /** @type {SVGGElement} */ (petals.cloneNode(true));
    fill.setAttribute('class', 'fill');
    svg.append(petals, fill, spiral);
    return svg;
}
