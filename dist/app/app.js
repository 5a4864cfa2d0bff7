// The main window's frame: state, loading, saving, the "desk" event, theme, top bar, tabs, toast,
// modal box, clock previews and the shared controls that the panes are built from.
// Outside text (names, labels, addresses, error codes) only ever reaches the DOM as text.
(function () {
  'use strict';
  const A = (window.VMApp = window.VMApp || {});
  const t = (k, v) => A.t(k, v);

  // What get_all answered (settings, rt, account, monitors, lang, ...), and its settings, which the
  // panes change in place and `save` sends back.
  A.state = null;
  A.settings = {};
  A.page = 'design';
  A.selMon = null;
  A.saveT = null;
  A.lastSave = 0;
  A.badKeys = [];
  A.sysNow = null;
  A.mediaNow = null;
  A.mineCache = null;
  A.PANES = {};
  A.PANE_NAMES = [
    'design',
    'mini',
    'saver',
    'timer',
    'alarms',
    'widgets',
    'auto',
    'keys',
    'settings',
    'account',
  ];
  A.TAB_NAMES = A.PANE_NAMES.slice(0, 9);
  A.mac = /mac/i.test(navigator.platform || '');

  const hosts = window.VM_HOSTS || {};
  A.SITE =
    typeof hosts.site === 'string' && /^https:\/\//.test(hosts.site)
      ? hosts.site.replace(/\/?$/, '/')
      : 'https://velmora.app/';
  A.siteName = () => {
    try {
      return new URL(A.SITE).host;
    } catch (e) {
      return 'velmora.app';
    }
  };
  A.siteUrl = (path) => A.SITE + (A.L === 'ko' ? 'ko/' : '') + (path || '');

  const bridge = () => window.__VM__ || null;
  A.invoke = function invoke(cmd, args) {
    const b = bridge();
    if (!b) return Promise.reject('bridge unavailable');
    return b.invoke(cmd, args === undefined ? {} : args);
  };
  A.act = (name, min) => A.invoke('act', min === undefined ? { name } : { name, min });
  A.open = function open(url) {
    const b = bridge();
    if (b && typeof b.openUrl === 'function') b.openUrl(url);
    else window.open(url, '_blank', 'noopener');
  };

  // ---- DOM building: text only, never markup from data -----------------------------------------
  // A part left out is null, undefined or false; the DOM would write it as text ("null").
  const present = (kid) => kid !== null && kid !== undefined && kid !== false;
  A.h = function h(tag, props, ...kids) {
    const el = document.createElement(tag);
    if (props) {
      for (const [k, v] of Object.entries(props)) {
        if (v === undefined || v === null || v === false) continue;
        if (k === 'class') el.className = v;
        else if (k === 'text') el.textContent = String(v);
        else if (k === 'style') Object.assign(el.style, v);
        else if (k === 'dataset') Object.assign(el.dataset, v);
        else if (k.startsWith('on')) el.addEventListener(k.slice(2), v);
        else if (k === 'value') el.value = v;
        else if (k === 'checked' || k === 'disabled' || k === 'hidden') el[k] = !!v;
        else el.setAttribute(k, v === true ? '' : String(v));
      }
    }
    for (const kid of kids.flat(Infinity)) {
      if (!present(kid)) continue;
      el.append(kid instanceof Node ? kid : document.createTextNode(String(kid)));
    }
    return el;
  };
  const h = A.h;

  // The main window draws the shared icon set (icons.js, loaded before this script) and, for what that
  // set has no drawing of, its own icons on the same grid in the same form. Both tables are the page's
  // own markup, never data. An unknown name gives an empty icon of the same size.
  const OWN_ICONS = {
    monitors: '<rect x="2" y="4" width="20" height="13" rx="2"/><path d="M8 21h8M12 17v4"/>',
    mini: '<rect x="3" y="4" width="18" height="15" rx="2"/><rect x="12" y="11" width="6" height="5" rx="1"/>',
    saver:
      '<rect x="2" y="4" width="20" height="14" rx="2"/><path d="M8 21h8M14.5 8.5a3.5 3.5 0 1 0 2 4.3 2.8 2.8 0 0 1-2-4.3z"/>',
    timers: '<circle cx="12" cy="13" r="8"/><path d="M12 9v4l2.5 2M9.5 2h5"/>',
    widgets:
      '<rect x="3" y="3" width="7.5" height="7.5" rx="1.8"/><rect x="13.5" y="3" width="7.5" height="7.5" rx="1.8"/><rect x="3" y="13.5" width="7.5" height="7.5" rx="1.8"/><rect x="13.5" y="13.5" width="7.5" height="7.5" rx="1.8"/>',
    account: '<circle cx="12" cy="8" r="4"/><path d="M4 21a8 8 0 0 1 16 0"/>',
    next: '<path d="m9 5 7 7-7 7"/>',
    prev: '<path d="m15 5-7 7 7 7"/>',
    stop: '<rect x="5.5" y="5.5" width="13" height="13" rx="2"/>',
    external: '<path d="M14 4h6v6M20 4l-9 9M18 14v5a1 1 0 0 1-1 1H5a1 1 0 0 1-1-1V7a1 1 0 0 1 1-1h5"/>',
    bell: '<path d="M6 8a6 6 0 0 1 12 0c0 7 3 9 3 9H3s3-2 3-9M10.3 21a2 2 0 0 0 3.4 0"/>',
    bolt: '<path d="M13 2 4 14h8l-1 8 9-12h-8l1-8z"/>',
    update: '<path d="M21 12a9 9 0 1 1-2.6-6.4L21 8M21 3v5h-5"/>',
    sync: '<path d="M3 12a9 9 0 0 1 15.4-6.4L21 8M21 3v5h-5M21 12a9 9 0 0 1-15.4 6.4L3 16M3 21v-5h5"/>',
  };
  const SVG_NS = 'http://www.w3.org/2000/svg';
  A.icon = function icon(name, cls) {
    const has = (t) => Object.prototype.hasOwnProperty.call(t, name);
    const markup = has(window.ICONS) ? window.ICONS[name] : has(OWN_ICONS) ? OWN_ICONS[name] : '';
    const svg = document.createElementNS(SVG_NS, 'svg');
    svg.setAttribute('viewBox', '0 0 24 24');
    svg.setAttribute('class', 'ic' + (cls ? ' ' + cls : ''));
    svg.setAttribute('aria-hidden', 'true');
    svg.innerHTML = markup;
    return svg;
  };

  // ---- Texts shared by several panes ---------------------------------------------------------------
  A.faceName = function faceName(key) {
    const tbl = window.I18N && window.I18N[A.L === 'ko' ? 'ko' : 'en'];
    const ui = tbl && tbl.ui;
    const v = ui && Object.prototype.hasOwnProperty.call(ui, key) ? ui[key] : null;
    return typeof v === 'string' ? v : String(key);
  };
  A.lookName = function lookName(look) {
    if (!look) return '';
    const face = String(look.face || '');
    if (face.startsWith('d:')) return typeof look.name === 'string' && look.name ? look.name : t('custom');
    return A.faceName(face);
  };
  A.toast = function toast(text) {
    const el = document.getElementById('toast');
    el.textContent = String(text);
    el.classList.add('show');
    clearTimeout(A.toastT);
    A.toastT = setTimeout(() => el.classList.remove('show'), 2600);
  };

  // ---- Settings access -----------------------------------------------------------------------------
  A.get = (path, dflt) => {
    const v = A.getPath(A.settings, path);
    return v === undefined ? dflt : v;
  };
  A.set = (path, v) => A.setPath(A.settings, path, v);
  // Signed in whenever a session exists: the native side sends a string e-mail then, which may be empty.
  A.signedIn = () => !!(A.state && A.state.account && typeof A.state.account.email === 'string');

  // ---- Loading and saving --------------------------------------------------------------------------
  A.load = async function load() {
    const d = await A.invoke('get_all', {});
    if (!d || typeof d !== 'object') throw 'get_all';
    A.state = d;
    if (!d.settings || typeof d.settings !== 'object') d.settings = {};
    A.settings = d.settings;
    if (!d.rt || typeof d.rt !== 'object') d.rt = {};
    if (!Array.isArray(d.monitors)) d.monitors = [];
    A.L = d.lang === 'ko' ? 'ko' : 'en';
    document.documentElement.lang = A.L;
    A.applyTheme();
  };

  async function send() {
    A.lastSave = Date.now();
    A.coerceSettings(A.settings);
    try {
      const r = await A.invoke('set_settings', { settings: A.settings });
      A.badKeys = r && Array.isArray(r.badShortcuts) ? r.badShortcuts : [];
      if (A.state) A.state.settings = A.settings;
      if (A.page === 'keys') A.renderPane();
    } catch (e) {
      A.toast(A.errMsg(e));
    }
  }

  /** Records an edit: the whole document goes out 200 ms after the last one. */
  A.save = function save(rerender) {
    clearTimeout(A.saveT);
    A.lastSave = Date.now();
    A.saveT = setTimeout(() => {
      A.saveT = null;
      send();
    }, 200);
    if (rerender !== false) A.renderAll();
  };

  /** Sends a pending edit now, so that a reload cannot drop it. */
  A.flush = async function flush() {
    if (!A.saveT) return;
    clearTimeout(A.saveT);
    A.saveT = null;
    await send();
  };

  // A page that goes away (closed or reloaded by the native side) still sends its last edit.
  window.addEventListener('pagehide', () => {
    if (!A.saveT) return;
    clearTimeout(A.saveT);
    A.saveT = null;
    send();
  });

  A.refresh = async function refresh() {
    await A.flush();
    await A.load();
    A.renderAll(true);
    A.drawRing();
    A.tickTimer();
  };

  // ---- Theme ---------------------------------------------------------------------------------------
  const lightQuery = window.matchMedia ? window.matchMedia('(prefers-color-scheme: light)') : null;
  A.shownTheme = () => (document.documentElement.getAttribute('data-theme') === 'light' ? 'light' : 'dark');
  A.applyTheme = function applyTheme() {
    const th = A.get('general/theme', 'system');
    try {
      localStorage.setItem('vmd-theme', String(th));
    } catch (e) {
      /* storage unavailable */
    }
    const shown = th === 'light' || th === 'dark' ? th : lightQuery && lightQuery.matches ? 'light' : 'dark';
    document.documentElement.setAttribute('data-theme', shown);
  };
  if (lightQuery && lightQuery.addEventListener) {
    lightQuery.addEventListener('change', () => {
      if (!A.state) return;
      A.applyTheme();
      A.renderTop();
      A.renderLeft(true);
    });
  }

  // ---- Frame drawing -------------------------------------------------------------------------------
  A.renderAll = function renderAll(forceLeft) {
    if (!A.state) return;
    // The pane goes in before the column, whose monitor map measures the laid-out page: one layout of
    // the whole frame instead of one before the pane and another after it.
    A.renderTop();
    A.renderTabs();
    A.renderPane();
    A.renderLeft(!!forceLeft);
  };

  A.renderTop = function renderTop() {
    const rt = A.state.rt || {};
    const box = document.getElementById('topBtns');
    const on = !!rt.clocks;
    const cta = h(
      'button',
      {
        id: 'cta',
        class: 'cta' + (on ? ' on' : ''),
        onclick: async () => {
          try {
            await A.act(on ? 'clocks_off' : 'clocks_on');
            await A.refresh();
          } catch (e) {
            A.toast(A.errMsg(e));
          }
        },
      },
      on ? h('span', { class: 'dot ok' }) : A.icon('monitors'),
      h('span', { text: t(on ? 'cta_off' : 'cta_on') }),
    );
    const light = A.shownTheme() === 'light';
    const theme = h(
      'button',
      {
        id: 'themeBtn',
        class: 'icon-btn',
        title: t('theme'),
        'aria-label': t('theme'),
        onclick: () => {
          A.set('general/theme', light ? 'dark' : 'light');
          A.applyTheme();
          A.save();
        },
      },
      A.icon(light ? 'moon' : 'sun'),
    );
    const acc = A.state.account || {};
    const who = !A.signedIn() ? '' : (typeof acc.nick === 'string' && acc.nick ? acc.nick : acc.email) || '?';
    const accBtn = h(
      'button',
      {
        id: 'accBtn',
        class: 'icon-btn acc' + (who ? ' in' : ''),
        title: t('account'),
        'aria-label': t('account'),
        onclick: () => A.openPane('account'),
      },
      who ? h('span', { class: 'initial', text: Array.from(who)[0].toUpperCase() }) : A.icon('account'),
      rt.update ? h('span', { class: 'upd-dot' }) : null,
    );
    box.replaceChildren(cta, theme, accBtn);
  };

  A.renderTabs = function renderTabs() {
    const rt = A.state.rt || {};
    const nav = document.getElementById('tabs');
    const dots = { timer: !!rt.timer, mini: !!A.get('mini/on', false) };
    nav.replaceChildren(
      ...A.TAB_NAMES.map((p) =>
        h(
          'button',
          {
            class: 'tab' + (A.page === p ? ' sel' : ''),
            dataset: { pane: p },
            onclick: () => A.openPane(p),
          },
          t('p_' + p),
          dots[p] ? h('span', { class: 'tab-dot' }) : null,
        ),
      ),
    );
  };

  let drawnPane = null;
  A.renderPane = function renderPane() {
    const el = document.getElementById('pane');
    if (A.broken) return;
    const keep = drawnPane === A.page ? el.scrollTop : 0;
    const draw = A.PANES[A.page] || A.PANES.design;
    const kids = [];
    try {
      draw(kids);
    } catch (e) {
      kids.push(h('p', { class: 'err', text: A.errMsg(e && e.message ? e.message : e) }));
    }
    el.replaceChildren(...kids.filter(present));
    // Setting the position lays the page out at once; a pane at its top stays there without it.
    if (keep) el.scrollTop = keep;
    drawnPane = A.page;
  };

  A.openPane = function openPane(name) {
    if (!A.PANE_NAMES.includes(name)) name = 'design';
    A.page = name;
    try {
      localStorage.setItem('vmd-page', name);
    } catch (e) {
      /* storage unavailable */
    }
    if (A.stopRecorder) A.stopRecorder(false);
    if (A.acc) A.acc.err = '';
    drawnPane = null;
    document.getElementById('pane').scrollTop = 0;
    if (!A.state) return;
    A.renderTabs();
    A.renderPane();
  };

  // ---- Modal box -----------------------------------------------------------------------------------
  A.modalOpen = false;
  A.showModal = function showModal(box, onEscape) {
    const m = document.getElementById('modal');
    m.replaceChildren(h('div', { class: 'modal-box', role: 'dialog', 'aria-modal': 'true' }, box));
    m.hidden = false;
    A.modalOpen = true;
    A.modalEsc = onEscape || A.closeModal;
  };
  A.closeModal = function closeModal() {
    const m = document.getElementById('modal');
    m.hidden = true;
    m.replaceChildren();
    A.modalOpen = false;
    A.modalEsc = null;
    if (A.onModalClose) {
      const f = A.onModalClose;
      A.onModalClose = null;
      f();
    }
  };
  document.addEventListener('keydown', (e) => {
    if (e.key === 'Escape' && A.modalOpen && A.modalEsc && !A.recording) {
      e.preventDefault();
      A.modalEsc();
    }
  });

  // ---- Clock previews ------------------------------------------------------------------------------
  const addrCache = new Map();
  A.FALLBACK_FACE = '/face.html?role=clock&face=flip&embed=1';
  // The native side puts its language into the address, so an address is kept per language too.
  A.faceAddr = function faceAddr(look, role) {
    const key = JSON.stringify([look, role, A.L]);
    if (!addrCache.has(key)) {
      addrCache.set(
        key,
        A.invoke('face_path', { look, role }).then(
          (p) => (typeof p === 'string' && p ? '/' + p.replace(/^\/+/, '') : A.FALLBACK_FACE),
          () => A.FALLBACK_FACE,
        ),
      );
    }
    return addrCache.get(key);
  };
  A.clearPreviews = () => addrCache.clear();

  /** Fills `box` with a scaled 1600-wide clock page showing `look`, reusing a frame already there. */
  A.preview = function preview(box, look, role, width) {
    const W = width || 1600,
      H = Math.round((W * 9) / 16);
    let fr = box.querySelector(':scope > iframe.pv');
    if (!fr) {
      fr = h('iframe', {
        class: 'pv',
        tabindex: '-1',
        'aria-hidden': 'true',
        scrolling: 'no',
        style: { width: W + 'px', height: H + 'px' },
      });
      box.append(fr);
      const fit = () => {
        fr.style.transform = 'scale(' + box.clientWidth / W + ')';
      };
      // The observer also reports the first size, before the first paint, without a layout of its own.
      if (window.ResizeObserver) new ResizeObserver(fit).observe(box);
      else fit();
    }
    const want = JSON.stringify([look, role || 'clock', A.L]);
    fr.dataset.want = want;
    A.faceAddr(look, role || 'clock').then((addr) => {
      if (fr.dataset.want !== want) return;
      if (fr.getAttribute('src') !== addr) fr.setAttribute('src', addr);
    });
    return fr;
  };

  // ---- Controls ------------------------------------------------------------------------------------
  const RERENDER_TILES = [
    'mini/on',
    'widgets/sys',
    'fullscreen/enabled',
    'schedule/enabled',
    'general/autostart',
    'saver/enabled',
    'layout/on_start',
  ];

  /** A wide on/off button for a boolean path. */
  A.tile = function tile(key, path, opt) {
    const o = opt || {};
    const dflt = o.dflt === undefined ? false : o.dflt;
    const b = h(
      'button',
      {
        class: 'tile' + (A.get(path, dflt) ? ' on' : '') + (o.disabled ? ' dis' : ''),
        disabled: !!o.disabled,
        dataset: { path },
        'aria-pressed': String(!!A.get(path, dflt)),
        onclick: () => {
          const v = !A.get(path, dflt);
          A.set(path, v);
          if (o.after) o.after(v);
          const rr = RERENDER_TILES.includes(path);
          if (!rr) {
            b.classList.toggle('on', v);
            b.setAttribute('aria-pressed', String(v));
          }
          A.save(rr);
        },
      },
      o.icon ? A.icon(o.icon) : null,
      h('span', { class: 'tile-l', text: o.label || t(key) }),
      h('span', { class: 'tile-sw' }),
    );
    return b;
  };

  /** A row of labelled buttons choosing one value for `path`. */
  A.sw = function sw(path, choices, opt) {
    const o = opt || {};
    const cur = o.value !== undefined ? o.value : A.get(path, o.dflt);
    return h(
      'div',
      {
        class: 'sw' + (o.disabled ? ' dis' : '') + (o.cls ? ' ' + o.cls : ''),
        dataset: { path },
        role: 'group',
      },
      choices.map(([v, label]) =>
        h(
          'button',
          {
            class: cur === v ? 'sel' : '',
            disabled: !!o.disabled,
            dataset: { v: String(v) },
            onclick: () => {
              if (o.onpick) {
                o.onpick(v);
                return;
              }
              A.set(path, v);
              if (o.after) o.after(v);
              A.save();
            },
          },
          label,
        ),
      ),
    );
  };

  A.select = function select(path, choices, opt) {
    const o = opt || {};
    const cur = A.get(path, o.dflt);
    const sel = h('select', { class: 'field', dataset: { path }, 'aria-label': o.label || '' });
    for (const [v, label] of choices) {
      const op = new Option(label, v);
      if (v === cur) op.selected = true;
      sel.add(op);
    }
    sel.addEventListener('change', () => {
      A.set(path, sel.value);
      if (o.after) o.after(sel.value);
      A.save(o.rerender !== false);
    });
    return sel;
  };

  A.num = function num(path, opt) {
    const o = opt || {};
    const v = A.get(path, o.dflt);
    const inp = h('input', {
      class: 'field num',
      type: 'number',
      dataset: { path },
      min: o.min,
      max: o.max,
      step: o.step || 1,
      value: v === undefined || v === null ? '' : String(v),
      'aria-label': o.label || '',
    });
    inp.addEventListener('change', () => {
      const n = inp.value === '' ? 0 : Number(inp.value);
      A.set(path, Number.isFinite(n) ? n : 0);
      A.save(false);
    });
    return inp;
  };

  A.slider = function slider(path, opt) {
    const o = opt || {};
    const inp = h('input', {
      class: 'slider',
      type: 'range',
      dataset: { path },
      min: o.min,
      max: o.max,
      step: o.step,
      value: String(A.get(path, o.dflt)),
      'aria-label': o.label || '',
    });
    inp.addEventListener('input', () => {
      A.set(path, Number(inp.value));
      if (o.after) o.after(Number(inp.value));
      A.save(false);
    });
    return inp;
  };

  A.head = (titleKey, descKey) =>
    h(
      'div',
      { class: 'pane-h' },
      h('h2', { text: t(titleKey) }),
      descKey ? h('p', { class: 'muted', text: t(descKey) }) : null,
    );
  A.row = (label, ...kids) =>
    h(
      'div',
      { class: 'row' },
      h('span', { class: 'row-l', text: label }),
      h('div', { class: 'row-c' }, ...kids),
    );
  A.btn = (text, onclick, cls, icon) =>
    h(
      'button',
      { class: 'btn' + (cls ? ' ' + cls : ''), onclick },
      icon ? A.icon(icon) : null,
      h('span', { text }),
    );
  A.minChips = (path, values, opt) =>
    A.sw(
      path,
      values.map((n) => [n, t('min_n', { n })]),
      Object.assign({ cls: 'chips' }, opt),
    );

  // ---- The native side -----------------------------------------------------------------------------
  const TYPING = /^(text|number|time|email|search|tel|url|password)$/;
  const isTyping = () => {
    const a = document.activeElement;
    if (!a) return false;
    if (a.tagName === 'SELECT' || a.tagName === 'TEXTAREA') return true;
    return a.tagName === 'INPUT' && TYPING.test(a.type || 'text');
  };

  // What of the native side's state the window's panes show; the ticking timer itself redraws apart.
  const shownState = (rt) =>
    JSON.stringify([
      !!rt.clocks,
      !!rt.saver,
      !!rt.off,
      rt.fs || [],
      !!rt.timer,
      !!(rt.timer && rt.timer.paused),
      rt.timer ? rt.timer.phase : null,
      rt.update || null,
    ]);

  A.onDesk = function onDesk(p) {
    if (!p || typeof p !== 'object') return;
    switch (p.t) {
      case 'state': {
        if (!A.state) return;
        const rt = A.state.rt;
        const before = shownState(rt);
        for (const k of ['clocks', 'saver', 'off', 'fs', 'timer', 'ringing', 'update'])
          if (k in p) rt[k] = p[k];
        A.drawRing();
        A.tickTimer();
        if (before !== shownState(rt)) {
          if (isTyping()) A.renderTop();
          else A.renderAll();
        }
        return;
      }
      case 'settings':
        if (Date.now() - A.lastSave < 1500) return;
        A.refresh().catch((e) => A.toast(A.errMsg(e)));
        return;
      case 'monitors':
        A.refresh().catch((e) => A.toast(A.errMsg(e)));
        return;
      case 'sys':
        A.sysNow = p;
        if (A.page === 'widgets' && A.drawLive) A.drawLive();
        return;
      case 'media':
        A.mediaNow = p.now || null;
        if (A.page === 'widgets' && A.drawLive) A.drawLive();
        return;
      case 'ring':
        if (p.kind === 'pomo') {
          if (A.get('timers/sound', true)) A.playChime();
          A.toast(typeof p.label === 'string' ? p.label : '');
        }
        return;
      case 'updating':
        A.toast(t('installing'));
        return;
      default:
    }
  };
})();
