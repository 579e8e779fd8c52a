// The page as a phone app: the service worker that keeps the game for offline play, the screen
// kept awake during a run, sound unlocked by the first touch, a short vibration on a hit and at
// Fever's start, and storage the browser is asked to keep once a run has been played through.
// The game tells the page what happens in it through Module.onRunState, Module.onRunFinished
// and Module.onHaptic (app/web_host.cpp).
(function () {
  var log = function (text) { console.log('skyhen page: ' + text); };

  // ---- offline: the service worker --------------------------------------------------------
  // On a first visit the worker is registered once the game has been up for a while: its install
  // fetches the whole build again (from the browser's cache where it can), which is no work for
  // the first screens to wait behind. A page the worker already controls registers at once, so
  // a new build is found and fetched in the background.
  var kWorkerDelayMs = 10000;
  var workerAsked = false;
  function registerWorker() {
    if (workerAsked || !('serviceWorker' in navigator)) return;
    workerAsked = true;
    navigator.serviceWorker.register('sw.js').then(function (reg) {
      Module['worker'] = reg;
    }, function (err) {
      log('the game cannot be kept for offline play (' + err + ')');
    });
  }
  Module['registerWorker'] = registerWorker;
  if ('serviceWorker' in navigator && navigator.serviceWorker.controller) registerWorker();
  var onFirstFrame = Module['onFirstFrame'];
  Module['onFirstFrame'] = function () {
    if (onFirstFrame) onFirstFrame();
    setTimeout(registerWorker, kWorkerDelayMs);
  };

  // ---- files fetched when the game first asks for them --------------------------------------
  // The tunes are not in the first download: the game asks for one as it first plays it
  // (platform/sdl/later_files.h), hears silence until it is here, then the tune from its start.
  // make_site.py lists them, each with its hashed address and its place in the game's files.
  var later = typeof SKYHEN_LATER !== 'undefined' ? SKYHEN_LATER : {};
  var laterState = {};  // relative path: 'fetching' or 'here'
  var kRetryMs = [2000, 5000, 15000, 30000];
  function fetchLater(relative, tries) {
    var entry = later[relative];
    laterState[relative] = 'fetching';
    fetch(entry.url).then(function (response) {
      if (!response.ok) throw new Error('HTTP ' + response.status);
      return response.arrayBuffer();
    }).then(function (body) {
      // Written beside its place and moved in: the game never opens half a file.
      FS.mkdirTree(entry.path.slice(0, entry.path.lastIndexOf('/')));
      FS.writeFile(entry.path + '.part', new Uint8Array(body));
      FS.rename(entry.path + '.part', entry.path);
      laterState[relative] = 'here';
      Module['laterArrived'] = (Module['laterArrived'] || []).concat([relative]);
    }).catch(function (err) {
      // Offline before the worker kept it, say: tried again a little later, and at once when
      // the network is back.
      var wait = kRetryMs[Math.min(tries, kRetryMs.length - 1)];
      log(relative + ' could not be fetched (' + err + '); trying again in ' + wait / 1000 + ' s');
      laterState[relative] = 'waiting';
      setTimeout(function () {
        if (laterState[relative] === 'waiting') fetchLater(relative, tries + 1);
      }, wait);
    });
  }
  Module['laterFile'] = function (relative) {
    var entry = later[relative];
    if (!entry) return '';
    if (!laterState[relative]) fetchLater(relative, 0);
    return entry.path;
  };
  addEventListener('online', function () {
    for (var relative in laterState)
      if (laterState[relative] === 'waiting') fetchLater(relative, 0);
  });

  // ---- the screen kept awake during a run ---------------------------------------------------
  var wakeLock = null, wantAwake = false;
  function holdWake() {
    if (!wantAwake || wakeLock || document.hidden || !navigator.wakeLock) return;
    wakeLock = 'asking';
    navigator.wakeLock.request('screen').then(function (lock) {
      if (!wantAwake) {
        lock.release();
        wakeLock = null;
        return;
      }
      wakeLock = lock;
      Module['wakeLocked'] = true;
      // The browser lets it go when the page is hidden: taken again when it comes back.
      lock.addEventListener('release', function () {
        if (wakeLock === lock) wakeLock = null;
        Module['wakeLocked'] = false;
      });
    }, function () {
      wakeLock = null;
      Module['wakeLocked'] = false;
    });
  }
  function letWakeGo() {
    if (wakeLock && wakeLock !== 'asking') wakeLock.release();
    if (wakeLock !== 'asking') wakeLock = null;
    Module['wakeLocked'] = false;
  }
  // True while a run is live; false in the menus, the pause menu and the result screens.
  Module['onRunState'] = function (running) {
    wantAwake = !!running;
    Module['running'] = wantAwake;
    if (wantAwake) holdWake();
    else letWakeGo();
  };
  document.addEventListener('visibilitychange', function () {
    if (!document.hidden) holdWake();
  });

  // ---- storage the browser keeps ----------------------------------------------------------
  // Asked once a run has been played to its end (not on load: a browser may ask the player,
  // and a game they have not played yet has nothing to keep).
  var persistAsked = false;
  Module['onRunFinished'] = function () {
    if (persistAsked) return;
    persistAsked = true;
    Module['persistAskedAt'] = performance.now();
    if (!navigator.storage || !navigator.storage.persist) return;
    navigator.storage.persisted().then(function (already) {
      return already || navigator.storage.persist();
    }).then(function (kept) {
      Module['storagePersisted'] = kept;
      if (!kept) log('the browser may clear saved progress when it needs room');
    }, function () {});
  };

  // ---- a short vibration on a hit and as Fever starts -------------------------------------
  var kPulseMs = { hit: 60, fever: [30, 40, 30] };
  Module['onHaptic'] = function (kind) {
    Module['haptics'] = (Module['haptics'] || []).concat([kind]);
    if (navigator.vibrate && kPulseMs[kind] !== undefined) navigator.vibrate(kPulseMs[kind]);
  };

  // ---- sound, unlocked by a touch ---------------------------------------------------------
  // Browsers let an audio context run only from a gesture, and a phone counts a touch's end,
  // not its start: every touch's end (and click and key) resumes it until it runs.
  function audioContext() {
    return Module['SDL2'] && Module['SDL2'].audioContext;
  }
  function unlockSound() {
    var ctx = audioContext();
    if (!ctx || ctx.state === 'running') return;
    ctx.resume().then(function () {
      if (ctx.state === 'running') Module['soundUnlockedAt'] = performance.now();
    }, function () {});
  }
  Module['unlockSound'] = unlockSound;
  ['touchend', 'pointerup', 'click', 'keydown'].forEach(function (name) {
    addEventListener(name, unlockSound, { capture: true, passive: true });
  });
})();
