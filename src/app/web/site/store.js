// Lasting files in the browser: /data (the settings, the photos, the picture cache) lives in
// IndexedDB. It is read in before main() starts and written back after every file written,
// renamed or removed under /data, one write-back at a time.
Module["preRun"] = Module["preRun"] || [];
Module["preRun"].push(function () {
  var ROOT = "/data";
  FS.mkdir(ROOT);
  var store = true;
  try {
    FS.mount(IDBFS, {}, ROOT);
  } catch (e) {
    store = false;
    console.warn("store: no lasting storage (" + e + "); the settings last this visit only");
  }
  if (!store) return;

  var busy = false, again = false, due = false;
  // After the current task: a save's temporary file is renamed into place in the same task,
  // and the write-back lists the files when it starts.
  function writeBack() {
    if (due) return;
    due = true;
    setTimeout(function () { due = false; startWriteBack(); }, 0);
  }
  function startWriteBack() {
    if (busy) { again = true; return; }
    busy = true;
    FS.syncfs(false, function (err) {
      busy = false;
      // A file renamed or removed while the write-back ran (a temporary one): once more, a
      // little later (the rest of that write-back may still be under way).
      if (err && err.errno === 44) { setTimeout(writeBack, 100); return; }
      else if (err) console.warn("store: cannot write back (" + (err.name || "") + " " + (err.errno || "") + " " + (err.message || err) + ")");
      if (Module["spaStoreWritten"]) Module["spaStoreWritten"](!err);
      if (again) { again = false; startWriteBack(); }
    });
  }
  function under(path) { return typeof path === "string" && path.indexOf(ROOT + "/") === 0; }
  var close = FS.close, rename = FS.rename, unlink = FS.unlink;
  FS.close = function (stream) {
    var written = stream && under(stream.path) && (stream.flags & 3) !== 0;  // opened to write
    var r = close.apply(this, arguments);
    if (written) writeBack();
    return r;
  };
  FS.rename = function (from, to) {
    var r = rename.apply(this, arguments);
    if (under(to)) writeBack();
    return r;
  };
  FS.unlink = function (path) {
    var r = unlink.apply(this, arguments);
    if (under(path)) writeBack();
    return r;
  };
  Module["spaWriteBack"] = writeBack;

  addRunDependency("spa-store");
  FS.syncfs(true, function (err) {
    // A store that cannot be read starts empty: the game finds no settings and takes its
    // defaults, as on a desktop whose settings file is missing.
    if (err) console.warn("store: cannot read the stored files (" + err + "); starting afresh");
    removeRunDependency("spa-store");
  });
});
