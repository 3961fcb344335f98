// Lasting files in the browser: /data (the settings, the photos) lives in IndexedDB, in the
// layout Emscripten's IDBFS gives it (database "/data", object store "FILE_DATA", one entry
// per path: {timestamp, mode, contents}).
//
// It is read in whole, in one transaction, before main() starts; nothing is written while it
// is read. After that, every change the game makes under /data (a file closed after writing,
// a rename, a removal, a folder made or removed) is noted by path, and a write-back stores
// exactly those paths as they are now, in one transaction: a merge of the game's own changes,
// never a mirror of the folder, so it never removes an entry the game did not remove. The
// write-back runs after the current task (a save's temporary file is renamed into place in the
// same task), and at once when the page is hidden or closes (Module.spaStoreFlush, page.js).
// A store that cannot be read is never written: what it holds stays for a later visit.
Module["preRun"] = Module["preRun"] || [];
Module["preRun"].push(function () {
  var ROOT = "/data";
  FS.mkdir(ROOT);
  if (typeof indexedDB === "undefined" || !indexedDB) {
    console.warn("store: no lasting storage (no IndexedDB); the settings last this visit only");
    return;
  }
  try {
    FS.mount(IDBFS, {}, ROOT);
  } catch (e) {
    console.warn("store: no lasting storage (" + e + "); the settings last this visit only");
    return;
  }

  var db = null;          // the open database, once read
  var changed = {};       // paths the game changed since the last write-back
  var due = false;        // a write-back is set for after the current task
  var failedOnce = false; // a failed write-back is reported once

  function under(path) { return typeof path === "string" && path.indexOf(ROOT + "/") === 0; }
  function parent(path) { return path.slice(0, path.lastIndexOf("/")); }
  function note(path) {
    if (!db || !under(path)) return;
    changed[path] = true;
    if (!due) {
      due = true;
      setTimeout(writeBack, 0);
    }
  }
  function noteTree(path) {  // a folder renamed: everything now under it
    note(path);
    try {
      FS.readdir(path).forEach(function (name) {
        if (name !== "." && name !== "..") noteTree(path + "/" + name);
      });
    } catch (e) {}
  }

  // The paths noted so far, stored as they are now, in one transaction. Transactions on the
  // same store run one after the other in the order they were made, so a later write-back
  // never lands before an earlier one.
  function writeBack() {
    due = false;
    if (!db) return;
    var paths = Object.keys(changed);
    if (!paths.length) return;
    changed = {};
    // A file's folders go with it (the read-in makes them from their entries).
    var all = {};
    paths.forEach(function (p) {
      all[p] = true;
      for (var d = parent(p); under(d); d = parent(d)) all[d] = true;
    });
    var puts = [], removes = [];
    Object.keys(all).sort().forEach(function (path) {
      var stat = null;
      try { stat = FS.stat(path); } catch (e) {}
      if (!stat) { removes.push(path); return; }
      if (FS.isDir(stat.mode)) puts.push([path, { timestamp: stat.mtime, mode: stat.mode }]);
      else if (FS.isFile(stat.mode)) puts.push([path, { timestamp: stat.mtime, mode: stat.mode, contents: FS.readFile(path) }]);
    });
    var tx;
    try {
      tx = db.transaction([IDBFS.DB_STORE_NAME], "readwrite");
      var store = tx.objectStore(IDBFS.DB_STORE_NAME);
      puts.forEach(function (p) { store.put(p[1], p[0]); });
      removes.forEach(function (path) {
        store.delete(path);
        // A folder renamed or removed: whatever was stored under it.
        store.delete(IDBKeyRange.bound(path + "/", path + "/\uffff"));
      });
      if (tx.commit) tx.commit();  // sent now: the page may be closing
    } catch (e) {
      failed(paths, e);
      return;
    }
    tx.onabort = function () { failed(paths, tx.error); };
  }
  function failed(paths, e) {
    // Noted again: the next change writes them back with it.
    paths.forEach(function (p) { changed[p] = true; });
    if (failedOnce) return;
    failedOnce = true;
    console.warn("store: cannot write back (" + (e && (e.name || e.message) || e) + "); trying again at the next change");
  }
  Module["spaStoreFlush"] = function () { if (db) writeBack(); };

  var close = FS.close, rename = FS.rename, unlink = FS.unlink, mkdir = FS.mkdir, rmdir = FS.rmdir;
  FS.close = function (stream) {
    var path = stream && stream.path, written = stream && (stream.flags & 3) !== 0;  // opened to write
    var r = close.apply(this, arguments);
    if (written) note(path);
    return r;
  };
  FS.rename = function (from, to) {
    var r = rename.apply(this, arguments);
    note(from);
    noteTree(to);
    return r;
  };
  FS.unlink = function (path) {
    var r = unlink.apply(this, arguments);
    note(path);
    return r;
  };
  FS.mkdir = function (path) {
    var r = mkdir.apply(this, arguments);
    note(path);
    return r;
  };
  FS.rmdir = function (path) {
    var r = rmdir.apply(this, arguments);
    note(path);
    return r;
  };

  // The read: every entry in one transaction, then put into /data in one go, folders first.
  addRunDependency("spa-store");
  mark("spa-store-read");
  function mark(name) { try { performance.mark(name); } catch (e) {} }
  function readDone(opened, entries, why) {
    if (why) {
      console.warn("store: cannot read the stored files (" + why + "); starting afresh, and the store is left as it is");
    } else {
      Object.keys(entries).sort().forEach(function (path) {
        var e = entries[path];
        try {
          if (FS.isDir(e.mode)) {
            FS.mkdirTree(path, e.mode);
          } else if (FS.isFile(e.mode) && e.contents) {
            FS.mkdirTree(parent(path));
            FS.writeFile(path, new Uint8Array(e.contents), { canOwn: true });
            FS.chmod(path, e.mode);
          } else {
            return;
          }
          var t = e.timestamp instanceof Date ? e.timestamp.getTime() : Date.now();
          FS.utime(path, t, t);
        } catch (err) {
          console.warn("store: a stored entry cannot be read in: " + path + " (" + err + ")");
        }
      });
      db = opened;  // from now on the game's changes are written back
      askToKeep();
    }
    mark("spa-store-ready");
    removeRunDependency("spa-store");
  }
  IDBFS.getDB(ROOT, function (err, opened) {
    if (err) return readDone(null, null, String(err && (err.name || err.message) || err));
    var entries = {};
    try {
      var tx = opened.transaction([IDBFS.DB_STORE_NAME], "readonly");
      var cursor = tx.objectStore(IDBFS.DB_STORE_NAME).openCursor();
      cursor.onsuccess = function () {
        var c = cursor.result;
        if (!c) return;
        if (under(String(c.key)) && c.value && typeof c.value.mode === "number") entries[String(c.key)] = c.value;
        c.continue();
      };
      tx.oncomplete = function () { readDone(opened, entries, null); };
      tx.onabort = function () { readDone(null, null, String(tx.error && tx.error.name || "aborted")); };
    } catch (e) {
      readDone(null, null, String(e));
    }
  });

  // The browser may clear a site's storage when space runs short, or (Safari) after some days
  // unused; a site allowed to persist keeps it. Asked once, at the first start.
  function askToKeep() {
    try {
      if (!navigator.storage || !navigator.storage.persist || !navigator.storage.persisted) return;
      if (localStorage.getItem("spaPersistAsked")) return;
      localStorage.setItem("spaPersistAsked", "1");
      navigator.storage.persisted().then(function (kept) {
        if (kept) return kept;
        return navigator.storage.persist();
      }).then(function (kept) {
        console.log("store: lasting storage " + (kept ? "granted" : "not granted by the browser"));
      }, function () {});
    } catch (e) {}
  }
});
