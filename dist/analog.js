// The analog face's dial. The dial itself (rim, face, marks, date) is painted on a canvas once per size
// and day and shown as an image at the bottom of one svg; over it each hand is a group of plain shapes
// turned by its transform attribute, its drop shadow a few nested strokes rather than a filter. A frame
// of the sweep therefore repaints the second hand's box alone: the image copied there and the few shapes
// crossing it drawn again, no filter run and no layer of its own for the engine to turn.
// Shapes are in dial units: the dial spans -100..100 on both axes, angles turn clockwise from twelve.
(function () {
  'use strict';
  const D = document;
  const NS = 'http://www.w3.org/2000/svg';
  const rad = (deg) => (deg * Math.PI) / 180;

  // ---- drawing in dial units
  function disc(cx, r, fill, stroke, width) {
    cx.beginPath();
    cx.arc(0, 0, r, 0, 2 * Math.PI);
    cx.fillStyle = fill;
    cx.fill();
    if (stroke) {
      cx.strokeStyle = stroke;
      cx.lineWidth = width;
      cx.stroke();
    }
  }
  function gradient(g, stops) {
    for (const [at, colour] of stops) g.addColorStop(at, colour);
    return g;
  }
  // The sixty marks from radius 90 inwards; `mark(major)` gives [colour, width, opacity, inner radius]
  // or null for none.
  function marks(cx, mark) {
    cx.save();
    cx.lineCap = 'round';
    for (let i = 0; i < 60; i++) {
      const m = mark(i % 5 === 0);
      if (!m) continue;
      const a = rad(i * 6),
        s = Math.sin(a),
        c = Math.cos(a);
      [cx.strokeStyle, cx.lineWidth, cx.globalAlpha] = m;
      cx.beginPath();
      cx.moveTo(s * 90, -c * 90);
      cx.lineTo(s * m[3], -c * m[3]);
      cx.stroke();
    }
    cx.restore();
  }
  // The error function (Abramowitz and Stegun 7.1.26, within 1.5e-7).
  function erf(x) {
    const t = 1 / (1 + 0.3275911 * Math.abs(x));
    const y =
      1 -
      ((((1.061405429 * t - 1.453152027) * t + 1.421413741) * t - 0.284496736) * t + 0.254829592) *
        t *
        Math.exp(-x * x);
    return x < 0 ? -y : y;
  }
  // A drop shadow without a filter: the shadow of a round-capped line of width `w` blurred with a
  // deviation `sd`, `alpha` at its darkest before the blur, drawn as four nested strokes of the
  // shadow's colour, widest and faintest outside. Their overlaps make a staircase of the blurred profile
  // across the line: four even steps up to its peak, each step where the profile crosses its middle.
  // Returns [width, opacity] from the outside in. A filter would be computed again in every picture the
  // hand passes through.
  function shadowStrokes(w, sd, alpha) {
    const k = sd * Math.SQRT2;
    const at = (x) => (alpha / 2) * (erf((x + w / 2) / k) - erf((x - w / 2) / k));
    const peak = at(0),
      steps = 4;
    // Where the profile falls to `v`: it falls from the middle outwards.
    const where = (v) => {
      let lo = 0,
        hi = w / 2 + 5 * sd;
      for (let i = 0; i < 40; i++) {
        const mid = (lo + hi) / 2;
        if (at(mid) > v) lo = mid;
        else hi = mid;
      }
      return lo;
    };
    let below = 0;
    const out = [];
    for (let i = 1; i <= steps; i++) {
      const level = (peak * i) / steps;
      out.push([2 * where((peak * (i - 0.5)) / steps), +(1 - (1 - level) / (1 - below)).toFixed(3)]);
      below = level;
    }
    return out;
  }

  // ---- the analog face's look
  const FACE = Object.freeze({
    shadow: { dy: 2.2, sd: 0.9, color: '#000', alpha: 0.6 },
    hour: { y1: 12, y2: -46, w: 6.4, color: '#f4f4f2' },
    minute: { y1: 14, y2: -74, w: 3.8, color: '#f4f4f2' },
    second: { y1: 22, y2: -82, w: 1.4, color: '#ffcc00', dot: 4 },
    pin: { r: 1.6, color: '#151517' },
    // The dial without hands: rim, face, the sixty marks and the date (`key`).
    dial(cx, date) {
      disc(
        cx,
        98,
        gradient(cx.createLinearGradient(0, -98, 0, 98), [
          [0, '#4a4a52'],
          [1, '#1c1c20'],
        ]),
      );
      disc(
        cx,
        95.5,
        gradient(cx.createRadialGradient(0, -38.2, 0, 0, -38.2, 143.25), [
          [0, '#2b2b30'],
          [0.7, '#1b1b1f'],
          [1, '#121214'],
        ]),
        'rgba(255,255,255,.05)',
        1,
      );
      marks(cx, (major) => (major ? ['#e8e8e8', 2.6, 1, 77] : ['#6a6a72', 1, 1, 85]));
      if (!date) return;
      // Letter by letter with 0.8 units between them, centred on (0, 50).
      cx.font = '500 7.5px "Inter Tight", "Inter", system-ui, sans-serif';
      cx.fillStyle = '#9a9aa2';
      cx.textBaseline = 'middle';
      cx.textAlign = 'left';
      const chars = Array.from(date),
        gap = 0.8;
      const widths = chars.map((c) => cx.measureText(c).width);
      let x = -widths.reduce((s, w) => s + w + gap, 0) / 2;
      chars.forEach((c, i) => {
        cx.fillText(c, x, 50);
        x += widths[i] + gap;
      });
    },
  });

  /**
   * Builds a dial in `box`, a positioned element that the page sizes, square; `look` gives its dial
   * painter `dial(cx, key)`, its hands { y1, y2, w, color, dot? } (`second` null for none), an optional
   * `shadow` { dy, sd, color, alpha } (its offset down, its blur's deviation, its colour and opacity)
   * and `pin` { r, color } over the centre. Returns { still, set({ h, m, s, key }), destroy() }: angles
   * in degrees; a new `key` (the face's date) paints the dial again. `still`, the dial's svg, is styled
   * by the page.
   */
  function mount(box, look) {
    const { shadow = null } = look;
    const svg = (tag, attrs, parent) => {
      const e = D.createElementNS(NS, tag);
      for (const k in attrs) e.setAttribute(k, attrs[k]);
      parent.appendChild(e);
      return e;
    };

    // The dial is painted on a canvas out of the page and shown as an image of it, under the hands in
    // the same svg: the engine copies a decoded picture where a hand passes.
    const still = svg('svg', { class: 'dial', viewBox: '-100 -100 200 200', 'aria-hidden': 'true' }, box);
    const face = svg('image', { x: -100, y: -100, width: 200, height: 200 }, still);
    const sheet = D.createElement('canvas');
    // Each hand: a group standing at twelve, turned about the centre by its transform attribute, so a
    // frame repaints the box the hand sweeps. `part` is its 'line', or the second hand's 'dot', a group
    // of its own turned with it: the line's box stays as narrow as the line.
    const group = (cls, hand, part) => {
      const g = svg('g', { class: cls }, still);
      if (shadow) {
        const shade = svg(
          'g',
          {
            class: 'shade',
            transform: `translate(0 ${shadow.dy})`,
            fill: shadow.color,
            stroke: shadow.color,
            'stroke-linecap': 'round',
          },
          g,
        );
        // A disc's shadow is taken as that of a line as wide as the disc.
        for (const [w, o] of shadowStrokes(part === 'dot' ? 2 * hand.dot : hand.w, shadow.sd, shadow.alpha)) {
          if (part === 'dot')
            svg('circle', { r: +(w / 2).toFixed(3), 'fill-opacity': o, stroke: 'none' }, shade);
          else
            svg(
              'line',
              { x1: 0, y1: hand.y1, x2: 0, y2: hand.y2, 'stroke-width': +w.toFixed(3), 'stroke-opacity': o },
              shade,
            );
        }
      }
      if (part === 'line')
        svg(
          'line',
          {
            x1: 0,
            y1: hand.y1,
            x2: 0,
            y2: hand.y2,
            stroke: hand.color,
            'stroke-width': hand.w,
            'stroke-linecap': 'round',
          },
          g,
        );
      else svg('circle', { r: hand.dot, fill: hand.color }, g);
      return g;
    };
    const hands = [
      ['h', look.hour, 'hand'],
      ['m', look.minute, 'hand'],
      ['s', look.second, 'hand S'],
    ]
      .filter((x) => x[1])
      .map(([k, hand, cls]) => {
        const els = [group(cls, hand, 'line')];
        if (hand.dot) els.push(group('hand-dot S', hand, 'dot'));
        return { k, els, v: '' };
      });
    if (look.pin) svg('circle', { class: 'pin', r: look.pin.r, fill: look.pin.color }, still);

    const st = { px: 0, k: 0, key: null, dead: false };
    function paintDial() {
      const cx = sheet.getContext('2d');
      cx.setTransform(1, 0, 0, 1, 0, 0);
      cx.clearRect(0, 0, st.px, st.px);
      cx.setTransform(st.k, 0, 0, st.k, st.px / 2, st.px / 2);
      look.dial(cx, st.key || '');
      face.setAttribute('href', sheet.toDataURL());
    }

    // Sizes the dial to the box's size in device pixels; nothing is drawn while it has no size. A dial
    // whose box has left the page is put away when its size is next reported.
    function fit(reported) {
      if (st.dead) return;
      if (!still.isConnected) {
        if (reported === true) destroy();
        return;
      }
      const px = Math.round(box.clientWidth * (window.devicePixelRatio || 1));
      if (!px || px === st.px) return;
      st.px = px;
      st.k = px / 200;
      sheet.width = sheet.height = px;
      if (st.key !== null) paintDial();
    }
    // Web fonts that arrive later draw the dial's texts again in their own letters.
    function fonts() {
      if (st.dead) return;
      if (!still.isConnected) {
        destroy();
        return;
      }
      if (st.px && st.key !== null) paintDial();
    }
    const watch = window.ResizeObserver ? new ResizeObserver(() => fit(true)) : null;
    if (watch) watch.observe(box);
    if (D.fonts && D.fonts.addEventListener) D.fonts.addEventListener('loadingdone', fonts);
    function destroy() {
      st.dead = true;
      if (watch) watch.disconnect();
      if (D.fonts && D.fonts.removeEventListener) D.fonts.removeEventListener('loadingdone', fonts);
    }

    // Unchanged values are not written again, so a frame where nothing visibly moved paints nothing.
    function set(at) {
      if (!st.px) fit();
      const key = at.key || '';
      if (key !== st.key) {
        st.key = key;
        if (st.px) paintDial();
      }
      for (const x of hands) {
        const v = 'rotate(' + at[x.k].toFixed(3) + ')';
        if (x.v !== v) {
          x.v = v;
          for (const e of x.els) e.setAttribute('transform', v);
        }
      }
    }
    return { still, set, destroy };
  }

  window.VMAnalog = Object.freeze({ mount, FACE });
})();
