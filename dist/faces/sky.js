// The sky face: the time over a sky whose colours follow the hour of day, with the sun crossing it by
// day and the moon by night.
// Plain script: defines the face in the page, and exports its rules (colours, the sun's and moon's path)
// to node.
(function (root) {
  'use strict';
  // [hour of day, top colour, bottom colour]
  const TABLE = [
    [0, '#0a1030', '#1c2850'],
    [5, '#141a44', '#2e3366'],
    [6.5, '#4a5fa0', '#f3a47c'],
    [8, '#6fa8e0', '#f6d9b0'],
    [12, '#3e8ee0', '#a9d6f7'],
    [16.5, '#4f8bd0', '#f2c58c'],
    [18.5, '#3b3a78', '#f0846a'],
    [20, '#141a40', '#3a2f5e'],
    [24, '#0a1030', '#1c2850'],
  ];
  const rgbOf = (hex) => [1, 3, 5].map((i) => parseInt(hex.slice(i, i + 2), 16));
  const mix = (a, b, f) => {
    const x = rgbOf(a),
      y = rgbOf(b);
    return 'rgb(' + x.map((v, i) => Math.round(v + (y[i] - v) * f)).join(',') + ')';
  };

  /** Index of the table row that starts the segment holding t. */
  function segment(t) {
    let i = 0;
    for (let k = 0; k < TABLE.length - 1; k++) if (TABLE[k][0] <= t) i = k;
    return i;
  }

  /** {top, bottom} CSS colours at t = hour + minute / 60. */
  function colors(t) {
    const i = segment(t);
    const [t0, top0, bot0] = TABLE[i];
    const [t1, top1, bot1] = TABLE[i + 1];
    const f = (t - t0) / (t1 - t0);
    return { top: mix(top0, top1, f), bottom: mix(bot0, bot1, f) };
  }

  /** The sun by day (6 <= t < 18), the moon by night: {kind, left, top} with left and top in percent. */
  function body(t) {
    const day = t >= 6 && t < 18;
    const p = day ? (t - 6) / 12 : ((t - 18 + 24) % 24) / 12;
    return { kind: day ? 'sun' : 'moon', left: 8 + 84 * p, top: 80 - 60 * Math.sin(Math.PI * p) };
  }

  const rules = Object.freeze({ TABLE, segment, colors, body });

  function mount(face, page) {
    const kit = root.VMFaceKit;
    const orb = face.querySelector('.orb');
    const texts = kit.texts(face, page);
    let shownColours = '';
    return {
      set(t) {
        texts(t);
        const at = t.h + t.m / 60;
        const sky = colors(at),
          orbit = body(at);
        if (sky.top + sky.bottom !== shownColours) {
          shownColours = sky.top + sky.bottom;
          face.style.setProperty('--st', sky.top);
          face.style.setProperty('--sb', sky.bottom);
        }
        kit.toggle(orb, 'sun', orbit.kind === 'sun');
        kit.toggle(orb, 'moon', orbit.kind === 'moon');
        kit.toggle(face, 'night', orbit.kind === 'moon');
        orb.style.left = orbit.left.toFixed(2) + '%';
        orb.style.top = orbit.top.toFixed(2) + '%';
      },
      destroy() {
        for (const p of ['--st', '--sb']) face.style.removeProperty(p);
        orb.className = 'orb';
        orb.style.left = orb.style.top = '';
        face.classList.remove('night');
      },
    };
  }

  if (root.VMFaceKit) root.VMFaceKit.define('sky', { mount });
  if (typeof module === 'object' && module.exports) module.exports = rules;
})(typeof window !== 'undefined' ? window : globalThis);
