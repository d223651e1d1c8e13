// The page's service worker, made by web/tools/build.mjs: it keeps the
// page's own files (and only those) in a cache named after their contents,
// and answers from it, so that the page opens, reloads and checks with the
// network off. A new version of the page is a new sw.js (its files' digest
// changes), whose cache replaces the old one.
const Version = '@VERSION@';
const Files = @FILES@;
const CacheName = `talvenor-web-${Version}`;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CacheName)
    .then((cache) => cache.addAll(Files.map((file) => new Request(file, { cache: 'reload' }))))
    .then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys()
    .then((names) => Promise.all(names
      .filter((name) => name.startsWith('talvenor-web-') && name !== CacheName)
      .map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

// The page's files from the cache; the folder itself is its index.html.
// Anything else goes to the network as if there were no worker.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  const scope = new URL(self.registration.scope);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return;
  const file = url.pathname.slice(scope.pathname.length) || 'index.html';
  if (!Files.includes(file)) return;
  event.respondWith(caches.open(CacheName)
    .then((cache) => cache.match(file))
    .then((cached) => cached || fetch(request)));
});
