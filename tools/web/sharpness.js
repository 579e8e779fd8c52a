// How many pixels per CSS pixel the game draws at: the device's own ratio wherever the device
// holds 60 frames a second there, less only while measured frames say it cannot.
//
// The page feeds every animation frame's time to frame(); each second of frames is judged by
// its share of slow ones (longer than kSlowMs, a frame rate under 50). A second with too many
// steps the ratio down, by the square root of the frame rate it fell to (the cost of a frame
// follows its pixels, the square of the ratio), never below 1, and the ratio that failed becomes
// the ceiling. After kSteadySeconds of steady frames the ratio steps up again: to just under the
// ceiling while the ceiling stands, to the ceiling itself once it has stood for its wait
// (kFirstWaitSeconds, twice as long each time a ratio fails again, up to kMostWaitSeconds), and
// beyond it once the ceiling held. So a
// device that cannot hold a ratio is not asked again every few seconds, while one that was only
// busy for a while (a scene loading, another tab) gets its full ratio back, and a ceiling held
// steady is forgotten. A lone stall never counts: one frame of a second is not a share. The
// second after a change (the pictures drawn again at the new size) is not judged.
//
// The page's own glue is in pre.js; this part knows nothing of the page, so
// tests/web/sharpness_test.js plays it with made-up frame times.
var SkyhenSharpness = (function () {
  var kWindowMs = 1000;
  var kSlowMs = 20;
  var kSlowShare = 0.25;
  var kSteadySeconds = 4;
  var kFirstWaitSeconds = 8;
  var kMostWaitSeconds = 120;
  var kUpStep = 1.25;        // a step up: about half again the pixels

  function Sharpness(device) {
    this.device = Math.max(1, device || 1);
    this.ratio = this.device;
    this.last = null;           // the previous frame's time
    this.windowStart = null;
    this.frames = 0;
    this.slow = 0;
    this.settle = 1;            // windows not judged (after a start or a change)
    this.steady = 0;            // steady windows in a row at this ratio
    this.ceiling = null;        // the lowest ratio that could not be held: {ratio, retryAt, wait}
    this.changes = [];          // [time, ratio, why] of every change, for the page's log and tests
  }

  Sharpness.prototype.change = function (now, ratio, why) {
    this.ratio = ratio;
    this.settle = 1;
    this.steady = 0;
    this.changes.push([now, ratio, why]);
    return ratio;
  };

  // A pause (a hidden tab): the frames before it and after it are not one second's frames.
  Sharpness.prototype.pause = function () {
    this.last = null;
    this.windowStart = null;
  };

  // Called with each animation frame's time (ms); answers the new ratio when it changes, else null.
  Sharpness.prototype.frame = function (now) {
    if (this.last === null) {
      this.last = now;
      this.windowStart = now;
      this.frames = 0;
      this.slow = 0;
      return null;
    }
    var gap = now - this.last;
    this.last = now;
    this.frames++;
    if (gap > kSlowMs) this.slow++;
    if (now - this.windowStart < kWindowMs) return null;
    var frames = this.frames, slow = this.slow, span = now - this.windowStart;
    this.windowStart = now;
    this.frames = 0;
    this.slow = 0;
    if (this.settle > 0) {
      this.settle--;
      return null;
    }
    var c = this.ceiling;
    if (slow > kSlowShare * frames) {
      // Could not hold this ratio: it is the ceiling now, and down.
      var wait = c ? Math.min(kMostWaitSeconds, c.wait * 2) : kFirstWaitSeconds;
      this.ceiling = { ratio: this.ratio, retryAt: now + 1000 * wait, wait: wait };
      var fps = 1000 * frames / span;
      var down = Math.max(1, this.ratio * Math.min(0.9, Math.max(0.6, Math.sqrt(fps / 60))));
      if (down >= this.ratio - 1e-3) return null;  // already at one pixel per CSS pixel
      return this.change(now, down, Math.round(fps) + ' frames a second, ' + slow + ' of ' + frames + ' slow');
    }
    this.steady++;
    if (c && this.ratio >= c.ratio - 1e-3 && this.steady >= kSteadySeconds) this.ceiling = c = null;  // it holds now
    if (this.ratio >= this.device - 1e-3 || this.steady < kSteadySeconds) return null;
    var up = Math.min(this.device, this.ratio * kUpStep);
    if (c && up >= c.ratio - 1e-3) {
      // The ceiling itself once its wait is over (beyond it only once it holds); before that,
      // just under it, if that is a step at all.
      up = now >= c.retryAt ? c.ratio : c.ratio / 1.1;
      if (up < this.ratio * 1.05) return null;
    }
    return this.change(now, up, 'steady for ' + this.steady + ' s');
  };

  return Sharpness;
})();
if (typeof module !== 'undefined' && module.exports) module.exports = SkyhenSharpness;
