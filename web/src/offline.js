// After one visit the page works without the network: a service worker
// (sw.js) keeps the page's own files. A page opened from disk has no
// service worker and needs none.
'use strict';

if ('serviceWorker' in navigator && (location.protocol === 'https:' || location.protocol === 'http:')) {
  navigator.serviceWorker.register('sw.js').catch((error) => {
    // The page works as well without; only offline use is lost.
    console.warn(`Talvenor: offline use is off (${error.message})`);
  });
}
