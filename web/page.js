// The page around the game: the loading screen, the URL's choices for the
// game, errors shown instead of a dead canvas, and the service worker that
// keeps the build for offline play.
//
// Loading: the page fetches the game (starward.js, starward.wasm) and the
// title's assets (starward.data) itself, counting every byte for the loading
// bar, and hands them to the module. The other assets (the levels, the music,
// most sounds: assets-rest.data, listed in assets-rest.json) come after the
// title shows, each file written into /assets as its bytes arrive; until
// then the game knows them as on their way (Module.fileArriving), so a level
// asked for early waits on its loading screen. A page opened at another scene
// (?scene=...) fetches everything before it starts.
(function () {
  'use strict';
  var params = new URLSearchParams(location.search);
  // The game reads the query itself, through the options the desktop takes.
  var args = location.search ? [location.search] : [];
  var firstScene = params.get('scene') || 'Menu';

  var loading = document.getElementById('loading');
  var progress = document.getElementById('progress');
  var statusText = document.getElementById('status');
  var errorBox = document.getElementById('error');

  function showError(message) {
    loading.hidden = true;
    errorBox.hidden = false;
    errorBox.textContent = 'Starward cannot start:\n' + message;
  }

  var safeArea = document.getElementById('safe-area');

  window.Module = {
    canvas: document.getElementById('canvas'),
    // The device's safe-area insets in CSS pixels, [top, right, bottom, left]; the game asks
    // every frame, so a turn of the phone reaches its HUD at once.
    safeAreaInsets: function () {
      var s = getComputedStyle(safeArea);
      return [s.paddingTop, s.paddingRight, s.paddingBottom, s.paddingLeft].map(function (v) {
        return parseFloat(v) || 0;
      });
    },
    arguments: args,
    // The page fetched these itself (below); the module's own fetches would only repeat them.
    locateFile: function (path) {
      return path;
    },
    getPreloadedPackage: function (name) {
      return name.endsWith('starward.data') ? fetched['starward.data'] : null;
    },
    // Whether a file of /assets is still on its way; the game waits for it.
    fileArriving: function (path) {
      return arriving.has(String(path).replace(/^(\.\/)?\/?assets\//, '')) ? 1 : 0;
    },
    showError: showError,
    started: function () {
      loading.hidden = true;
      window.starward.ready = true;
      delete fetched['starward.data'];  // the module has its files
      if (!restFirst) fetchRest();
      // When the first frame has been drawn, for the load-time figure.
      requestAnimationFrame(function () {
        window.starward.firstFrameMs = performance.now();
      });
    },
    onAbort: function (what) {
      showError(String(what));
    },
  };

  // Read-only views of the running game, for tests and the curious.
  window.starward = {
    ready: false,
    status: function () {
      return JSON.parse(Module.UTF8ToString(Module._starward_status()));
    },
    state: function () {
      return JSON.parse(Module.UTF8ToString(Module._starward_state()));
    },
    // [left, bottom, right, top] in canvas pixels from the lower-left, or null.
    widgetRect: function (path) {
      return JSON.parse(Module.UTF8ToString(Module.ccall('starward_widget_rect', 'number', ['string'], [path])));
    },
  };

  if (!window.WebGL2RenderingContext) {
    showError('this browser has no WebGL 2.');
    return;
  }

  // Bytes received so far by file, against the sizes in load.json.
  var received = {};
  var sizes = null;
  var fetched = {};
  var arriving = new Set();
  var restFirst = firstScene !== 'Menu' || !!params.get('builtin');
  window.starward.loaded = { bytes: 0, files: 0, rest: false };

  function showProgress() {
    if (!sizes) return;
    var total = 0, done = 0;
    for (var f in sizes) {
      total += sizes[f];
      done += Math.min(received[f] || 0, sizes[f]);
    }
    var share = total ? done / total : 0;
    progress.style.width = Math.round(100 * share) + '%';
    statusText.textContent = 'Loading… ' + Math.round(100 * share) + '%';
  }

  // The whole body of `url`, its bytes counted for the bar as they arrive; `onBytes` (if given)
  // sees the bytes so far after each piece.
  function fetchCounted(url, onBytes) {
    return fetch(url, { credentials: 'same-origin' }).then(function (response) {
      if (!response.ok) throw new Error('could not load ' + url + ' (' + response.status + ').');
      var reader = response.body.getReader();
      var chunks = [], length = 0;
      function next() {
        return reader.read().then(function (r) {
          if (r.done) {
            var all = new Uint8Array(length), at = 0;
            chunks.forEach(function (c) {
              all.set(c, at);
              at += c.length;
            });
            return all;
          }
          chunks.push(r.value);
          length += r.value.length;
          received[url] = length;
          window.starward.loaded.bytes += r.value.length;
          showProgress();
          if (onBytes) onBytes(chunks, length);
          return next();
        });
      }
      return next();
    });
  }

  // The module compiled while its bytes arrive (counted on the way), handed to emscripten
  // when it asks; where the browser cannot compile a stream, once it is all in.
  function compileWasm(url) {
    var compiled;
    if (WebAssembly.compileStreaming && window.ReadableStream) {
      compiled = fetch(url, { credentials: 'same-origin' }).then(function (response) {
        if (!response.ok) throw new Error('could not load ' + url + ' (' + response.status + ').');
        var reader = response.body.getReader();
        var counted = new ReadableStream({
          pull: function (controller) {
            return reader.read().then(function (r) {
              if (r.done) {
                controller.close();
                return;
              }
              received[url] = (received[url] || 0) + r.value.length;
              window.starward.loaded.bytes += r.value.length;
              showProgress();
              controller.enqueue(r.value);
            });
          },
        });
        return WebAssembly.compileStreaming(
          new Response(counted, { headers: { 'Content-Type': 'application/wasm' } }));
      });
    } else {
      compiled = fetchCounted(url).then(function (b) {
        return WebAssembly.compile(b);
      });
    }
    Module.instantiateWasm = function (imports, receive) {
      compiled.then(function (module) {
        return WebAssembly.instantiate(module, imports).then(function (instance) {
          receive(instance, module);
        });
      }).catch(function (e) {
        showError('the game could not start: ' + (e.message || e));
      });
      return {};  // the exports come through `receive`
    };
    return compiled;
  }

  function fetchJson(url) {
    return fetch(url, { credentials: 'same-origin' }).then(function (response) {
      if (!response.ok) throw new Error('could not load ' + url + ' (' + response.status + ').');
      return response.json();
    });
  }

  // The rest of the assets, each file written into /assets once its bytes are all in.
  var restListing = fetchJson('assets-rest.json').then(function (listing) {
    listing.files.forEach(function (f) {
      arriving.add(f[0]);
    });
    return listing;
  });
  var restBytes = null;
  var restWritten = 0;
  var restArrivedNow = null;
  var restArrived = new Promise(function (resolve) {
    restArrivedNow = resolve;
  });

  function writeArrived(listing, chunks, length) {
    if (typeof FS === 'undefined' || !Module.calledRun && !restFirst) return;
    var files = listing.files;
    while (restWritten < files.length && files[restWritten][1] + files[restWritten][2] <= length) {
      var f = files[restWritten++];
      var bytes = slice(chunks, f[1], f[2]);
      var path = '/assets/' + f[0];
      FS.mkdirTree(path.slice(0, path.lastIndexOf('/')));
      FS.writeFile(path, bytes);
      arriving.delete(f[0]);
      window.starward.loaded.files = restWritten;
      if (Module._starward_files_arrived && Module.calledRun) Module._starward_files_arrived();
    }
  }

  // `size` bytes from `offset` of the bytes received so far, in pieces.
  function slice(chunks, offset, size) {
    var out = new Uint8Array(size), at = 0, pos = 0;
    for (var i = 0; i < chunks.length && at < size; ++i) {
      var c = chunks[i];
      var end = pos + c.length;
      if (end > offset + at) {
        var from = offset + at - pos;
        var n = Math.min(c.length - from, size - at);
        out.set(c.subarray(from, from + n), at);
        at += n;
      }
      pos = end;
    }
    return out;
  }

  function fetchRest() {
    if (restBytes) return restBytes;
    restBytes = restListing.then(function (listing) {
      return fetchCounted('assets-rest.data', function (chunks, length) {
        writeArrived(listing, chunks, length);
      }).then(function (all) {
        if (restFirst) fetched['assets-rest.data'] = all;  // for the module's preRun
        writeArrived(listing, [all], all.length);
        window.starward.loaded.rest = true;
        restArrivedNow();
        return all;
      });
    });
    if (!restFirst) {
      restBytes.catch(function (e) {
        // The title plays on, and a level asked for meanwhile waits: the files not yet written
        // are asked for again a little later (a phone's link comes and goes).
        console.warn('starward: the levels could not be loaded, trying again: ' + e.message);
        restBytes = null;
        setTimeout(fetchRest, 5000);
      });
    }
    return restBytes;
  }

  // A page opened at a level has every file before it starts.
  Module.preRun = [function () {
    if (!restFirst || !fetched['assets-rest.data']) return;
    var listing = fetched['assets-rest.json'];
    writeArrived(listing, [fetched['assets-rest.data']], fetched['assets-rest.data'].length);
  }];

  var wanted = [
    fetchJson('load.json').then(function (load) {
      sizes = Object.assign({}, load.first);
      if (restFirst) Object.assign(sizes, load.rest);
      showProgress();
    }),
    compileWasm('starward.wasm'),
    fetchCounted('starward.data').then(function (b) {
      fetched['starward.data'] = b.buffer;
    }),
    fetchCounted('starward.js').then(function (b) {
      fetched['starward.js'] = new TextDecoder().decode(b);
    }),
    // Which files are still to come must be known before the game can ask for one.
    restListing,
  ];
  if (restFirst) {
    wanted.push(fetchRest(), restListing.then(function (l) {
      fetched['assets-rest.json'] = l;
    }));
  }
  Promise.all(wanted).then(function () {
    // Run as a script of the page's own (the module's names are globals).
    var s = document.createElement('script');
    s.textContent = fetched['starward.js'];
    delete fetched['starward.js'];
    document.body.appendChild(s);
  }).catch(function (e) {
    showError(e.message || String(e));
  });

  // Ask the browser not to clear the saved game when it runs short of space.
  if (navigator.storage && navigator.storage.persist) {
    navigator.storage.persist().catch(function () {});
  }

  // The offline copy is made once everything has arrived: its own fetches of the same files
  // would otherwise share a slow link with the title's.
  if ('serviceWorker' in navigator && location.protocol !== 'file:') {
    restArrived.then(function () {
      return navigator.serviceWorker.register('sw.js');
    }).catch(function (e) {
      console.warn('starward: no offline copy: ' + e);
    });
  }
})();
