// The game's service worker: it keeps one build of the game whole in the browser's cache, so the
// game starts and plays with no network, and it never mixes the files of two builds.
//
// tools/web/make_site.py writes the build's version and files in below. Every file whose
// content changes has its content's hash in its name; the page, the manifest and the icons
// keep their names and are cached per version. A new build is fetched whole, in the
// background, by the new worker's install, which fails (and is tried again on a later visit)
// unless every file arrived and the page is the one of its own version. It waits, as a new
// worker does, until no page of the old version is open: the next start is the new version.
'use strict';

const VERSION = @VERSION@;
// What the first screens need, and what a page fetches when it first needs it.
const CORE = @CORE@;
const REST = @REST@;
const CACHE = 'skyhen-' + VERSION;
const PAGE = 'skyhen.html';
const HASHED = /\.[0-9a-f]{12}\.[a-z]+$/;

function absolute(path) { return new URL(path, self.registration.scope).href; }

self.addEventListener('install', (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    // A hashed file is the same wherever it comes from: what the page just fetched is in the
    // browser's HTTP cache. The page and the files with fixed names are asked of the server.
    const requests = CORE.concat(REST).map((path) =>
      new Request(absolute(path), { cache: HASHED.test(path) ? 'default' : 'no-cache' }));
    await cache.addAll(requests);
    const page = await (await cache.match(absolute(PAGE))).text();
    if (page.indexOf('content="' + VERSION + '"') < 0) {
      await caches.delete(CACHE);
      throw new Error('the page on the server is not of version ' + VERSION + ' (an update is under way)');
    }
  })());
});

self.addEventListener('activate', (event) => {
  event.waitUntil((async () => {
    // Only this version's pages are left: the files of the others can go.
    for (const name of await caches.keys()) {
      if (name.startsWith('skyhen-') && name !== CACHE) await caches.delete(name);
    }
    await self.clients.claim();
  })());
});

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  if (url.origin !== self.location.origin || !url.href.startsWith(self.registration.scope)) return;
  if (request.mode === 'navigate') {
    // Any start of the game is this version's page, network or not.
    event.respondWith((async () => {
      const cache = await caches.open(CACHE);
      return (await cache.match(absolute(PAGE))) || fetch(request);
    })());
    return;
  }
  const path = url.href.slice(self.registration.scope.length).split('?')[0];
  if (CORE.indexOf(path) < 0 && REST.indexOf(path) < 0) return;  // not the game's (the games service, ...)
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    const hit = await cache.match(absolute(path));
    if (hit) return hit;
    const response = await fetch(request);
    if (response.ok) await cache.put(absolute(path), response.clone());
    return response;
  })());
});

// The page says which version it runs: the answer tells it whether that is the one cached.
self.addEventListener('message', (event) => {
  if (event.data === 'version' && event.ports[0]) event.ports[0].postMessage(VERSION);
});
