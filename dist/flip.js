// The flip face's cards. A card is four pictures: its upper and lower halves, which stand still, and
// two flaps that turn over them when the digit changes (the upper flap falls showing the old digit, then
// the lower one rises showing the new). Each is a canvas painted once per digit and size, so a frame of
// the turn only copies pictures: the card's gradients, rounded corners, shadow and digit are not drawn
// again in every picture the flap passes through. The turn itself is the stylesheet's.
(function () {
  'use strict';
  const D = document;

  // Lengths are in parts of the row's font size (em): a card is 0.72 by 1.08, each half 0.54 high.
  const LOOK = Object.freeze({
    width: 0.72,
    half: 0.54,
    radius: 0.07,
    shadow: { dy: 0.05, blur: 0.06, color: 'rgba(0,0,0,0.7)' },
    // Above the halves' own gradient, a sheen fading out over the upper 40 %.
    upper: { from: '#2e2e33', to: '#232327', sheen: 'rgba(255,255,255,0.06)' },
    // The lower half's top edge is a dark line: the gap between the halves.
    lower: { from: '#1f1f23', to: '#18181b', seam: 0.014, seamColor: '#050506' },
    digit: '#ececec',
    // The rising flap comes up lit.
    risingDigit: '#fff',
  });
  // Room around the card's halves for its shadow.
  const MARGIN = LOOK.shadow.dy + 2 * LOOK.shadow.blur;

  const PARTS = Object.freeze([
    // [class, lower half, shadow, digit colour]
    ['u', false, true, LOOK.digit],
    ['l', true, true, LOOK.digit],
    ['fu', false, false, LOOK.digit],
    ['fl', true, false, LOOK.risingDigit],
  ]);

  function el(tag, cls, parent) {
    const e = D.createElement(tag);
    if (cls) e.className = cls;
    parent.appendChild(e);
    return e;
  }

  // One half of the card showing `digit`, on `cv` sized to `size` (CSS px, font size `fs`, `family`,
  // `dpr` device pixels per CSS px). With `shadow`, the canvas reaches beyond the half by MARGIN on its
  // outer sides and shows the card's shadow there.
  function paintHalf(cv, part, digit, size) {
    const [, lower, shadow] = part;
    const { fs, dpr, family, w, h } = size;
    const m = shadow ? Math.ceil(MARGIN * fs) : 0;
    // The half's top left in the canvas, and the canvas's size; one pixel more at the middle so the
    // halves meet without a gap whatever the rounding.
    const x0 = m,
      y0 = lower ? 0 : m;
    const cw = w + 2 * m,
      ch = h + m + 1;
    cv.width = Math.ceil(cw * dpr);
    cv.height = Math.ceil(ch * dpr);
    cv.style.width = cv.width / dpr + 'px';
    cv.style.height = cv.height / dpr + 'px';
    cv.style.left = -m + 'px';
    cv.style.top = (lower ? 0 : -m) + 'px';
    const cx = cv.getContext('2d');
    cx.setTransform(dpr, 0, 0, dpr, 0, 0);
    const r = LOOK.radius * fs;
    const radii = lower ? [0, 0, r, r] : [r, r, 0, 0];
    const face = () => {
      cx.beginPath();
      cx.roundRect(x0, y0, w, h + 1, radii);
    };
    if (shadow) {
      // The whole card's shadow, of which this canvas shows its half's part.
      cx.save();
      cx.shadowColor = LOOK.shadow.color;
      cx.shadowBlur = LOOK.shadow.blur * fs * dpr;
      cx.shadowOffsetY = LOOK.shadow.dy * fs * dpr;
      cx.fillStyle = '#000';
      cx.beginPath();
      cx.roundRect(x0, lower ? -h : y0, w, 2 * h, r);
      cx.fill();
      cx.restore();
    }
    const look = lower ? LOOK.lower : LOOK.upper;
    const g = cx.createLinearGradient(0, y0, 0, y0 + h);
    g.addColorStop(0, look.from);
    g.addColorStop(1, look.to);
    face();
    cx.fillStyle = g;
    cx.fill();
    if (lower) {
      cx.fillStyle = look.seamColor;
      cx.fillRect(x0, y0, w, look.seam * fs);
    } else {
      const s = cx.createLinearGradient(0, y0, 0, y0 + h);
      s.addColorStop(0, look.sheen);
      s.addColorStop(0.4, 'rgba(255,255,255,0)');
      cx.fillStyle = s;
      cx.fill();
    }
    // The digit sits in a line box the card's height, as text would, and shows the half that is this one.
    cx.save();
    face();
    cx.clip();
    cx.font = '500 ' + fs + 'px ' + family;
    cx.textAlign = 'center';
    cx.textBaseline = 'alphabetic';
    const mt = cx.measureText(digit);
    const asc = Math.round(mt.fontBoundingBoxAscent),
      desc = Math.round(mt.fontBoundingBoxDescent);
    const base = (2 * h - asc - desc) / 2 + asc;
    cx.fillStyle = part[3];
    cx.fillText(digit, x0 + w / 2, (lower ? -h : y0) + base);
    cx.restore();
    cv.dataset.d = digit;
  }

  // Builds the cards of `row` (hours, minutes, seconds; the seconds group and its separator carry
  // class sg) and returns set(digits, turn): shows six digits, turning the cards that change when `turn`.
  function mount(row) {
    const cards = [];
    for (let g = 0; g < 3; g++) {
      if (g) {
        const sep = el('div', 'fsep' + (g === 2 ? ' sg' : ''), row);
        el('i', '', sep);
        el('i', '', sep);
      }
      const grp = el('div', 'fg' + (g === 2 ? ' sg' : ''), row);
      for (let k = 0; k < 2; k++) {
        const card = el('div', 'card', grp);
        const parts = PARTS.map((p) => ({ p, cv: el('canvas', '', el('div', p[0], card)), want: '', shown: null }));
        cards.push({ el: card, parts, d: null, timer: 0 });
      }
    }

    let size = null;
    function measure() {
      const box = cards[0].el.getBoundingClientRect();
      const st = getComputedStyle(row);
      const fs = parseFloat(st.fontSize);
      if (!box.width || !fs) return null;
      return { fs, family: st.fontFamily, dpr: window.devicePixelRatio || 1, w: box.width, h: box.height / 2 };
    }
    function show(part) {
      if (!size || part.shown === part.want) return;
      if (!part.cv.offsetParent) return; // a hidden group is painted when it shows
      paintHalf(part.cv, part.p, part.want, size);
      part.shown = part.want;
    }
    function want(part, digit) {
      part.want = digit;
      show(part);
    }
    // A new size or newly loaded letters paint every card again.
    function repaint() {
      size = measure();
      for (const c of cards)
        for (const part of c.parts) {
          part.shown = null;
          show(part);
        }
    }
    if (window.ResizeObserver) new ResizeObserver(repaint).observe(row);
    if (D.fonts && D.fonts.addEventListener) D.fonts.addEventListener('loadingdone', repaint);

    function setCard(card, v, turn) {
      if (card.d === v) return;
      const [u, l, fu, fl] = card.parts;
      clearTimeout(card.timer);
      card.el.classList.remove('flip');
      if (card.d === null || !turn) {
        for (const part of card.parts) want(part, v);
      } else {
        want(u, v);
        want(l, card.d);
        want(fu, card.d);
        want(fl, v);
        void card.el.offsetWidth; // restart the flap animations from their start
        card.el.classList.add('flip');
        card.timer = setTimeout(() => {
          want(l, v);
          card.el.classList.remove('flip');
        }, 620);
      }
      card.d = v;
    }
    function set(digits, turn) {
      if (!size) size = measure();
      cards.forEach((c, i) => setCard(c, digits[i], turn));
    }
    return { set };
  }

  window.VMFlip = Object.freeze({ mount });
})();
