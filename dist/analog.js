// Analog dials: the analog face's and the catalogue designs'. What moves only now and then (the dial,
// its date, the hour and minute hands with their shadows) is one canvas, painted again only where a
// hand moved; the second hand is a small picture of its own, a line and a dot over its shadow (a
// bitmap painted once per size), turned as a whole. A frame of the sweep therefore repaints the second
// hand's box over plain pixels: no filter runs and no dial is drawn again.
// Shapes are in dial units: the dial spans -100..100 on both axes, angles turn clockwise from twelve.
(function () {
  'use strict';
  const D = document;
  const NS = 'http://www.w3.org/2000/svg';
  const rad = (deg) => deg * Math.PI / 180;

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
      const a = rad(i * 6), s = Math.sin(a), c = Math.cos(a);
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
  // One hand turned by `deg` at the context's dial transform (k device pixels per unit), with its
  // shadow when it has one: the hand's picture blurred and offset along the hand towards its tail,
  // turning with it.
  function drawHand(cx, hand, deg, k, shadow) {
    const a = rad(deg);
    cx.save();
    if (shadow) {
      cx.shadowColor = shadow.color;
      cx.shadowBlur = 2 * shadow.sd * k;
      cx.shadowOffsetX = -Math.sin(a) * shadow.dy * k;
      cx.shadowOffsetY = Math.cos(a) * shadow.dy * k;
    }
    drawShape(cx, hand, a);
    cx.restore();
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

  // How far a hand's picture reaches past its centre line: half its width, its shadow's offset and blur.
  const reach = (hand, shadow) => hand.w / 2 + (shadow ? shadow.dy + 3 * shadow.sd : 0) + 1;
  // The box in dial units that a hand turned by `deg` covers with its shadow: [x0, y0, x1, y1].
  function handBox(hand, deg, shadow) {
    const a = rad(deg), s = Math.sin(a), c = Math.cos(a), r = reach(hand, shadow);
    const xs = [-s * hand.y1, -s * hand.y2], ys = [c * hand.y1, c * hand.y2];
    return [Math.min(...xs) - r, Math.min(...ys) - r, Math.max(...xs) + r, Math.max(...ys) + r];
  }
  // The second hand's picture at twelve with its shadow, in whole dial units: [x, y, width, height].
  function secondBox(hand, shadow) {
    const blur = shadow ? 3 * shadow.sd : 0, dy = shadow ? shadow.dy : 0;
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
      disc(cx, 98, gradient(cx.createLinearGradient(0, -98, 0, 98), [[0, '#4a4a52'], [1, '#1c1c20']]));
      disc(cx, 95.5, gradient(cx.createRadialGradient(0, -38.2, 0, 0, -38.2, 143.25),
        [[0, '#2b2b30'], [0.7, '#1b1b1f'], [1, '#121214']]), 'rgba(255,255,255,.05)', 1);
      marks(cx, (major) => (major ? ['#e8e8e8', 2.6, 1, 77] : ['#6a6a72', 1, 1, 85]));
      if (!date) return;
      // Letter by letter with 0.8 units between them, centred on (0, 50).
      cx.font = '500 7.5px "Inter Tight", "Inter", system-ui, sans-serif';
      cx.fillStyle = '#9a9aa2';
      cx.textBaseline = 'middle';
      cx.textAlign = 'left';
      const chars = Array.from(date), gap = 0.8;
      const widths = chars.map((c) => cx.measureText(c).width);
      let x = -(widths.reduce((s, w) => s + w + gap, 0)) / 2;
      chars.forEach((c, i) => { cx.fillText(c, x, 50); x += widths[i] + gap; });
    },
  });

  /**
   * Builds a dial in `box`, a positioned element that the page sizes, square; `look` gives its dial
   * painter `dial(cx, key)`, its hands { y1, y2, w, color, dot? } (`second` null for none), an optional
   * `shadow` { dy, sd, color } and `pin` { r, color } over the centre. Returns { still, second,
   * set({ h, m, s, key }), destroy() }: angles in degrees; a new `key` (the face's date) paints the dial
   * again. The canvas `still` is styled by the page.
   */
  function mount(box, look) {
    const { shadow = null, hour, minute, second: hand = null } = look;
    const svg = (tag, attrs, parent) => {
      const e = D.createElementNS(NS, tag);
      for (const k in attrs) e.setAttribute(k, attrs[k]);
      parent.appendChild(e);
      return e;
    };
    const pc = (v) => (v / 2) + '%';
    const place = (e, [x, y, w, h]) => Object.assign(e.style, { position: 'absolute', display: 'block', margin: 0,
      left: pc(x + 100), top: pc(y + 100), width: pc(w), height: pc(h) });

    const still = D.createElement('canvas');
    still.className = 'dial';
    still.setAttribute('aria-hidden', 'true');
    box.appendChild(still);
    let second = null, shade = null, bx = 0, by = 0, bw = 0, bh = 0;
    if (hand) {
      [bx, by, bw, bh] = secondBox(hand, shadow);
      second = svg('svg', { class: 'hand S', viewBox: [bx, by, bw, bh].join(' '), 'aria-hidden': 'true' }, box);
      place(second, [bx, by, bw, bh]);
      second.style.transformOrigin = `${-bx / bw * 100}% ${-by / bh * 100}%`;
      if (shadow) shade = svg('image', { x: bx, y: by, width: bw, height: bh, preserveAspectRatio: 'none' }, second);
      svg('line', { x1: 0, y1: hand.y1, x2: 0, y2: hand.y2, stroke: hand.color, 'stroke-width': hand.w,
        'stroke-linecap': 'round' }, second);
      if (hand.dot) svg('circle', { r: hand.dot, fill: hand.color }, second);
    }
    if (look.pin) {
      const pin = svg('svg', { class: 'pin', viewBox: [-2, -2, 4, 4].join(' '), 'aria-hidden': 'true' }, box);
      place(pin, [-2, -2, 4, 4]);
      svg('circle', { r: look.pin.r, fill: look.pin.color }, pin);
    }

    const dial = D.createElement('canvas'); // the dial without hands, copied under the hands
    const st = { px: 0, k: 0, key: '', h: null, m: null, s: '', dead: false };

    // The still canvas inside `rect` (device pixels; the whole canvas when absent): the dial, then the hands.
    function paintStill(rect) {
      const cx = still.getContext('2d');
      cx.save();
      if (rect) {
        cx.beginPath();
        cx.rect(rect[0], rect[1], rect[2] - rect[0], rect[3] - rect[1]);
        cx.clip();
      }
      cx.clearRect(0, 0, st.px, st.px);
      cx.drawImage(dial, 0, 0);
      cx.setTransform(st.k, 0, 0, st.k, st.px / 2, st.px / 2);
      drawHand(cx, hour, st.h, st.k, shadow);
      drawHand(cx, minute, st.m, st.k, shadow);
      cx.restore();
    }
    function paintDial() {
      const cx = dial.getContext('2d');
      cx.setTransform(1, 0, 0, 1, 0, 0);
      cx.clearRect(0, 0, st.px, st.px);
      cx.setTransform(st.k, 0, 0, st.k, st.px / 2, st.px / 2);
      look.dial(cx, st.key);
    }
    function paintShadow() {
      if (!shade) return;
      const sheet = D.createElement('canvas');
      sheet.width = Math.max(1, Math.round(bw * st.k));
      sheet.height = Math.max(1, Math.round(bh * st.k));
      const cx = sheet.getContext('2d');
      const kx = sheet.width / bw, ky = sheet.height / bh;
      cx.setTransform(kx, 0, 0, ky, -bx * kx, -by * ky);
      drawShadow(cx, hand, (kx + ky) / 2, shadow);
      shade.setAttribute('href', sheet.toDataURL());
    }

    // Sizes every picture to the box's size in device pixels; nothing is drawn while it has no size. A
    // dial whose box has left the page is put away when its size is next reported.
    function fit(reported) {
      if (st.dead) return;
      if (!still.isConnected) { if (reported === true) destroy(); return; }
      const px = Math.round(box.clientWidth * (window.devicePixelRatio || 1));
      if (!px || px === st.px) return;
      st.px = px;
      st.k = px / 200;
      still.width = still.height = dial.width = dial.height = px;
      paintDial();
      paintShadow();
      if (st.h !== null) paintStill(null);
    }
    // Web fonts that arrive later draw the dial's texts again in their own letters.
    function fonts() {
      if (st.dead) return;
      if (!still.isConnected) { destroy(); return; }
      if (st.px) { paintDial(); if (st.h !== null) paintStill(null); }
    }
    const watch = window.ResizeObserver ? new ResizeObserver(() => fit(true)) : null;
    if (watch) watch.observe(box);
    if (D.fonts && D.fonts.addEventListener) D.fonts.addEventListener('loadingdone', fonts);
    function destroy() {
      st.dead = true;
      if (watch) watch.disconnect();
      if (D.fonts && D.fonts.removeEventListener) D.fonts.removeEventListener('loadingdone', fonts);
    }

    function set({ h, m, s, key = '' }) {
      if (!st.px) fit();
      if (key !== st.key) {
        st.key = key;
        if (st.px) paintDial();
        st.h = null; // the whole still canvas again
      }
      if (st.h === null || !st.px) {
        st.h = h; st.m = m;
        if (st.px) paintStill(null);
      } else if (h !== st.h || m !== st.m) {
        // Only the boxes the hands leave and enter are painted again.
        const boxes = [];
        if (h !== st.h) boxes.push(handBox(hour, st.h, shadow), handBox(hour, h, shadow));
        if (m !== st.m) boxes.push(handBox(minute, st.m, shadow), handBox(minute, m, shadow));
        st.h = h; st.m = m;
        const to = (v) => v * st.k + st.px / 2;
        const edge = (i, pick) => to(pick(...boxes.map((b) => b[i])));
        paintStill([Math.floor(edge(0, Math.min)), Math.floor(edge(1, Math.min)),
          Math.ceil(edge(2, Math.max)), Math.ceil(edge(3, Math.max))]);
      }
      if (second) {
        const v = 'rotate(' + s.toFixed(3) + 'deg)';
        if (st.s !== v) { st.s = v; second.style.transform = v; }
      }
    }
    return { still, second, set, destroy };
  }

  window.VMAnalog = Object.freeze({ mount, FACE, disc, marks });
})();
