// The rings face: three rings that fill over the day (or half day), the hour and the minute, with the
// time in their middle. The rings sweep: they grow between seconds.
// Plain script: defines the face in the page, and exports its rules (how full each ring is) to node.
(function (root) {
  'use strict';
  /**
   * Fractions of the three rings. `s` is the second with its fraction (whole seconds under reduced
   * motion), so the minute and hour rings grow smoothly with it.
   */
  function fractions(h, m, s, h24) {
    const mm = m + s / 60;
    const hour = h24 ? (h + mm / 60) / 24 : ((h % 12) + mm / 60) / 12;
    return { hour, minute: mm / 60, second: s / 60 };
  }

  /** Dash pattern of an arc whose path length is 100. */
  function dash(f) {
    return (f * 100).toFixed(2) + ' 100';
  }

  const rules = Object.freeze({ fractions, dash });

  // The hour and minute rings' tips grow in steps of 1/20 degree, ahead of the moment rather than
  // behind it: once past the whole second a tip is never empty, so the arc's end shows where the tip
  // ends, as at every other moment.
  const ahead = (f) => Math.ceil(f * 7200) / 7200;

  // Each ring arc is drawn in two parts: the arc up to the last whole second, written once a second,
  // and beside it a short tip up to this moment, written every frame. Each tip is a picture of its own
  // over the rings, drawn in the same units: a frame repaints the tip's small box, not the rings' whole
  // picture. The parts are opaque and overlap at their round ends, so together they look like one arc.
  function mount(face, page) {
    const kit = root.VMFaceKit;
    const mid = face.querySelector('.mid');
    const rings = {};
    for (const k of ['hr', 'mi', 'se']) {
      const arc = face.querySelector('.arc.' + k);
      const pic = kit.svg('svg', {
        class: 'tip' + (k === 'se' ? ' S' : ''),
        viewBox: '-100 -100 200 200',
        'aria-hidden': 'true',
      });
      mid.parentNode.insertBefore(pic, mid);
      const tip = kit.svg('path', { class: k }, kit.svg('g', { transform: 'rotate(-90)' }, pic));
      rings[k] = {
        arc,
        pic,
        tip,
        radius: Number(arc.getAttribute('d').slice(1).split(' ')[0]),
        dash: null,
        d: null,
      };
    }
    // The ring drawn to fraction `whole` (at the last whole second), its tip from there to `f`; unchanged
    // values are not written again, so a frame where nothing visibly moved paints nothing.
    function fill(ring, whole, f) {
      const dashes = dash(whole);
      if (ring.dash !== dashes) {
        ring.dash = dashes;
        ring.arc.setAttribute('stroke-dasharray', dashes);
      }
      const from = parseFloat(dashes) / 100,
        r = ring.radius;
      let d = '';
      if (f > from) {
        const at = (x) =>
          (r * Math.cos(x * 2 * Math.PI)).toFixed(2) + ' ' + (r * Math.sin(x * 2 * Math.PI)).toFixed(2);
        d = 'M' + at(from) + 'A' + r + ' ' + r + ' 0 ' + (f - from > 0.5 ? 1 : 0) + ' 1 ' + at(f);
      }
      if (ring.d !== d) {
        ring.d = d;
        ring.tip.setAttribute('d', d);
      }
    }
    const texts = kit.texts(face, page);
    return {
      set(t) {
        const h24 = page.settings.h24;
        if (t.fresh) texts(t);
        const s = page.reduced() ? t.s : t.s + t.ms / 1000;
        const now = fractions(t.h, t.m, s, h24),
          whole = fractions(t.h, t.m, t.s, h24);
        fill(rings.hr, whole.hour, now.hour > whole.hour ? ahead(now.hour) : now.hour);
        fill(rings.mi, whole.minute, now.minute > whole.minute ? ahead(now.minute) : now.minute);
        fill(rings.se, whole.second, now.second);
      },
      destroy() {
        for (const k in rings) {
          rings[k].pic.remove();
          rings[k].arc.removeAttribute('stroke-dasharray');
        }
      },
    };
  }

  if (root.VMFaceKit) root.VMFaceKit.define('rings', { mount, sweeps: true });
  if (typeof module === 'object' && module.exports) module.exports = rules;
})(typeof window !== 'undefined' ? window : globalThis);
