// Builds the site's page: index.html with the window's controls, its style sheet and its main
// module inside it, the modules bundled by esbuild into one, and the chunks esbuild splits off (a
// screen imported with import() when first opened, code such a screen shares with the page) as
// files beside it. esbuild minifies the bundle, the chunks and the style sheets (the page's and
// the card's): the page is read, parsed and hashed on every visit, and none of its code reads a
// name esbuild would shorten (functions' and classes' own names; properties keep theirs).
//
// Every file the page needs before it can show the window costs a read from the browser's cache,
// and on a slow device each read adds milliseconds to the start. So the style sheet and the
// bundle travel inside index.html; only the core (kuku_core.js, large and compiled once into the
// browser's code cache), the fonts and the chunks stay files of their own. A chunk the bundle
// imports statically is preloaded with the page; one imported with import() is fetched when it is
// first needed. The service worker keeps every chunk for offline use: the list of them is written
// for make_service_worker.py.
//
// The page then gets its Content-Security-Policy, in a meta tag at the top of its head: nothing but
// the site's own files (the chunks among them), the one inline style sheet and the one inline
// script by their SHA-256 hashes, and WebAssembly compilation for the core; no inline code besides,
// no eval, no plug-ins, no forms, no base URL. A host adds what a meta tag cannot carry (see
// docs/web.md).
//
// The controls' markup and their style rules are written from the window's form at build time
// (form/make_form.py): the markup takes the place of the form's marker in index.html, and the rules
// go ahead of style.css, whose rules for each kind of control follow them.
//
// Every file the page, its style sheets and its chunks name is named with its version: a chunk by
// the hash esbuild puts in its name, every other file (the cores, the fonts, the card's style sheet,
// the icons, the manifest) by a tag after its name, `kuku_core.js?v=` and the first 16 hex digits
// of the SHA-256 of its content. A static host ignores the tag; the service worker keeps each file
// under its tagged address, so a page of one version asks only for files of that version, whichever
// version's worker answers (see sw.js).
//
// node web/site/build_page.mjs --html web/site/index.html --style web/site/style.css
//     --form-html FORM.html --form-css FORM.css --entry web/drill/main.js
//     --card-style web/card/card.css --tagged NAME...
//     --site SITE --file-list FILE [--depfile FILE]
//     [--card-fonts RULES.css...]
// writes SITE/index.html, SITE/card.css (the @font-face rules of the card's font parts, then
// card.css) and the chunks, FILE (the chunks' names in SITE and the tagged addresses of the files
// named with --tagged and of card.css, one a line) and, with --depfile, the Makefile rule naming
// every source the page was built from.
//
// node web/site/build_page.mjs --entry web/drill/main.js --site SITE --module-list FILE [--depfile FILE]
// writes only FILE, the modules the page itself carries (bundled, or in a chunk it imports at
// once; not a screen's chunk it imports with import()), one a line: their texts are what the
// page's parts of the fonts hold. The fonts are built from it before the page, which names them
// by their tags.

