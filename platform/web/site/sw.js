// Keeps the app and its bundle for use offline: the page and the files its first paint needs
// at install, every other bundle file as it is fetched or when the page asks for them all.
'use strict';
const VERSION = '__VERSION__';
const PRECACHE = __PRECACHE__;
const CACHE = 'zelvaro-' + VERSION;

self.addEventListener('install', event => {
  event.waitUntil(caches.open(CACHE).then(c => c.addAll(PRECACHE)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', event => {
  event.waitUntil(caches.keys()
    .then(keys => Promise.all(keys.filter(k => k.startsWith('zelvaro-') && k !== CACHE).map(k => caches.delete(k))))
    .then(() => self.clients.claim()));
});

async function cached(request) {
  const cache = await caches.open(CACHE);
  const hit = await cache.match(request, { ignoreSearch: true });
  if (hit) return hit;
  const response = await fetch(request);
  if (response.ok && new URL(request.url).origin === self.location.origin) cache.put(request, response.clone());
  return response;
}

self.addEventListener('fetch', event => {
  if (event.request.method !== 'GET') return;
  if (new URL(event.request.url).origin !== self.location.origin) return;
  event.respondWith(cached(event.request));
});

self.addEventListener('message', event => {
  const list = event.data && event.data.cache;
  if (!Array.isArray(list)) return;
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    for (const url of list) {
      if (typeof url !== 'string' || !url.startsWith('bundle/')) continue;
      if (await cache.match(url)) continue;
      try {
        const response = await fetch(url);
        if (response.ok) await cache.put(url, response);
      } catch (e) {
        return;  // offline again: the rest waits for the next visit
      }
    }
  })());
});
