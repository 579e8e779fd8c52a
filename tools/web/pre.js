// The page around the game: a tap-to-start screen (browsers let sound begin only after a tap),
// saved progress in IndexedDB, and the game held while the tab is hidden.
//
// The settings database lives in /data. How it is kept (see "saved progress" below): one tab at
// a time plays and writes; every change goes to IndexedDB as it is made, and a small second copy
// of the values goes to localStorage at once, so a reload right after a best score, a tab closed
// mid-run or a database the browser lost keeps it; a read that failed is never written over.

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
    if (ready || !text || pausedElsewhere) return;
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

  // ---- saved progress ----------------------------------------------------------------------
  // IndexedDB holds the files of /data in the layout of Emscripten's IDBFS (database '/data',
  // store 'FILE_DATA', one record per path), so progress saved by earlier versions of the page is
  // read as it was. The page writes it itself rather than through FS.syncfs, whose write comes
  // only after two reads of the database and so is lost to a reload made just after a change.
  var DB_NAME = SKYHEN_DATA, DB_VERSION = 21, DB_STORE = 'FILE_DATA';
  var MIRROR_KEY = 'skyhen-progress', LOCK_NAME = 'skyhen-progress';
  var data = {
    db: null,
    readFailed: false,   // the saved progress could not be read: nothing is written this visit
    dirty: {},           // paths written since they were last put into IndexedDB
    due: false,          // a write is queued for the end of this task
    writing: false,      // a transaction is on its way
    retry: 0,
    generation: 0,       // counts the copies; IndexedDB's record and the second copy carry it
    warned: {},
  };
  function warnOnce(what, line) {
    if (data.warned[what]) return;
    data.warned[what] = true;
    console.warn('skyhen: ' + line);
  }

  function openDatabase(done) {
    var req;
    try {
      req = indexedDB.open(DB_NAME, DB_VERSION);
    } catch (e) {
      return done(e);
    }
    req.onupgradeneeded = function () {
      var db = req.result, files;
      files = db.objectStoreNames.contains(DB_STORE) ? req.transaction.objectStore(DB_STORE)
                                                     : db.createObjectStore(DB_STORE);
      if (!files.indexNames.contains('timestamp')) files.createIndex('timestamp', 'timestamp', { unique: false });
    };
    req.onsuccess = function () { done(null, req.result); };
    req.onerror = function (e) { e.preventDefault(); done(req.error || new Error('IndexedDB refused to open')); };
    req.onblocked = function () { done(new Error('IndexedDB is held by an older version of the page')); };
  }

  // Reads every saved file into /data; `done(error, {generation, found})`.
  function readSaved(db, done) {
    var records = [], finished = false;
    function finish(err, result) { if (!finished) { finished = true; done(err, result); } }
    try {
      var tx = db.transaction([DB_STORE], 'readonly');
      var cursorReq = tx.objectStore(DB_STORE).openCursor();
      cursorReq.onsuccess = function () {
        var cursor = cursorReq.result;
        if (!cursor) return;
        records.push([String(cursor.primaryKey), cursor.value]);
        cursor.continue();
      };
      tx.onerror = function () { finish(tx.error || new Error('reading IndexedDB failed')); };
      tx.onabort = function () { finish(tx.error || new Error('reading IndexedDB was cut short')); };
      tx.oncomplete = function () {
        var result = { generation: 0, found: false };
        try {
          // Folders before the files in them.
          records.sort(function (x, y) { return x[0].length - y[0].length; });
          records.forEach(function (r) {
            var path = r[0], entry = r[1];
            if (path.indexOf(SKYHEN_DATA + '/') !== 0 || !entry || typeof entry.mode !== 'number') return;
            if (FS.isDir(entry.mode)) {
              FS.mkdirTree(path, entry.mode);
              return;
            }
            // IDBFS kept some files' bytes as an Int8Array.
            var bytes = entry.contents;
            if (!FS.isFile(entry.mode) || !ArrayBuffer.isView(bytes)) return;
            FS.writeFile(path, new Uint8Array(bytes.buffer, bytes.byteOffset, bytes.byteLength));
            FS.chmod(path, entry.mode);
            if (entry.timestamp instanceof Date) FS.utime(path, entry.timestamp.getTime(), entry.timestamp.getTime());
            if (path === SKYHEN_DATA + '/settings.db') {
              result.found = true;
              result.generation = entry.skyhenGeneration || 0;
            }
          });
        } catch (e) {
          return finish(e);
        }
        finish(null, result);
      };
    } catch (e) {
      finish(e);
    }
  }

  // Puts what changed into IndexedDB: at once when nothing is on its way, else as soon as the
  // write before it is done. Never on a timer, never only when the page is hidden.
  function writeSaved() {
    data.due = false;
    if (data.readFailed || !data.db || data.writing) return;
    var paths = Object.keys(data.dirty);
    if (!paths.length) return;
    data.dirty = {};
    var tx;
    try {
      tx = data.db.transaction([DB_STORE], 'readwrite');
      var files = tx.objectStore(DB_STORE);
      paths.forEach(function (path) {
        var stat = null;
        try { stat = FS.stat(path); } catch (e) { /* removed */ }
        if (stat && FS.isFile(stat.mode)) {
          var entry = { timestamp: stat.mtime, mode: stat.mode, contents: FS.readFile(path) };
          if (path === SKYHEN_DATA + '/settings.db') entry.skyhenGeneration = data.generation;
          files.put(entry, path);
        } else if (!stat) {
          files.delete(path);
        }
      });
    } catch (e) {
      // Nothing of a write cut short is kept: all of it goes again.
      try { if (tx) tx.abort(); } catch (e2) { /* already over */ }
      return failed(paths, e);
    }
    data.writing = true;
    tx.oncomplete = function () {
      data.writing = false;
      Module['saves'] = (Module['saves'] || 0) + 1;
      if (data.warned.write) {
        data.warned.write = false;
        console.log('skyhen: progress saved to IndexedDB after all');
      }
      writeSaved();
    };
    // A refused put aborts the whole transaction (its error is not held back), and all of it is
    // tried again.
    tx.onabort = function () { data.writing = false; failed(paths, tx.error); };
    // Sent to the browser now rather than when this task ends.
    if (tx.commit) tx.commit();
  }

  // A refused write (a full disk, the browser's quota): the files stay due and are tried again;
  // the second copy holds the values meanwhile.
  function failed(paths, err) {
    paths.forEach(function (p) { data.dirty[p] = true; });
    warnOnce('write', 'progress could not be saved to IndexedDB (' + (err && (err.name || err.message) || err) +
             '); trying again, and keeping a copy of the values in the meantime');
    if (!data.retry) data.retry = setTimeout(function () { data.retry = 0; writeSaved(); }, 1000);
  }

  function touched(path) {
    // FS.truncate is handed a node by ftruncate, a path by the others.
    if (path && typeof path === 'object' && path.parent) path = FS.getPath(path);
    if (typeof path !== 'string' || path.indexOf(SKYHEN_DATA + '/') !== 0) return;
    // The lock means nothing in a browser; a rollback journal lives only inside a write.
    if (path === SKYHEN_DATA + '/skyhen.lock' || /-journal$/.test(path)) return;
    data.dirty[path] = true;
    if (data.due) return;
    data.due = true;
    // The end of the task that wrote: the whole frame's writes, with no transaction open.
    Promise.resolve().then(writeSaved);
  }
  Module['flushData'] = writeSaved;
  // True when every write the game made is in IndexedDB.
  Module['dataSaved'] = function () {
    return !!data.db && !data.readFailed && !data.writing && !data.due && !Object.keys(data.dirty).length;
  };

  // The second copy: the store (platform/core/settings_store.cpp) hands over all its values at
  // every change, one "R|S <value> <key>" line each (R: a value that only goes up). Kept in
  // localStorage, which is written before the call returns.
  Module['skyhenMirror'] = function (lines) {
    if (data.readFailed) return;
    data.generation++;
    try {
      localStorage.setItem(MIRROR_KEY, JSON.stringify({ v: 1, generation: data.generation, lines: lines }));
    } catch (e) {
      // An old copy must not stand for newer progress.
      try { localStorage.removeItem(MIRROR_KEY); } catch (e2) { /* nothing to do */ }
      warnOnce('mirror', 'the second copy of the progress could not be kept (' + (e.name || e) + ')');
    }
  };
  // What the store takes from the second copy at start: all of it when it is newer than what
  // IndexedDB held (a write that did not finish, a database the browser lost), otherwise only the
  // values that only go up.
  function readMirror(saved) {
    var copy = null;
    try { copy = JSON.parse(localStorage.getItem(MIRROR_KEY) || 'null'); } catch (e) { copy = null; }
    if (!copy || copy.v !== 1 || typeof copy.lines !== 'string') return '';
    data.generation = Math.max(saved.generation, copy.generation || 0);
    if ((copy.generation || 0) > saved.generation) return copy.lines;
    return copy.lines.split('\n').filter(function (l) { return l.charAt(0) === 'R'; }).join('\n');
  }

  // ---- one tab at a time ----------------------------------------------------------------------
  // Two tabs would each work on their own copy of /data and write it back whole: the later one
  // would lower the other's best score. So one tab plays; another says where the game is and
  // takes over when that tab closes. The Web Locks API where the page has it (a secure origin);
  // else tabs hold an election over a BroadcastChannel.
  function holdForever() { return new Promise(function () {}); }
  function claimTab(then) {
    if (navigator.locks && navigator.locks.request) {
      navigator.locks.request(LOCK_NAME, { ifAvailable: true }, function (lock) {
        if (lock) { then(); return holdForever(); }
        waitingElsewhere();
        navigator.locks.request(LOCK_NAME, function () { then(); return holdForever(); });
      });
      return;
    }
    if (typeof BroadcastChannel !== 'function') return then();  // nothing to tell other tabs by
    var channel = new BroadcastChannel(LOCK_NAME);
    var me = Math.random().toString(36).slice(2), state = 'asking', claimedAt = 0, answered = false;
    channel.onmessage = function (e) {
      var m = e.data || {};
      if (state === 'holding') {
        if (m.type === 'who' || m.type === 'claim') channel.postMessage({ type: 'here' });
      } else if (m.type === 'here') {
        answered = true;
      } else if (m.type === 'claim' && state === 'claiming') {
        // Two claims at once: the earlier one (then the smaller name) has it.
        if (m.at < claimedAt || (m.at === claimedAt && m.id < me)) answered = true;
      } else if (m.type === 'bye' && state === 'waiting') {
        ask();
      }
    };
    function wait() {
      state = 'waiting';
      waitingElsewhere();
      setTimeout(function () { if (state === 'waiting') ask(); }, 2000);  // a tab that crashed says nothing
    }
    function ask() {
      state = 'asking';
      answered = false;
      channel.postMessage({ type: 'who' });
      setTimeout(function () {
        if (answered) return wait();
        state = 'claiming';
        claimedAt = Date.now();
        channel.postMessage({ type: 'claim', id: me, at: claimedAt });
        setTimeout(function () {
          if (answered) return wait();
          state = 'holding';
          addEventListener('pagehide', function () { channel.postMessage({ type: 'bye' }); });
          then();
        }, 250);
      }, 250);
    }
    ask();
  }

  var pausedElsewhere = false;
  function waitingElsewhere() {
    if (pausedElsewhere) return;
    pausedElsewhere = true;
    show('Skyhen is open in another tab');
    if (hintEl) hintEl.textContent = 'This one is paused, and carries on here when that tab closes';
  }

  function loadSaved(done) {
    openDatabase(function (err, db) {
      if (err) return readFailed(err, done);
      readSaved(db, function (err, saved) {
        if (err) return readFailed(err, done);
        data.db = db;
        Module['skyhenMirrorLines'] = readMirror(saved);
        done();
      });
    });
  }
  // What could not be read is not written over: this visit plays, and saves nothing.
  function readFailed(err, done) {
    data.readFailed = true;
    console.warn('skyhen: saved progress could not be read from IndexedDB (' + (err && (err.name || err.message) || err) +
                 '); nothing is saved this visit, so that it is not written over');
    notice = 'Your saved progress could not be read, so this visit will not save over it';
    done();
  }
  var notice = '';

  Module['preRun'] = Module['preRun'] || [];
  Module['preRun'].push(function () {
    FS.mkdir(SKYHEN_DATA);
    addRunDependency('skyhen-data');
    claimTab(function () {
      loadSaved(function () {
        pausedElsewhere = false;
        removeRunDependency('skyhen-data');
      });
    });
    // Every write, rename and removal in the data folder is a change to keep.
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

  // A page brought back from the browser's back-forward cache may have been taken over by
  // another tab meanwhile: it starts again, and asks for the game anew.
  addEventListener('pageshow', function (e) { if (e.persisted) location.reload(); });

  // A hidden page or one going away: the game hears it as a lost screen (a live run pauses and
  // saves its counters), and those writes go out with the rest.
  function leaving() { if (started && Module['_skyhen_hidden']) Module['_skyhen_hidden'](); }
  addEventListener('pagehide', leaving);
  document.addEventListener('visibilitychange', function () {
    // The browser stops the frame loop of a hidden tab: let the game hear that it lost the
    // screen first (it pauses a run).
    if (document.hidden) leaving();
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
    writeSaved();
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
    if (notice && hintEl) hintEl.textContent = notice;
  };
})();
