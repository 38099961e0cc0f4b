// Runs inside the module, before main: the saved files come from IndexedDB
// before the game starts, and go back there after each save.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  FS.mkdir('/data');
  FS.mount(IDBFS, {}, '/data');
  addRunDependency('starward-saves');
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
