// SPDX-License-Identifier: GPL-3.0-or-later
// What the page keeps in the browser between visits (IndexedDB): the user's
// fonts and the export's choices, under plain keys, until forgotten. A
// browser that keeps nothing (private windows, storage turned off) just
// starts afresh each time.
'use strict';

const kStoreName = 'kept';

function openStore() {
    return new Promise((resolve, reject) => {
        const request = indexedDB.open('quorvel', 1);
        request.onupgradeneeded = () => request.result.createObjectStore(kStoreName);
        request.onsuccess = () => resolve(request.result);
        request.onerror = () => reject(request.error);
    });
}

let storeOpened = null;

async function storeStep(mode, step) {
    try {
        storeOpened = storeOpened || openStore();
        const db = await storeOpened;
        return await new Promise((resolve, reject) => {
            const t = db.transaction(kStoreName, mode);
            const request = step(t.objectStore(kStoreName));
            t.oncomplete = () => resolve(request.result);
            t.onerror = () => reject(t.error);
            t.onabort = () => reject(t.error);
        });
    } catch (e) {
        return undefined;
    }
}

const store = {
    keep: (key, value) => storeStep('readwrite', (s) => s.put(value, key)),
    kept: (key) => storeStep('readonly', (s) => s.get(key)),
    forgetAll: () => storeStep('readwrite', (s) => s.clear()),
};
