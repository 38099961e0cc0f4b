// The page around the game: the loading screen, the URL's choices for the
// game, errors shown instead of a dead canvas, and the service worker that
// keeps the build for offline play.
(function () {
  'use strict';
  var params = new URLSearchParams(location.search);
  var args = [];
  if (params.get('scene')) args.push('--scene', params.get('scene'));
  if (params.get('demo')) args.push('--builtin', 'demo');
  if (params.get('autopilot')) args.push('--autopilot');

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
    // emscripten reports the packaged files' download as "... (done/total)".
    setStatus: function (text) {
      var m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text || '');
      if (m) {
        var share = Number(m[1]) / Number(m[2]);
        progress.style.width = Math.round(100 * share) + '%';
        statusText.textContent = 'Loading… ' + Math.round(100 * share) + '%';
      }
    },
    showError: showError,
    started: function () {
      loading.hidden = true;
      window.starward.ready = true;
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

  function load(src, then) {
    var s = document.createElement('script');
    s.src = src;
    s.onload = then || null;
    s.onerror = function () {
      showError('could not load ' + src + '.');
    };
    document.body.appendChild(s);
  }
  load('starward.js');

  // Ask the browser not to clear the saved game when it runs short of space.
  if (navigator.storage && navigator.storage.persist) {
    navigator.storage.persist().catch(function () {});
  }

  if ('serviceWorker' in navigator && location.protocol !== 'file:') {
    navigator.serviceWorker.register('sw.js').catch(function (e) {
      console.warn('starward: no offline copy: ' + e);
    });
  }
})();
