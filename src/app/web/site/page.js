// The page around the game: the canvas, the first touch (full screen, landscape, sound),
// the back button, a hidden tab, the service worker and the loading bar. The game's side is
// src/engine/platform/web/.
"use strict";

var canvas = document.getElementById("canvas");

var Module = {
  canvas: canvas,
  // The lasting files are under /data (IndexedDB, see store.js); the assets and fonts are
  // packed into sparkle-spa.data.
  arguments: ["--data-dir", "/data", "--assets", "/assets"],
  print: function (text) { console.log(text); },
  printErr: function (text) {
    // The game's log goes to stderr ("[info] ...", "[warning] ...", "[error] ..."); only its
    // error lines, and what the runtime itself reports, are errors.
    if (/^\[error\]/.test(text) || /^sparkle-spa:/.test(text)) console.error(text);
    else if (/^\[warning\]/.test(text) || /^warning:/.test(text)) console.warn(text);
    else if (/^\[info\]/.test(text)) console.log(text);
    else console.error(text);
  },
  setStatus: function (text) {
    var m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || "");
    if (m) document.getElementById("progress").style.width = (100 * m[1] / m[2]) + "%";
  },
  spaGameStarted: function () {
    document.getElementById("loading").style.display = "none";
    window.spaStarted = true;
  },
  spaGameEnded: function (code) {
    document.getElementById("ended").style.display = "flex";
    window.spaEnded = code;
  },
};

document.getElementById("again").addEventListener("click", function () { location.reload(); });

// The first touch: full screen and landscape where the browser allows, and the sound may
// start (browsers keep audio silent until a gesture).
var unlocked = false;
function firstTouch() {
  if (unlocked) return;
  unlocked = true;
  var root = document.documentElement;
  var full = root.requestFullscreen || root.webkitRequestFullscreen;
  if (full && !document.fullscreenElement && window.matchMedia("(pointer: coarse)").matches) {
    try {
      var p = full.call(root, { navigationUI: "hide" });
      if (p && p.then) p.then(lockLandscape, function () {});
    } catch (e) {}
  }
  resumeSound();
}
function lockLandscape() {
  if (screen.orientation && screen.orientation.lock) screen.orientation.lock("landscape").catch(function () {});
}
function resumeSound() {
  var sdl = Module["SDL2"];
  if (sdl && sdl.audioContext && sdl.audioContext.state !== "running") sdl.audioContext.resume();
}
// The events that count as a user's gesture (a touch counts when the finger comes up), in the
// capture phase: before SDL's own handlers, so that the sound runs for the tap itself.
["touchend", "pointerup", "mouseup", "keydown"].forEach(function (type) {
  window.addEventListener(type, function () { firstTouch(); resumeSound(); }, { capture: true, passive: true });
});

// The mouse events a browser makes up after a touch never reach SDL: the touch itself acted.
["mousedown", "mouseup", "mousemove"].forEach(function (type) {
  window.addEventListener(type, function (e) {
    if (e.sourceCapabilities && e.sourceCapabilities.firesTouchEvents) e.stopImmediatePropagation();
  }, { capture: true });
});

// The back button (Android's, the browser's) is the game's back key; the page stays. One
// extra history entry stands guard and is put back each time it is used.
history.replaceState({ spa: "base" }, "");
history.pushState({ spa: "guard" }, "");
window.addEventListener("popstate", function () {
  history.pushState({ spa: "guard" }, "");
  if (Module["_spa_web_back"]) Module["_spa_web_back"]();
});

// A hidden tab pauses the game and its sound (the app's background path); it resumes on return.
document.addEventListener("visibilitychange", function () {
  if (Module["_spa_web_hidden"]) Module["_spa_web_hidden"](document.hidden ? 1 : 0);
  if (!document.hidden) resumeSound();
});

// Offline after the first visit, and cross-origin isolation on hosts that cannot send the
// headers themselves: the service worker adds them. The game's wasm threads share memory, which
// a page gets only when isolated, so the game starts only then; where the worker must first put
// its headers in place the page reloads once (the loading bar shows meanwhile), and a page that
// is still not isolated after that reload starts the game anyway and shows why it fails.
var gameStarted = false;
function startGame() {
  if (gameStarted) return;
  gameStarted = true;
  var script = document.createElement("script");
  script.src = "sparkle-spa.js";
  script.async = true;
  document.body.appendChild(script);
}
var ISOLATION_WAIT_MS = 15000;  // a worker that never takes the page over (its install failed)
var canIsolate = "serviceWorker" in navigator && location.protocol !== "file:";
var mustIsolate = !window.crossOriginIsolated && canIsolate && !sessionStorage.getItem("spaIsolating");
function reloadIsolated() {
  if (window.crossOriginIsolated || sessionStorage.getItem("spaIsolating")) return;
  sessionStorage.setItem("spaIsolating", "1");
  location.reload();
}
if (canIsolate) {
  navigator.serviceWorker.register("sw.js").then(function () {
    // Controlled already, yet not isolated: one reload puts the worker's headers in place.
    if (navigator.serviceWorker.controller) reloadIsolated();
  }).catch(function (e) {
    console.warn("service worker: " + e);
    startGame();
  });
  navigator.serviceWorker.addEventListener("controllerchange", reloadIsolated);
}
if (mustIsolate) setTimeout(startGame, ISOLATION_WAIT_MS);
else startGame();
