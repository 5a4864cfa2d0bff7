// The flip face's cards. A card is four pictures: its upper and lower halves, which stand still, and
// two flaps that turn over them when the digit changes (the upper flap falls showing the old digit, then
// the lower one rises showing the new). Each is a canvas painted once per digit and size, so a frame of
// the turn only copies pictures: the card's gradients, rounded corners, shadow and digit are not drawn
// again in every picture the flap passes through. The turn itself is the stylesheet's.
(function () {
  'use strict';
  const doc = document;

  // Lengths are in parts of the row's font size (em); the card's own size is the stylesheet's.
  const LOOK = Object.freeze({
    radius: 0.07,
    shadow: { dy: 0.05, blur: 0.06, color: 'rgba(0,0,0,0.7)' },
    // Above the halves' own gradient, a sheen fading out over the upper 40 %.
    upper: { from: '#2e2e33', to: '#232327', sheen: 'rgba(255,255,255,0.06)' },
    // The lower half's top edge is a dark line: the gap between the halves.
    lower: { from: '#1f1f23', to: '#18181b', seam: 0.014, seamColor: '#050506' },
    // The face behind the cards: a glow centred at half its width and 40 % of its height, fading out at
    // 70 % of the way to the farthest corner.
    glow: { x: 0.5, y: 0.4, from: '#2c2c30', to: '#0a0a0b', at: 0.7 },
    digit: '#ececec',
  });
  // Room around the card's halves for its shadow.
  const MARGIN = LOOK.shadow.dy + 2 * LOOK.shadow.blur;

  const PARTS = Object.freeze([
    // [class, lower half, shadow]
    ['u', false, true],
    ['l', true, true],
    ['fu', false, false],
    ['fl', true, false],
  ]);

  function el(tag, cls, parent) {
    const e = doc.createElement(tag);
    if (cls) e.className = cls;
    parent.appendChild(e);
    return e;
  }

  // Where a half's face lies on its canvas (CSS px), for font size `fs`: with `shadow` the canvas reaches
  // beyond the half by MARGIN on its outer sides to show the card's shadow there. The upper half reaches
  // one pixel more into the lower, which is drawn over it, so they meet without a gap whatever the
  // rounding.
  function layout(part, size) {
    const [, lower, shadow] = part;
    const { fs, w, h } = size;
    const m = shadow ? Math.ceil(MARGIN * fs) : 0;
    const fh = lower ? h : h + 1;
    return { m, x: m, y: lower ? 0 : m, w, h: fh, cw: w + 2 * m, ch: fh + m };
  }
  function facePath(cx, part, at, fs) {
    const r = LOOK.radius * fs;
    cx.beginPath();
    cx.roundRect(at.x, at.y, at.w, at.h, part[1] ? [0, 0, r, r] : [r, r, 0, 0]);
  }

  // The half without its digit, on `cv` sized to `size` (CSS px: font size `fs`, `family`, `dpr` device
  // pixels per CSS px, card width `w`, half height `h`).
  function paintBlank(cv, part, size) {
    const [, lower, shadow] = part;
    const { fs, dpr, h } = size;
    const at = layout(part, size);
    cv.width = Math.ceil(at.cw * dpr);
    cv.height = Math.ceil(at.ch * dpr);
    const cx = cv.getContext('2d');
    cx.setTransform(dpr, 0, 0, dpr, 0, 0);
    if (shadow) {
      // The whole card's shadow, of which this canvas shows its half's part.
      cx.save();
      cx.shadowColor = LOOK.shadow.color;
      cx.shadowBlur = LOOK.shadow.blur * fs * dpr;
      cx.shadowOffsetY = LOOK.shadow.dy * fs * dpr;
      cx.fillStyle = '#000';
      cx.beginPath();
      cx.roundRect(at.x, lower ? -h : at.y, at.w, 2 * h, LOOK.radius * fs);
      cx.fill();
      cx.restore();
    }
    const look = lower ? LOOK.lower : LOOK.upper;
    const g = cx.createLinearGradient(0, at.y, 0, at.y + h);
    g.addColorStop(0, look.from);
    g.addColorStop(1, look.to);
    facePath(cx, part, at, fs);
    cx.fillStyle = g;
    cx.fill();
    if (lower) {
      cx.fillStyle = look.seamColor;
      cx.fillRect(at.x, at.y, at.w, look.seam * fs);
    } else {
      const s = cx.createLinearGradient(0, at.y, 0, at.y + h);
      s.addColorStop(0, look.sheen);
      s.addColorStop(0.4, 'rgba(255,255,255,0)');
      cx.fillStyle = s;
      cx.fill();
    }
  }

  const fontOf = (size) => '500 ' + size.fs + 'px ' + size.family;

  // The face's box on a half's canvas, in device pixels.
  function faceBox(cv, part, size) {
    const at = layout(part, size),
      dpr = size.dpr;
    const x = Math.floor(at.x * dpr),
      y = Math.floor(at.y * dpr);
    return [
      x,
      y,
      Math.min(cv.width, Math.ceil((at.x + at.w) * dpr)) - x,
      Math.min(cv.height, Math.ceil((at.y + at.h) * dpr)) - y,
    ];
  }

  // `digit` on the face of `blank` (painted by paintBlank), drawn on `scratch`.
  function paintDigit(scratch, blank, part, digit, size) {
    const { fs, dpr, h } = size;
    const at = layout(part, size);
    if (scratch.width !== blank.width || scratch.height !== blank.height) {
      scratch.width = blank.width;
      scratch.height = blank.height;
    }
    const cx = scratch.getContext('2d');
    const box = faceBox(blank, part, size);
    cx.setTransform(1, 0, 0, 1, 0, 0);
    cx.clearRect(...box);
    cx.drawImage(blank, ...box, ...box);
    cx.setTransform(dpr, 0, 0, dpr, 0, 0);
    // The digit sits in a line box the card's height, as text would, and shows the half that is this one.
    cx.save();
    facePath(cx, part, at, fs);
    cx.clip();
    cx.font = fontOf(size);
    cx.textAlign = 'center';
    cx.textBaseline = 'alphabetic';
    const mt = cx.measureText(digit);
    const asc = Math.round(mt.fontBoundingBoxAscent),
      desc = Math.round(mt.fontBoundingBoxDescent);
    cx.fillStyle = LOOK.digit;
    cx.fillText(digit, at.x + at.w / 2, (part[1] ? -h : at.y) + (2 * h - asc - desc) / 2 + asc);
    cx.restore();
  }

  // Shows `digit` on a half's canvas `cv`: the whole picture after a new size (`fresh`), else only its
  // face, so the page repaints the face and not the shadow around it. The digit is drawn on `scratch`
  // first: text drawn on the shown canvas would repaint its whole line box on the page.
  function show(cv, pic, part, digit, size, fresh) {
    const { dpr } = size;
    paintDigit(pic.scratch, pic.blank, part, digit, size);
    const cx = cv.getContext('2d');
    if (fresh) {
      const at = layout(part, size);
      cv.width = pic.blank.width;
      cv.height = pic.blank.height;
      cv.style.width = cv.width / dpr + 'px';
      cv.style.height = cv.height / dpr + 'px';
      cv.style.left = -at.m + 'px';
      cv.style.top = (part[1] ? 0 : -at.m) + 'px';
      cx.drawImage(pic.blank, 0, 0);
    }
    const box = faceBox(cv, part, size);
    cx.clearRect(...box);
    cx.drawImage(pic.scratch, ...box, ...box);
    cv.dataset.d = digit;
  }

  // The glow on `cv`, `w` by `h` pixels: an ellipse with the proportions of the distances from
  // its centre to the farthest sides, grown until it reaches the farthest corner.
  function paintGlow(cv, w, h) {
    const g = LOOK.glow;
    const cx0 = g.x * w,
      cy0 = g.y * h;
    const k = Math.max(cx0, w - cx0) / Math.max(cy0, h - cy0);
    const ry = Math.hypot(Math.max(cx0, w - cx0) / k, Math.max(cy0, h - cy0));
    cv.width = w;
    cv.height = h;
    const cx = cv.getContext('2d');
    cx.setTransform(k, 0, 0, 1, cx0, cy0);
    const grad = cx.createRadialGradient(0, 0, 0, 0, 0, ry);
    grad.addColorStop(0, g.from);
    grad.addColorStop(g.at, g.to);
    cx.fillStyle = grad;
    cx.fillRect(-cx0 / k, -cy0, w / k, h);
  }

  // Paints the background of `face` and builds the cards of its `.fr` row (hours, minutes, seconds; the
  // seconds group and its separator carry class sg). Returns { set(digits, turn), destroy() }: set
  // shows six digits, turning the cards that change when `turn`; destroy takes the background and the
  // cards away and stops what watches for a new size, scale or letters.
  function mount(face) {
    const row = face.querySelector('.fr');
    const rowBefore = row.childNodes.length;
    const bg = doc.createElement('canvas');
    bg.className = 'bg';
    face.prepend(bg);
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
        const parts = PARTS.map((p, i) => ({
          p,
          i,
          cv: el('canvas', '', el('div', p[0], card)),
          want: '',
          shown: null,
        }));
        cards.push({ el: card, parts, d: null, timer: 0 });
      }
    }

    let size = null;
    function measure() {
      const box = cards[0].el.getBoundingClientRect();
      const st = getComputedStyle(row);
      const fs = parseFloat(st.fontSize);
      if (!box.width || !fs) return null;
      return {
        fs,
        family: st.fontFamily,
        dpr: window.devicePixelRatio || 1,
        w: box.width,
        h: box.height / 2,
      };
    }
    // The blank halves and a canvas to draw digits on, one of each for the four parts of every card.
    const pics = PARTS.map(() => ({
      blank: doc.createElement('canvas'),
      scratch: doc.createElement('canvas'),
    }));
    let blanksFor = null;
    function paint(part) {
      if (!size || part.shown === part.want) return;
      if (!part.cv.offsetParent) return; // a hidden group is painted when it shows
      if (blanksFor !== size) {
        PARTS.forEach((p, i) => paintBlank(pics[i].blank, p, size));
        blanksFor = size;
      }
      show(part.cv, pics[part.i], part.p, part.want, size, part.shown === null);
      part.shown = part.want;
    }
    function want(part, digit) {
      part.want = digit;
      paint(part);
    }
    let dead = false; // destroyed: nothing is painted any more
    // A new size, a new screen scale or newly loaded letters (announced, or asked for by `letters`)
    // paint every card again.
    // The glow, smooth as it is, is painted at half the resolution and stretched (a quarter of the
    // memory, at the same cost per picture); a page without a background (a transparent window) keeps
    // no picture of it.
    function repaint() {
      if (dead) return;
      const dpr = window.devicePixelRatio || 1;
      const w = Math.round((face.clientWidth * dpr) / 2),
        h = Math.round((face.clientHeight * dpr) / 2);
      if (getComputedStyle(bg).display === 'none') bg.width = bg.height = 0;
      else if (w && h && (w !== bg.width || h !== bg.height)) paintGlow(bg, w, h);
      size = measure();
      for (const c of cards)
        for (const part of c.parts) {
          part.shown = null;
          paint(part);
        }
    }
    const watch = window.ResizeObserver ? new ResizeObserver(repaint) : null;
    if (watch) {
      watch.observe(face);
      watch.observe(row);
    }
    const unwatchScale = window.VMScale.watch(repaint);
    if (doc.fonts && doc.fonts.addEventListener) doc.fonts.addEventListener('loadingdone', repaint);
    const letters = window.VMLetters.watcher(repaint);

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
      if (size) letters(fontOf(size), '0123456789');
    }
    function destroy() {
      dead = true;
      if (watch) watch.disconnect();
      unwatchScale();
      if (doc.fonts && doc.fonts.removeEventListener) doc.fonts.removeEventListener('loadingdone', repaint);
      for (const c of cards) clearTimeout(c.timer);
      bg.remove();
      while (row.childNodes.length > rowBefore) row.lastChild.remove();
    }
    return { set, destroy };
  }

  window.VMFlip = Object.freeze({ mount });
})();
