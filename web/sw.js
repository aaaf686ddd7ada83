// Keeps the whole site in one cache per version, so that after one visit it opens with no
// network. A new version installs into its own cache beside the running one, complete before it
// can take over; it takes over when a page of the old version, holding everything it needs in
// memory, tells it to (or when no page of the old version is open any more). The next load is then
// the new version whole, and the old page, which fetches nothing more, keeps working.
// The build writes the version's cache name and its files here.
const CACHE = '@KUKU_CACHE@';
const FILES = ['@KUKU_FILES@'];

self.addEventListener('install', (event) => {
    // Where the browser can, it answers every request from this version's cache without starting
    // this script; the fetch handler below does the same elsewhere.
    const routed = event.addRoutes
        ? event.addRoutes({ condition: { urlPattern: new URLPattern({}) }, source: { cacheName: CACHE } }).catch(() => {})
        : Promise.resolve();
    event.waitUntil(Promise.all([
        routed,
        caches.open(CACHE).then((cache) =>
            cache.addAll(FILES.map((file) => new Request(file, { cache: 'reload' })))),
    ]));
});

// Sent by a page of the old version once it has loaded all it will ever need.
self.addEventListener('message', (event) => {
    if (event.data === 'take-over') self.skipWaiting();
});

self.addEventListener('activate', (event) => {
    event.waitUntil(
        caches.keys()
            .then((names) => Promise.all(
                names.filter((name) => name.startsWith('kuku-') && name !== CACHE)
                    .map((name) => caches.delete(name))))
            .then(() => self.clients.claim()));
});

// Straight from this version's cache, the page itself included.
self.addEventListener('fetch', (event) => {
    if (event.request.method !== 'GET') return;
    event.respondWith(
        caches.match(event.request, { cacheName: CACHE, ignoreSearch: true })
            .then((cached) => cached || fetch(event.request)));
});
