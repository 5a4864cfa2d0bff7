// Clock page script. The address query picks one built-in face or a design and how to show it; the
// page publishes `VM` for the other scripts of the page and dispatches "vm:ui" after each redraw.
// The built-in faces are drawn by their own files (faces/); this script keeps the settings, the time,
// the clock that drives the shown face and the designs. Texts change once a second. Only faces whose
// picture moves between seconds (the sweeping analog hands and rings) run a per-frame loop; every other
// face is driven by a timer aligned to the next second, which costs far less on software-rendered
// desktops.
(function () {
  'use strict';
  const html = document.documentElement;
  const obj = (x) => (x && typeof x === 'object' ? x : {});
  const I18N = obj(window.I18N),
    VMD = obj(window.VMD),
    VMC = obj(window.VMC);

  const FACE_KEYS = window.VMFaces;
  // Faces on a light ground: the root element carries class `light` while one of them shows.
  const LIGHT = ['swiss', 'lcd'];
  // The key of the design given in the address (`d=`), which has no catalogue key of its own.
  const ADDRESS_DESIGN = 'd:__ov';

  const mode = html.dataset.mode || 'overlay';
  const codes = Object.keys(I18N);
  const query = new URLSearchParams(window.location.search);

  function validZone(z) {
    if (!z) return false;
    try {
      new Intl.DateTimeFormat('en-US', { timeZone: z });
      return true;
    } catch (e) {
      return false;
    }
  }
  const flag = (k, dflt) => (query.has(k) ? query.get(k) !== '0' : dflt);

  // ---- page settings (never stored in overlay mode)
  const qlang = (query.get('lang') || '').toLowerCase();
  const settings = {
    face: 'flip',
    h24: true,
    sec: true,
    date: true,
    tz: '',
    lang: codes.find((c) => c.toLowerCase() === qlang) || 'en',
  };
  if (FACE_KEYS.includes(query.get('face'))) settings.face = query.get('face');
  settings.h24 = flag('h24', settings.h24);
  settings.sec = flag('sec', settings.sec);
  settings.date = flag('date', settings.date);
  if (validZone(query.get('tz'))) settings.tz = query.get('tz');
  const opaque = query.get('embed') === '1' && query.get('transparent') !== '1';
  html.classList.add('ov');
  html.classList.toggle('emb', opaque);

  const rmq = window.matchMedia ? window.matchMedia('(prefers-reduced-motion: reduce)') : null;
  const reduced = () => !!(rmq && rmq.matches);

  // ---- web fonts: the stylesheet comes from the font service named in hosts.js
  (function addFonts() {
    const host = obj(window.VM_HOSTS).fonts;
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
    const link = document.createElement('link');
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
    document.head.insertBefore(link, document.head.querySelector('link[rel=stylesheet]'));
  })();

  // ---- locale, zone and time
  function langLoc(l) {
    return obj(I18N[l]).loc || 'en-US';
  }
  function loc() {
    const own = (window.navigator && window.navigator.language) || '';
    if (!/^zh/i.test(settings.lang) && own.split('-')[0].toLowerCase() === settings.lang.toLowerCase())
      return own;
    return langLoc(settings.lang);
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
    if (!settings.tz) return { h: d.getHours(), m: d.getMinutes(), s: d.getSeconds() };
    let f = zoneFmts.get(settings.tz);
    if (!f) {
      f = new Intl.DateTimeFormat('en-US', {
        timeZone: settings.tz,
        hourCycle: 'h23',
        hour: 'numeric',
        minute: 'numeric',
        second: 'numeric',
      });
      zoneFmts.set(settings.tz, f);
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
    if (at !== second.at || settings.tz !== second.tz) {
      const d = new Date(at * 1000);
      second = Object.assign({ at, tz: settings.tz, d }, timeOfDay(d));
    }
    return { h: second.h, m: second.m, s: second.s, ms: t - at * 1000, d: second.d };
  }

  const dateFmts = new Map();
  function fmt(opts) {
    const l = loc(),
      key = l + '|' + settings.tz + '|' + JSON.stringify(opts);
    let f = dateFmts.get(key);
    if (!f) {
      const o = Object.assign({}, opts, settings.tz ? { timeZone: settings.tz } : {});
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

  // ---- the built-in faces, each from its own file under faces/ (faces/kit.js has their contract)
  const stage = document.getElementById('stage');
  const faceBoxes = {};
  for (const c of stage.querySelectorAll('.th')) faceBoxes[c.dataset.t] = c;
  const designBox = faceBoxes.design ? faceBoxes.design.querySelector('.dhost') : null;
  const kinds = obj(window.VMFaceKit).kinds;
  const facePage = Object.freeze({ settings, fmt, dayPeriod, loc, reduced, stage });
  // Every face is built once, as the page starts, and kept: switching faces only shows another one.
  const builtIn = {};
  for (const k of FACE_KEYS) builtIn[k] = kinds[k].mount(faceBoxes[k], facePage);
  const isDesign = (key) => key.startsWith('d:') || key.startsWith('p:');

  // ---- the clock driver
  let shownSecond = null,
    frameRequest = 0,
    secondTimer = 0;
  const shownFace = () => (isDesign(settings.face) ? null : builtIn[settings.face]);
  const perFrame = () =>
    !isDesign(settings.face) && kinds[settings.face].sweeps && settings.sec && !reduced();
  function tick() {
    frameRequest = 0;
    secondTimer = 0;
    // A page nobody can see (a closed main window's preview, a hidden window) draws nothing until
    // it shows again; the next tick then draws the current time at once.
    if (document.hidden) return;
    // Under a cover that hid the stage (the night schedule) it draws nothing either, and looks again
    // once a second; uncovering restarts it at once (see below).
    if (window.getComputedStyle && window.getComputedStyle(stage).visibility === 'hidden') {
      shownSecond = null;
      secondTimer = setTimeout(tick, 1000);
      return;
    }
    const t = now();
    const key = t.h * 3600 + t.m * 60 + t.s;
    const fresh = key !== shownSecond;
    shownSecond = key;
    if (isDesign(settings.face)) {
      if (fresh) passDesignOptions();
    } else if (fresh || kinds[settings.face].sweeps) {
      shownFace().set(Object.assign(t, { fresh }));
    }
    if (perFrame() && window.requestAnimationFrame) frameRequest = window.requestAnimationFrame(tick);
    else secondTimer = setTimeout(tick, 1000 - t.ms + 4);
  }
  function restart() {
    if (frameRequest) window.cancelAnimationFrame(frameRequest);
    clearTimeout(secondTimer);
    tick();
  }
  document.addEventListener('visibilitychange', () => {
    if (!document.hidden) restart();
  });
  if (window.MutationObserver)
    new MutationObserver(restart).observe(html, { attributes: true, attributeFilter: ['class'] });
  if (rmq) {
    const onChange = () => {
      shownSecond = null;
      restart();
    };
    if (rmq.addEventListener) rmq.addEventListener('change', onChange);
    else if (rmq.addListener) rmq.addListener(onChange);
  }

  // ---- designs
  let addressDesign = null,
    view = null,
    viewKey = '',
    viewOpts = '';
  const catalogDesigns = new Map();
  function designFor(t) {
    if (t === ADDRESS_DESIGN) return addressDesign;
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
  const designOptions = () => ({ tz: settings.tz, locale: loc(), h24: settings.h24 });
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
    const des = designFor(settings.face);
    if (!des || !designBox || typeof VMD.mount !== 'function') {
      dropDesign();
      return;
    }
    if (view && viewKey === settings.face) {
      passDesignOptions();
      return;
    }
    dropDesign();
    try {
      view = VMD.mount(designBox, des, Object.assign(designOptions(), { transparent: !opaque }));
      viewKey = settings.face;
      viewOpts = JSON.stringify(designOptions());
    } catch (e) {
      view = null;
      if (window.console) console.warn('design could not be drawn', e);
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
    html.lang = langLoc(settings.lang);
    html.dataset.lang = settings.lang;
    html.classList.toggle('nosec', !settings.sec);
    html.classList.toggle('nodate', !settings.date);
    html.classList.toggle('light', LIGHT.includes(settings.face));
    const design = isDesign(settings.face);
    for (const k in faceBoxes)
      faceBoxes[k].classList.toggle('on', design ? k === 'design' : k === settings.face);
    if (design) showDesign();
    else dropDesign();
    shownSecond = null;
    restart();
    window.dispatchEvent(new Event('vm:ui'));
  }

  // ---- VM, for the other scripts of the page
  let toastTimer = 0;
  function toast(text) {
    const e = document.getElementById('toast');
    if (!e) return;
    e.textContent = String(text);
    e.classList.add('on');
    clearTimeout(toastTimer);
    toastTimer = setTimeout(() => e.classList.remove('on'), 2200);
  }
  function nameOf(t) {
    const ui = obj(obj(I18N[settings.lang]).ui),
      en = obj(obj(I18N.en).ui);
    if (t.startsWith('p:')) {
      const e = typeof VMC.get === 'function' ? VMC.get(t) : null;
      return (e && e.name) || t;
    }
    const k = t === ADDRESS_DESIGN ? 'custom' : t;
    return ui[k] || en[k] || t;
  }
  function order() {
    const cats = Array.isArray(VMC.CATS) ? VMC.CATS : [];
    const list = Array.isArray(VMC.LIST) ? VMC.LIST : [];
    if (!cats.length) return FACE_KEYS.slice();
    const bc = obj(VMC.BUILTIN_CAT),
      catOf = (k) => bc[k];
    const out = [];
    for (const c of cats) {
      for (const k of FACE_KEYS) if (catOf(k) === c) out.push(k);
      for (const e of list) if (e && e.cat === c) out.push(e.key);
    }
    return out;
  }
  window.VM = Object.freeze({
    mode,
    tz: () => settings.tz || sysZone(),
    h24: () => settings.h24,
    lang: () => settings.lang,
    loc,
    city,
    off,
    toast,
    wake() {},
    pickZone() {},
    get: () => ({
      t: settings.face,
      h24: settings.h24,
      sec: settings.sec,
      date: settings.date,
      name: nameOf(settings.face),
    }),
    set(o) {
      o = obj(o);
      for (const k of ['h24', 'sec', 'date']) if (o[k] !== undefined && o[k] !== null) settings[k] = !!o[k];
      redraw();
    },
    face(key) {
      const ok =
        FACE_KEYS.includes(key) || (typeof key === 'string' && typeof VMC.has === 'function' && VMC.has(key));
      if (!ok) return;
      settings.face = key;
      redraw();
    },
    step(n) {
      const all = order();
      if (!all.length) return;
      const i = Math.max(0, all.indexOf(settings.face));
      const len = all.length;
      settings.face = all[(((i + (Math.trunc(Number(n)) || 0)) % len) + len) % len];
      redraw();
    },
  });

  // ---- start
  redraw();
  const code = query.get('d');
  if (code !== null && typeof VMD.decode === 'function') {
    Promise.resolve()
      .then(() => VMD.decode(code))
      .then(
        (des) => {
          if (!des) return;
          addressDesign = des;
          settings.face = ADDRESS_DESIGN;
          redraw();
        },
        () => {
          /* an unreadable code keeps the face already shown */
        },
      );
  }
  if (document.fonts && document.fonts.ready)
    document.fonts.ready.then(
      () => window.dispatchEvent(new Event('resize')),
      () => {},
    );
  // Web fonts that arrive later change the sizes again.
  if (document.fonts && document.fonts.addEventListener)
    document.fonts.addEventListener('loadingdone', () => window.dispatchEvent(new Event('resize')));
})();
