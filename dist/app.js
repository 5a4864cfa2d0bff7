// Clock page script. The address query picks one built-in face or a design and how to show it; the
// page publishes `VM` for the other scripts of the page and dispatches "vm:ui" after each redraw.
// Texts change once a second. Only faces whose picture moves between seconds (the sweeping analog hands
// and rings) run a per-frame loop; every other face is driven by a timer aligned to the next second,
// which costs far less on software-rendered desktops.
(function () {
  'use strict';
  const W = window,
    D = document,
    R = D.documentElement;
  const obj = (x) => (x && typeof x === 'object' ? x : {});
  const WORDS = W.VMWords,
    G = W.VMDigits,
    SKY = W.VMSky,
    RINGS = W.VMRings;
  const I18N = obj(W.I18N),
    VMD = obj(W.VMD),
    VMC = obj(W.VMC);

  const TH = W.VMFaces;
  const LIGHT = ['swiss', 'lcd'];
  const OV = '__ov';

  const mode = R.dataset.mode || 'overlay';
  const codes = Object.keys(I18N);
  const q = new URLSearchParams(W.location.search);
  const pad2 = (n) => (n < 10 ? '0' : '') + n;

  function validZone(z) {
    if (!z) return false;
    try {
      new Intl.DateTimeFormat('en-US', { timeZone: z });
      return true;
    } catch (e) {
      return false;
    }
  }
  const flag = (k, dflt) => (q.has(k) ? q.get(k) !== '0' : dflt);

  // ---- page settings (never stored in overlay mode)
  const qlang = (q.get('lang') || '').toLowerCase();
  const S = {
    t: 'flip',
    h24: true,
    sec: true,
    date: true,
    tz: '',
    lang: codes.find((c) => c.toLowerCase() === qlang) || 'en',
  };
  if (TH.includes(q.get('face'))) S.t = q.get('face');
  S.h24 = flag('h24', S.h24);
  S.sec = flag('sec', S.sec);
  S.date = flag('date', S.date);
  if (validZone(q.get('tz'))) S.tz = q.get('tz');
  const opaque = q.get('embed') === '1' && q.get('transparent') !== '1';
  R.classList.add('ov');
  R.classList.toggle('emb', opaque);

  const rmq = W.matchMedia ? W.matchMedia('(prefers-reduced-motion: reduce)') : null;
  const reduced = () => !!(rmq && rmq.matches);

  // ---- web fonts: the stylesheet comes from the font service named in hosts.js
  (function addFonts() {
    const host = obj(W.VM_HOSTS).fonts;
    if (!host) return;
    const fam = [
      'Big+Shoulders+Display:wght@300',
      'Instrument+Serif:ital@0;1',
      'Inter+Tight:wght@200;300;500;600;800',
      'Noto+Sans+KR:wght@300;500',
      'Oswald:wght@500',
      'Outfit:wght@200;300;400',
      'Orbitron:wght@500',
      'Silkscreen',
      'Pacifico',
    ];
    const link = D.createElement('link');
    link.rel = 'stylesheet';
    link.href = host + '/css2?' + fam.map((f) => 'family=' + f).join('&') + '&display=swap';
    // Loaded for another medium, it does not hold the first paint while the service answers (the
    // engine waits for a stylesheet that applies); it applies once it is here, and the faces draw
    // with the system fonts until the web fonts swap in.
    link.media = 'print';
    link.addEventListener(
      'load',
      () => {
        link.media = 'all';
      },
      { once: true },
    );
    D.head.insertBefore(link, D.head.querySelector('link[rel=stylesheet]'));
  })();

  // ---- locale, zone and time
  function langLoc(l) {
    return obj(I18N[l]).loc || 'en-US';
  }
  function loc() {
    const own = (W.navigator && W.navigator.language) || '';
    if (!/^zh/i.test(S.lang) && own.split('-')[0].toLowerCase() === S.lang.toLowerCase()) return own;
    return langLoc(S.lang);
  }
  const sysZone = () => {
    try {
      return Intl.DateTimeFormat().resolvedOptions().timeZone || 'UTC';
    } catch (e) {
      return 'UTC';
    }
  };
  const city = (z) =>
    String(z || '')
      .split('/')
      .pop()
      .replace(/_/g, ' ');
  const offsets = new Map();
  function off(z) {
    if (offsets.has(z)) return offsets.get(z);
    let v;
    try {
      const p = new Intl.DateTimeFormat('en-US', { timeZone: z, timeZoneName: 'shortOffset' })
        .formatToParts(new Date())
        .find((x) => x.type === 'timeZoneName');
      v = p ? (p.value === 'GMT' ? 'GMT+0' : p.value) : '';
    } catch (e) {
      v = '';
    }
    offsets.set(z, v);
    return v;
  }

  const zoneFmts = new Map();
  // The time of day of a whole second: a local-time conversion, or the zone's formatter.
  function timeOfDay(d) {
    if (!S.tz) return { h: d.getHours(), m: d.getMinutes(), s: d.getSeconds() };
    let f = zoneFmts.get(S.tz);
    if (!f) {
      f = new Intl.DateTimeFormat('en-US', {
        timeZone: S.tz,
        hourCycle: 'h23',
        hour: 'numeric',
        minute: 'numeric',
        second: 'numeric',
      });
      zoneFmts.set(S.tz, f);
    }
    const p = {};
    for (const x of f.formatToParts(d)) p[x.type] = x.value;
    return { h: +p.hour % 24, m: +p.minute, s: +p.second };
  }
  // The time of day is read once per whole second (and when the zone changes); between seconds, in
  // every frame of a sweep, only the milliseconds move.
  let second = { at: NaN, tz: null };
  function now() {
    const t = Date.now(),
      at = Math.floor(t / 1000);
    if (at !== second.at || S.tz !== second.tz) {
      const d = new Date(at * 1000);
      second = Object.assign({ at, tz: S.tz, d }, timeOfDay(d));
    }
    return { h: second.h, m: second.m, s: second.s, ms: t - at * 1000, d: second.d };
  }

  const dateFmts = new Map();
  function fmt(opts) {
    const l = loc(),
      key = l + '|' + S.tz + '|' + JSON.stringify(opts);
    let f = dateFmts.get(key);
    if (!f) {
      const o = Object.assign({}, opts, S.tz ? { timeZone: S.tz } : {});
      try {
        f = new Intl.DateTimeFormat(l, o);
      } catch (e) {
        f = new Intl.DateTimeFormat('en-US', o);
      }
      if (dateFmts.size > 200) dateFmts.clear();
      dateFmts.set(key, f);
    }
    return f;
  }
  function dayPeriod(d, h) {
    try {
      const p = fmt({ hour: 'numeric', hourCycle: 'h12' })
        .formatToParts(d)
        .find((x) => x.type === 'dayPeriod');
      if (p && p.value) return p.value;
    } catch (e) {
      /* fall through to the plain form */
    }
    return h < 12 ? 'AM' : 'PM';
  }

  // ---- building the fixed parts of the faces
  const NS = 'http://www.w3.org/2000/svg';
  function el(tag, cls, parent) {
    const e = D.createElement(tag);
    if (cls) e.className = cls;
    if (parent) parent.appendChild(e);
    return e;
  }
  function svg(tag, attrs, parent) {
    const e = D.createElementNS(NS, tag);
    for (const k in attrs) e.setAttribute(k, attrs[k]);
    if (parent) parent.appendChild(e);
    return e;
  }
  const stage = D.getElementById('stage');
  const faces = {};
  for (const c of stage.querySelectorAll('.th')) faces[c.dataset.t] = c;
  const host = faces.design ? faces.design.querySelector('.dhost') : null;

  // The flip face (flip.js): hours, minutes and seconds cards; the seconds group is hidden without seconds.
  const flip = W.VMFlip.mount(faces.flip);

  const tubes = [];
  (function buildNixie() {
    const row = faces.nixie.querySelector('.tubes');
    for (let i = 0; i < 6; i++) {
      if (i === 2 || i === 4) {
        const sep = el('div', 'nsep' + (i === 4 ? ' sg' : ''), row);
        el('i', '', sep);
        el('i', '', sep);
      }
      const tube = el('div', 'tube' + (i >= 4 ? ' sg' : ''), row);
      el('i', 'gh', tube).textContent = '8';
      tubes.push(el('b', 'dg', tube));
    }
  })();

  function buildSeg(row) {
    const digits = [];
    const digit = (parent) => {
      const s = svg('svg', { class: 'dg', viewBox: '0 0 64 100', 'aria-hidden': 'true' }, parent);
      const g = svg('g', { transform: 'translate(9 0) skewX(-6)' }, s);
      digits.push(G.BARS.map(([x, y, w, h]) => svg('rect', { x, y, width: w, height: h, rx: 4 }, g)));
      digits[digits.length - 1].v = null;
    };
    digit(row);
    digit(row);
    const colon = svg('svg', { class: 'cl', viewBox: '0 0 20 100', 'aria-hidden': 'true' }, row);
    svg('circle', { cx: 12, cy: 32, r: 5 }, colon);
    svg('circle', { cx: 8, cy: 68, r: 5 }, colon);
    digit(row);
    digit(row);
    const secs = el('div', 'sgs sg', row);
    digit(secs);
    digit(secs);
    return digits;
  }
  const alarmDigits = buildSeg(faces.alarm.querySelector('.sg7'));
  const lcdDigits = buildSeg(faces.lcd.querySelector('.sg7'));

  // The analog dial (analog.js): its still parts painted only where they change, the second hand turned.
  const dial = W.VMAnalog.mount(faces.analog.querySelector('.an'), W.VMAnalog.FACE);
  let dialDate = '';

  const ko = S.lang === 'ko';
  const grid = ko ? WORDS.KO : WORDS.EN;
  const wordCells = new Map();
  (function buildWords() {
    const box = faces.word.querySelector('.wd');
    box.classList.toggle('ko', ko);
    const g = box.querySelector('.grid');
    grid.rows.forEach((row, r) =>
      Array.from(row).forEach((ch, c) => {
        const span = el('span', '', g);
        span.textContent = ch;
        wordCells.set(r + ',' + c, span);
      }),
    );
  })();
  const minuteDots = Array.from(faces.word.querySelectorAll('.mdots i'));

  const dots = { box: faces.dots.querySelector('.mx'), cols: 0, cells: [] };
  // Each ring arc is drawn in two parts: the arc up to the last whole second, written once a second,
  // and beside it a short tip up to this moment, written every frame. Each tip is a picture of its
  // own over the rings, drawn in the same units: a frame repaints the tip's small box, not the rings'
  // whole picture. The parts are opaque and overlap at their round ends, so together they look like
  // one arc.
  const ringArcs = {};
  (function buildRings() {
    const mid = faces.rings.querySelector('.mid');
    for (const k of ['hr', 'mi', 'se']) {
      const arc = faces.rings.querySelector('.arc.' + k);
      const e = svg('svg', {
        class: 'tip' + (k === 'se' ? ' S' : ''),
        viewBox: '-100 -100 200 200',
        'aria-hidden': 'true',
      });
      mid.parentNode.insertBefore(e, mid);
      const tip = svg('path', { class: k }, svg('g', { transform: 'rotate(-90)' }, e));
      ringArcs[k] = { arc, tip, r: Number(arc.getAttribute('d').slice(1).split(' ')[0]) };
    }
  })();

  // The text slots of each face, looked up once.
  const slots = {};
  for (const k of TH) {
    const f = faces[k],
      one = (sel) => Array.from(f.querySelectorAll(sel));
    slots[k] = {
      H: one('.H'),
      HH: one('.HH'),
      M: one('.M'),
      S: one('span.S'),
      AP: one('.AP'),
      D: one('.D'),
      wk: one('.wk'),
      md: one('.md'),
    };
  }

  // ---- drawing
  function put(e, v) {
    if (e.__v !== v) {
      e.__v = v;
      e.textContent = v;
    }
  }
  function cls(e, c, on) {
    if (e.classList.contains(c) !== on) e.classList.toggle(c, on);
  }

  function setSeg(digits, str) {
    digits.forEach((bars, i) => {
      const ch = str[i];
      if (bars.v === ch) return;
      bars.v = ch;
      const on = G.segBars(ch);
      bars.forEach((r, k) => r.classList.toggle('on', on[k] === '1'));
    });
  }

  function dotSize() {
    if (!dots.cols) return;
    const d = G.dotSize(dots.cols, stage.clientWidth || W.innerWidth, stage.clientHeight || W.innerHeight);
    dots.box.style.setProperty('--d', d + 'px');
  }
  function drawDots(text) {
    const m = G.dotMatrix(text);
    if (m.cols !== dots.cols) {
      dots.cols = m.cols;
      dots.box.textContent = '';
      dots.cells = [];
      const frag = D.createDocumentFragment();
      for (let i = 0; i < m.cols * 7; i++) dots.cells.push(el('i', '', frag));
      dots.box.appendChild(frag);
      dots.box.style.setProperty('--cols', m.cols);
      dotSize();
    }
    for (let r = 0; r < 7; r++)
      for (let c = 0; c < m.cols; c++) cls(dots.cells[r * m.cols + c], 'on', m.lit[r][c]);
  }

  let skyKey = '';
  function drawSky(t) {
    const x = t.h + t.m / 60;
    const col = SKY.colors(x),
      b = SKY.body(x),
      f = faces.sky;
    const key = col.top + col.bottom;
    if (key !== skyKey) {
      skyKey = key;
      f.style.setProperty('--st', col.top);
      f.style.setProperty('--sb', col.bottom);
    }
    const orb = f.querySelector('.orb');
    cls(orb, 'sun', b.kind === 'sun');
    cls(orb, 'moon', b.kind === 'moon');
    cls(f, 'night', b.kind === 'moon');
    orb.style.left = b.left.toFixed(2) + '%';
    orb.style.top = b.top.toFixed(2) + '%';
  }

  // Texts of the shown face, once a second.
  function drawTexts(t) {
    const k = S.t;
    if (k.startsWith('d:') || k.startsWith('p:')) {
      passDesignOptions();
      return;
    }
    const sl = slots[k];
    const h12 = t.h % 12 || 12;
    const H = S.h24 ? pad2(t.h) : String(h12);
    const AP = S.h24 ? '' : dayPeriod(t.d, t.h);
    const date = S.date ? fmt({ weekday: 'long', month: 'long', day: 'numeric' }).format(t.d) : '';
    sl.H.forEach((e) => put(e, H));
    sl.HH.forEach((e) => put(e, pad2(S.h24 ? t.h : h12)));
    sl.M.forEach((e) => put(e, pad2(t.m)));
    sl.S.forEach((e) => put(e, pad2(t.s)));
    sl.AP.forEach((e) => put(e, AP));
    sl.D.forEach((e) => put(e, date));
    const six = G.six(t.h, t.m, t.s, S.h24),
      seg = G.seg(t.h, t.m, t.s, S.h24);
    switch (k) {
      case 'flip':
        flip.set(six, !reduced());
        break;
      case 'nixie':
        tubes.forEach((e, i) => put(e, six[i]));
        break;
      case 'analog':
        // The dial takes its date in the frame's move, which follows.
        dialDate = S.date
          ? fmt({ weekday: 'short', day: 'numeric' }).format(t.d).toLocaleUpperCase(loc())
          : '';
        break;
      case 'word': {
        const lit = WORDS.cells(grid, ko ? WORDS.ko(t.h, t.m) : WORDS.en(t.h, t.m));
        wordCells.forEach((e, key) => cls(e, 'on', lit.has(key)));
        const n = WORDS.dots(t.m);
        minuteDots.forEach((e, i) => cls(e, 'on', i < n));
        break;
      }
      case 'swiss':
        sl.wk.forEach((e) => put(e, fmt({ weekday: 'long' }).format(t.d)));
        sl.md.forEach((e) => put(e, fmt({ month: 'long', day: 'numeric' }).format(t.d)));
        faces.swiss.querySelector('.bar i').style.width = ((t.s / 59) * 100).toFixed(2) + '%';
        break;
      case 'alarm': {
        setSeg(alarmDigits, seg);
        const pm = faces.alarm.querySelector('.pm');
        cls(pm, 'h24', S.h24);
        cls(pm, 'lit', t.h >= 12);
        break;
      }
      case 'lcd':
        setSeg(lcdDigits, seg);
        sl.wk.forEach((e) => put(e, fmt({ weekday: 'short' }).format(t.d).toLocaleUpperCase(loc())));
        sl.md.forEach((e) => put(e, fmt({ month: 'numeric', day: 'numeric' }).format(t.d)));
        break;
      case 'dots':
        drawDots(G.dotText(seg, S.sec));
        break;
      case 'sky':
        drawSky(t);
        break;
      default:
        break;
    }
  }

  // Parts that move between seconds: the analog hands and the ring arcs. Unchanged values are not
  // written again, so a frame where nothing visibly moved paints nothing.
  function dashTo(arc, v) {
    if (arc.__dash !== v) {
      arc.__dash = v;
      arc.setAttribute('stroke-dasharray', v);
    }
  }
  // ring: the arc drawn to fraction `whole` (at the last whole second), the tip from there to `f`.
  function ringTo(ring, whole, f) {
    const v = RINGS.dash(whole);
    dashTo(ring.arc, v);
    const from = parseFloat(v) / 100,
      r = ring.r;
    let d = '';
    if (f > from) {
      const p = (x) =>
        (r * Math.cos(x * 2 * Math.PI)).toFixed(2) + ' ' + (r * Math.sin(x * 2 * Math.PI)).toFixed(2);
      d = 'M' + p(from) + 'A' + r + ' ' + r + ' 0 ' + (f - from > 0.5 ? 1 : 0) + ' 1 ' + p(f);
    }
    if (ring.tip.__d !== d) {
      ring.tip.__d = d;
      ring.tip.setAttribute('d', d);
    }
  }
  function move(t) {
    if (S.t !== 'analog' && S.t !== 'rings') return;
    const s = reduced() ? t.s : t.s + t.ms / 1000;
    if (S.t === 'analog') {
      const m = t.m + s / 60,
        h = (t.h % 12) + m / 60;
      dial.set({ h: h * 30, m: m * 6, s: s * 6, key: dialDate });
    } else {
      // The hour and minute rings' tips grow in steps of 1/20 degree, ahead of the moment
      // rather than behind it: once past the whole second a tip is never empty, so the arc's end shows
      // where the tip ends, as at every other moment.
      const step = (f) => Math.ceil(f * 7200) / 7200;
      const f = RINGS.fractions(t.h, t.m, s, S.h24),
        w = RINGS.fractions(t.h, t.m, t.s, S.h24);
      ringTo(ringArcs.hr, w.hour, f.hour > w.hour ? step(f.hour) : f.hour);
      ringTo(ringArcs.mi, w.minute, f.minute > w.minute ? step(f.minute) : f.minute);
      ringTo(ringArcs.se, w.second, f.second);
    }
  }

  // ---- the clock driver
  let lastSec = null,
    raf = 0,
    tmo = 0;
  const perFrame = () => (S.t === 'analog' || S.t === 'rings') && S.sec && !reduced();
  function tick() {
    raf = 0;
    tmo = 0;
    // A page nobody can see (a closed main window's preview, a hidden window) draws nothing until
    // it shows again; the next tick then draws the current time at once.
    if (D.hidden) return;
    // Under a cover that hid the stage (the night schedule) it draws nothing either, and looks again
    // once a second; uncovering restarts it at once (see below).
    if (W.getComputedStyle && W.getComputedStyle(stage).visibility === 'hidden') {
      lastSec = null;
      tmo = setTimeout(tick, 1000);
      return;
    }
    const t = now();
    const key = t.h * 3600 + t.m * 60 + t.s;
    if (key !== lastSec) {
      lastSec = key;
      drawTexts(t);
    }
    move(t);
    if (perFrame() && W.requestAnimationFrame) raf = W.requestAnimationFrame(tick);
    else tmo = setTimeout(tick, 1000 - t.ms + 4);
  }
  function restart() {
    if (raf) W.cancelAnimationFrame(raf);
    clearTimeout(tmo);
    tick();
  }
  D.addEventListener('visibilitychange', () => {
    if (!D.hidden) restart();
  });
  if (W.MutationObserver)
    new MutationObserver(restart).observe(R, { attributes: true, attributeFilter: ['class'] });
  if (rmq) {
    const onChange = () => {
      lastSec = null;
      restart();
    };
    if (rmq.addEventListener) rmq.addEventListener('change', onChange);
    else if (rmq.addListener) rmq.addListener(onChange);
  }

  // ---- designs
  let ovDesign = null,
    view = null,
    viewKey = '',
    viewOpts = '';
  const catalogDesigns = new Map();
  function designFor(t) {
    if (t === 'd:' + OV) return ovDesign;
    if (t.startsWith('p:') && typeof VMC.get === 'function') {
      if (!catalogDesigns.has(t)) {
        const e = VMC.get(t);
        let des;
        try {
          des = e && typeof e.make === 'function' ? e.make() : null;
        } catch (err) {
          des = null;
        }
        catalogDesigns.set(t, des);
      }
      return catalogDesigns.get(t);
    }
    return null;
  }
  const designOptions = () => ({ tz: S.tz, locale: loc(), h24: S.h24 });
  function dropDesign() {
    if (view && typeof view.destroy === 'function') {
      try {
        view.destroy();
      } catch (e) {
        /* already gone */
      }
    }
    view = null;
    viewKey = '';
    viewOpts = '';
  }
  function showDesign() {
    const des = designFor(S.t);
    if (!des || !host || typeof VMD.mount !== 'function') {
      dropDesign();
      return;
    }
    if (view && viewKey === S.t) {
      passDesignOptions();
      return;
    }
    dropDesign();
    try {
      view = VMD.mount(host, des, Object.assign(designOptions(), { transparent: !opaque }));
      viewKey = S.t;
      viewOpts = JSON.stringify(designOptions());
    } catch (e) {
      view = null;
      if (W.console) console.warn('design could not be drawn', e);
    }
  }
  function passDesignOptions() {
    if (!view || typeof view.set !== 'function') return;
    const o = designOptions(),
      k = JSON.stringify(o);
    if (k !== viewOpts) {
      viewOpts = k;
      view.set(o);
    }
  }

  // ---- redraw of the settings
  function redraw() {
    R.lang = langLoc(S.lang);
    R.dataset.lang = S.lang;
    R.classList.toggle('nosec', !S.sec);
    R.classList.toggle('nodate', !S.date);
    R.classList.toggle('light', LIGHT.includes(S.t));
    const design = S.t.startsWith('d:') || S.t.startsWith('p:');
    for (const k in faces) faces[k].classList.toggle('on', design ? k === 'design' : k === S.t);
    if (design) showDesign();
    else dropDesign();
    lastSec = null;
    restart();
    W.dispatchEvent(new Event('vm:ui'));
  }

  // ---- VM, for the other scripts of the page
  let toastTimer = 0;
  function toast(text) {
    const e = D.getElementById('toast');
    if (!e) return;
    e.textContent = String(text);
    e.classList.add('on');
    clearTimeout(toastTimer);
    toastTimer = setTimeout(() => e.classList.remove('on'), 2200);
  }
  function nameOf(t) {
    const ui = obj(obj(I18N[S.lang]).ui),
      en = obj(obj(I18N.en).ui);
    if (t.startsWith('p:')) {
      const e = typeof VMC.get === 'function' ? VMC.get(t) : null;
      return (e && e.name) || t;
    }
    const k = t === 'd:' + OV ? 'custom' : t;
    return ui[k] || en[k] || t;
  }
  function order() {
    const cats = Array.isArray(VMC.CATS) ? VMC.CATS : [];
    const list = Array.isArray(VMC.LIST) ? VMC.LIST : [];
    if (!cats.length) return TH.slice();
    const bc = obj(VMC.BUILTIN_CAT),
      catOf = (k) => bc[k];
    const out = [];
    for (const c of cats) {
      for (const k of TH) if (catOf(k) === c) out.push(k);
      for (const e of list) if (e && e.cat === c) out.push(e.key);
    }
    return out;
  }
  W.VM = Object.freeze({
    mode,
    tz: () => S.tz || sysZone(),
    h24: () => S.h24,
    lang: () => S.lang,
    loc,
    city,
    off,
    toast,
    wake() {},
    pickZone() {},
    get: () => ({ t: S.t, h24: S.h24, sec: S.sec, date: S.date, name: nameOf(S.t) }),
    set(o) {
      o = obj(o);
      for (const k of ['h24', 'sec', 'date']) if (o[k] !== undefined && o[k] !== null) S[k] = !!o[k];
      redraw();
    },
    face(key) {
      const ok =
        TH.includes(key) || (typeof key === 'string' && typeof VMC.has === 'function' && VMC.has(key));
      if (!ok) return;
      S.t = key;
      redraw();
    },
    step(n) {
      const all = order();
      if (!all.length) return;
      const i = Math.max(0, all.indexOf(S.t));
      const len = all.length;
      S.t = all[(((i + (Math.trunc(Number(n)) || 0)) % len) + len) % len];
      redraw();
    },
  });

  // ---- start
  redraw();
  const code = q.get('d');
  if (code !== null && typeof VMD.decode === 'function') {
    Promise.resolve()
      .then(() => VMD.decode(code))
      .then(
        (des) => {
          if (!des) return;
          ovDesign = des;
          S.t = 'd:' + OV;
          redraw();
        },
        () => {
          /* an unreadable code keeps the face already shown */
        },
      );
  }
  W.addEventListener('resize', dotSize);
  if (D.fonts && D.fonts.ready)
    D.fonts.ready.then(
      () => W.dispatchEvent(new Event('resize')),
      () => {},
    );
  // Web fonts that arrive later change the sizes again.
  if (D.fonts && D.fonts.addEventListener)
    D.fonts.addEventListener('loadingdone', () => W.dispatchEvent(new Event('resize')));
})();
