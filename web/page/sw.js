// SPDX-License-Identifier: GPL-3.0-or-later
// The page's files, network first: every load asks the server (a new
// version shows on the next load, the HTTP cache revalidating what is
// unchanged) and keeps what it gets; with no network the kept copy serves,
// so that the page opens and works offline. Installing keeps the whole page
// at once, so that it works offline after its first load. The build fills in
// the version (a digest of the files) and the list of files.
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

// The page opens with any ?text=, and at the folder's own address, which not
// every host maps to index.html: both are kept as index.html.
function keptAs(request) {
    const url = new URL(request.url);
    if (request.mode === 'navigate')
        return new URL(url.pathname.endsWith('/') ? 'index.html' : url.pathname, url).href;
    return url.href;
}

// What the page gets from here is to be asked for again on every load: a
// browser keeps a document's files in memory and would otherwise hand the
// next document the old ones without asking, however the server changed them.
// And it is cross-origin isolated, whatever the server says, so that the
// drawing module's threads may share memory: the page takes nothing from
// other sites, and no other site's window shares its process.
function askedAgain(response) {
    const headers = new Headers(response.headers);
    headers.set('Cache-Control', 'no-cache');
    headers.set('Cross-Origin-Opener-Policy', 'same-origin');
    headers.set('Cross-Origin-Embedder-Policy', 'require-corp');
    return new Response(response.body, { status: response.status, statusText: response.statusText, headers });
}

self.addEventListener('fetch', (event) => {
    const request = event.request;
    if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin)
        return;
    event.respondWith((async () => {
        const cache = await caches.open(kCache);
        const key = keptAs(request);
        try {
            // no-cache: the HTTP cache may answer only once the server says the file is unchanged.
            const response = await fetch(request, { cache: 'no-cache' });
            if (!response.ok)
                return response;
            const kept = askedAgain(response);
            event.waitUntil(cache.put(key, kept.clone()));
            return kept;
        } catch (e) {
            const kept = await cache.match(key, { ignoreSearch: request.mode === 'navigate' });
            if (kept)
                return askedAgain(kept);
            throw e;
        }
    })());
});
