// Keeps the build for offline play. Pages and files come from the network
// when it answers, so a new build is picked up at once, and every good answer
// is kept; without a network the kept copy serves.
var CACHE = 'starward';
var CORE = [
  './',
  'index.html',
  'style.css',
  'page.js',
  'starward.js',
  'starward.wasm',
  'starward.data',
  'load.json',
  'assets-rest.json',
  'assets-rest.data',
  'manifest.webmanifest',
  'icons/icon-192.png',
  'icons/icon-512.png',
];

self.addEventListener('install', function (event) {
  event.waitUntil(
    caches.open(CACHE).then(function (cache) {
      return cache.addAll(CORE);
    }).then(function () {
      return self.skipWaiting();
    }));
});

self.addEventListener('activate', function (event) {
  event.waitUntil(self.clients.claim());
});

self.addEventListener('fetch', function (event) {
  var request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(
    fetch(request).then(function (response) {
      if (response.ok) {
        var copy = response.clone();
        caches.open(CACHE).then(function (cache) {
          cache.put(request, copy);
        });
      }
      return response;
    }).catch(function () {
      return caches.match(request, {ignoreSearch: true});
    }));
});
