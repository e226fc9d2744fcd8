// Keeps the site for visits without the network: the first visit stores
// every file of the site, and later visits take them from the store. The
// build writes the site's files and their version (from their content)
// into the copy it serves as service-worker.js; a new version is a new
// worker, which stores the new files and, once the page that found it says
// so, takes over and drops the old ones.
'use strict';

const kVersion = '@SITE_VERSION@';
const kFiles = [@SITE_FILES@];
const kPrefix = 'yulemere-';
const kStore = kPrefix + kVersion;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(kStore).then((store) => store.addAll(kFiles)));
});

// The page says so once it has asked for all it needs.
self.addEventListener('message', (event) => {
  if (event.data === 'take over') self.skipWaiting();
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys().then((names) => Promise.all(names
      .filter((name) => name.startsWith(kPrefix) && name !== kStore)
      .map((name) => caches.delete(name)))));
});

// The site's own files from the store (the page's address carries the
// program's arguments, which choose no other file; the site's folder is its
// index.html); anything else as usual.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  const url = new URL(request.url);
  if (request.method !== 'GET' || url.origin !== self.location.origin) return;
  const folder = request.mode === 'navigate' && url.pathname.endsWith('/');
  event.respondWith(caches.open(kStore)
      .then((store) => store.match(folder ? 'index.html' : request, {ignoreSearch: true}))
      .then((stored) => stored || fetch(request)));
});
