// Sparkle Spa's service worker: every file of the site is kept at install, so the game
// starts with the network gone; and every response carries the cross-origin isolation
// headers that wasm threads need, for hosts that cannot send them.
"use strict";
var VERSION = "@VERSION@";
var FILES = @FILES@;
var CACHE = "sparkle-spa-" + VERSION;

self.addEventListener("install", function (event) {
  event.waitUntil(caches.open(CACHE).then(function (cache) { return cache.addAll(FILES); })
    .then(function () { return self.skipWaiting(); }));
});

self.addEventListener("activate", function (event) {
  event.waitUntil(caches.keys().then(function (keys) {
    return Promise.all(keys.filter(function (k) { return k.indexOf("sparkle-spa-") === 0 && k !== CACHE; })
      .map(function (k) { return caches.delete(k); }));
  }).then(function () { return self.clients.claim(); }));
});

function isolated(response) {
  if (!response || response.status === 0 || response.type === "opaque") return response;
  var headers = new Headers(response.headers);
  headers.set("Cross-Origin-Opener-Policy", "same-origin");
  headers.set("Cross-Origin-Embedder-Policy", "require-corp");
  headers.set("Cross-Origin-Resource-Policy", "same-origin");
  return new Response(response.body, { status: response.status, statusText: response.statusText, headers: headers });
}

self.addEventListener("fetch", function (event) {
  var request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  // The kept copy first (this version's files never change); the network for anything else.
  var key = request.mode === "navigate" ? new URL("./", self.location).href : request;
  event.respondWith(caches.open(CACHE).then(function (cache) {
    return cache.match(key, { ignoreSearch: request.mode === "navigate" }).then(function (hit) {
      return hit || fetch(request);
    });
  }).then(isolated));
});
