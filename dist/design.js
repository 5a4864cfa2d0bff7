// The design engine, part one: the design model (clean, element factory, design codes). Designs arrive
// from the gallery and from other people's backups, and the main window that previews them can call
// every native command, so everything here treats a design as hostile: values reach the page only after
// an anchored check, texts only as text nodes, and styles only through the style API.
//
// The engine is three plain scripts that together publish VMD; pages load them in this order, before
// catalog.js: /design.js (model), /design-render.js (mount, fonts), /design-widgets.js (widgets).
// Node tests may load this file alone.
(function (root) {
  'use strict';

  // ---- limits and vocabularies -----------------------------------------------------------------
  const ELTYPES = ['time', 'sec', 'date', 'ampm', 'text', 'shape', 'image', 'analog', 'bar', 'widget'];
  const TEXT = ['time', 'sec', 'date', 'ampm', 'text'];
  const WKINDS = ['weather', 'cal', 'todo', 'city', 'dday'];
  const WVARS = {
    weather: ['card', 'big', 'line', 'icon'],
    cal: ['month', 'week', 'date'],
    todo: ['check', 'list', 'one'],
    city: ['card', 'line', 'analog'],
    dday: ['big', 'line', 'count'],
  };
  const BLEND = [
    'normal',
    'multiply',
    'screen',
    'overlay',
    'soft-light',
    'hard-light',
    'difference',
    'exclusion',
    'color-dodge',
    'lighten',
    'darken',
  ];
  const ANIMS = ['none', 'flow', 'aurora', 'pulse', 'stars', 'snow', 'rain', 'bokeh', 'fireflies', 'bubbles'];
  const BGKINDS = ['solid', 'linear', 'radial', 'conic'];
  const MAX_ELS = 40;
  const MAX_FONTS = 4;
  const MAX_CODE = 16 * 1024 * 1024;
  const MAX_TEXT = 16 * 1024 * 1024;

  const STICKERS = [
    { name: 'cat-orange', w: 296, h: 560 },
    { name: 'cat-white', w: 560, h: 465 },
    { name: 'cat-black', w: 560, h: 424 },
    { name: 'kitten-grey', w: 560, h: 382 },
    { name: 'shiba', w: 336, h: 560 },
    { name: 'puppy', w: 419, h: 560 },
    { name: 'rabbit', w: 410, h: 560 },
    { name: 'car', w: 640, h: 316 },
    { name: 'van', w: 640, h: 431 },
    { name: 'sneaker', w: 640, h: 424 },
    { name: 'camera', w: 560, h: 471 },
    { name: 'latte', w: 560, h: 475 },
    { name: 'astronaut', w: 448, h: 560 },
    { name: 'monstera', w: 460, h: 560 },
    { name: 'hanok', w: 560, h: 403 },
    { name: 'lighthouse', w: 331, h: 560 },
  ];
  const STICKER_BY_NAME = new Map(STICKERS.map((s) => [s.name, s]));

  const FONTS = {
    'Inter Tight': 'ital,wght@0,100..900;1,100..900',
    Inter: 'wght@100..900',
    Outfit: 'wght@100..900',
    Manrope: 'wght@200..800',
    'Space Grotesk': 'wght@300..700',
    'DM Sans': 'wght@100..1000',
    Sora: 'wght@100..800',
    Syne: 'wght@400..800',
    Unbounded: 'wght@200..900',
    'Bebas Neue': '',
    Oswald: 'wght@200..700',
    Anton: '',
    'Archivo Black': '',
    'Big Shoulders Display': 'wght@100..900',
    'Barlow Condensed': 'wght@100;200;300;400;500;600;700;800;900',
    Teko: 'wght@300..700',
    Orbitron: 'wght@400..900',
    Audiowide: '',
    'Major Mono Display': '',
    'Space Mono': 'wght@400;700',
    'JetBrains Mono': 'wght@100..800',
    'IBM Plex Mono': 'wght@100;200;300;400;500;600;700',
    VT323: '',
    'Press Start 2P': '',
    Silkscreen: 'wght@400;700',
    Monoton: '',
    Righteous: '',
    Bungee: '',
    'Rubik Mono One': '',
    'Playfair Display': 'ital,wght@0,400..900;1,400..900',
    'Instrument Serif': 'ital@0;1',
    'DM Serif Display': 'ital@0;1',
    'Cormorant Garamond': 'ital,wght@0,300..700;1,300..700',
    Fraunces: 'ital,wght@0,100..900;1,100..900',
    'Libre Baskerville': 'ital,wght@0,400;0,700;1,400',
    'Abril Fatface': '',
    Pacifico: '',
    Caveat: 'wght@400..700',
    'Dancing Script': 'wght@400..700',
    Lobster: '',
    'Permanent Marker': '',
    Shrikhand: '',
    'Noto Sans KR': 'wght@100..900',
    'Noto Serif KR': 'wght@200..900',
    'Black Han Sans': '',
    'Do Hyeon': '',
    Jua: '',
    'Gowun Batang': 'wght@400;700',
    'Nanum Pen Script': '',
    'Noto Sans JP': 'wght@100..900',
    'Dela Gothic One': '',
    'Zen Maru Gothic': 'wght@300;400;500;700;900',
  };
  Object.freeze(FONTS);
  const isFontFamily = (f) => typeof f === 'string' && Object.prototype.hasOwnProperty.call(FONTS, f);

  const TYPES = {
    time: { s: 24, fmt: 'hm', sep: ':', pad: true, blink: false, tab: true },
    sec: { s: 6 },
    date: { s: 3.6, df: 'full' },
    ampm: { s: 3.6 },
    text: { s: 4, text: 'Hello' },
    shape: {
      s: 30,
      k: 'rect',
      ar: 0.4,
      r: 0.08,
      fill: 'rgba(255,255,255,.12)',
      bw: 0,
      bc: '#ffffff',
      bblur: 0,
    },
    image: { s: 30, src: '', r: 0, flip: false },
    analog: {
      s: 60,
      face: '#1f1f22',
      ring: '#2c2c30',
      tick: '#e8e8e8',
      hand: '#f2f2f2',
      secc: '#ffcc00',
      num: false,
      secOn: true,
      minor: true,
    },
    bar: { s: 40, ar: 0.03, unit: 'minute', fill: '#ffffff', track: 'rgba(255,255,255,.18)', r: 1 },
    widget: {
      s: 26,
      w: 500,
      kind: 'weather',
      v: 'card',
      accent: '#ffcc00',
      bgc: 'rgba(10,10,14,.35)',
      blur: 14,
      rad: 0.12,
      bc: 'rgba(255,255,255,.14)',
      pad: 0.07,
      tz: 'America/New_York',
      label: '',
      date: '',
      unit: 'auto',
      wk: 'sun',
      loc: true,
    },
  };

  const DEFAULT_STOPS = [
    ['#2b1055', 0],
    ['#d16ba5', 100],
  ];
  const DEFAULT_BG = {
    kind: 'solid',
    color: '#0b0b0e',
    angle: 160,
    stops: DEFAULT_STOPS,
    img: '',
    fit: 'cover',
    pos: '50% 50%',
    blur: 0,
    bright: 100,
    sat: 100,
    dim: 0,
    anim: 'none',
    animColor: '#ffffff',
    speed: 1,
    amount: 0.5,
    vignette: 0,
    grain: 0,
    slides: [],
    every: 10,
  };

  // ---- conversions ------------------------------------------------------------------------------
  // Reading a member of a hostile value may run a getter or a proxy trap; a throw there counts as a
  // missing member.
  function get(o, k) {
    if (o === null || o === undefined) return undefined;
    try {
      return o[k];
    } catch (e) {
      return undefined;
    }
  }
  function num(v, def, lo, hi) {
    let n;
    try {
      n = Number(v);
    } catch (e) {
      n = NaN;
    }
    if (!Number.isFinite(n)) n = def;
    return n < lo ? lo : n > hi ? hi : n;
  }
  const HEX = /^#[0-9a-f]{3,8}$/i;
  const RGB = /^rgba?\(\s*[\d.]+%?\s*,\s*[\d.]+%?\s*,\s*[\d.]+%?\s*(?:,\s*[\d.]+%?\s*)?\)$/i;
  const HSL = /^hsla?\(\s*[\d.]+(?:deg)?\s*,\s*[\d.]+%\s*,\s*[\d.]+%\s*(?:,\s*[\d.]+%?\s*)?\)$/i;
  function isColor(s) {
    return typeof s === 'string' && (HEX.test(s) || RGB.test(s) || HSL.test(s) || /^transparent$/i.test(s));
  }
  function color(v, def) {
    if (typeof v !== 'string' || v.length > 200) return def;
    const t = v.trim();
    return isColor(t) ? t : def;
  }
  const choice = (v, list, def) => (typeof v === 'string' && list.includes(v) ? v : def);
  // Lone surrogates become U+FFFD so a text survives the UTF-8 of a design code unchanged.
  const LONE = /[\ud800-\udbff](?![\udc00-\udfff])|(?<![\ud800-\udbff])[\udc00-\udfff]/g;
  function text(v, n) {
    if (v === undefined || v === null) return '';
    let s;
    try {
      s = String(v);
    } catch (e) {
      return '';
    }
    return s.slice(0, n).replace(LONE, '\ufffd');
  }
  const flag = (v) => !!v;
  const flagOn = (v) => v !== false;

  const IMG_DATA = /^data:image\/(?:png|jpeg|jpg|webp|gif);base64,[A-Za-z0-9+/=]*$/;
  const IMG_STICKER = /^vm:([a-z0-9-]{1,30})$/;
  const IMG_GALLERY = /^\/i\/[a-z0-9]{12,40}\.(?:webp|jpg|png)$/;
  function imageRef(v) {
    if (typeof v !== 'string') return '';
    if (v.startsWith('data:')) return v.length < 6000000 && IMG_DATA.test(v) ? v : '';
    const m = IMG_STICKER.exec(v);
    if (m) return STICKER_BY_NAME.has(m[1]) ? v : '';
    return IMG_GALLERY.test(v) ? v : '';
  }
  const isInline = (ref) => typeof ref === 'string' && ref.startsWith('data:');
  // The address a checked image reference is drawn from.
  function imageUrl(ref) {
    const m = IMG_STICKER.exec(ref);
    return m ? '/ex/' + m[1] + '.webp' : ref;
  }

  const FONT_DATA = new RegExp(
    '^data:(?:font/woff2|font/woff|font/ttf|font/otf|font/sfnt|application/font-woff|' +
      'application/font-woff2|application/x-font-ttf|application/x-font-otf|application/x-font-woff|' +
      'application/vnd\\.ms-opentype|application/octet-stream);base64,[A-Za-z0-9+/=]*$',
    'i',
  );
  const FONT_GALLERY = /^\/i\/[a-z0-9]{12,40}\.(?:woff2|woff|ttf|otf)$/;
  function fontSrc(v) {
    if (typeof v !== 'string') return '';
    if (/^data:/i.test(v)) return v.length < 4000000 && FONT_DATA.test(v) ? v : '';
    return FONT_GALLERY.test(v) ? v : '';
  }
  const ID = /^[a-z0-9]{1,12}$/;
  const G_FONT = /^g:[A-Za-z0-9][A-Za-z0-9 ]{1,49}$/;
  const U_FONT = /^u:([a-z0-9]{1,12})$/;
  const TZ = /^[A-Za-z0-9_/+-]{1,40}$/;
  const zoneOk = new Map();
  function isZone(tz) {
    if (typeof tz !== 'string' || !TZ.test(tz)) return false;
    if (zoneOk.has(tz)) return zoneOk.get(tz);
    let ok = true;
    try {
      new Intl.DateTimeFormat('en-US', { timeZone: tz });
    } catch (e) {
      ok = false;
    }
    if (zoneOk.size > 500) zoneOk.clear();
    zoneOk.set(tz, ok);
    return ok;
  }

  function uid() {
    const a = 'abcdefghijklmnopqrstuvwxyz0123456789';
    const r = new Uint8Array(7);
    if (root.crypto && root.crypto.getRandomValues) root.crypto.getRandomValues(r);
    else for (let i = 0; i < 7; i++) r[i] = Math.floor(Math.random() * 256);
    let s = '';
    for (let i = 0; i < 7; i++) s += a[r[i] % 36];
    return s;
  }
  function freshId(used) {
    let id;
    do id = uid();
    while (used.has(id));
    return id;
  }

  // ---- clean ------------------------------------------------------------------------------------
  // Sources of the kept design fonts by id, for callers that only have a font name.
  const userFonts = new Map();

  function cleanBg(b) {
    const rawStops = get(b, 'stops');
    let stops = [];
    const list = Array.isArray(rawStops) ? rawStops : DEFAULT_STOPS;
    for (let i = 0; i < list.length && i < 6; i++) {
      const s = list[i];
      stops.push([color(get(s, 0), '#000000'), num(get(s, 1), 0, 0, 100)]);
    }
    if (stops.length < 2) stops = DEFAULT_STOPS.map((s) => s.slice());
    const slides = [];
    const rs = get(b, 'slides');
    if (Array.isArray(rs)) {
      for (let i = 0; i < rs.length && slides.length < 8; i++) {
        const r = imageRef(rs[i]);
        if (r) slides.push(r);
      }
    }
    const pos = get(b, 'pos');
    return {
      kind: choice(get(b, 'kind'), BGKINDS, 'solid'),
      color: color(get(b, 'color'), '#0b0b0e'),
      angle: num(get(b, 'angle'), 160, 0, 360),
      stops,
      img: imageRef(get(b, 'img')),
      fit: choice(get(b, 'fit'), ['cover', 'contain'], 'cover'),
      pos: typeof pos === 'string' && /^\d{1,3}% \d{1,3}%$/.test(pos) ? pos : '50% 50%',
      blur: num(get(b, 'blur'), 0, 0, 20),
      bright: num(get(b, 'bright'), 100, 20, 200),
      sat: num(get(b, 'sat'), 100, 0, 300),
      dim: num(get(b, 'dim'), 0, 0, 0.9),
      anim: choice(get(b, 'anim'), ANIMS, 'none'),
      animColor: color(get(b, 'animColor'), '#ffffff'),
      speed: num(get(b, 'speed'), 1, 0.1, 4),
      amount: num(get(b, 'amount'), 0.5, 0.05, 1),
      vignette: num(get(b, 'vignette'), 0, 0, 1),
      grain: num(get(b, 'grain'), 0, 0, 1),
      slides,
      every: num(get(b, 'every'), 10, 3, 3600),
    };
  }

  function cleanFonts(list) {
    const out = [];
    if (!Array.isArray(list)) return out;
    const ids = new Set();
    for (let i = 0; i < list.length && i < MAX_FONTS; i++) {
      const f = list[i];
      if (f === null || typeof f !== 'object') continue;
      const src = fontSrc(get(f, 'src'));
      if (!src) continue;
      const rid = get(f, 'id');
      let id;
      if (typeof rid === 'string' && ID.test(rid)) {
        if (ids.has(rid)) continue;
        id = rid;
      } else id = freshId(ids);
      ids.add(id);
      out.push({ id, n: text(get(f, 'n'), 40) || 'Font', src });
    }
    return out;
  }

  function cleanFont(v, fontIds) {
    if (typeof v === 'string') {
      if (isFontFamily(v) || G_FONT.test(v)) return v;
      const m = U_FONT.exec(v);
      if (m && fontIds.has(m[1])) return v;
    }
    return 'Inter Tight';
  }

  function cleanEl(e, used, fontIds) {
    const type = get(e, 'type');
    const T = TYPES[type];
    const rid = get(e, 'id');
    const id = typeof rid === 'string' && ID.test(rid) && !used.has(rid) ? rid : freshId(used);
    const g = get(e, 'grad'),
      sh = get(e, 'sh'),
      glow = get(e, 'glow'),
      st = get(e, 'st'),
      pl = get(e, 'plate');
    const o = {
      id,
      type,
      x: num(get(e, 'x'), 50, -50, 150),
      y: num(get(e, 'y'), 50, -50, 150),
      s: num(get(e, 's'), T.s, 0.3, 200),
      rot: num(get(e, 'rot'), 0, -360, 360),
      op: num(get(e, 'op'), 1, 0, 1),
      color: color(get(e, 'color'), '#ffffff'),
      grad: g
        ? {
            a: num(get(g, 'a'), 90, 0, 360),
            from: color(get(g, 'from'), '#ffffff'),
            to: color(get(g, 'to'), '#888888'),
          }
        : null,
      font: cleanFont(get(e, 'font'), fontIds),
      w: num(get(e, 'w'), 300, 100, 1000),
      it: flag(get(e, 'it')),
      ls: num(get(e, 'ls'), 0, -0.3, 1),
      up: flag(get(e, 'up')),
      al: choice(get(e, 'al'), ['left', 'center', 'right'], 'center'),
      sh: sh
        ? {
            c: color(get(sh, 'c'), 'rgba(0,0,0,.4)'),
            b: num(get(sh, 'b'), 0.06, 0, 1),
            x: num(get(sh, 'x'), 0, -1, 1),
            y: num(get(sh, 'y'), 0.03, -1, 1),
          }
        : null,
      glow: glow ? { c: color(get(glow, 'c'), '#ffffff'), b: num(get(glow, 'b'), 0.2, 0, 1.5) } : null,
      st: st ? { c: color(get(st, 'c'), '#ffffff'), w: num(get(st, 'w'), 0.02, 0, 0.2) } : null,
      blend: choice(get(e, 'blend'), BLEND, 'normal'),
      plate: pl
        ? {
            c: color(get(pl, 'c'), 'rgba(255,255,255,.1)'),
            p: num(get(pl, 'p'), 0.2, 0, 2),
            r: num(get(pl, 'r'), 0.15, 0, 2),
            blur: num(get(pl, 'blur'), 0, 0, 60),
            bc: color(get(pl, 'bc'), 'transparent'),
          }
        : null,
      hide: flag(get(e, 'hide')),
    };
    const m = (k) => get(e, k);
    switch (type) {
      case 'time':
        o.fmt = choice(m('fmt'), ['hm', 'hms', 'stack', 'h', 'm'], 'hm');
        o.sep = choice(m('sep'), [':', '.', ' ', '·', '|', ''], ':');
        o.pad = flagOn(m('pad'));
        o.blink = flag(m('blink'));
        o.tab = flagOn(m('tab'));
        break;
      case 'date':
        o.df = choice(m('df'), ['full', 'long', 'md', 'wd', 'wds', 'num', 'iso', 'year', 'month'], 'full');
        break;
      case 'text':
        o.text = text(m('text'), 200);
        break;
      case 'shape':
        o.k = choice(m('k'), ['rect', 'circle', 'ring', 'line', 'pill'], 'rect');
        o.ar = num(m('ar'), 0.4, 0.005, 10);
        o.r = num(m('r'), 0, 0, 0.5);
        o.fill = color(m('fill'), 'rgba(255,255,255,.12)');
        o.bw = num(m('bw'), 0, 0, 0.5);
        o.bc = color(m('bc'), '#ffffff');
        o.bblur = num(m('bblur'), 0, 0, 60);
        break;
      case 'image':
        o.src = imageRef(m('src'));
        o.r = num(m('r'), 0, 0, 0.5);
        o.flip = flag(m('flip'));
        break;
      case 'analog':
        o.face = color(m('face'), '#1f1f22');
        o.ring = color(m('ring'), '#2c2c30');
        o.tick = color(m('tick'), '#e8e8e8');
        o.hand = color(m('hand'), '#f2f2f2');
        o.secc = color(m('secc'), '#ffcc00');
        o.num = flag(m('num'));
        o.secOn = flagOn(m('secOn'));
        o.minor = flagOn(m('minor'));
        break;
      case 'bar':
        o.ar = num(m('ar'), 0.03, 0.002, 1);
        o.unit = choice(m('unit'), ['minute', 'hour', 'day', 'week', 'month', 'year'], 'minute');
        o.fill = color(m('fill'), '#ffffff');
        o.track = color(m('track'), 'rgba(255,255,255,.18)');
        o.r = num(m('r'), 1, 0, 1);
        break;
      case 'widget': {
        o.kind = choice(m('kind'), WKINDS, 'weather');
        o.v = choice(m('v'), WVARS[o.kind], WVARS[o.kind][0]);
        o.accent = color(m('accent'), '#ffcc00');
        o.bgc = color(m('bgc'), 'rgba(10,10,14,.35)');
        o.blur = num(m('blur'), 14, 0, 60);
        o.rad = num(m('rad'), 0.12, 0, 0.5);
        o.bc = color(m('bc'), 'rgba(255,255,255,.14)');
        o.pad = num(m('pad'), 0.07, 0, 0.3);
        const tz = m('tz');
        o.tz = isZone(tz) ? tz : 'America/New_York';
        o.label = text(m('label'), 40);
        const dt = m('date');
        o.date = typeof dt === 'string' && /^\d{4}-\d{2}-\d{2}$/.test(dt) ? dt : '';
        o.unit = choice(m('unit'), ['auto', 'c', 'f'], 'auto');
        o.wk = choice(m('wk'), ['sun', 'mon'], 'sun');
        o.loc = flagOn(m('loc'));
        break;
      }
    }
    return o;
  }

  function emptyDesign() {
    return { v: 1, name: '', h24: true, pl: {}, els: [], bg: cleanBg(undefined), fonts: [] };
  }

  function clean(d) {
    try {
      if (d === null || typeof d !== 'object') return emptyDesign();
      const fonts = cleanFonts(get(d, 'fonts'));
      const fontIds = new Set(fonts.map((f) => f.id));
      const els = [];
      const used = new Set();
      const raw = get(d, 'els');
      if (Array.isArray(raw)) {
        for (let i = 0; i < raw.length && i < MAX_ELS; i++) {
          const e = raw[i];
          if (e === null || typeof e !== 'object' || !ELTYPES.includes(get(e, 'type'))) continue;
          const c = cleanEl(e, used, fontIds);
          used.add(c.id);
          els.push(c);
        }
      }
      const pl = {};
      const rp = get(d, 'pl');
      if (rp && typeof rp === 'object') {
        for (const e of els) {
          let has = false;
          try {
            has = Object.prototype.hasOwnProperty.call(rp, e.id);
          } catch (err) {
            has = false;
          }
          const p = has ? get(rp, e.id) : undefined;
          if (!p) continue;
          pl[e.id] = {
            x: num(get(p, 'x'), 50, -50, 150),
            y: num(get(p, 'y'), 50, -50, 150),
            s: num(get(p, 's'), 10, 0.3, 200),
          };
        }
      }
      for (const f of fonts) {
        userFonts.delete(f.id);
        userFonts.set(f.id, f.src);
      }
      return {
        v: 1,
        name: text(get(d, 'name'), 60),
        h24: flagOn(get(d, 'h24')),
        pl,
        els,
        bg: cleanBg(get(d, 'bg')),
        fonts,
      };
    } catch (e) {
      return emptyDesign();
    }
  }

  function el(type, members) {
    const T = TYPES[type] || { s: 10 };
    const o = {
      id: uid(),
      type,
      x: 50,
      y: 50,
      s: T.s,
      rot: 0,
      op: 1,
      color: '#ffffff',
      grad: null,
      font: 'Inter Tight',
      w: 300,
      it: false,
      ls: 0,
      up: false,
      al: 'center',
      sh: null,
      glow: null,
      st: null,
      blend: 'normal',
      plate: null,
      hide: false,
    };
    for (const k of Object.keys(T)) if (k !== 's') o[k] = T[k];
    if (members && typeof members === 'object') {
      for (const k of Object.keys(members)) {
        if (k === '__proto__') continue;
        o[k] = members[k];
      }
    }
    return o;
  }

  function stripImages(design) {
    const d = JSON.parse(JSON.stringify(design));
    if (!d.bg || typeof d.bg !== 'object') d.bg = cleanBg(undefined);
    if (isInline(d.bg.img)) d.bg.img = '';
    d.bg.slides = (Array.isArray(d.bg.slides) ? d.bg.slides : []).filter((s) => !isInline(s));
    const fonts = Array.isArray(d.fonts) ? d.fonts : [];
    const dropped = new Set(fonts.filter((f) => isInline(f && f.src)).map((f) => f.id));
    d.fonts = fonts.filter((f) => !dropped.has(f.id));
    const kept = [];
    const pl = {};
    for (const e of Array.isArray(d.els) ? d.els : []) {
      if (e.type === 'image' && isInline(e.src)) continue;
      const m = U_FONT.exec(e.font);
      if (m && dropped.has(m[1])) e.font = 'Inter Tight';
      kept.push(e);
      if (d.pl && Object.prototype.hasOwnProperty.call(d.pl, e.id)) pl[e.id] = d.pl[e.id];
    }
    d.els = kept;
    d.pl = pl;
    return d;
  }

  // ---- design codes -----------------------------------------------------------------------------
  function toB64url(bytes) {
    let bin = '';
    for (let i = 0; i < bytes.length; i += 0x8000)
      bin += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    return root.btoa(bin).replace(/\+/g, '-').replace(/\//g, '_').replace(/=+$/, '');
  }
  function fromB64url(s) {
    let t = s.replace(/-/g, '+').replace(/_/g, '/');
    while (t.length % 4) t += '=';
    if (!/^[A-Za-z0-9+/]*={0,2}$/.test(t)) return null;
    let bin;
    try {
      bin = root.atob(t);
    } catch (e) {
      return null;
    }
    const out = new Uint8Array(bin.length);
    for (let i = 0; i < bin.length; i++) out[i] = bin.charCodeAt(i);
    return out;
  }
  // The input goes in small slices, each only once the output of the last one has been read, so that
  // reading can stop as soon as the output passes `cap`: one slice of deflate data inflates to about
  // a thousand times its size at most, while a whole code may inflate to gigabytes.
  const SLICE = 1024;
  async function pump(stream, input, cap) {
    const writer = stream.writable.getWriter();
    const reader = stream.readable.getReader();
    let stop = false;
    (async () => {
      for (let at = 0; at < input.length && !stop; at += SLICE) {
        await writer.ready;
        if (!stop) await writer.write(input.subarray(at, at + SLICE));
      }
      if (!stop) await writer.close();
    })().catch(() => {});
    const chunks = [];
    let total = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      total += value.length;
      if (total > cap) {
        stop = true;
        reader.cancel().catch(() => {});
        return null;
      }
      chunks.push(value);
    }
    const out = new Uint8Array(total);
    let at = 0;
    for (const c of chunks) {
      out.set(c, at);
      at += c.length;
    }
    return out;
  }

  async function encode(design) {
    const json = JSON.stringify(stripImages(clean(design)));
    const bytes = new TextEncoder().encode(json);
    if (typeof root.CompressionStream === 'function') {
      try {
        const z = await pump(new root.CompressionStream('deflate-raw'), bytes, Infinity);
        if (z) return 'z' + toB64url(z);
      } catch (e) {
        /* no raw deflate here: the plain form below is always readable */
      }
    }
    return 'j' + toB64url(bytes);
  }

  async function decode(code) {
    try {
      if (typeof code !== 'string' || code.length < 1 || code.length > MAX_CODE) return null;
      const bytes = fromB64url(code.slice(1));
      if (!bytes) return null;
      let raw = bytes;
      if (code[0] === 'z') {
        if (typeof root.DecompressionStream !== 'function') return null;
        raw = await pump(new root.DecompressionStream('deflate-raw'), bytes, MAX_TEXT);
        if (!raw) return null;
      }
      const txt = new TextDecoder('utf-8').decode(raw);
      return clean(JSON.parse(txt));
    } catch (e) {
      return null;
    }
  }

  // ---- photo templates --------------------------------------------------------------------------
  function template(id, name, bg, els, pl) {
    return {
      id,
      name,
      make() {
        const list = els.map(([t, m]) => el(t, m));
        const p = {};
        if (pl)
          pl.forEach((q, i) => {
            if (q && list[i]) p[list[i].id] = { x: q[0], y: q[1], s: q[2] };
          });
        const b = Object.assign(JSON.parse(JSON.stringify(DEFAULT_BG)), bg);
        return { v: 1, name: '', h24: true, pl: p, els: list, bg: b, fonts: [] };
      },
    };
  }
  // Colours spread evenly unless one comes with its own position as [colour, position].
  const spread = (cs) =>
    cs.map((c, i) => (Array.isArray(c) ? c : [c, Math.round((i / (cs.length - 1)) * 100)]));
  const lin = (angle, ...cs) => ({ kind: 'linear', angle, stops: spread(cs) });
  const rad = (...cs) => ({ kind: 'radial', stops: spread(cs) });
  const shadow = (c, b = 0.06, x = 0, y = 0.03) => ({ c, b, x, y });
  const PHOTO_TEMPLATES = [
    template('ph-coupe', 'Red Coupe', lin(180, '#0f1020', ['#2a1840', 60], '#ff5e62'), [
      ['time', { y: 34, s: 24, font: 'Unbounded', w: 800, ls: -0.03 }],
      ['date', { y: 51, s: 3.4, font: 'Unbounded', w: 400, up: true, ls: 0.3, op: 0.75 }],
      ['image', { src: 'vm:car', x: 52, y: 76, s: 90 }],
    ]),
    template(
      'ph-cat',
      'Orange Cat',
      lin(135, '#ffd3a5', '#fd6585'),
      [
        [
          'time',
          { x: 36, y: 44, s: 26, font: 'Shrikhand', sh: shadow('rgba(120,30,40,.35)', 0.05, 0, 0.03) },
        ],
        [
          'text',
          { x: 36, y: 66, s: 4.2, font: 'Gowun Batang', text: '오늘도 고생했어', color: '#fff4ec', w: 700 },
        ],
        ['image', { src: 'vm:cat-orange', x: 80, y: 60, s: 62 }],
      ],
      [
        [50, 30, 26],
        [50, 44, 5],
        [50, 72, 60],
      ],
    ),
    template('ph-van', 'Beach Van', lin(180, '#7fd3f7', '#ffe7b8'), [
      ['text', { y: 18, s: 4, font: 'Caveat', text: 'next stop: the beach', color: '#1d4e6b', w: 700 }],
      ['time', { y: 38, s: 24, font: 'Righteous', sh: shadow('rgba(29,78,107,.35)', 0.04, 0, 0.03) }],
      ['image', { src: 'vm:van', y: 74, s: 78 }],
    ]),
    template(
      'ph-shiba',
      'Shiba',
      { kind: 'solid', color: '#ffd23f' },
      [
        ['text', { x: 34, y: 30, s: 5, font: 'Jua', text: '산책 가자!', color: '#7a4b12' }],
        ['time', { x: 34, y: 50, s: 24, font: 'Jua', color: '#3a2a12' }],
        ['date', { x: 34, y: 68, s: 3.4, font: 'Jua', df: 'md', color: '#7a4b12' }],
        ['image', { src: 'vm:shiba', x: 77, y: 56, s: 72 }],
      ],
      [
        [50, 20, 6],
        [50, 34, 26],
        [50, 46, 4],
        [50, 74, 56],
      ],
    ),
    template(
      'ph-space',
      'Spacewalk',
      Object.assign(rad('#16234d', '#04060f'), { anim: 'stars', amount: 0.7 }),
      [
        [
          'time',
          { x: 38, y: 46, s: 22, font: 'Orbitron', w: 600, color: '#e6ecff', glow: { c: '#7aa2ff', b: 0.3 } },
        ],
        ['date', { x: 38, y: 62, s: 3, font: 'Orbitron', up: true, ls: 0.25, op: 0.7 }],
        ['image', { src: 'vm:astronaut', x: 78, y: 48, s: 56, rot: -12 }],
      ],
      [
        [50, 30, 22],
        [50, 42, 3.4],
        [50, 70, 56],
      ],
    ),
    template('ph-kicks', 'Kicks', { kind: 'solid', color: '#f2f2ef' }, [
      ['time', { y: 40, s: 30, font: 'Anton', color: '#111111', ls: 0.02 }],
      ['date', { y: 58, s: 3, font: 'Space Mono', df: 'wd', up: true, ls: 0.4, color: '#111111' }],
      ['image', { src: 'vm:sneaker', x: 58, y: 76, s: 62, rot: -12 }],
    ]),
    template('ph-peek', 'Peekaboo', { kind: 'solid', color: '#cdb8f0' }, [
      ['time', { y: 36, s: 26, font: 'Dela Gothic One', color: '#1b1030' }],
      ['date', { y: 54, s: 3.2, font: 'Zen Maru Gothic', w: 700, color: '#3a2a5a' }],
      ['image', { src: 'vm:cat-black', y: 88, s: 46 }],
    ]),
    template('ph-cloud', 'Cloud Cat', lin(160, '#c9e7ff', '#ffe1f0'), [
      ['time', { y: 62, s: 28, font: 'Black Han Sans', sh: shadow('rgba(80,90,140,.3)', 0.05, 0, 0.03) }],
      ['image', { src: 'vm:cat-white', y: 30, s: 40 }],
    ]),
    template(
      'ph-plant',
      'Monstera',
      { kind: 'solid', color: '#efe8dc' },
      [
        ['image', { src: 'vm:monstera', x: 22, y: 56, s: 64 }],
        ['time', { x: 62, y: 46, s: 26, font: 'Instrument Serif', it: true, w: 400, color: '#1f3b2d' }],
        ['date', { x: 62, y: 64, s: 3.4, font: 'Instrument Serif', df: 'long', color: '#1f3b2d', op: 0.8 }],
      ],
      [
        [50, 72, 56],
        [50, 30, 26],
        [50, 44, 4],
      ],
    ),
    template('ph-kitten', 'Kitten', { kind: 'solid', color: '#0e0f13', anim: 'bubbles', amount: 0.4 }, [
      ['time', { x: 50, y: 34, s: 22, font: 'Outfit', w: 600 }],
      ['image', { src: 'vm:kitten-grey', y: 72, s: 66 }],
    ]),
  ];
  const VMD = (root.VMD = root.VMD || {});
  Object.assign(VMD, {
    ELTYPES,
    TEXT,
    WKINDS,
    WVARS,
    BLEND,
    ANIMS,
    TYPES,
    FONTS,
    STICKERS,
    PHOTO_TEMPLATES,
    clean,
    el,
    uid,
    stripImages,
    encode,
    decode,
    // shared with the renderer below
    _: { num, color, isColor, imageUrl, isZone, userFonts, isFontFamily, G_FONT, U_FONT },
  });
})(typeof window !== 'undefined' ? window : globalThis);
