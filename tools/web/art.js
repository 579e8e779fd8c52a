// The game's pictures, drawn by the browser from their SVG at the size the game shows them.
//
// The build packs every picture's SVG into one file (tools/web/pack_art.py), a tenth of the
// download the baked pictures were, and sharp at any pixel ratio. The page fetches it beside the
// program and turns each SVG into an image, the opening's first: the start screen waits for
// those (and the program), the others follow in the order the game's scenes first show them, so
// that the game can ask for a picture at any moment and have it drawn at once:
// platform/sdl/sprite_cache_web.cpp asks Module.artFacts for its size at 1x and Module.artCanvas
// for it drawn at the size it needs, and copies that canvas into its texture. A picture asked
// for before its image is made is drawn as nothing and asked for again the next frame.
(function () {
  var pictures = {};  // name: {w, h, colour} or {w, h, image, ready, started}
  var scratch = null;

  function pack() {
    var url = (typeof SKYHEN_FILES !== 'undefined' && SKYHEN_FILES['art.pack']) || 'art.pack';
    return fetch(url).then(function (response) {
      if (!response.ok) throw new Error(url + ': HTTP ' + response.status);
      return response.json();
    });
  }

  // Every picture is known from the moment the pack is read (so the game never takes one that
  // is still to be made for one that does not exist); its image is made one after the other (a
  // browser parses each SVG on the page's own thread; the ones the game needs first should not
  // wait behind the rest).
  function image(name, entry) {
    var p = pictures[name];
    p.started = true;
    return new Promise(function (resolve) {
      var img = new Image();
      var source = URL.createObjectURL(new Blob([entry.svg], { type: 'image/svg+xml' }));
      img.onload = function () {
        p.image = img;
        p.ready = true;
        resolve();
      };
      // A drawing the browser refuses is left out: the game draws its placeholder and says so.
      img.onerror = function () {
        delete pictures[name];
        URL.revokeObjectURL(source);
        console.warn('skyhen: the picture ' + name + ' cannot be drawn by this browser');
        resolve();
      };
      img.src = source;
    });
  }

  // The pictures still to be made, in the order they are wanted; one the game asks for before
  // its turn goes to the front.
  var queue = [];
  function wanted(name) {
    var i = queue.indexOf(name);
    if (i > 0) {
      queue.splice(i, 1);
      queue.unshift(name);
    }
  }
  // n lanes taking the next picture of the queue until it is empty.
  function lanes(art, n) {
    function lane() {
      if (!queue.length) return Promise.resolve();
      var name = queue.shift();
      return image(name, art.pictures[name]).then(lane);
    }
    var parts = [];
    for (var i = 0; i < n; i++) parts.push(lane());
    return Promise.all(parts);
  }

  var started = performance.now();
  var loaded = pack().then(function (art) {
    var drawings = [];
    for (var name in art.pictures) {
      var entry = art.pictures[name];
      if (entry.svg === undefined) {
        pictures[name] = { w: entry.w, h: entry.h, colour: entry.colour };
      } else {
        pictures[name] = { w: entry.w, h: entry.h, image: null, ready: false, started: false };
        drawings.push(name);
      }
    }
    var order = (art.order || []).filter(function (n) { return drawings.indexOf(n) >= 0; });
    drawings.forEach(function (n) { if (order.indexOf(n) < 0) order.push(n); });
    // Without a first list (the floor program's pack) the start waits for every picture.
    var first = art.first ? order.filter(function (n) { return art.first.indexOf(n) >= 0; }) : order;
    var rest = order.filter(function (n) { return first.indexOf(n) < 0; });
    queue = first.slice();
    return lanes(art, 4).then(function () {
      Module['artFirstMs'] = performance.now() - started;
      queue = rest;
      lanes(art, 2).then(function () { Module['artReadyMs'] = performance.now() - started; });
    });
  }).then(function () {}, function (err) {
    // Without its art the game still plays, drawing placeholders, and the page says why.
    Module['artFailed'] = String(err);
    console.warn('skyhen: the pictures could not be loaded (' + err + ')');
  });

  Module['preRun'] = Module['preRun'] || [];
  Module['preRun'].push(function () {
    addRunDependency('skyhen-art');
    loaded.then(function () { removeRunDependency('skyhen-art'); });
  });

  // [width, height, colour] of a picture at 1x: colour is -1 for a drawing, -2 for a drawing
  // whose image is not made yet, the picture's one colour (0xAARRGGBB) otherwise; null when there
  // is no such picture.
  Module['artFacts'] = function (name) {
    var p = pictures[name];
    if (!p) return null;
    if (p.colour !== undefined) return [p.w, p.h, p.colour];
    if (!p.ready && !p.started) wanted(name);
    return [p.w, p.h, p.ready ? -1 : -2];
  };

  // Every picture's name, in order.
  Module['artNames'] = function () { return Object.keys(pictures).sort(); };

  // The picture drawn at width x height pixels, on a canvas the next call draws over.
  Module['artCanvas'] = function (name, width, height) {
    var p = pictures[name];
    if (!p || !p.ready) return null;
    if (!scratch) scratch = document.createElement('canvas');
    scratch.width = width;  // also clears it
    scratch.height = height;
    var g = scratch.getContext('2d', { willReadFrequently: false });
    g.imageSmoothingQuality = 'high';
    g.drawImage(p.image, 0, 0, width, height);
    Module['artDrawn'] = (Module['artDrawn'] || 0) + 1;
    return scratch;
  };
})();
