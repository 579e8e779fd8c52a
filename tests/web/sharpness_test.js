// The browser's pixel ratio controller (tools/web/sharpness.js) played with made-up frame times:
//   node tests/web/sharpness_test.js
'use strict';
const assert = require('assert');
const path = require('path');
const Sharpness = require(path.join(__dirname, '..', '..', 'tools', 'web', 'sharpness.js'));

const DEVICE = 2.625;

// Runs `seconds` of frames; `cost(ratio, t)` is a frame's time in ms at that ratio and moment.
// Answers the ratio at every whole second.
function play(s, seconds, cost, start = 0) {
  let t = start;
  const end = start + seconds * 1000;
  const trace = [];
  let nextSecond = start;
  while (t < end) {
    t += cost(s.ratio, t);
    s.frame(t);
    while (t >= nextSecond) {
      trace.push(s.ratio);
      nextSecond += 1000;
    }
  }
  return { t, trace };
}

// A device whose frame costs `msAtOne` ms at one pixel per CSS pixel and grows with the pixels,
// shown on a screen of `hz` (a frame never comes sooner than the screen's next refresh).
function device(msAtOne, hz = 60) {
  const refresh = 1000 / hz;
  return (ratio) => Math.max(refresh, msAtOne * ratio * ratio);
}

const cases = [
  {
    name: 'a device that holds 60 frames a second keeps its full ratio',
    run() {
      const s = new Sharpness(DEVICE);
      const { trace } = play(s, 60, device(2));
      assert.ok(trace.every((r) => r === DEVICE), `the ratio moved: ${trace}`);
    },
  },
  {
    name: 'a device too slow at every ratio goes down to one pixel per CSS pixel, never below',
    run() {
      const s = new Sharpness(DEVICE);
      const { trace } = play(s, 30, () => 40);
      assert.strictEqual(s.ratio, 1);
      assert.ok(trace.every((r) => r >= 1));
      assert.ok(trace.indexOf(1) <= 8, `down to 1 only after ${trace.indexOf(1)} s`);
    },
  },
  {
    name: 'a device that was busy for a while gets its full ratio back',
    run() {
      const s = new Sharpness(DEVICE);
      const busy = play(s, 20, () => 45);
      assert.strictEqual(s.ratio, 1);
      const after = play(s, 90, device(2), busy.t);
      assert.strictEqual(s.ratio, DEVICE, `back only to ${s.ratio}: ${after.trace}`);
    },
  },
  {
    name: 'one long frame a second (a picture drawn, a scene loading) is not a slow device',
    run() {
      const s = new Sharpness(DEVICE);
      play(s, 60, (ratio, t) => (Math.floor(t / 1000) !== Math.floor((t + 16.7) / 1000) ? 400 : 16.7));
      assert.strictEqual(s.ratio, DEVICE, s.changes.map((c) => c[2]).join('; '));
    },
  },
  {
    name: 'a hidden tab is a pause, not a slow frame',
    run() {
      const s = new Sharpness(DEVICE);
      const a = play(s, 10, device(2));
      s.pause();
      play(s, 10, device(2), a.t + 30000);
      assert.strictEqual(s.ratio, DEVICE);
    },
  },
  {
    name: 'a device that holds only part of its ratio settles under its limit and asks less and less often',
    run() {
      // 60 frames a second up to a ratio of about 1.6 (16.7 ms at 1.6), slower above.
      const s = new Sharpness(DEVICE);
      const cost = device(16.7 / (1.6 * 1.6));
      const { trace } = play(s, 600, cost);
      const late = trace.slice(120);
      const held = late.filter((r) => r <= 1.6 + 1e-9);
      assert.ok(held.length >= 0.9 * late.length, `over the limit ${late.length - held.length} of ${late.length} s`);
      assert.ok(late.filter((r) => r >= 1.3).length >= 0.8 * late.length, `too low too often: ${late}`);
      const ups = s.changes.filter((c) => c[0] > 120000 && c[1] > 1.6 + 1e-9).length;
      assert.ok(ups <= 6, `tried a ratio it cannot hold ${ups} times in the last 8 minutes`);
    },
  },
  {
    name: 'a fast screen (120 Hz) that holds its frames keeps its ratio, one that falls to 60 goes down',
    run() {
      const fast = new Sharpness(DEVICE);
      play(fast, 30, device(1, 120));
      assert.strictEqual(fast.ratio, DEVICE);
      const halved = new Sharpness(DEVICE);
      play(halved, 30, (ratio) => (ratio > 2 ? 33.3 : 8.3));
      assert.ok(halved.ratio <= 2, `stayed at ${halved.ratio}`);
    },
  },
];

let failed = 0;
for (const c of cases) {
  try {
    c.run();
    console.log(`ok: ${c.name}`);
  } catch (e) {
    failed++;
    console.log(`FAILED: ${c.name}: ${e.message}`);
  }
}
console.log(`sharpness test: ${cases.length - failed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
