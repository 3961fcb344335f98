// The page's functions that the game's C++ calls (declared extern "C" in
// src/platform/web/). A JavaScript library rather than inline script: it keeps our
// C++ free of embedded JavaScript and of the '$' argument names.
addToLibrary({
  // A link in a new tab that cannot reach back into the game's page. With noopener the
  // browser hands back no window even when the tab opened, so that is no failure.
  spa_open_tab: function (url) {
    window.open(UTF8ToString(url), "_blank", "noopener,noreferrer");
    return 1;
  },
  // A grown-up's copy of a photo (after the gate): the share sheet where the browser has one
  // that takes files, else a download. The bytes are copied out first: the wasm memory is
  // shared between threads, and a Blob cannot be made of shared memory.
  spa_share_photo: function (bytes, size, name) {
    var data = HEAPU8.slice(bytes, bytes + size);
    var fileName = UTF8ToString(name);
    var blob = new Blob([data], { type: "image/png" });
    function download() {
      var url = URL.createObjectURL(blob);
      var a = document.createElement("a");
      a.href = url;
      a.download = fileName;
      a.rel = "noopener";
      a.style.display = "none";
      document.body.appendChild(a);
      a.click();
      a.remove();
      // The download reads the blob after the click returns: the address goes a little later.
      setTimeout(function () { URL.revokeObjectURL(url); }, 10000);
    }
    var file = null;
    try {
      file = new File([blob], fileName, { type: "image/png" });
    } catch (e) {}
    var canShare = false;
    try {
      canShare = !!(file && navigator.share && navigator.canShare && navigator.canShare({ files: [file] }));
    } catch (e) {}
    if (!canShare) {
      download();
      return 1;
    }
    navigator.share({ files: [file] }).then(function () {}, function (e) {
      // The grown-up closed the sheet: that is their answer. Refused for another reason (the
      // tap's permission ran out, a policy): the download instead.
      if (!e || e.name !== "AbortError") download();
    });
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
