// SPDX-License-Identifier: GPL-3.0-or-later
// Keeps the whole page in the browser's cache when it is first loaded, so
// that it opens and works with no network at all. The build fills in the
// version (a digest of the files) and the list of files.
'use strict';

const kVersion = '@VERSION@';
const kFiles = @FILES@;
const kCache = `quorvel-${kVersion}`;

self.addEventListener('install', (event) => {
    event.waitUntil((async () => {
        const cache = await caches.open(kCache);
        // cache: 'reload' so that a new version never takes stale files from the HTTP cache.
        await cache.addAll(kFiles.map((file) => new Request(file, { cache: 'reload' })));
        await self.skipWaiting();
    })());
});

self.addEventListener('activate', (event) => {
    event.waitUntil((async () => {
        for (const name of await caches.keys()) {
            if (name.startsWith('quorvel-') && name !== kCache)
                await caches.delete(name);
        }
        await self.clients.claim();
    })());
});

// The cache first, then the network. The page opens with any ?text=, and at
// the folder's own address, which not every host maps to index.html.
self.addEventListener('fetch', (event) => {
    const request = event.request;
    if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin)
        return;
    event.respondWith((async () => {
        const cache = await caches.open(kCache);
        const navigate = request.mode === 'navigate';
        let hit = await cache.match(request, { ignoreSearch: navigate });
        if (!hit && navigate && new URL(request.url).pathname.endsWith('/'))
            hit = await cache.match('index.html');
        return hit || fetch(request);
    })());
});
