// The game's pictures, drawn by the browser from their SVG at the size the game shows them.
//
// The build packs every picture's SVG into one file (tools/web/pack_art.py), a tenth of the
// download the baked pictures were, and sharp at any pixel ratio. The page fetches it beside the
// program and turns each SVG into an image before the game starts (the start screen waits for
// both), so that the game can ask for any picture at any moment and have it drawn at once:
// platform/sdl/sprite_cache_web.cpp asks Module.artFacts for its size at 1x and Module.artCanvas
// for it drawn at the size it needs, and copies that canvas into its texture.
(function () {
  var pictures = {};  // name: {w, h, colour} or {w, h, image}
  var scratch = null;

  function pack() {
    var url = (typeof SKYHEN_FILES !== 'undefined' && SKYHEN_FILES['art.pack']) || 'art.pack';
    return fetch(url).then(function (response) {
      if (!response.ok) throw new Error(url + ': HTTP ' + response.status);
      return response.json();
    });
  }

  function image(name, entry) {
    return new Promise(function (resolve) {
      var img = new Image();
      var source = URL.createObjectURL(new Blob([entry.svg], { type: 'image/svg+xml' }));
      img.onload = function () {
        pictures[name] = { w: entry.w, h: entry.h, image: img };
        resolve();
      };
      // A drawing the browser refuses is left out: the game draws its placeholder and says so.
      img.onerror = function () {
        console.warn('skyhen: the picture ' + name + ' cannot be drawn by this browser');
        resolve();
      };
      img.src = source;
    });
  }

  var started = performance.now();
  var loaded = pack().then(function (art) {
    var waits = [];
    for (var name in art.pictures) {
      var entry = art.pictures[name];
      if (entry.svg === undefined) pictures[name] = { w: entry.w, h: entry.h, colour: entry.colour };
      else waits.push(image(name, entry));
    }
    return Promise.all(waits);
  }).then(function () {
    Module['artReadyMs'] = performance.now() - started;
  }, function (err) {
    // Without its art the game still plays, drawing placeholders, and the page says why.
    Module['artFailed'] = String(err);
    console.warn('skyhen: the pictures could not be loaded (' + err + ')');
  });

  Module['preRun'] = Module['preRun'] || [];
  Module['preRun'].push(function () {
    addRunDependency('skyhen-art');
    loaded.then(function () { removeRunDependency('skyhen-art'); });
  });

  // [width, height, colour] of a picture at 1x: colour is -1 for a drawing, the picture's one
  // colour (0xAARRGGBB) otherwise; null when there is no such picture.
  Module['artFacts'] = function (name) {
    var p = pictures[name];
    if (!p) return null;
    return [p.w, p.h, p.image ? -1 : p.colour];
  };

  // Every picture's name, in order.
  Module['artNames'] = function () { return Object.keys(pictures).sort(); };

  // The picture drawn at width x height pixels, on a canvas the next call draws over.
  Module['artCanvas'] = function (name, width, height) {
    var p = pictures[name];
    if (!p || !p.image) return null;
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
