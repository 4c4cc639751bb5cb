// Writes the reference values the easing test compares against, computed by
// the npm package tween-functions (an independent implementation of the same
// equations). Run once with `npm install && npm run table`; the table is
// committed so the test needs neither node nor the network.
//
// Line format: TYPE T B C D VALUE (C is the change, end minus start).
'use strict';
const tf = require('tween-functions');

const names = [
  'linear',
  'easeInQuad', 'easeOutQuad', 'easeInOutQuad',
  'easeInCubic', 'easeOutCubic', 'easeInOutCubic',
  'easeInQuart', 'easeOutQuart', 'easeInOutQuart',
  'easeInQuint', 'easeOutQuint', 'easeInOutQuint',
  'easeInExpo', 'easeOutExpo', 'easeInOutExpo',
  'easeInCirc', 'easeOutCirc', 'easeInOutCirc',
  'easeInSine', 'easeOutSine', 'easeInOutSine',
  'easeInBack', 'easeOutBack', 'easeInOutBack',
  'easeInElastic', 'easeOutElastic', 'easeInOutElastic',
  'easeInBounce', 'easeOutBounce', 'easeInOutBounce',
];

// [start, end, duration in ms]
const ranges = [[0, 100, 1000], [50, -30, 700], [-1000, 2500, 1100], [0, 1, 1], [255, 0, 333]];

const lines = [];
names.forEach((name, type) => {
  for (const [b, end, d] of ranges) {
    const times = new Set();
    for (let k = 0; k <= 50; ++k) times.add(d * k / 50);
    if (d > 2) [1, 17, Math.floor(d / 2), d - 1].forEach((t) => times.add(t));
    for (const t of [...times].sort((x, y) => x - y)) {
      const v = tf[name](t, b, end, d);
      lines.push([type, t, b, end - b, d, v].map((n) => (Number.isInteger(n) ? String(n) : n.toPrecision(17))).join(' '));
    }
  }
});
process.stdout.write(lines.join('\n') + '\n');
