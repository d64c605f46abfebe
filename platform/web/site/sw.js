// Keeps the app for use offline: at install the page and the files its first paint needs (what
// the first visit fetched already is handed over by the page), every other bundle file as it
// is fetched. Install asks the server past the browser's HTTP cache, so a new build never fills
// its cache with the old one's files, whatever Cache-Control the host sends.
'use strict';
const VERSION = '__VERSION__';
const PRECACHE = __PRECACHE__;
const CACHE = 'zelvaro-' + VERSION;
const SCOPE = new URL('./', self.location).href;

self.addEventListener('install', event => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    for (const url of PRECACHE) {
      if (await cache.match(url)) continue;
      const response = await fetch(url, { cache: 'no-cache' });
      if (!response.ok) throw new Error(url + ': ' + response.status);
      await cache.put(url, response);
    }
    await self.skipWaiting();
  })());
});

self.addEventListener('activate', event => {
  event.waitUntil(caches.keys()
    .then(keys => Promise.all(keys.filter(k => k.startsWith('zelvaro-') && k !== CACHE).map(k => caches.delete(k))))
    .then(() => self.clients.claim()));
});

// Exactly the file asked for: a query is part of the name. Only the app's own page, opened
// with any query (?verbose), is the page of the scope.
async function cached(request) {
  const cache = await caches.open(CACHE);
  const url = new URL(request.url);
  const page = url.origin + url.pathname;
  const key = request.mode === 'navigate' && (page === SCOPE || page === SCOPE + 'index.html') ? SCOPE : request;
  const hit = await cache.match(key);
  if (hit) return hit;
  const response = await fetch(request);
  if (response.ok && url.origin === self.location.origin && !url.search) cache.put(request, response.clone());
  return response;
}

self.addEventListener('fetch', event => {
  if (event.request.method !== 'GET') return;
  if (new URL(event.request.url).origin !== self.location.origin) return;
  event.respondWith(cached(event.request));
});
