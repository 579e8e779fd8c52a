// The page around the game: a tap-to-start screen (browsers let sound begin only after a tap),
// progress kept in IndexedDB, and the game held while the tab is hidden.
//
// The settings database lives in /data, a folder backed by IndexedDB. It is read back before
// the game starts, and written out shortly after the game writes to it and when the page is
// hidden or closed, so a reload right after a best score keeps it.

var SKYHEN_DATA = '/data';

Module['canvas'] = document.getElementById('canvas');
Module['noInitialRun'] = true;
Module['arguments'] = ['--data-dir', SKYHEN_DATA];

(function () {
  var statusEl = document.getElementById('status');
  var startEl = document.getElementById('start');
  var hintEl = document.getElementById('hint');
  var ready = false;
  var started = false;

  function show(text) { if (statusEl) statusEl.textContent = text; }

  Module['setStatus'] = function (text) {
    if (ready || !text) return;
    // "Downloading data... (1234/5678)" from the loader: say it in a percentage.
    var m = /\((\d+(?:\.\d+)?)\/(\d+)\)/.exec(text);
    show(m ? 'Loading… ' + Math.floor(100 * m[1] / m[2]) + ' %' : 'Loading…');
  };
  Module['printErr'] = function (line) { console.warn(line); };
  Module['print'] = function (line) { console.log(line); };
  Module['onAbort'] = function (what) {
    ready = false;
    startEl.classList.remove('hidden');
    show('The game stopped: ' + what);
    if (hintEl) hintEl.textContent = 'Reload the page to play again.';
  };

  // ---- the data folder ----------------------------------------------------------------
  var syncing = false, again = false, flushTimer = 0;
  function flush() {
    if (flushTimer) { clearTimeout(flushTimer); flushTimer = 0; }
    if (syncing) { again = true; return; }
    syncing = true;
    FS.syncfs(false, function (err) {
      syncing = false;
      if (err) console.warn('skyhen: progress could not be saved to IndexedDB: ' + err);
      Module['flushes'] = (Module['flushes'] || 0) + 1;
      if (again) { again = false; flush(); }
    });
  }
  Module['flushData'] = flush;
  // True when every write the game made is in IndexedDB.
  Module['dataSaved'] = function () { return !flushTimer && !syncing && !again; };
  function touched(path) {
    // FS.truncate is handed a node by ftruncate, a path by the others.
    if (path && typeof path === 'object' && path.parent) path = FS.getPath(path);
    if (typeof path !== 'string' || path.indexOf(SKYHEN_DATA + '/') !== 0) return;
    // One write to IndexedDB for the writes of a frame or two.
    if (!flushTimer) flushTimer = setTimeout(flush, 100);
  }

  Module['preRun'] = Module['preRun'] || [];
  Module['preRun'].push(function () {
    FS.mkdir(SKYHEN_DATA);
    FS.mount(IDBFS, {}, SKYHEN_DATA);
    addRunDependency('skyhen-data');
    FS.syncfs(true, function (err) {
      if (err) console.warn('skyhen: saved progress could not be read from IndexedDB: ' + err);
      removeRunDependency('skyhen-data');
    });
    // Every write, rename and removal in the data folder asks for a flush.
    ['write', 'rename', 'unlink', 'truncate', 'ftruncate'].forEach(function (name) {
      var original = FS[name];
      FS[name] = function (a, b) {
        var result = original.apply(this, arguments);
        if (name === 'write' || name === 'ftruncate') {
          var stream = typeof a === 'number' ? FS.getStream(a) : a;
          touched(stream && stream.path);
        } else {
          touched(a);
          if (name === 'rename') touched(b);
        }
        return result;
      };
    });
  });

  addEventListener('pagehide', function () { if (started) flush(); });
  document.addEventListener('visibilitychange', function () {
    if (!started) return;
    if (document.hidden) {
      // The browser stops the frame loop of a hidden tab: let the game hear that it lost the
      // screen first (it pauses a run), then keep its progress.
      if (Module['_skyhen_hidden']) Module['_skyhen_hidden']();
      flush();
    }
  });

  // ---- sharp where the device keeps up ------------------------------------------------------
  // The game draws at the device's pixel ratio wherever the device holds 60 frames a second
  // there, and steps it down and back up by the frames it measures (tools/web/sharpness.js);
  // SDL reads the ratio again on the resize event, and the game draws its pictures anew at it.
  var deviceRatio = window.devicePixelRatio || 1;
  var sharpness = new SkyhenSharpness(deviceRatio);
  Module['pixelRatio'] = function () { return sharpness.ratio; };
  Module['sharpness'] = sharpness;
  function watchFrameRate() {
    function tick(now) {
      if (document.hidden) sharpness.pause();
      var ratio = sharpness.frame(now);
      if (ratio !== null) {
        window.devicePixelRatio = ratio;
        window.dispatchEvent(new Event('resize'));
        var why = sharpness.changes[sharpness.changes.length - 1][2];
        console.log('skyhen: drawing at ' + ratio.toFixed(2) + ' pixels per CSS pixel of the device\'s ' +
                    deviceRatio.toFixed(2) + ' (' + why + ')');
      }
      requestAnimationFrame(tick);
    }
    requestAnimationFrame(tick);
  }

  // ---- tap to start ---------------------------------------------------------------------
  function start(ev) {
    if (!ready || started) return;
    if (ev) ev.preventDefault();
    started = true;
    startEl.classList.add('hidden');
    Module['canvas'].focus();
    Module['startedAt'] = performance.now();
    // Inside the tap itself, so the sound the game opens may play.
    callMain(Module['arguments']);
    watchFrameRate();
  }
  startEl.addEventListener('pointerup', start);
  // The start tap is the page's alone: a phone follows a touch with the mouse events it stands
  // for, which would land on the canvas now in its place and reach the game as a tap (skipping
  // the opening). Cancelling the touch's end holds them back, also when pointerup started it.
  startEl.addEventListener('touchend', function (ev) {
    if (ev.cancelable) ev.preventDefault();
    start(ev);
  });
  addEventListener('keydown', function (ev) {
    if (!started && (ev.key === ' ' || ev.key === 'Enter')) start(ev);
  });

  // ---- upright only ----------------------------------------------------------------------
  // Held sideways, a phone shows the page's "turn your phone" message (shell.html) over the
  // game, and a run pauses under it: turned upright again, the pause menu waits.
  var sideways = window.matchMedia('(orientation: landscape) and (max-height: 600px) and (pointer: coarse)');
  function turned() {
    if (sideways.matches && started && Module['_skyhen_hidden']) Module['_skyhen_hidden']();
  }
  if (sideways.addEventListener) sideways.addEventListener('change', turned);
  else sideways.addListener(turned);

  // The test hook: one line of JSON about the running game (app/probe.h).
  Module['probe'] = function (query) { return ccall('skyhen_probe', 'string', ['string'], [query]); };

  // The game ended (its own quit, from the menu): the start screen offers a fresh one.
  Module['onGameEnded'] = function (status) {
    flush();
    ready = false;
    startEl.classList.remove('hidden');
    show(status === 0 ? 'Thanks for playing' : 'The game could not start');
    if (hintEl) hintEl.textContent = 'Tap to play again';
    startEl.addEventListener('pointerup', function () { location.reload(); }, { once: true });
  };

  Module['onRuntimeInitialized'] = function () {
    ready = true;
    Module['readyAt'] = performance.now();
    show('Tap to play');
  };
})();
