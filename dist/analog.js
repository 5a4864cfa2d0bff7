// The analog face's dial. What stands still between steps of the hour and minute hands (rim, face,
// marks, date, and those two hands with their shadows) is one canvas: the dial painted once per size
// and day, the two hands drawn again only where they moved. Over it one svg holds the second hand: its
// line, and the line's blurred shadow as a picture painted once per size, are turned by their transform
// attribute in every frame; its dot with the dot's shadow is a still picture. A frame of the sweep
// therefore repaints the second hand's box alone: the canvas copied there, a line and a picture drawn
// again, no filter run and no layer for the engine to turn.
// Shapes are in dial units: the dial spans -100..100 on both axes, angles turn clockwise from twelve.
(function () {
  'use strict';
  const doc = document;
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

  // Draws `text` centred on (0, y) (dial units of `cx`, whose origin is the dial's centre), in `font(px)`
  // of `size` units with `spacing` units after each letter, as the engine sets a page text: at its size
  // in device pixels, each letter from a whole pixel, on a baseline on a whole pixel. A font engine fits
  // letters to the pixel grid at the size it is given, not at the size a scaled canvas shows them: small
  // letters drawn in dial units and scaled down lose strokes (a T without its stem). Letters that start
  // at a fraction of a pixel, or are drawn larger and averaged down, spread each stem over two columns
  // at part strength and look dimmer than their colour.
  function gridText(cx, text, y, font, size, spacing, colour) {
    const m = cx.getTransform(),
      k = m.a;
    cx.save();
    cx.setTransform(1, 0, 0, 1, 0, 0);
    cx.font = font(size * k);
    cx.fillStyle = colour;
    cx.textAlign = 'left';
    cx.textBaseline = 'middle';
    let base = m.f + y * k;
    // How far the baseline lies above the middle of the line.
    const above = cx.measureText(text).alphabeticBaseline;
    if (Number.isFinite(above)) {
      cx.textBaseline = 'alphabetic';
      base -= above;
    }
    base = Math.round(base);
    if ('letterSpacing' in cx) {
      // One line, laid out by the engine as it lays out a page text.
      cx.letterSpacing = spacing * k + 'px';
      cx.fillText(text, Math.round(m.e - cx.measureText(text).width / 2), base);
    } else {
      const letters = Array.from(text),
        widths = letters.map((c) => cx.measureText(c).width);
      let x = m.e - widths.reduce((s, w) => s + w + spacing * k, 0) / 2;
      letters.forEach((c, i) => {
        cx.fillText(c, Math.round(x), base);
        x += widths[i] + spacing * k;
      });
    }
    cx.restore();
  }

  // A colour '#rgb' or '#rrggbb' at opacity `alpha`, as rgba().
  function tint(hex, alpha) {
    const h = hex.length === 4 ? hex.replace(/[0-9a-f]/gi, '$&$&').slice(1) : hex.slice(1);
    const v = [0, 2, 4].map((i) => parseInt(h.slice(i, i + 2), 16));
    return `rgba(${v.join(',')},${alpha})`;
  }

  // ---- the analog face's look
  const dateFont = (px) => `500 ${px}px "Inter Tight", "Inter", system-ui, sans-serif`;
  const FACE = Object.freeze({
    // Its blur as a CSS drop shadow's: a Gaussian of half that deviation.
    shadow: { dy: 2.2, blur: 1.8, color: '#000', alpha: 0.6 },
    hour: { y1: 12, y2: -46, w: 6.4, color: '#f4f4f2' },
    minute: { y1: 14, y2: -74, w: 3.8, color: '#f4f4f2' },
    second: { y1: 22, y2: -82, w: 1.4, color: '#ffcc00', dot: 4 },
    pin: { r: 1.6, color: '#151517' },
    // The date's letters.
    font: dateFont(7.5),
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
      if (date) gridText(cx, date, 50, dateFont, 7.5, 0.8, '#9a9aa2');
    },
  });

  /**
   * Builds a dial in `box`, a positioned element that the page sizes, square; `look` gives its dial
   * painter `dial(cx, key)`, its hands { y1, y2, w, color, dot? } (`second` null for none), an optional
   * `shadow` { dy, blur, color, alpha } (its offset down, its blur as a CSS drop shadow's, its colour and
   * opacity), `pin` { r, color } over the centre and `font`, the canvas font of the dial's texts if any.
   * Returns { set({ h, m, s, key }), destroy() }: angles in degrees, called once per frame of a sweep; a
   * new `key` (the face's date) paints the dial again; destroy takes the dial out of `box` and stops its
   * watchers. The dial is a canvas (the dial with its hour and minute hands) under an svg (the second
   * hand), both of class `dial`, which the page styles; the second hand's parts have the class `S`.
   */
  function mount(box, look) {
    const { shadow = null } = look;
    // How far a shadow reaches past its shape, in dial units: three deviations of its blur.
    const reach = shadow ? 1.5 * shadow.blur : 0;
    const svg = (tag, attrs, parent) => {
      const e = doc.createElementNS(NS, tag);
      for (const k in attrs) e.setAttribute(k, attrs[k]);
      parent.appendChild(e);
      return e;
    };

    // The still picture: the dial (painted once per size and date on `bare`, out of the page) with the
    // hour and minute hands and their shadows, drawn again only where a hand has moved.
    const still = doc.createElement('canvas');
    still.className = 'dial';
    still.setAttribute('aria-hidden', 'true');
    box.appendChild(still);
    const bare = doc.createElement('canvas');
    // The area being drawn again is composed here, out of the page, and copied onto `still`: the engine
    // repaints the box of whatever a shown canvas draws, clip or not, and a stroke's box is its whole
    // line with a margin of five times its width; a copy's box is the area alone.
    const scratch = doc.createElement('canvas');

    // Over it the second hand: its line and the line's shadow are turned by their transform attribute,
    // so a frame repaints the line's box alone; its dot with the dot's shadow, and the pin, are round
    // and stay.
    const sweep = svg('svg', { class: 'dial', viewBox: '-100 -100 200 200', 'aria-hidden': 'true' }, box);
    const sec = look.second;
    // The second hand's turning parts, each with what its transform holds before the turn.
    const turning = [];
    const lineShadow = sec && shadow ? svg('image', { class: 'shade S' }, sweep) : null;
    if (lineShadow) turning.push([lineShadow, `translate(0 ${shadow.dy}) `]);
    if (sec) {
      const line = svg(
        'line',
        {
          class: 'hand S',
          x1: 0,
          y1: sec.y1,
          x2: 0,
          y2: sec.y2,
          stroke: sec.color,
          'stroke-width': sec.w,
          'stroke-linecap': 'round',
        },
        sweep,
      );
      turning.push([line, '']);
    }
    const knob = sec && sec.dot ? svg('image', { class: 'S' }, sweep) : null;
    if (look.pin) svg('circle', { class: 'pin', r: look.pin.r, fill: look.pin.color }, sweep);

    // The hands of the still picture, by their key in `set`.
    const stillHands = [
      ['h', look.hour],
      ['m', look.minute],
    ].filter((x) => x[1]);
    let side = 0, // the canvas's side in device pixels
      perUnit = 0, // device pixels per dial unit
      dateShown = null, // the date on the painted dial
      dead = false,
      wanted = null, // the angles of the still hands last asked for, as drawn: { h, m }
      drawn = null, // the angles they have on the canvas
      secondTurn = ''; // the second hand's transform

    // The box in device pixels that a hand at `deg` covers with its shadow.
    function handBox(hand, deg) {
      const a = rad(deg),
        sn = Math.sin(a),
        cs = Math.cos(a);
      const m = hand.w / 2 + reach + 1,
        dy = shadow ? shadow.dy : 0;
      const xs = [-hand.y1 * sn, -hand.y2 * sn],
        ys = [hand.y1 * cs, hand.y2 * cs];
      const c = side / 2;
      return [
        c + (Math.min(...xs) - m) * perUnit,
        c + (Math.min(...ys) - m) * perUnit,
        c + (Math.max(...xs) + m) * perUnit,
        c + (Math.max(...ys) + m + dy) * perUnit,
      ];
    }
    const union = (a, b) => [
      Math.min(a[0], b[0]),
      Math.min(a[1], b[1]),
      Math.max(a[2], b[2]),
      Math.max(a[3], b[3]),
    ];
    // A still hand's angle as drawn: in steps of a quarter of a device pixel at its tip, finer than
    // its edges' shading can show, so the canvas is drawn again only when the picture would change.
    function asDrawn(hand, deg) {
      const step = (180 / Math.PI) * (0.25 / (Math.abs(hand.y2) * perUnit || 1));
      return Math.round(deg / step) * step;
    }

    // Draws on the canvas `cx`, `n` device pixels square, in dial units about its centre; on a canvas
    // that holds the part of it from (x0, y0).
    const inUnits = (cx, n, x0 = 0, y0 = 0) =>
      cx.setTransform(perUnit, 0, 0, perUnit, n / 2 - x0, n / 2 - y0);
    // What the canvas `cx` draws next casts the drop shadow, moved by (dx, dy) device pixels more.
    function shade(cx, dx = 0, dy = 0) {
      if (!shadow) return;
      cx.shadowColor = tint(shadow.color, shadow.alpha);
      cx.shadowBlur = shadow.blur * perUnit;
      cx.shadowOffsetX = dx;
      cx.shadowOffsetY = shadow.dy * perUnit + dy;
    }
    // Paints the svg image `img` over the area [x0, y0, width, height] (dial units) with `draw(cx)`, in
    // dial units on a canvas of the area's device pixels, so the picture is shown pixel for pixel.
    function picture(img, [x0, y0, w, h], draw) {
      const c = doc.createElement('canvas');
      c.width = Math.round(w * perUnit);
      c.height = Math.round(h * perUnit);
      const cx = c.getContext('2d');
      cx.setTransform(perUnit, 0, 0, perUnit, -x0 * perUnit, -y0 * perUnit);
      draw(cx);
      for (const [k, v] of Object.entries({
        x: x0,
        y: y0,
        width: c.width / perUnit,
        height: c.height / perUnit,
      }))
        img.setAttribute(k, v);
      img.setAttribute('href', c.toDataURL());
    }
    // The pictures of the second hand, painted once per size: the dot with its shadow, and the line's
    // shadow alone (its offset is the transform's, down the screen whatever the turn).
    function paintSecondHand() {
      const cell = (half) => Math.ceil(half * perUnit) / perUnit;
      if (knob) {
        const r = cell(sec.dot + (shadow ? shadow.dy : 0) + reach + 1);
        picture(knob, [-r, -r, 2 * r, 2 * r], (cx) => {
          shade(cx);
          disc(cx, sec.dot, sec.color);
        });
      }
      if (lineShadow) {
        const m = sec.w / 2 + reach + 1,
          half = cell(m);
        picture(lineShadow, [-half, sec.y2 - m, 2 * half, sec.y1 - sec.y2 + 2 * m], (cx) => {
          // The line itself lies far to the left, off the picture; only its shadow, moved back, falls on it.
          const away = Math.ceil(4 * half * perUnit);
          shade(cx, away, -shadow.dy * perUnit);
          cx.strokeStyle = '#000';
          cx.lineWidth = sec.w;
          cx.lineCap = 'round';
          cx.beginPath();
          cx.moveTo(-away / perUnit, sec.y1);
          cx.lineTo(-away / perUnit, sec.y2);
          cx.stroke();
        });
      }
    }

    // Draws the still picture within `area` [x0, y0, x1, y1] (device pixels), all of it when null.
    function paint(area) {
      const n = side;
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
      scratch.width = w;
      scratch.height = h;
      const cx = scratch.getContext('2d');
      cx.drawImage(bare, x0, y0, w, h, 0, 0, w, h);
      if (wanted) {
        cx.lineCap = 'round';
        shade(cx);
        for (const [k, hand] of stillHands) {
          inUnits(cx, n, x0, y0);
          cx.rotate(rad(wanted[k]));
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
      out.drawImage(scratch, x0, y0);
      // The scratch picture is not kept between paints.
      scratch.width = scratch.height = 0;
    }
    function paintDial() {
      const cx = bare.getContext('2d');
      cx.setTransform(1, 0, 0, 1, 0, 0);
      cx.clearRect(0, 0, side, side);
      inUnits(cx, side);
      look.dial(cx, dateShown || '');
      paint(null);
      drawn = wanted;
    }

    // Sizes the dial to the box's size in device pixels, at the screen's present pixel ratio; nothing
    // is drawn while it has no size. A dial whose box has left the page is put away when its size is
    // next reported.
    function fit(reported) {
      if (dead) return;
      if (!still.isConnected) {
        if (reported === true) destroy();
        return;
      }
      const dpr = window.devicePixelRatio || 1;
      // The box's width as laid out, fractions of a pixel included (clientWidth rounds them).
      const w = parseFloat(getComputedStyle(box).width) || 0;
      const px = Math.round(w * dpr);
      if (!px) return;
      // The canvas is shown at its own size in device pixels, centred on the box: a canvas shown a
      // fraction of a pixel larger or smaller is resampled, which blurs its thin lines and letters.
      const css = px / dpr,
        at = (w - css) / 2 + 'px';
      Object.assign(still.style, { width: css + 'px', height: css + 'px', left: at, top: at });
      if (px === side) return;
      side = px;
      perUnit = px / 200;
      bare.width = bare.height = still.width = still.height = px;
      paintSecondHand();
      if (dateShown !== null) paintDial();
    }
    // A window moved to a screen of another scale, or a scale changed while it runs, keeps its box's
    // size in CSS pixels: only the scale watch says so.
    const unwatchScale = window.VMScale.watch(() => fit());
    // Web fonts that arrive later draw the dial's texts again in their own letters.
    function fonts() {
      if (dead) return;
      if (!still.isConnected) {
        destroy();
        return;
      }
      if (side && dateShown !== null) paintDial();
    }
    // Letters that only this canvas uses arrive unannounced: asked for in `set`, they paint the dial
    // again when they come.
    const letters = window.VMLetters.watcher(fonts);
    const watch = window.ResizeObserver ? new ResizeObserver(() => fit(true)) : null;
    if (watch) watch.observe(box);
    if (doc.fonts && doc.fonts.addEventListener) doc.fonts.addEventListener('loadingdone', fonts);
    function destroy() {
      dead = true;
      if (watch) watch.disconnect();
      unwatchScale();
      if (doc.fonts && doc.fonts.removeEventListener) doc.fonts.removeEventListener('loadingdone', fonts);
      still.remove();
      sweep.remove();
    }

    // Every call turns every hand to its angle. Values that did not change are not written again, so
    // a call where nothing visibly moved paints nothing; the still hands are drawn again only where
    // they were and are now.
    function set(at) {
      letters(look.font, at.key || '0123456789');
      if (!side) fit();
      const next = {};
      for (const [k, hand] of stillHands) next[k] = asDrawn(hand, at[k]);
      if (!wanted || stillHands.some(([k]) => wanted[k] !== next[k])) wanted = next;
      const key = at.key || '';
      if (key !== dateShown) {
        dateShown = key;
        if (side) paintDial();
      } else if (side && wanted !== drawn) {
        let area = null;
        if (drawn)
          for (const [k, hand] of stillHands)
            if (drawn[k] !== wanted[k])
              for (const deg of [drawn[k], wanted[k]]) {
                const b = handBox(hand, deg);
                area = area ? union(area, b) : b;
              }
        paint(area);
        drawn = wanted;
      }
      const v = 'rotate(' + at.s.toFixed(3) + ')';
      if (secondTurn !== v) {
        secondTurn = v;
        for (const [e, pre] of turning) e.setAttribute('transform', pre + v);
      }
    }
    return { set, destroy };
  }

  window.VMAnalog = Object.freeze({ mount, FACE, disc, marks });
})();
