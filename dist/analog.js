// The analog face's dial. What stands still between steps of the hour and minute hands (rim, face,
// marks, date, and those two hands with their shadows) is one canvas: the dial painted once per size
// and day, the two hands drawn again only where they moved. Over it one svg holds the second hand,
// whose line and shadow (two nested strokes, not a filter) are turned by their transform attribute, and
// its dot as a still picture. A frame of the sweep therefore repaints the second hand's box alone: the
// canvas copied there and a few shapes drawn again, no filter run and no layer for the engine to turn.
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
  // The drop shadow of a thin turning line without a filter: the shadow of a round-capped line of width
  // `w` blurred with a deviation `sd`, `alpha` at its darkest before the blur, drawn as two nested
  // strokes of the shadow's colour, the wider one fainter. Their overlap makes a staircase of the
  // blurred profile across the line: two even steps up to its peak, each where the profile crosses its
  // middle. Returns [width, opacity] from the outside in. A filter would be computed again in every
  // picture the line passes through.
  function shadowStrokes(w, sd, alpha) {
    const k = sd * Math.SQRT2;
    const at = (x) => (alpha / 2) * (erf((x + w / 2) / k) - erf((x - w / 2) / k));
    const peak = at(0),
      steps = 2;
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

  // A colour '#rgb' or '#rrggbb' at opacity `alpha`, as rgba().
  function tint(hex, alpha) {
    const h = hex.length === 4 ? hex.replace(/[0-9a-f]/gi, '$&$&').slice(1) : hex.slice(1);
    const v = [0, 2, 4].map((i) => parseInt(h.slice(i, i + 2), 16));
    return `rgba(${v.join(',')},${alpha})`;
  }

  // ---- the analog face's look
  const FACE = Object.freeze({
    shadow: { dy: 2.2, sd: 0.9, color: '#000', alpha: 0.6 },
    hour: { y1: 12, y2: -46, w: 6.4, color: '#f4f4f2' },
    minute: { y1: 14, y2: -74, w: 3.8, color: '#f4f4f2' },
    second: { y1: 22, y2: -82, w: 1.4, color: '#ffcc00', dot: 4 },
    pin: { r: 1.6, color: '#151517' },
    // The date's letters.
    font: '500 7.5px "Inter Tight", "Inter", system-ui, sans-serif',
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
      cx.font = this.font;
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
   * `shadow` { dy, sd, color, alpha } (its offset down, its blur's deviation, its colour and opacity),
   * `pin` { r, color } over the centre and `font`, the canvas font of the dial's texts if any.
   * Returns { still, sweep, set({ h, m, s, key }, frame?), destroy() }: angles in degrees; a new `key`
   * (the face's date) paints the dial again. `still`, the canvas of the dial with its hour and minute
   * hands, and `sweep`, the svg of the second hand over it, are styled by the page; the second hand's
   * parts have the class `S`.
   */
  function mount(box, look) {
    const { shadow = null } = look;
    const svg = (tag, attrs, parent) => {
      const e = D.createElementNS(NS, tag);
      for (const k in attrs) e.setAttribute(k, attrs[k]);
      parent.appendChild(e);
      return e;
    };

    // The still picture: the dial (painted once per size and date on `base`, out of the page) with the
    // hour and minute hands and their shadows, drawn again only where a hand has moved.
    const still = D.createElement('canvas');
    still.className = 'dial';
    still.setAttribute('aria-hidden', 'true');
    box.appendChild(still);
    const base = D.createElement('canvas');
    // The area being drawn again is composed here, out of the page, and copied onto `still`: the engine
    // repaints the box of whatever a shown canvas draws, clip or not, and a stroke's box is its whole
    // line with a margin of five times its width; a copy's box is the area alone.
    const work = D.createElement('canvas');

    // Over it the second hand: its line and the line's shadow are turned by their transform attribute,
    // so a frame repaints the line's box alone; its dot with the dot's shadow, and the pin, are round
    // and stay.
    const sweep = svg('svg', { class: 'dial', viewBox: '-100 -100 200 200', 'aria-hidden': 'true' }, box);
    const sec = look.second;
    const moving = [];
    if (sec) {
      const line = (attrs, parent) =>
        svg('line', Object.assign({ x1: 0, y1: sec.y1, x2: 0, y2: sec.y2 }, attrs), parent);
      if (shadow) {
        const cast = svg(
          'g',
          { class: 'shade S', stroke: shadow.color, 'stroke-linecap': 'round', fill: 'none' },
          sweep,
        );
        for (const [w, o] of shadowStrokes(sec.w, shadow.sd, shadow.alpha))
          line({ 'stroke-width': +w.toFixed(3), 'stroke-opacity': o }, cast);
        moving.push([cast, `translate(0 ${shadow.dy}) `]);
      }
      moving.push([
        line({ class: 'hand S', stroke: sec.color, 'stroke-width': sec.w, 'stroke-linecap': 'round' }, sweep),
        '',
      ]);
    }
    // The second hand's dot with its shadow, round and still: a picture painted once per size.
    const knob = sec && sec.dot ? svg('image', { class: 'S' }, sweep) : null;
    if (look.pin) svg('circle', { class: 'pin', r: look.pin.r, fill: look.pin.color }, sweep);

    // The hands of the still picture, by their key in `set`.
    const turned = [
      ['h', look.hour],
      ['m', look.minute],
    ].filter((x) => x[1]);
    const st = {
      px: 0,
      k: 0,
      key: null,
      dead: false,
      at: null,
      drawn: null,
      sec: '',
      step50: null,
    };

    // The box in device pixels that a hand at `deg` covers with its shadow.
    function handBox(hand, deg) {
      const a = rad(deg),
        sn = Math.sin(a),
        cs = Math.cos(a);
      const m = hand.w / 2 + (shadow ? 3 * shadow.sd : 0) + 1,
        dy = shadow ? shadow.dy : 0;
      const xs = [-hand.y1 * sn, -hand.y2 * sn],
        ys = [hand.y1 * cs, hand.y2 * cs];
      const c = st.px / 2;
      return [
        c + (Math.min(...xs) - m) * st.k,
        c + (Math.min(...ys) - m) * st.k,
        c + (Math.max(...xs) + m) * st.k,
        c + (Math.max(...ys) + m + dy) * st.k,
      ];
    }
    const union = (a, b) => [
      Math.min(a[0], b[0]),
      Math.min(a[1], b[1]),
      Math.max(a[2], b[2]),
      Math.max(a[3], b[3]),
    ];

    // Draws on the canvas `cx`, `side` device pixels square, in dial units about its centre; on a canvas
    // that holds the part of it from (x0, y0).
    const inUnits = (cx, side, x0 = 0, y0 = 0) =>
      cx.setTransform(st.k, 0, 0, st.k, side / 2 - x0, side / 2 - y0);
    // What the canvas `cx` draws next casts the drop shadow.
    function shade(cx) {
      if (!shadow) return;
      cx.shadowColor = tint(shadow.color, shadow.alpha);
      cx.shadowBlur = 2 * shadow.sd * st.k;
      cx.shadowOffsetY = shadow.dy * st.k;
    }
    function paintKnob() {
      if (!knob) return;
      // Half the picture's side in dial units: the dot, its shadow's offset and blur.
      const r = sec.dot + (shadow ? shadow.dy + 3 * shadow.sd : 0) + 1;
      const n = Math.ceil(2 * r * st.k),
        u = n / st.k;
      const c = D.createElement('canvas');
      c.width = c.height = n;
      const cx = c.getContext('2d');
      inUnits(cx, n);
      shade(cx);
      disc(cx, sec.dot, sec.color);
      for (const [k, v] of Object.entries({ x: -u / 2, y: -u / 2, width: u, height: u }))
        knob.setAttribute(k, v);
      knob.setAttribute('href', c.toDataURL());
    }

    // Draws the still picture within `area` [x0, y0, x1, y1] (device pixels), all of it when null.
    function paint(area) {
      const n = st.px;
      const [x0, y0, x1, y1] = area
        ? [
            Math.max(0, Math.floor(area[0])),
            Math.max(0, Math.floor(area[1])),
            Math.min(n, Math.ceil(area[2])),
            Math.min(n, Math.ceil(area[3])),
          ]
        : [0, 0, n, n];
      const w = x1 - x0,
        h = y1 - y0;
      if (w <= 0 || h <= 0) return;
      work.width = w;
      work.height = h;
      const cx = work.getContext('2d');
      cx.drawImage(base, x0, y0, w, h, 0, 0, w, h);
      if (st.at) {
        cx.lineCap = 'round';
        shade(cx);
        for (const [k, hand] of turned) {
          inUnits(cx, n, x0, y0);
          cx.rotate(rad(st.at[k]));
          cx.strokeStyle = hand.color;
          cx.lineWidth = hand.w;
          cx.beginPath();
          cx.moveTo(0, hand.y1);
          cx.lineTo(0, hand.y2);
          cx.stroke();
        }
      }
      const out = still.getContext('2d');
      out.clearRect(x0, y0, w, h);
      out.drawImage(work, x0, y0);
      // The scratch picture is not kept between paints.
      work.width = work.height = 0;
    }
    function paintDial() {
      const cx = base.getContext('2d');
      cx.setTransform(1, 0, 0, 1, 0, 0);
      cx.clearRect(0, 0, st.px, st.px);
      inUnits(cx, st.px);
      look.dial(cx, st.key || '');
      paint(null);
      st.drawn = st.at;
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
      base.width = base.height = still.width = still.height = px;
      paintKnob();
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
    // Letters that only this canvas uses arrive unannounced: asked for in `set`, they paint the dial
    // again when they come.
    const letters = window.VMLetters.watcher(fonts);
    const watch = window.ResizeObserver ? new ResizeObserver(() => fit(true)) : null;
    if (watch) watch.observe(box);
    if (D.fonts && D.fonts.addEventListener) D.fonts.addEventListener('loadingdone', fonts);
    function destroy() {
      st.dead = true;
      if (watch) watch.disconnect();
      if (D.fonts && D.fonts.removeEventListener) D.fonts.removeEventListener('loadingdone', fonts);
    }

    // Unchanged values are not written again, so a frame where nothing visibly moved paints nothing. A
    // frame of a frame loop that draws the still picture again leaves the second hand for the next one:
    // the window then receives the two boxes in two pictures rather than one box around both. A call
    // without a frame (once a second, or the time shown at once) moves everything.
    // `frame`, the time (ms) of the display frame that asks, when a frame loop asks: the hands then move
    // at most 50 times a second, 0.12 degree each time, two thirds of a pixel at the second hand's tip
    // on the largest dial, as smooth to the eye. A frame that starts in the same fiftieth of a second as
    // the last one leaves them, so on a 60 Hz display one frame in six repaints nothing.
    function set(at, frame) {
      if (frame !== undefined) {
        const n = Math.floor(frame / 20);
        if (n === st.step50) return;
        st.step50 = n;
      }
      letters(look.font, at.key || '0123456789');
      if (!st.px) fit();
      st.at = { h: +at.h.toFixed(3), m: +at.m.toFixed(3) };
      const key = at.key || '';
      let drew = true;
      if (key !== st.key) {
        st.key = key;
        if (st.px) paintDial();
      } else if (st.px && (!st.drawn || turned.some(([k]) => st.drawn[k] !== st.at[k]))) {
        // Only where the hands that moved were and are now.
        let area = null;
        if (st.drawn)
          for (const [k, hand] of turned)
            if (st.drawn[k] !== st.at[k])
              for (const deg of [st.drawn[k], st.at[k]]) {
                const b = handBox(hand, deg);
                area = area ? union(area, b) : b;
              }
        paint(area);
        st.drawn = st.at;
      } else drew = false;
      const v = 'rotate(' + at.s.toFixed(3) + ')';
      if (st.sec !== v && !(drew && st.sec && frame !== undefined)) {
        st.sec = v;
        for (const [e, pre] of moving) e.setAttribute('transform', pre + v);
      }
    }
    return { still, sweep, set, destroy };
  }

  window.VMAnalog = Object.freeze({ mount, FACE, disc, marks });
})();
