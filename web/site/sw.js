// Keeps the whole site in one cache per version, so that after one visit it opens with no
// network. A new version installs into its own cache beside the running one, complete before it
// can take over; it takes over when a page of the old version, holding everything it needs in
// memory, tells it to (or when no page of the old version is open any more). The next load is then
// the new version whole, and the old page, which fetches nothing more, keeps working.
//
// A page can still ask for files after another version has taken over: a load under way at that
// moment, or an old page opening the card. So every file a page asks for names its version (a
// chunk by the hash in its name, any other file by its tag, `kuku_core.js?v=` and the first 16 hex
// digits of the SHA-256 of its content; see build_page.mjs), and the worker answers it from
// whichever version's cache holds it, never with another version's file of the same name. The
// caches of the versions before this one are kept for such pages, the last KeptVersions of them.
// The build writes the version's cache name and its files here.
const CACHE = '@KUKU_CACHE@';
const FILES = ['@KUKU_FILES@'];
const KeptVersions = 2;

/** @param {ArrayBuffer} content */
async function tagOf(content) {
    const digest = new Uint8Array(await crypto.subtle.digest('SHA-256', content));
    return [...digest.slice(0, 8)].map((byte) => byte.toString(16).padStart(2, '0')).join('');
}

/** @param {string} address */
const tagIn = (address) => new URL(address, self.location.href).searchParams.get('v');

// A tagged file from the network only when it is the content its tag names: a host that serves a
// newer version by now answers the old address with the new file.
/** @param {RequestInfo} request @param {string} tag */
async function fetchTagged(request, tag) {
    const response = await fetch(request);
    if (!response.ok) return response;
    return (await tagOf(await response.clone().arrayBuffer())) === tag ? response : Response.error();
}

// The worker's own version, checked whole before it is kept: every tagged file is what its tag
// names, and the page names only files of this version (a host half-way through a deployment can
// serve a newer page than this worker).
async function fetchVersion() {
    const tags = new Set(FILES.map(tagIn).filter(Boolean));
    const responses = await Promise.all(FILES.map(async (file) => {
        const request = new Request(file, { cache: 'reload' });
        const tag = tagIn(file);
        const response = tag ? await fetchTagged(request, tag) : await fetch(request);
        if (!response.ok) throw new Error(`${file} could not be fetched`);
        return response;
    }));
    const page = await responses[FILES.indexOf('./')].clone().text();
    for (const [, tag] of page.matchAll(/\?v=([0-9a-f]{16})/g)) {
        if (!tags.has(tag)) throw new Error('the page is of another version');
    }
    return responses;
}

/** @param {string} file */
function patternOf(file) {
    const url = new URL(file, self.registration.scope);
    return new URLPattern({
        protocol: url.protocol.slice(0, -1),
        hostname: url.hostname,
        port: url.port,
        pathname: url.pathname.replace(/[:*?+(){}\\]/g, '\\$&'),
        search: url.search.slice(1),
    });
}

self.addEventListener('install', (event) => {
    // Where the browser can, it answers this version's files from its cache without starting this
    // script; the fetch handler below does the same elsewhere, and for other versions' files.
    const routed = event.addRoutes
        ? event.addRoutes(FILES.map((file) => ({ condition: { urlPattern: patternOf(file) }, source: { cacheName: CACHE } })))
            .catch(() => {})
        : Promise.resolve();
    event.waitUntil(Promise.all([
        routed,
        Promise.all([fetchVersion(), caches.open(CACHE)]).then(([responses, cache]) =>
            Promise.all(responses.map((response, i) => cache.put(FILES[i], response)))),
    ]));
});

// Sent by a page of the old version once it has loaded all it will ever need.
self.addEventListener('message', (event) => {
    if (event.data === 'take-over') self.skipWaiting();
});

// The caches are listed in the order they were made: this version's, the last KeptVersions before
// it, and no others, stay.
self.addEventListener('activate', (event) => {
    event.waitUntil(
        caches.keys()
            .then((names) => {
                const others = names.filter((name) => name.startsWith('kuku-') && name !== CACHE);
                return Promise.all(others.slice(0, Math.max(0, others.length - KeptVersions)).map((name) => caches.delete(name)));
            })
            .then(() => self.clients.claim()));
});

// A tagged file from any version's cache that holds it: all of them hold the same content at that
// address. Any other request (the page itself, a chunk, an icon the manifest names) from this
// version's cache first, then from an earlier version's, which an old page's chunk may be in.
self.addEventListener('fetch', (event) => {
    const { request } = event;
    const url = new URL(request.url);
    if (request.method !== 'GET' || url.origin !== self.location.origin) return;
    const tag = url.searchParams.get('v');
    event.respondWith(tag
        ? caches.match(request).then((cached) => cached || fetchTagged(request, tag))
        : caches.match(request, { cacheName: CACHE, ignoreSearch: true })
            .then((cached) => cached || caches.match(request, { ignoreSearch: true }))
            .then((cached) => cached || fetch(request)));
});
