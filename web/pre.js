// Runs inside the module, before main: the saved files come from IndexedDB
// before the game starts, and go back there after each save.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  FS.mkdir('/data');
  FS.mount(IDBFS, {}, '/data');
  addRunDependency('starward-saves');
  setAsideOddRecords(function () {
    FS.syncfs(true, function (err) {
      if (err) {
        // Writing back now would replace what is stored with nothing, so the
        // saves of this visit stay in memory only.
        Module['savesReadOnly'] = true;
        console.error('starward: the saved files could not be read: ' + err);
      }
      removeRunDependency('starward-saves');
    });
  });
});

// The store holds one record per file or folder of /data, as IDBFS writes
// them. A record of any other shape under a file's key (a bare value, no
// file type, data that is not bytes) is invisible to IDBFS, which would put
// the first save over it, or one it cannot read, which would stop every save
// of every visit. Before the files are read, each such record moves, whole,
// to a key of its own outside /data ("set-aside:/data/save.dat", then ".1",
// ...) that IDBFS never touches, and the page says so once. The folder's own
// records then read as always; the game sets aside files it cannot decode.
function setAsideOddRecords(done) {
  var request;
  try {
    request = indexedDB.open('/data', IDBFS.DB_VERSION);
  } catch (e) {
    done();
    return;
  }
  request.onupgradeneeded = function () {
    // A first visit: the store as IDBFS makes it, with nothing in it.
    var store = request.result.createObjectStore(IDBFS.DB_STORE_NAME);
    store.createIndex('timestamp', 'timestamp', { unique: false });
  };
  request.onerror = function (e) {
    e.preventDefault();
    done();  // IDBFS meets the same error and says so
  };
  request.onsuccess = function () {
    var db = request.result;
    var finish = function () {
      db.close();
      done();
    };
    var tx;
    try {
      tx = db.transaction([IDBFS.DB_STORE_NAME], 'readwrite');
    } catch (e) {
      finish();
      return;
    }
    var store = tx.objectStore(IDBFS.DB_STORE_NAME);
    var keys = {};
    var odd = [];
    store.openCursor().onsuccess = function (event) {
      var cursor = event.target.result;
      if (cursor) {
        keys[cursor.key] = true;
        if (typeof cursor.key === 'string' && cursor.key.indexOf('/data/') === 0 &&
            !isFileRecord(cursor.value))
          odd.push({ key: cursor.key, value: cursor.value });
        cursor.continue();
        return;
      }
      var kept = [];
      odd.forEach(function (record) {
        var name = 'set-aside:' + record.key;
        for (var n = 1; keys[name]; n++) name = 'set-aside:' + record.key + '.' + n;
        keys[name] = true;
        // Wrapped, so the record has no timestamp of its own for IDBFS's index.
        store.put({ 'setAside': record.value, 'from': record.key, 'at': new Date().toISOString() }, name);
        store['delete'](record.key);
        kept.push(record.key + ' as ' + name);
      });
      if (kept.length)
        console.error('starward: stored entries that are not saved files were kept aside: ' +
                      kept.join(', '));
    };
    tx.oncomplete = finish;
    tx.onabort = finish;
  };
}

// What IDBFS writes and reads back: a folder, or a file with its bytes.
function isFileRecord(value) {
  if (!value || typeof value !== 'object' || !(value.timestamp instanceof Date)) return false;
  if (typeof value.mode !== 'number') return false;
  if (FS.isDir(value.mode)) return true;
  return FS.isFile(value.mode) && ArrayBuffer.isView(value.contents);
}

(function () {
  var busy = false;
  var again = false;
  Module['persisted'] = 0;
  // A save while a copy is running is copied right after it, so the last
  // save always reaches IndexedDB.
  Module['persist'] = function persist() {
    if (Module['savesReadOnly']) return;
    if (busy) {
      again = true;
      return;
    }
    busy = true;
    FS.syncfs(false, function (err) {
      busy = false;
      if (err) console.error('starward: the save could not be stored: ' + err);
      else Module['persisted']++;
      if (again) {
        again = false;
        persist();
      }
    });
  };
})();
