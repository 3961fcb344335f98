// The page's functions that the game's C++ calls (declared extern "C" in
// src/engine/platform/web/). A JavaScript library rather than inline script: it keeps our
// C++ free of embedded JavaScript and of the '$' argument names.
addToLibrary({
  // A link in a new tab that cannot reach back into the game's page. With noopener the
  // browser hands back no window even when the tab opened, so that is no failure.
  spa_open_tab: function (url) {
    window.open(UTF8ToString(url), "_blank", "noopener,noreferrer");
    return 1;
  },
  // SDL's sound code calls these from its inline JavaScript; the game always starts.
  spa_page_started__deps: ["$autoResumeAudioContext", "$dynCall"],
  spa_page_started: function () {
    if (Module["spaGameStarted"]) Module["spaGameStarted"]();
  },
  spa_page_ended: function (code) {
    if (Module["spaGameEnded"]) Module["spaGameEnded"](code);
  },
});
