// The design renderer: views, backgrounds, slideshows, particles, element nodes, fonts, and the one
// frame loop of the page. Loaded after design.js; publishes mount, loadFont and famOf on VMD.
(function (root) {
  'use strict';
  const VMD = root.VMD;
  if (!VMD || !VMD._ || !root.document) return;
  const doc = root.document;
  const { imageUrl, isZone, userFonts, isFontFamily, G_FONT, U_FONT } = VMD._;
  const TEXT = VMD.TEXT;
  const STICKERS = new Map(VMD.STICKERS.map((s) => [s.name, s]));
  const SVGNS = 'http://www.w3.org/2000/svg';
  const hosts = () => root.VM_HOSTS || {};

  // ---- style rules ------------------------------------------------------------------------------
  const GRAIN =
    'url("data:image/svg+xml,' +
    encodeURIComponent(
      '<svg xmlns="http://www.w3.org/2000/svg" width="220" height="220"><filter id="n"><feTurbulence ' +
        'type="fractalNoise" baseFrequency="0.85" numOctaves="3" stitchTiles="stitch"/></filter>' +
        '<rect width="100%" height="100%" filter="url(#n)"/></svg>',
    ) +
    '")';
  const RULES = `
.dz{position:absolute;inset:0;container:dz/size;overflow:hidden;isolation:isolate;font-variant-numeric:tabular-nums}
.dz>.l{position:absolute;inset:0;pointer-events:none}
.dz>.l.im{inset:-6%}
.dz>.l.gr{inset:-10%;background-size:220px 220px}
.dz>.l.gr.on{mix-blend-mode:overlay;animation:dz-grain 3.6s steps(1,end) infinite}
.dz .dz-pic{position:absolute;inset:0;background-repeat:no-repeat;opacity:0;transition:opacity 1.6s ease}
.dz .dz-pic.on{opacity:1}
.dz canvas{position:absolute;inset:0;width:100%;height:100%}
.dz .dz-blob{position:absolute;width:70cqmax;height:70cqmax;border-radius:50%;filter:blur(8cqmin);opacity:.75}
.dz-el{position:absolute;left:var(--x);top:var(--y);font-size:var(--s);line-height:1;white-space:pre;
 transform:translate(-50%,-50%) rotate(var(--r));box-sizing:border-box}
@container dz (orientation:portrait){.dz-el.pl{left:var(--px);top:var(--py);font-size:var(--ps)}}
.dz-el.al-left{transform:translate(0,-50%) rotate(var(--r));transform-origin:0 50%}
.dz-el.al-right{transform:translate(-100%,-50%) rotate(var(--r));transform-origin:100% 50%}
.dz-el.box{width:1em}
.dz-el.hide{display:none}
.dz-in,.dz-tx{display:inline-block;box-sizing:border-box}
.dz-stk{display:block;line-height:.82}
.dz-el svg{display:block;width:1em;height:1em;overflow:visible}
.dz-el svg.dial{position:relative}
.dz-el img{display:block;width:100%;height:auto}
.dz-sh,.dz-tr{box-sizing:border-box;width:1em}
.dz-tr{overflow:hidden}
.dz-fi{height:100%;width:0}
@keyframes dz-flow{0%{background-position:0% 50%}50%{background-position:100% 50%}100%{background-position:0% 50%}}
@keyframes dz-pulse{50%{filter:brightness(118%) saturate(115%)}}
@keyframes dz-aurora{0%{transform:none}50%{transform:translate(8%,-6%) scale(1.15)}100%{transform:translate(-6%,6%) scale(.9)}}
@keyframes dz-grain{0%{transform:translate(0,0)}25%{transform:translate(-3%,2%)}50%{transform:translate(2%,-3%)}75%{transform:translate(-2%,-2%)}}
@media (prefers-reduced-motion:reduce){.dz>.l,.dz>.l *{animation:none!important}}
`;
  const styled = new WeakSet();
  function ensureStyles(doc) {
    if (styled.has(doc)) return;
    styled.add(doc);
    const rules = RULES + (VMD._.widgetRules || '');
    // A constructed sheet needs no inline-style permission in the page's Content-Security-Policy.
    try {
      const sheet = new root.CSSStyleSheet();
      sheet.replaceSync(rules);
      doc.adoptedStyleSheets = doc.adoptedStyleSheets.concat([sheet]);
    } catch (e) {
      const st = doc.createElement('style');
      st.textContent = rules;
      doc.head.appendChild(st);
    }
  }

  // ---- fonts ------------------------------------------------------------------------------------
  const loaded = new Set();
  const failed = new Set();
  const hashes = new Map();
  function hashOf(src) {
    let h = hashes.get(src);
    if (h) return h;
    let x = 0x811c9dc5;
    for (let i = 0; i < src.length; i++) {
      x ^= src.charCodeAt(i);
      x = Math.imul(x, 16777619);
    }
    h = (x >>> 0).toString(36);
    if (hashes.size > 64) hashes.clear();
    hashes.set(src, h);
    return h;
  }
  // A design font's family is keyed by its id and its source, so two designs that both call a font
  // "abc" never draw with each other's font.
  const userFamily = (id, src) => 'vmu-' + id + '-' + hashOf(src);

  function famOf(name, fonts) {
    if (typeof name !== 'string') return 'Inter Tight';
    if (name.startsWith('g:')) return name.slice(2);
    const m = U_FONT.exec(name);
    if (m) {
      const src = srcOf(m[1], fonts);
      return src ? userFamily(m[1], src) : 'vmu-' + m[1];
    }
    return name;
  }
  function srcOf(id, fonts) {
    if (Array.isArray(fonts)) {
      const f = fonts.find((x) => x && x.id === id);
      return f ? f.src : '';
    }
    return userFonts.get(id) || '';
  }
  const famCss = (name, fonts) => '"' + famOf(name, fonts) + '", system-ui, sans-serif';

  function withTimeout(url, ms) {
    const ctl = typeof AbortController === 'function' ? new AbortController() : null;
    const t = ctl ? setTimeout(() => ctl.abort(), ms) : 0;
    return fetch(url, {
      credentials: 'omit',
      referrerPolicy: 'no-referrer',
      signal: ctl && ctl.signal,
    }).finally(() => clearTimeout(t));
  }

  // Only @font-face rules pointing at the font file host are taken from the service's answer, as
  // font faces; nothing else of that text reaches the page.
  function addFaces(family, css) {
    const files = hosts().fontFiles;
    if (!files) return 0;
    let n = 0;
    const blocks = css.match(/@font-face\s*\{[^}]*\}/g) || [];
    for (const b of blocks) {
      const prop = (k) => {
        const m = new RegExp('(?:^|[;{\\s])' + k + '\\s*:\\s*([^;}]*)').exec(b);
        return m ? m[1].trim() : '';
      };
      const u = /url\(\s*['"]?([^'")\s]+)['"]?\s*\)/.exec(prop('src'));
      if (!u || !u[1].startsWith(files + '/') || /["'\\()\s]/.test(u[1])) continue;
      const desc = { display: 'swap' };
      const style = prop('font-style'),
        weight = prop('font-weight'),
        range = prop('unicode-range');
      if (/^(normal|italic|oblique)$/.test(style)) desc.style = style;
      if (/^\d{1,4}( \d{1,4})?$/.test(weight)) desc.weight = weight;
      if (/^[Uu0-9A-Fa-f+?,\s-]{1,4000}$/.test(range)) desc.unicodeRange = range;
      try {
        doc.fonts.add(new root.FontFace(family, 'url("' + u[1] + '")', desc));
        n++;
      } catch (e) {
        /* a face the engine refuses is skipped */
      }
    }
    return n;
  }

  const LADDER = [
    'ital,wght@0,100..900;1,100..900',
    'wght@100..900',
    'wght@300;400;500;700;900',
    'wght@400;700',
    '',
  ];
  async function loadGoogle(family) {
    const base = hosts().fonts;
    if (!base) return;
    const q = encodeURIComponent(family).replace(/%20/g, '+');
    for (const ax of LADDER) {
      try {
        const r = await withTimeout(
          base + '/css2?family=' + q + (ax ? ':' + ax : '') + '&display=swap',
          15000,
        );
        if (!r.ok) continue;
        const css = await r.text();
        if (css.includes('@font-face') && addFaces(family, css)) return;
      } catch (e) {
        /* the next form of the request */
      }
    }
    failed.add(family);
  }

  function loadFont(name, fonts) {
    if (typeof name !== 'string') return;
    if (isFontFamily(name)) {
      if (loaded.has(name)) return;
      loaded.add(name);
      const base = hosts().fonts;
      if (!base) return;
      const ax = VMD.FONTS[name];
      const link = doc.createElement('link');
      link.rel = 'stylesheet';
      link.href =
        base +
        '/css2?family=' +
        encodeURIComponent(name).replace(/%20/g, '+') +
        (ax ? ':' + ax : '') +
        '&display=swap';
      doc.head.appendChild(link);
    } else if (G_FONT.test(name)) {
      const fam = name.slice(2);
      if (loaded.has(name) || failed.has(fam)) return;
      loaded.add(name);
      loadGoogle(fam);
    } else {
      const m = U_FONT.exec(name);
      if (!m) return;
      const src = srcOf(m[1], fonts);
      if (!src) return;
      const fam = userFamily(m[1], src);
      if (loaded.has(fam) || typeof root.FontFace !== 'function') return;
      loaded.add(fam);
      try {
        const face = new root.FontFace(fam, 'url("' + src + '")');
        face
          .load()
          .then(() => {
            doc.fonts.add(face);
            root.dispatchEvent(new Event('resize'));
          })
          .catch(() => {});
      } catch (e) {
        /* an unreadable font leaves the system font */
      }
    }
  }

  // ---- time -------------------------------------------------------------------------------------
  let fmtCache = new Map();
  function fmt(locale, opts) {
    const key = locale + '|' + JSON.stringify(opts);
    let f = fmtCache.get(key);
    if (!f) {
      if (fmtCache.size > 400) fmtCache = new Map();
      try {
        f = new Intl.DateTimeFormat(locale, opts);
      } catch (e) {
        f = new Intl.DateTimeFormat('en', opts.timeZone ? { timeZone: opts.timeZone } : {});
      }
      fmtCache.set(key, f);
    }
    return f;
  }
  const WD = { Sun: 0, Mon: 1, Tue: 2, Wed: 3, Thu: 4, Fri: 5, Sat: 6 };
  const zoneTimes = new Map();
  function timeOf(tz) {
    const now = new Date();
    const ms = now.getMilliseconds();
    if (!tz) {
      return {
        H: now.getHours(),
        M: now.getMinutes(),
        S: now.getSeconds(),
        ms,
        y: now.getFullYear(),
        mo: now.getMonth() + 1,
        d: now.getDate(),
        wd: now.getDay(),
        now,
      };
    }
    const sec = Math.floor(now.getTime() / 1000);
    const c = zoneTimes.get(tz);
    if (c && c.sec === sec) return Object.assign({}, c.t, { ms, now });
    const p = {};
    for (const x of fmt('en-US', {
      timeZone: tz,
      hourCycle: 'h23',
      year: 'numeric',
      month: 'numeric',
      day: 'numeric',
      weekday: 'short',
      hour: 'numeric',
      minute: 'numeric',
      second: 'numeric',
    }).formatToParts(now))
      p[x.type] = x.value;
    const t = {
      H: +p.hour % 24,
      M: +p.minute,
      S: +p.second,
      ms,
      y: +p.year,
      mo: +p.month,
      d: +p.day,
      wd: WD[p.weekday] || 0,
      now,
    };
    if (zoneTimes.size > 50) zoneTimes.clear();
    zoneTimes.set(tz, { sec, t });
    return t;
  }
  const two = (n) => (n < 10 ? '0' : '') + n;
  function dayPeriod(locale, tz, now, H) {
    try {
      const o = { hour: 'numeric', hour12: true };
      if (tz) o.timeZone = tz;
      const p = fmt(locale, o)
        .formatToParts(now)
        .find((x) => x.type === 'dayPeriod');
      if (p && p.value) return p.value;
    } catch (e) {
      /* the plain form below */
    }
    return H < 12 ? 'AM' : 'PM';
  }
  const DF = {
    full: { weekday: 'long', month: 'long', day: 'numeric' },
    long: { year: 'numeric', month: 'long', day: 'numeric' },
    md: { month: 'long', day: 'numeric' },
    wd: { weekday: 'long' },
    wds: { weekday: 'short' },
    num: { year: 'numeric', month: '2-digit', day: '2-digit' },
    year: { year: 'numeric' },
    month: { month: 'long' },
  };
  function progress(unit, t) {
    const sec = t.S + t.ms / 1000,
      mi = t.M + sec / 60,
      hr = t.H + mi / 60;
    switch (unit) {
      case 'minute':
        return sec / 60;
      case 'hour':
        return mi / 60;
      case 'day':
        return hr / 24;
      case 'week':
        return (((t.wd + 6) % 7) + hr / 24) / 7;
      case 'month':
        return (t.d - 1 + hr / 24) / new Date(Date.UTC(t.y, t.mo, 0)).getUTCDate();
      default: {
        const start = Date.UTC(t.y, 0, 1);
        return (Date.UTC(t.y, t.mo - 1, t.d) + hr * 3600000 - start) / (Date.UTC(t.y + 1, 0, 1) - start);
      }
    }
  }

  // ---- small DOM helpers ------------------------------------------------------------------------
  function mk(tag, cls) {
    const n = doc.createElement(tag);
    if (cls) n.className = cls;
    return n;
  }
  // Builds nodes from a tree of [tag, {c, s, a, todo}, ...children]; tags and attribute names come
  // from this engine only, texts become text nodes.
  const todoOf = new WeakMap();
  function build(t) {
    if (t === null || t === undefined || t === false) return null;
    if (typeof t !== 'object') return doc.createTextNode(String(t));
    const tag = t[0],
      p = t[1];
    const n =
      tag === '#'
        ? doc.createDocumentFragment()
        : tag.startsWith('svg:')
          ? doc.createElementNS(SVGNS, tag.slice(4))
          : doc.createElement(tag);
    if (p && tag !== '#') {
      if (p.c) n.setAttribute('class', p.c);
      if (p.s) for (const k in p.s) n.style.setProperty(k, String(p.s[k]));
      if (p.a) for (const k in p.a) n.setAttribute(k, String(p.a[k]));
      if (p.todo !== undefined) todoOf.set(n, String(p.todo));
    }
    for (let i = 2; i < t.length; i++) {
      const c = build(t[i]);
      if (c) n.appendChild(c);
    }
    return n;
  }
  // Puts a list of [text, class] runs into a node, touching the DOM only when the runs changed. Runs of
  // the same shape as the ones shown are written into the nodes already there, so a second ticking
  // or a separator blinking repaints what changed rather than the whole text.
  function setRuns(node, runs, key) {
    if (node._k === key) return;
    node._k = key;
    if (sameShape(node, runs)) {
      patchRuns(node, runs);
      return;
    }
    node.textContent = '';
    for (const r of runs) {
      if (typeof r === 'string') {
        node.appendChild(doc.createTextNode(r));
        continue;
      }
      const s = mk('span', r[1]);
      if (r[2]) s.style.opacity = r[2];
      if (Array.isArray(r[0])) setRuns(s, r[0], null);
      else s.textContent = r[0];
      node.appendChild(s);
    }
  }
  function sameShape(node, runs) {
    const kids = node.childNodes;
    if (kids.length !== runs.length) return false;
    return runs.every((r, i) => {
      const k = kids[i];
      if (typeof r === 'string') return k.nodeType === 3;
      if (k.nodeType !== 1 || k.className !== r[1]) return false;
      return Array.isArray(r[0])
        ? sameShape(k, r[0])
        : k.childNodes.length === 1 && k.firstChild.nodeType === 3;
    });
  }
  function patchRuns(node, runs) {
    runs.forEach((r, i) => {
      const k = node.childNodes[i];
      if (typeof r === 'string') {
        if (k.data !== r) k.data = r;
        return;
      }
      if (k.style.opacity !== (r[2] || '')) k.style.opacity = r[2] || '';
      if (Array.isArray(r[0])) patchRuns(k, r[0]);
      else if (k.firstChild.data !== r[0]) k.firstChild.data = r[0];
    });
  }

  // ---- particles --------------------------------------------------------------------------------
  const K = { stars: 1.2, snow: 0.9, rain: 1.4, bokeh: 0.08, fireflies: 0.18, bubbles: 0.12 };
  const rnd = (a, b) => a + Math.random() * (b - a);
  class Particles {
    constructor(canvas, bg) {
      this.c = canvas;
      this.g = canvas.getContext('2d');
      this.kind = bg.anim;
      this.color = bg.animColor;
      this.speed = bg.speed;
      this.amount = bg.amount;
      this.list = [];
      this.dirty = true;
      this.cw = 0;
      this.ch = 0;
      if (typeof ResizeObserver === 'function') {
        this.ro = new ResizeObserver((es) => {
          const r = es[es.length - 1].contentRect;
          if (r.width !== this.cw || r.height !== this.ch) {
            this.cw = r.width;
            this.ch = r.height;
            this.dirty = true;
          }
        });
        this.ro.observe(canvas);
      }
    }
    stop() {
      if (this.ro) this.ro.disconnect();
      this.list = [];
    }
    count() {
      return Math.min(600, Math.round(((this.W * this.H) / 9000) * this.amount * K[this.kind]));
    }
    one(fresh) {
      const { W, H, r } = this;
      const p = {
        x: rnd(0, W),
        y: fresh ? rnd(0, H) : this.kind === 'bubbles' ? H + 20 : -20,
        a: rnd(0, 6.28),
        t: rnd(0, 6.28),
        o: 1,
      };
      switch (this.kind) {
        case 'stars':
          p.r = rnd(0.4, 1.6) * r;
          p.v = rnd(0.5, 2);
          break;
        case 'snow':
          p.r = rnd(1, 3.2) * r;
          p.v = rnd(0.3, 1) * r;
          break;
        case 'rain':
          p.r = rnd(8, 20) * r;
          p.v = rnd(6, 12) * r;
          break;
        case 'bokeh':
          p.r = rnd(0.04, 0.12) * Math.min(W, H);
          p.v = rnd(0.05, 0.2) * r;
          p.o = rnd(0.08, 0.25);
          break;
        case 'fireflies':
          p.r = rnd(1.2, 2.6) * r;
          p.v = rnd(0.2, 0.6) * r;
          break;
        default:
          p.r = rnd(4, 16) * r;
          p.v = rnd(0.3, 1) * r;
      }
      return p;
    }
    resize() {
      this.dirty = false;
      if (!this.ro) {
        this.cw = this.c.clientWidth;
        this.ch = this.c.clientHeight;
      }
      this.r = Math.min(2, root.devicePixelRatio || 1);
      this.W = Math.max(1, Math.round(this.cw * this.r));
      this.H = Math.max(1, Math.round(this.ch * this.r));
      this.c.width = this.W;
      this.c.height = this.H;
      const n = this.count();
      this.list = [];
      for (let i = 0; i < n; i++) this.list.push(this.one(true));
    }
    draw(dt) {
      if (this.dirty) this.resize();
      const { g, W, H, r, list } = this;
      const f = (this.speed * dt) / 16.7;
      g.clearRect(0, 0, W, H);
      g.fillStyle = this.color;
      g.strokeStyle = this.color;
      // Kinds drawn at one opacity go out as one path: one fill or stroke call per frame, not 600.
      const batch = this.kind === 'snow' || this.kind === 'rain' || this.kind === 'bubbles';
      const disc = (p) => {
        if (batch) {
          g.moveTo(p.x + p.r, p.y);
          g.arc(p.x, p.y, p.r, 0, 6.28);
          return;
        }
        g.beginPath();
        g.arc(p.x, p.y, p.r, 0, 6.28);
        g.fill();
      };
      if (this.kind === 'fireflies') {
        g.shadowBlur = 8 * r;
        g.shadowColor = this.color;
      }
      if (this.kind === 'rain' || this.kind === 'bubbles') g.lineWidth = r;
      if (batch) {
        g.globalAlpha = this.kind === 'snow' ? 0.8 : this.kind === 'rain' ? 0.35 : 0.45;
        g.beginPath();
      }
      for (let i = 0; i < list.length; i++) {
        let p = list[i];
        switch (this.kind) {
          case 'stars':
            p.t += 0.02 * p.v * f;
            g.globalAlpha = 0.35 + 0.65 * Math.abs(Math.sin(p.t));
            disc(p);
            break;
          case 'snow':
            p.y += p.v * f;
            p.t += 0.01 * f;
            p.x += Math.sin(p.t) * 0.4 * f;
            if (p.y > H + 10) p = list[i] = this.one(false);
            disc(p);
            break;
          case 'rain':
            p.y += p.v * f;
            p.x -= p.v * 0.15 * f;
            if (p.y > H + 20) {
              p = list[i] = this.one(false);
              p.x = rnd(0, 1.2 * W);
            }
            g.moveTo(p.x, p.y);
            g.lineTo(p.x + 0.15 * p.r, p.y - p.r);
            break;
          case 'bokeh':
            p.x += Math.cos(p.a) * p.v * f;
            p.y += Math.sin(p.a) * p.v * f;
            if (p.x < -p.r) p.x = W + p.r;
            else if (p.x > W + p.r) p.x = -p.r;
            if (p.y < -p.r) p.y = H + p.r;
            else if (p.y > H + p.r) p.y = -p.r;
            g.globalAlpha = p.o;
            disc(p);
            break;
          case 'fireflies':
            p.a += (Math.random() - 0.5) * 0.2 * f;
            p.x += Math.cos(p.a) * p.v * f;
            p.y += Math.sin(p.a) * p.v * f;
            if (p.x < 0 || p.x > W || p.y < 0 || p.y > H) p = list[i] = this.one(true);
            p.t += 0.03 * f;
            g.globalAlpha = 0.4 + 0.6 * Math.abs(Math.sin(p.t));
            disc(p);
            break;
          default:
            p.y -= p.v * f;
            p.t += 0.02 * f;
            p.x += Math.sin(p.t) * 0.3 * f;
            if (p.y < -20) p = list[i] = this.one(false);
            disc(p);
        }
      }
      if (this.kind === 'snow') g.fill();
      else if (batch) g.stroke();
      g.globalAlpha = 1;
      g.shadowBlur = 0;
    }
  }

  // ---- views ------------------------------------------------------------------------------------
  const views = new Set();
  let sysZoneName = '',
    sysZoneAt = 0;
  function sysZone() {
    if (!sysZoneName || Date.now() - sysZoneAt > 60000) {
      try {
        sysZoneName = Intl.DateTimeFormat().resolvedOptions().timeZone || 'UTC';
      } catch (e) {
        sysZoneName = 'UTC';
      }
      sysZoneAt = Date.now();
    }
    return sysZoneName;
  }
  function okLocale(l) {
    if (typeof l !== 'string' || !l) return '';
    try {
      new Intl.DateTimeFormat(l);
      return l;
    } catch (e) {
      return '';
    }
  }
  function readOpts(o, into) {
    const out = Object.assign({ tz: '', locale: '', h24: null, transparent: false, live: true }, into);
    if (!o || typeof o !== 'object') return out;
    if ('tz' in o) out.tz = typeof o.tz === 'string' && isZone(o.tz) ? o.tz : '';
    if ('locale' in o) out.locale = okLocale(o.locale);
    if ('h24' in o) out.h24 = o.h24 === null || o.h24 === undefined ? null : !!o.h24;
    if ('transparent' in o) out.transparent = !!o.transparent;
    if ('live' in o) out.live = o.live !== false;
    return out;
  }
  const px = (n) => String(Math.round(n * 10000) / 10000);

  class View {
    constructor(host, design, opts) {
      this.host = host;
      this.opts = readOpts(opts);
      this.root = mk('div', 'dz');
      host.appendChild(this.root);
      this.items = [];
      this.dead = false;
      this.lastSec = -1;
      this.blink = false;
      this.build(VMD.clean(design));
    }
    locale() {
      return this.opts.locale || okLocale(root.navigator && root.navigator.language) || 'en';
    }
    stopMotion() {
      if (this.parts) this.parts.stop();
      this.parts = null;
      for (const it of this.items) if (it.dial) it.dial.destroy(); // its size and font watchers
      if (this.slideTimer) clearInterval(this.slideTimer);
      this.slideTimer = 0;
    }
    build(d) {
      this.stopMotion();
      this.d = d;
      this.root.textContent = '';
      const L = {};
      for (const k of ['bg', 'im', 'an', 'dim', 'vig', 'gr'])
        this.root.appendChild((L[k] = mk('div', 'l ' + k)));
      if (!this.opts.transparent) this.paint(d.bg, L);
      this.items = d.els.map((e) => {
        const it = { node: mk('div') };
        this.root.appendChild(it.node);
        this.style(it, e);
        return it;
      });
      this.drawNow();
    }
    // Texts are drawn at once after a change, so a new or restyled element never shows empty.
    drawNow() {
      const t = timeOf(this.opts.tz);
      this.lastSec = Math.floor(t.now.getTime() / 1000);
      this.texts(t);
      this.moving(t);
    }
    paint(b, L) {
      const st = L.bg.style;
      const stops = b.stops.map((s) => s[0] + ' ' + px(s[1]) + '%').join(', ');
      if (b.kind === 'solid') st.backgroundColor = b.color;
      else if (b.kind === 'linear')
        st.backgroundImage = 'linear-gradient(' + px(b.angle) + 'deg, ' + stops + ')';
      else if (b.kind === 'radial') st.backgroundImage = 'radial-gradient(circle at 50% 45%, ' + stops + ')';
      else st.backgroundImage = 'conic-gradient(from ' + px(b.angle) + 'deg at 50% 50%, ' + stops + ')';
      if (b.anim === 'flow' && b.kind !== 'solid') {
        st.backgroundSize = '300% 300%';
        st.animation = 'dz-flow ' + px(24 / b.speed) + 's ease-in-out infinite';
      } else if (b.anim === 'pulse') st.animation = 'dz-pulse ' + px(10 / b.speed) + 's ease-in-out infinite';
      const pics = (b.img ? [b.img] : []).concat(b.slides);
      if (pics.length) {
        L.im.style.filter =
          'blur(' +
          px(b.blur * 0.5) +
          'cqmin) brightness(' +
          px(b.bright) +
          '%) saturate(' +
          px(b.sat) +
          '%)';
        const boxes = pics.map((ref, i) => {
          const p = mk('div', 'dz-pic' + (i ? '' : ' on'));
          p.style.backgroundImage = 'url("' + imageUrl(ref) + '")';
          p.style.backgroundPosition = b.pos;
          p.style.backgroundSize = b.fit;
          L.im.appendChild(p);
          return p;
        });
        if (boxes.length > 1 && this.opts.live) {
          let at = 0;
          this.slideTimer = setInterval(() => {
            boxes[at].classList.remove('on');
            at = (at + 1) % boxes.length;
            boxes[at].classList.add('on');
          }, b.every * 1000);
        }
      }
      if (b.dim > 0) {
        L.dim.style.background = '#000';
        L.dim.style.opacity = px(b.dim);
      }
      if (b.vignette > 0) {
        const v = b.vignette;
        L.vig.style.backgroundImage =
          'radial-gradient(ellipse at center, transparent ' +
          px(60 - 40 * v) +
          '%, rgba(0,0,0,' +
          px(0.35 + 0.55 * v) +
          ') 100%)';
      }
      // Only a grain that shows moves: the layer covers the whole view, and moving it repaints all of it.
      if (b.grain > 0) {
        L.gr.classList.add('on');
        L.gr.style.backgroundImage = GRAIN;
        L.gr.style.opacity = px(0.35 * b.grain);
      }
      if (b.anim === 'aurora') {
        const at = [
          ['-15%', '-25%'],
          ['45%', '5%'],
          ['15%', '45%'],
        ];
        b.stops.slice(0, 3).forEach((s, i) => {
          const blob = mk('div', 'dz-blob');
          blob.style.background = s[0];
          blob.style.left = at[i][0];
          blob.style.top = at[i][1];
          blob.style.animation =
            'dz-aurora ' + px(26 / b.speed) + 's ease-in-out ' + -8 * i + 's infinite alternate';
          L.an.appendChild(blob);
        });
      } else if (b.anim in K) {
        const c = mk('canvas');
        L.an.appendChild(c);
        try {
          this.parts = new Particles(c, b);
        } catch (e) {
          this.parts = null;
        }
      }
    }

    // Styles one element node from its cleaned values; the inner parts are made anew unless they
    // only depend on what did not change.
    style(it, e) {
      const n = it.node,
        st = n.style;
      const p = Object.prototype.hasOwnProperty.call(this.d.pl, e.id) ? this.d.pl[e.id] : null;
      const text = TEXT.includes(e.type);
      n.className =
        'dz-el t-' +
        e.type +
        (text ? (e.al !== 'center' ? ' al-' + e.al : '') : ' box') +
        (p ? ' pl' : '') +
        (e.hide ? ' hide' : '');
      st.cssText = '';
      st.setProperty('--x', px(e.x) + '%');
      st.setProperty('--y', px(e.y) + '%');
      st.setProperty('--s', px(e.s) + 'cqmin');
      st.setProperty('--r', px(e.rot) + 'deg');
      if (p) {
        st.setProperty('--px', px(p.x) + '%');
        st.setProperty('--py', px(p.y) + '%');
        st.setProperty('--ps', px(p.s) + 'cqmin');
      }
      st.opacity = px(e.op);
      if (e.blend !== 'normal') st.mixBlendMode = e.blend;
      const f = [];
      if (e.sh)
        f.push('drop-shadow(' + px(e.sh.x) + 'em ' + px(e.sh.y) + 'em ' + px(e.sh.b) + 'em ' + e.sh.c + ')');
      if (e.glow)
        f.push(
          'drop-shadow(0 0 ' +
            px(e.glow.b * 0.5) +
            'em ' +
            e.glow.c +
            ') drop-shadow(0 0 ' +
            px(e.glow.b) +
            'em ' +
            e.glow.c +
            ')',
        );
      if (f.length) st.filter = f.join(' ');
      const key =
        e.type === 'analog'
          ? JSON.stringify([
              e.face,
              e.ring,
              e.tick,
              e.hand,
              e.secc,
              e.num,
              e.secOn,
              e.minor,
              famOf(e.font, this.d.fonts),
            ])
          : null;
      if (!(key && it.key === key && it.type === 'analog')) {
        if (it.dial) it.dial.destroy();
        n.textContent = '';
        Object.assign(it, { type: e.type, key, tx: null, dial: null, fill: null, panel: null, last: null });
      }
      it.e = e;
      if (text) this.styleText(it, e);
      else if (e.type === 'shape') this.styleShape(it, e);
      else if (e.type === 'image') this.styleImage(it, e);
      else if (e.type === 'analog') {
        if (!it.dial) this.buildDial(it, e);
      } else if (e.type === 'bar') this.styleBar(it, e);
      else this.styleWidget(it, e);
    }
    fontInto(st, e) {
      loadFont(e.font, this.d.fonts);
      st.fontFamily = famCss(e.font, this.d.fonts);
      st.fontWeight = String(e.w);
      if (e.it) st.fontStyle = 'italic';
      st.letterSpacing = px(e.ls) + 'em';
      if (e.up) st.textTransform = 'uppercase';
    }
    styleText(it, e) {
      const inn = mk('span', 'dz-in'),
        tx = mk('span', 'dz-tx'),
        st = tx.style;
      this.fontInto(st, e);
      st.textAlign = e.al;
      st.fontVariantNumeric = e.type === 'time' && !e.tab ? 'normal' : 'tabular-nums';
      if (e.grad) {
        st.backgroundImage =
          'linear-gradient(' + px(e.grad.a) + 'deg, ' + e.grad.from + ', ' + e.grad.to + ')';
        st.setProperty('-webkit-background-clip', 'text');
        st.setProperty('background-clip', 'text');
        st.color = 'transparent';
        st.setProperty('-webkit-text-fill-color', 'transparent');
      } else st.color = e.color;
      if (e.st) st.setProperty('-webkit-text-stroke', px(e.st.w) + 'em ' + e.st.c);
      if (e.plate) {
        const q = e.plate,
          ps = inn.style;
        ps.background = q.c;
        ps.padding = px(0.6 * q.p) + 'em ' + px(q.p) + 'em';
        ps.borderRadius = px(q.r) + 'em';
        if (q.blur > 0) {
          ps.backdropFilter = 'blur(' + px(q.blur) + 'px)';
          ps.setProperty('-webkit-backdrop-filter', 'blur(' + px(q.blur) + 'px)');
        }
        if (!/^transparent$/i.test(q.bc)) ps.border = '1px solid ' + q.bc;
      }
      inn.appendChild(tx);
      it.node.appendChild(inn);
      it.tx = tx;
    }
    styleShape(it, e) {
      const b = mk('div', 'dz-sh'),
        st = b.style;
      const round = e.k === 'circle' || e.k === 'ring';
      st.height = (round ? 1 : px(e.ar)) + 'em';
      st.borderRadius = round ? '50%' : e.k === 'pill' ? '9999em' : px(e.r) + 'em';
      if (e.k === 'ring') st.border = px(Math.max(e.bw, 0.01)) + 'em solid ' + e.bc;
      else {
        st.background = e.fill;
        if (e.bw > 0) st.border = px(e.bw) + 'em solid ' + e.bc;
      }
      if (e.bblur > 0) {
        st.backdropFilter = 'blur(' + px(e.bblur) + 'px)';
        st.setProperty('-webkit-backdrop-filter', 'blur(' + px(e.bblur) + 'px)');
      }
      it.node.appendChild(b);
    }
    styleImage(it, e) {
      if (!e.src) return;
      const img = mk('img');
      img.alt = '';
      img.decoding = 'async';
      img.draggable = false;
      img.referrerPolicy = 'no-referrer';
      const m = /^vm:(.+)$/.exec(e.src);
      const s = m && STICKERS.get(m[1]);
      if (s) img.style.aspectRatio = s.w + ' / ' + s.h;
      img.style.borderRadius = px(e.r) + 'em';
      if (e.flip) img.style.transform = 'scaleX(-1)';
      img.src = imageUrl(e.src);
      it.node.appendChild(img);
    }
    // The dial (analog.js): its face, ticks, numerals and the hour and minute hands a picture drawn
    // again only where those hands move; the second hand turned above it.
    buildDial(it, e) {
      const A = window.VMAnalog,
        n = it.node,
        fonts = this.d.fonts;
      if (e.num) loadFont(e.font, fonts);
      it.dial = A.mount(n, {
        font: e.num ? getComputedStyle(n).fontWeight + ' 13px ' + famCss(e.font, fonts) : '',
        dial(cx) {
          A.disc(cx, 96, e.face, e.ring, 2);
          A.marks(cx, (major) => (major ? [e.tick, 2.6, 1, 77] : e.minor ? [e.tick, 1, 0.55, 85] : null));
          if (!this.font) return;
          cx.font = this.font;
          cx.fillStyle = e.tick;
          cx.textAlign = 'center';
          cx.textBaseline = 'alphabetic';
          for (let h = 1; h <= 12; h++) {
            const a = (h * Math.PI) / 6;
            cx.fillText(String(h), Math.sin(a) * 64, -Math.cos(a) * 64 + 4.5);
          }
        },
        hour: { y1: 12, y2: -46, w: 6, color: e.hand },
        minute: { y1: 14, y2: -74, w: 3.6, color: e.hand },
        second: e.secOn ? { y1: 22, y2: -82, w: 1.4, color: e.secc, dot: 3.6 } : null,
      });
    }
    styleBar(it, e) {
      const tr = mk('div', 'dz-tr'),
        fi = mk('div', 'dz-fi');
      tr.style.height = px(e.ar) + 'em';
      tr.style.background = e.track;
      tr.style.borderRadius = px(e.r * e.ar * 0.5) + 'em';
      fi.style.background = e.fill;
      tr.appendChild(fi);
      it.node.appendChild(tr);
      it.fill = fi;
    }
    styleWidget(it, e) {
      const p = mk('div', 'dz-w k-' + e.kind + ' v-' + e.v),
        st = p.style;
      this.fontInto(st, e);
      st.color = e.color;
      st.background = e.bgc;
      st.borderRadius = px(e.rad * 10) + 'em';
      st.padding = px(e.pad * 10) + 'em';
      if (!/^transparent$/i.test(e.bc) && !/^rgba\(.*,\s*(?:0+(?:\.0*)?|\.0+)\s*\)$/i.test(e.bc))
        st.border = '0.08em solid ' + e.bc;
      if (e.blur > 0) {
        st.backdropFilter = 'blur(' + px(e.blur) + 'px)';
        st.setProperty('-webkit-backdrop-filter', 'blur(' + px(e.blur) + 'px)');
      }
      st.setProperty('--ac', e.accent);
      it.node.appendChild(p);
      it.panel = p;
    }

    // Texts and widgets, once a second.
    texts(t) {
      const loc = this.locale(),
        tz = this.opts.tz;
      const h24 = this.opts.h24 === null ? this.d.h24 : this.opts.h24;
      for (const it of this.items) {
        const e = it.e;
        if (e.hide) continue;
        try {
          if (it.tx) this.text(it, e, t, loc, tz, h24);
          else if (it.panel && VMD._.widget) {
            const tree = VMD._.widget(e, {
              t,
              locale: loc,
              tz: tz || sysZone(),
              h24: this.opts.h24 === null ? true : this.opts.h24,
            });
            const key = JSON.stringify(tree);
            if (key !== it.last) {
              it.last = key;
              it.panel.textContent = '';
              const n = build(tree);
              if (n) it.panel.appendChild(n);
            }
          }
        } catch (err) {
          /* one element that cannot be drawn leaves the others running */
        }
      }
    }
    text(it, e, t, loc, tz, h24) {
      let runs;
      const opt = (o) => (tz ? Object.assign({ timeZone: tz }, o) : o);
      switch (e.type) {
        case 'time': {
          const h = h24 ? t.H : t.H % 12 || 12;
          const hs = e.pad ? two(h) : String(h),
            ms = two(t.M),
            ss = two(t.S);
          const sep = [e.sep, 'dz-sep', e.blink && this.blink ? '0.15' : ''];
          if (e.fmt === 'hms') runs = [hs, sep, ms, sep, ss];
          else if (e.fmt === 'h') runs = [hs];
          else if (e.fmt === 'm') runs = [ms];
          else if (e.fmt === 'stack')
            runs = [
              [hs, 'dz-stk'],
              [ms, 'dz-stk'],
            ];
          else runs = [hs, sep, ms];
          break;
        }
        case 'sec':
          runs = [two(t.S)];
          break;
        case 'ampm':
          runs = [dayPeriod(loc, tz, t.now, t.H)];
          break;
        case 'date':
          runs = [
            e.df === 'iso' ? t.y + '-' + two(t.mo) + '-' + two(t.d) : fmt(loc, opt(DF[e.df])).format(t.now),
          ];
          break;
        default:
          runs = [e.text];
      }
      setRuns(it.tx, runs, JSON.stringify(runs));
    }
    // Hands and bars, every frame.
    moving(t) {
      for (const it of this.items) {
        const e = it.e;
        if (e.hide) continue;
        if (it.dial) {
          const s = t.S + t.ms / 1000,
            m = t.M + s / 60,
            h = (t.H % 12) + m / 60;
          it.dial.set({ h: h * 30, m: m * 6, s: s * 6, key: '' });
        } else if (it.fill) {
          const w = (Math.min(1, Math.max(0, progress(e.unit, t))) * 100).toFixed(2) + '%';
          if (it.fill._w !== w) {
            it.fill._w = w;
            it.fill.style.width = w;
          }
        }
      }
    }
    needsFrames() {
      if (this.parts && this.opts.live) return true;
      return this.items.some(
        (it) => !it.e.hide && ((it.dial && it.e.secOn) || (it.fill && it.e.unit === 'minute')),
      );
    }
    step(dt) {
      if (this.dead) return;
      if (!this.root.isConnected) {
        this.destroy();
        return;
      }
      const t = timeOf(this.opts.tz);
      const sec = Math.floor(t.now.getTime() / 1000);
      if (sec !== this.lastSec) {
        this.lastSec = sec;
        this.blink = !this.blink;
        this.texts(t);
      }
      this.moving(t);
      if (this.parts && this.opts.live) this.parts.draw(dt);
    }
    update(design, full) {
      const d = VMD.clean(design);
      const sig = (x) => JSON.stringify(x.els.map((e) => [e.id, e.type]));
      if (full || JSON.stringify(d.bg) !== JSON.stringify(this.d.bg) || sig(d) !== sig(this.d)) this.build(d);
      else {
        this.d = d;
        d.els.forEach((e, i) => {
          this.style(this.items[i], e);
          this.root.appendChild(this.items[i].node);
        });
        this.drawNow();
      }
      kick();
    }
    set(o) {
      const before = this.opts;
      this.opts = readOpts(o, before);
      if (this.opts.transparent !== before.transparent || this.opts.live !== before.live) this.build(this.d);
      else this.drawNow();
      kick();
    }
    destroy() {
      if (this.dead) return;
      this.dead = true;
      views.delete(this);
      this.stopMotion();
      this.root.remove();
    }
  }

  // ---- the frame loop ---------------------------------------------------------------------------
  // One loop for every view of the page. While no view moves between seconds it wakes once a second
  // instead of every display frame: the picture is the same and the page costs a fraction of it.
  let rafId = 0,
    timerId = 0,
    lastTs = 0;
  const nowMs = () => (root.performance ? root.performance.now() : Date.now());
  function frame() {
    rafId = 0;
    timerId = 0;
    // A wake-up that was already on its way when the page was hidden draws nothing.
    if (doc.hidden) {
      lastTs = 0;
      return;
    }
    const now = nowMs();
    const dt = lastTs ? Math.min(100, now - lastTs) : 0;
    lastTs = now;
    for (const v of Array.from(views)) {
      if (unseen(v)) continue;
      try {
        v.step(dt);
      } catch (e) {
        /* a failing view must not stop the others */
      }
    }
    schedule();
  }
  // A view under a cover that hid it (visibility: hidden, as the night schedule does) draws nothing
  // and keeps no frame loop; the once-a-second wake-up draws it again when it shows.
  const unseen = (v) => !!root.getComputedStyle && root.getComputedStyle(v.root).visibility === 'hidden';
  function schedule() {
    if (rafId || timerId) return;
    if (!views.size || doc.hidden) {
      lastTs = 0;
      return;
    }
    let frames = false;
    for (const v of views)
      if (v.needsFrames() && !unseen(v)) {
        frames = true;
        break;
      }
    if (frames) rafId = root.requestAnimationFrame(frame);
    else {
      lastTs = 0;
      timerId = setTimeout(frame, 1000 - (Date.now() % 1000) + 2);
    }
  }
  function kick() {
    if (timerId) {
      clearTimeout(timerId);
      timerId = 0;
    }
    if (!rafId && views.size) rafId = root.requestAnimationFrame(frame);
  }
  // A hidden page stops the loop (see schedule) and picks it up again when it shows.
  if (doc.addEventListener)
    doc.addEventListener('visibilitychange', () => {
      if (!doc.hidden) kick();
    });
  function redrawAll() {
    for (const v of views) v.lastSec = -1;
    kick();
  }

  function mount(host, design, opts) {
    ensureStyles(host.ownerDocument || doc);
    const v = new View(host, design, opts);
    views.add(v);
    kick();
    return {
      root: v.root,
      get design() {
        return JSON.parse(JSON.stringify(v.d));
      },
      set: (o) => v.set(o),
      update: (d, full) => v.update(d, full),
      node: (id) => {
        const i = v.d.els.findIndex((e) => e.id === id);
        return i < 0 ? null : v.items[i].node;
      },
      destroy: () => {
        v.destroy();
        schedule();
      },
      _v: v,
    };
  }

  Object.assign(VMD, { mount, loadFont, famOf });
  Object.assign(VMD._, {
    views,
    redrawAll,
    timeOf,
    fmt,
    two,
    sysZone,
    famOf,
    build,
    todoOf,
    withTimeout,
    progress,
  });
})(typeof window !== 'undefined' ? window : globalThis);
