// The page around the game: the canvas, the first touch (full screen, landscape, sound),
// the back button, a hidden tab, the service worker and the loading bar. The game's side is
// src/platform/web/.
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
    // An error reported while loading that did not stop the game after all: the game shows.
    document.getElementById("cannot").style.display = "none";
    window.spaStarted = true;
    // After SDL's own beforeunload listener, which has the game save its settings.
    window.addEventListener("beforeunload", flushStore);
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

// SDL's touch listeners (on the canvas, not passive) cancel every touch they take, so that the
// browser makes no scroll, zoom or mouse copy of it. Some touches come uncancelable (a second
// finger while the browser still weighs a gesture, a tap while a frame runs long) and the
// browser reports every cancel of one as a console error: on those, the cancel is left out.
// This listener, passive and in the capture phase on the window, sees each touch before SDL's.
function keepUncancelable(e) {
  if (!e.cancelable) Object.defineProperty(e, "preventDefault", { value: function () {}, configurable: true });
}
["touchstart", "touchmove", "touchend", "touchcancel"].forEach(function (type) {
  window.addEventListener(type, keepUncancelable, { capture: true, passive: true });
});

// The mouse events a browser makes up after a touch never reach SDL: the touch itself acted.
["mousedown", "mouseup", "mousemove"].forEach(function (type) {
  window.addEventListener(type, function (e) {
    if (e.sourceCapabilities && e.sourceCapabilities.firesTouchEvents) e.stopImmediatePropagation();
  }, { capture: true });
});

// A hidden tab pauses the game and its sound (the app's background path, which saves the
// settings there and then); it resumes on return. The store writes back at once: a hidden tab
// may be closed or frozen without another task.
document.addEventListener("visibilitychange", function () {
  if (Module["_spa_web_hidden"]) Module["_spa_web_hidden"](document.hidden ? 1 : 0);
  if (document.hidden) flushStore();
  else resumeSound();
});
function flushStore() {
  if (Module["spaStoreFlush"]) Module["spaStoreFlush"]();
}
// A closing page: SDL tells the game on beforeunload (its listener is added when the game
// starts, before the one below, so the game has saved by then), and pagehide comes last.
window.addEventListener("pagehide", flushStore);

// A page that cannot start the game says so on a plain cover, instead of a loading bar that
// never ends: a browser without shared memory, or anything that goes wrong while loading.
function cover(line, why, canRetry) {
  if (window.spaStarted || window.spaCannot) return;
  window.spaCannot = why;
  document.getElementById("loading").style.display = "none";
  document.getElementById("cannot-line").textContent = line;
  document.getElementById("cannot-again").style.display = canRetry ? "" : "none";
  document.getElementById("cannot").style.display = "flex";
}
function cannotRun(why) {
  console.warn("page: this browser cannot run the game: " + why);
  cover("This browser cannot play Sparkle Spa.", why, false);
}
function loadFailed(why) {
  if (window.spaStarted || window.spaCannot) return;
  console.error("page: the game could not start: " + why);
  cover("Sparkle Spa could not start.", why, true);
}
document.getElementById("cannot-again").addEventListener("click", function () { location.reload(); });
window.addEventListener("error", function (e) {
  loadFailed((e && (e.message || (e.error && e.error.message))) || "a script failed");
});
window.addEventListener("unhandledrejection", function (e) {
  loadFailed(String((e && e.reason && (e.reason.message || e.reason)) || "a promise failed"));
});
Module["onAbort"] = function (what) { loadFailed("aborted: " + what); };

// The game's threads share the wasm memory with their workers. A browser may have no shared
// memory at all, or refuse to post it (a page not cross-origin isolated, a web view): this
// throwaway worker, handed a shared WebAssembly.Memory, shows which.
var SHARED_MEMORY_WAIT_MS = 10000;
function checkSharedMemory(done) {
  var worker = null, url = null, timer = null, finished = false;
  function finish(ok, why) {
    if (finished) return;
    finished = true;
    clearTimeout(timer);
    if (worker) worker.terminate();
    if (url) URL.revokeObjectURL(url);
    done(ok, why);
  }
  try {
    if (!window.crossOriginIsolated) return finish(false, "the page is not cross-origin isolated");
    if (typeof SharedArrayBuffer !== "function" || typeof Atomics !== "object") return finish(false, "no SharedArrayBuffer");
    var memory = new WebAssembly.Memory({ initial: 1, maximum: 1, shared: true });
    if (!(memory.buffer instanceof SharedArrayBuffer)) return finish(false, "the wasm memory is not shared");
    var cells = new Int32Array(memory.buffer);
    cells[0] = 5;
    url = URL.createObjectURL(new Blob(["onmessage = function (e) { var a = new Int32Array(e.data.buffer); " +
      "Atomics.store(a, 1, 7); postMessage(Atomics.load(a, 0)); };"], { type: "text/javascript" }));
    worker = new Worker(url);
    worker.onmessage = function (e) {
      finish(e.data === 5 && Atomics.load(cells, 1) === 7, "a worker does not see the page's memory");
    };
    worker.onerror = function (e) { finish(false, "a worker cannot start (" + ((e && e.message) || "error") + ")"); };
    worker.postMessage(memory);
    timer = setTimeout(function () { finish(false, "no answer from a worker"); }, SHARED_MEMORY_WAIT_MS);
  } catch (e) {
    finish(false, String((e && (e.name + ": " + e.message)) || e));
  }
}

// The back button (Android's, the browser's) is the game's back key; the page stays. One
// extra history entry stands guard and is put back each time it is used. Only a page that
// runs the game has it.
function guardBackButton() {
  history.replaceState({ spa: "base" }, "");
  history.pushState({ spa: "guard" }, "");
  window.addEventListener("popstate", function () {
    history.pushState({ spa: "guard" }, "");
    if (Module["_spa_web_back"]) Module["_spa_web_back"]();
  });
}

var gameStarted = false;
function startGame() {
  if (gameStarted || window.spaCannot) return;
  gameStarted = true;
  checkSharedMemory(function (ok, why) {
    if (!ok) return cannotRun(why);
    guardBackButton();
    var script = document.createElement("script");
    script.src = "sparkle-spa.js";
    script.async = true;
    script.onerror = function () { loadFailed("sparkle-spa.js did not load"); };
    document.body.appendChild(script);
  });
}

// Offline after the first visit, and cross-origin isolation on hosts that cannot send the
// headers themselves: the service worker adds them. Where the worker must first put its
// headers in place the page reloads once (the loading bar shows meanwhile), replacing its own
// history entry, so that the back button never leads to the page from before. A page still
// not isolated after that reload, or whose worker never takes over, never runs the game: the
// check above shows the cover.
var ISOLATION_WAIT_MS = 15000;  // a worker that never takes the page over (its install failed)
var canIsolate = "serviceWorker" in navigator && location.protocol !== "file:";
function reloadedOnce() {
  try { return !!sessionStorage.getItem("spaIsolating"); } catch (e) { return true; }  // no storage: no reload
}
var mustIsolate = !window.crossOriginIsolated && canIsolate && !reloadedOnce();
function reloadIsolated() {
  if (window.crossOriginIsolated || window.spaStarted || reloadedOnce()) return;
  try { sessionStorage.setItem("spaIsolating", "1"); } catch (e) { return; }
  location.replace(location.href);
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

