// The analog face's dial. The dial itself (rim, face, marks, date) is painted on a canvas once per size
// and day and shown as an image; each hand is a small picture of its own, a line (and a dot)
// over its shadow, a bitmap painted once per size, turned as a whole. A frame of the sweep therefore
// repaints the second hand's box alone over plain pixels, and a step of the minute hand (twice a second)
// its own box: no filter runs and the dial is not drawn again (the engine repaints a whole canvas for any
// drawing in it, however small).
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
  function drawShape(cx, hand, a) {
    cx.rotate(a);
    cx.strokeStyle = cx.fillStyle = hand.color;
    cx.lineWidth = hand.w;
    cx.lineCap = 'round';
    cx.beginPath();
    cx.moveTo(0, hand.y1);
    cx.lineTo(0, hand.y2);
    cx.stroke();
    if (hand.dot) {
      cx.beginPath();
      cx.arc(0, 0, hand.dot, 0, 2 * Math.PI);
      cx.fill();
    }
  }
  // The shadow alone of a hand standing at twelve: the whole hand (line and dot together, so they cast
  // one shadow) is drawn aside, out of the canvas, and only its shadow falls into it.
  function drawShadow(cx, hand, k, shadow) {
    const sheet = D.createElement('canvas');
    sheet.width = cx.canvas.width;
    sheet.height = cx.canvas.height;
    const sx = sheet.getContext('2d');
    sx.setTransform(cx.getTransform());
    drawShape(sx, hand, 0);
    const away = sheet.width + 8 * k;
    cx.save();
    cx.setTransform(1, 0, 0, 1, 0, 0);
    cx.shadowColor = shadow.color;
    cx.shadowBlur = 2 * shadow.sd * k;
    cx.shadowOffsetX = away;
    cx.shadowOffsetY = shadow.dy * k;
    cx.drawImage(sheet, -away, 0);
    cx.restore();
  }

  // A hand's picture at twelve with its shadow, in whole dial units: [x, y, width, height].
  function handBox(hand, shadow) {
    const blur = shadow ? 3 * shadow.sd : 0,
      dy = shadow ? shadow.dy : 0;
    const half = Math.ceil(Math.max(hand.dot || 0, hand.w / 2) + blur);
    const top = Math.floor(Math.min(hand.y2 - hand.w / 2, hand.y2 - hand.w / 2 + dy - blur));
    const bottom = Math.ceil(Math.max(hand.y1 + hand.w / 2, hand.dot || 0) + dy + blur);
    return [-half, top, 2 * half, bottom - top];
  }

  // ---- the analog face's look
  const FACE = Object.freeze({
    shadow: { dy: 2.2, sd: 0.9, color: 'rgba(0,0,0,0.6)' },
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
   * `shadow` { dy, sd, color } and `pin` { r, color } over the centre. Returns { still, set({ h, m, s,
   * key }), destroy() }: angles in degrees; a new `key` (the face's date) paints the dial again. `still`,
   * the dial's svg, is styled by the page.
   */
  function mount(box, look) {
    const { shadow = null } = look;
    const svg = (tag, attrs, parent) => {
      const e = D.createElementNS(NS, tag);
      for (const k in attrs) e.setAttribute(k, attrs[k]);
      parent.appendChild(e);
      return e;
    };
    const pc = (v) => v / 2 + '%';
    const place = (e, [x, y, w, h]) =>
      Object.assign(e.style, {
        position: 'absolute',
        display: 'block',
        margin: 0,
        left: pc(x + 100),
        top: pc(y + 100),
        width: pc(w),
        height: pc(h),
      });

    // The dial is painted on a canvas out of the page and shown as an image of it: the engine then
    // copies a decoded picture where the second hand passes instead of reading the canvas back.
    const still = svg('svg', { class: 'dial', viewBox: '-100 -100 200 200', 'aria-hidden': 'true' }, box);
    const face = svg('image', { x: -100, y: -100, width: 200, height: 200 }, still);
    const sheet = D.createElement('canvas');
    // Each hand: its picture at twelve, turned about the dial's centre.
    const hands = [
      ['h', look.hour, ''],
      ['m', look.minute, ''],
      ['s', look.second, ' S'],
    ]
      .filter((x) => x[1])
      .map(([k, hand, cls]) => {
        const b = handBox(hand, shadow);
        const el = svg('svg', { class: 'hand' + cls, viewBox: b.join(' '), 'aria-hidden': 'true' }, box);
        place(el, b);
        el.style.transformOrigin = `${(-b[0] / b[2]) * 100}% ${(-b[1] / b[3]) * 100}%`;
        const shade = shadow
          ? svg('image', { x: b[0], y: b[1], width: b[2], height: b[3], preserveAspectRatio: 'none' }, el)
          : null;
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
          el,
        );
        if (hand.dot) svg('circle', { r: hand.dot, fill: hand.color }, el);
        return { k, hand, b, el, shade, v: '' };
      });
    if (look.pin) {
      const pin = svg('svg', { class: 'pin', viewBox: [-2, -2, 4, 4].join(' '), 'aria-hidden': 'true' }, box);
      place(pin, [-2, -2, 4, 4]);
      svg('circle', { r: look.pin.r, fill: look.pin.color }, pin);
    }

    const st = { px: 0, k: 0, key: null, dead: false };
    function paintDial() {
      const cx = sheet.getContext('2d');
      cx.setTransform(1, 0, 0, 1, 0, 0);
      cx.clearRect(0, 0, st.px, st.px);
      cx.setTransform(st.k, 0, 0, st.k, st.px / 2, st.px / 2);
      look.dial(cx, st.key || '');
      face.setAttribute('href', sheet.toDataURL());
    }
    function paintShadow({ hand, b: [bx, by, bw, bh], shade }) {
      const sheet = D.createElement('canvas');
      sheet.width = Math.max(1, Math.round(bw * st.k));
      sheet.height = Math.max(1, Math.round(bh * st.k));
      const cx = sheet.getContext('2d');
      const kx = sheet.width / bw,
        ky = sheet.height / bh;
      cx.setTransform(kx, 0, 0, ky, -bx * kx, -by * ky);
      drawShadow(cx, hand, (kx + ky) / 2, shadow);
      shade.setAttribute('href', sheet.toDataURL());
    }

    // Sizes the dial and the shadows to the box's size in device pixels; nothing is drawn while it has
    // no size. A dial whose box has left the page is put away when its size is next reported.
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
      for (const x of hands) if (x.shade) paintShadow(x);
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
        const v = 'rotate(' + at[x.k].toFixed(3) + 'deg)';
        if (x.v !== v) {
          x.v = v;
          x.el.style.transform = v;
        }
      }
    }
    return { still, set, destroy };
  }

  window.VMAnalog = Object.freeze({ mount, FACE });
})();
