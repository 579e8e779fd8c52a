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
  function touched(path) {
    if (!path || path.indexOf(SKYHEN_DATA + '/') !== 0) return;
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
  }
  startEl.addEventListener('pointerup', start);
  startEl.addEventListener('touchend', start);
  addEventListener('keydown', function (ev) {
    if (!started && (ev.key === ' ' || ev.key === 'Enter')) start(ev);
  });

  Module['onRuntimeInitialized'] = function () {
    ready = true;
    Module['readyAt'] = performance.now();
    show('Tap to play');
  };
})();