import { createHash } from 'node:crypto';
import { mkdir, readFile, rm, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { parseArgs } from 'node:util';
import * as esbuild from 'esbuild';

const { values: options } = parseArgs({
    options: {
        html: { type: 'string' },
        style: { type: 'string' },
        'form-html': { type: 'string' },
        'form-css': { type: 'string' },
        entry: { type: 'string' },
        'card-style': { type: 'string' },
        'card-fonts': { type: 'string', multiple: true, default: [] },
        tagged: { type: 'string', multiple: true, default: [] },
        site: { type: 'string' },
        'file-list': { type: 'string' },
        'module-list': { type: 'string' },
        depfile: { type: 'string' },
    },
});
const listOnly = options['module-list'] !== undefined;
const required = listOnly ? ['entry', 'site'] : ['html', 'style', 'form-html', 'form-css', 'entry', 'card-style', 'site', 'file-list'];
for (const name of required) {
    if (!options[name]) fail(`--${name} is required`);
}

/** @param {string} message */
function fail(message) {
    console.error(`build_page: ${message}`);
    process.exit(1);
}

/**
 * @param {string} text
 * @param {string} old
 * @param {string} replacement
 */
function replaceOnce(text, old, replacement) {
    if (text.split(old).length !== 2) fail(`expected ${JSON.stringify(old)} once in ${options.html}`);
    return text.replace(old, () => replacement);
}

const sourceHash = (text) => `'sha256-${createHash('sha256').update(text, 'utf8').digest('base64')}'`;

// The policy for the page's inline script and style sheet. img-src allows data: for the check mark
// the style sheet draws as an SVG data URL.
function policy(script, style) {
    return [
        "default-src 'none'",
        `script-src 'self' ${sourceHash(script)} 'wasm-unsafe-eval'`,
        `style-src 'self' ${sourceHash(style)}`,
        "font-src 'self'",
        "img-src 'self' data:",
        "manifest-src 'self'",
        "worker-src 'self'",
        "connect-src 'self'",
        "base-uri 'none'",
        "form-action 'none'",
        "object-src 'none'",
    ].join('; ');
}

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
// The page's own modules, in their rooms (the drill's, the card's) under web/.
const pageModules = path.join(root, 'web') + path.sep;
const site = path.resolve(options.site);
const entry = path.resolve(options.entry);

/** @param {string | Buffer} content */
const tagOf = (content) => createHash('sha256').update(content).digest('hex').slice(0, 16);
/** @type {Map<string, string>} a site file's name, and its tag */
const tags = new Map();
for (const name of options.tagged) tags.set(name, tagOf(await readFile(path.join(site, name))));

// Puts its tag on every reference to a tagged file: a quoted name (an attribute, a string in a
// module, a quoted url() in a style sheet), `./` before it or not, or an unquoted url().
/** @param {string} text */
function tagReferences(text) {
    const tagged = (name) => `${name}?v=${tags.get(name)}`;
    return text
        .replace(/(["'])(\.\/)?([\w./-]+)\1/g, (whole, quote, here, name) =>
            (tags.has(name) ? `${quote}${here ?? ''}${tagged(name)}${quote}` : whole))
        .replace(/url\(([\w./-]+)\)/g, (whole, name) => (tags.has(name) ? `url(${tagged(name)})` : whole));
}

/** @param {string} css */
const minifyStyle = async (css) => (await esbuild.transform(css,
    { loader: 'css', minify: true, charset: 'utf8', legalComments: 'none', logLevel: 'warning' })).code;

// The cores (the drill's, and the card's that the card's chunk imports) are files of the site, built
// apart: imported as they are, by their address beside the page (`./kuku_core.js`; the type check
// finds their declarations in web/bindings/ through tsconfig.json's rootDirs). The chunks sit
// beside index.html, so that their addresses are the same from the page as from each other.
const bundle = () => esbuild.build({
    absWorkingDir: root,
    entryPoints: [entry],
    entryNames: '[name]',
    chunkNames: '[name]-[hash]',
    outdir: site,
    bundle: true,
    splitting: true,
    format: 'esm',
    target: 'es2022',
    charset: 'utf8',
    legalComments: 'none',
    minify: true,
    write: false,
    metafile: true,
    logLevel: 'warning',
    plugins: [{
        name: 'kuku-core',
        setup(build) {
            build.onResolve({ filter: /^\.\/kuku_(core|card)\.js(\?v=\w+)?$/ }, (args) => ({ path: args.path, external: true }));
            // The page's modules name the site's files by their tags before esbuild reads them, so
            // that a chunk's hash, and so its name, changes with any file it names.
            build.onLoad({ filter: /\.js$/ }, async (args) => (args.path.startsWith(pageModules)
                ? { contents: tagReferences(await readFile(args.path, 'utf8')), loader: 'js' }
                : undefined));
        },
    }],
});

/**
 * The bundle's outputs with their files' full paths, and the one of the entry point.
 * @param {esbuild.Metafile} metafile
 */
function bundleOutputs(metafile) {
    const outputs = Object.entries(metafile.outputs).map(([name, output]) => ({ file: path.resolve(root, name), ...output }));
    const main = outputs.find((output) => output.entryPoint !== undefined && path.resolve(root, output.entryPoint) === entry);
    if (!main) fail('esbuild wrote no bundle for the entry point');
    return { outputs, main };
}

/**
 * The Makefile rule that `target` depends on `sources`.
 * @param {string} target
 * @param {string[]} sources
 */
function writeDepfile(target, sources) {
    /** @param {string} file */
    const escape = (file) => path.resolve(file).replace(/[ #]/g, '\\$&').replaceAll('$', '$$$$');
    return writeFile(options.depfile, `${escape(target)}: ${sources.map(escape).join(' \\\n  ')}\n`);
}

/** @param {esbuild.Metafile} metafile */
const moduleInputs = (metafile) => Object.keys(metafile.inputs).map((input) => path.resolve(root, input));

if (listOnly) {
    // The bundle's modules and those of the chunks it imports at once, however deep.
    const { metafile } = await bundle();
    const { outputs, main } = bundleOutputs(metafile);
    const carried = new Set([main]);
    for (const output of carried) {
        for (const imported of output.imports) {
            if (imported.kind !== 'import-statement' || imported.external) continue;
            const chunk = outputs.find((other) => other.file === path.resolve(root, imported.path));
            if (chunk) carried.add(chunk);
        }
    }
    const modules = new Set([...carried].flatMap((output) => Object.keys(output.inputs)).map((input) => path.resolve(root, input)));
    const list = path.resolve(options['module-list']);
    await writeFile(list, [...modules].sort().map((file) => `${file}\n`).join(''));
    if (options.depfile) await writeDepfile(list, moduleInputs(metafile));
    process.exit(0);
}

// The card's style sheet names the card's files (its parts of the fonts among them, in the
// @font-face rules ahead of its own); the card's code names it by its tag.
const cardStyleName = path.basename(options['card-style']);
const cardStyleParts = await Promise.all([...options['card-fonts'], options['card-style']].map((part) => readFile(part, 'utf8')));
const cardStyle = tagReferences(await minifyStyle(cardStyleParts.join('\n')));
await writeFile(path.join(site, cardStyleName), cardStyle);
tags.set(cardStyleName, tagOf(cardStyle));

const result = await bundle();
const { outputs, main } = bundleOutputs(result.metafile);
/** @param {string} file */
const text = (file) => {
    const written = result.outputFiles.find((output) => output.path === file);
    if (!written) fail(`esbuild's output lacks ${file}`);
    return written.text;
};
const chunks = outputs.filter((output) => output !== main).map((output) => path.relative(site, output.file));
if (chunks.some((chunk) => chunk.startsWith('..') || path.isAbsolute(chunk))) fail(`a chunk outside the site: ${chunks}`);

const script = text(main.file);
const style = tagReferences(await minifyStyle(
    `${await readFile(options['form-css'], 'utf8')}\n${await readFile(options.style, 'utf8')}`));
if (/<\/style/i.test(style) || /<\/script/i.test(script)) {
    fail('a closing tag inside the style sheet or the bundle would end it early');
}
const inlineStyle = `<style>${style}</style>`;
const inlineScript = `<script type="module">${script}</script>`;

const formMarker = /<!-- form:[^>]*-->\n/g;
const template = tagReferences(await readFile(options.html, 'utf8'));
if ((template.match(formMarker) ?? []).length !== 1) fail(`expected the form's marker once in ${options.html}`);
const formHtml = await readFile(options['form-html'], 'utf8');
const source = template.replace(formMarker, () => formHtml);
let page = replaceOnce(source, `<link rel="stylesheet" href="${path.basename(options.style)}">`, inlineStyle);
page = replaceOnce(page, `<script type="module" src="${path.basename(entry)}"></script>`, inlineScript);
const rest = page.replace(inlineStyle, '').replace(inlineScript, '');
if (/<(style|script)(?![^>]*\bsrc=)[^>]*>/.test(rest)) fail(`${options.html} has inline code the policy would not allow`);
if (/\sstyle=/.test(rest)) fail(`${options.html} has a style attribute the policy would not allow`);

// A module inside the bundle or a chunk is no file of the site; the chunks the bundle imports at
// once are preloaded, ahead of the style sheet.
const bundled = new Set(outputs.flatMap((output) => Object.keys(output.inputs)).map((input) => path.basename(input)));
for (const [, href] of page.matchAll(/<link rel="modulepreload" href="([^"]*)">/g)) {
    if (bundled.has(href)) fail(`${options.html} preloads ${href}, which is bundled`);
}
const preloads = main.imports
    .filter((imported) => imported.kind === 'import-statement' && !imported.external)
    .map((imported) => path.relative(site, path.resolve(root, imported.path)))
    .map((chunk) => `<link rel="modulepreload" href="${chunk}">\n`);
const charset = '<meta charset="utf-8">\n';
page = replaceOnce(page, charset,
    `${charset}<meta http-equiv="Content-Security-Policy" content="${policy(script, style)}">\n`);
if (preloads.length > 0) page = replaceOnce(page, inlineStyle, `${preloads.join('')}${inlineStyle}`);

// Chunks of an earlier build that this one no longer writes leave the site.
const fileList = path.resolve(options['file-list']);
const earlier = (await readFile(fileList, 'utf8').catch(() => '')).split('\n').filter((name) => name && !name.includes('?'));
for (const chunk of earlier.filter((name) => !chunks.includes(name))) await rm(path.join(site, chunk), { force: true });
for (const chunk of chunks) {
    const file = path.join(site, chunk);
    await mkdir(path.dirname(file), { recursive: true });
    await writeFile(file, text(file));
}
await writeFile(path.join(site, 'index.html'), page);
const tagged = [...tags].map(([name, tag]) => `${name}?v=${tag}`);
await writeFile(fileList, [...chunks, ...tagged].map((name) => `${name}\n`).join(''));

if (options.depfile) {
    await writeDepfile(path.join(site, 'index.html'), [options.html, options.style, options['form-html'], options['form-css'],
        options['card-style'], ...options['card-fonts'], ...options.tagged.map((name) => path.join(site, name)),
        ...moduleInputs(result.metafile)]);
}
