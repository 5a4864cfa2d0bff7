// Choosing a clock: the design pane (the default clock) and the clock picker (a separate look of a
// monitor, the mini clock or the screen saver), with live thumbnails drawn by the design engine.
(function () {
  'use strict';
  const A = (window.VMApp = window.VMApp || {});
  const t = (k, v) => A.t(k, v);
  const h = (...a) => A.h(...a);

  const VMD = () => window.VMD || {};
  const VMC = () => window.VMC || {};
  const catList = () => (Array.isArray(VMC().LIST) ? VMC().LIST : []);
  const cats = () => {
    const list = catList();
    const order = Array.isArray(VMC().CATS) ? VMC().CATS : [];
    return order.filter((c) => list.some((e) => e.cat === c));
  };
  const itemName = (it) => (it && typeof it.name === 'string' && it.name ? it.name : t('custom'));

  // ---- Live thumbnails -----------------------------------------------------------------------------
  /** One watcher per scroll area: draws thumbnails near the visible part, removes the others. */
  function Watcher(root) {
    const views = new Map();
    const io = window.IntersectionObserver
      ? new IntersectionObserver(
          (entries) => {
            for (const en of entries) {
              const host = en.target;
              if (en.isIntersecting) {
                if (views.has(host)) continue;
                views.set(host, null);
                try {
                  const design = host.__design ? host.__design() : null;
                  if (!design || typeof VMD().mount !== 'function') continue;
                  views.set(
                    host,
                    VMD().mount(host, design, {
                      locale: A.L === 'ko' ? 'ko-KR' : 'en-US',
                      h24: A.get('look/h24', true) !== false,
                    }),
                  );
                } catch (e) {
                  views.set(host, null);
                  host.replaceChildren();
                }
              } else if (views.has(host)) {
                const v = views.get(host);
                views.delete(host);
                try {
                  if (v && v.destroy) v.destroy();
                } catch (e) {
                  /* already gone */
                }
                host.replaceChildren();
              }
            }
          },
          { root, rootMargin: '200px' },
        )
      : null;
    return {
      watch(host, make) {
        host.__design = make;
        if (io) io.observe(host);
      },
      stop() {
        if (io) io.disconnect();
        for (const v of views.values()) {
          try {
            if (v && v.destroy) v.destroy();
          } catch (e) {
            /* gone */
          }
        }
        views.clear();
      },
    };
  }
  let paneWatch = null,
    pickWatch = null;

  function thumb(watcher, make) {
    const host = h('div', { class: 'thumb-host' });
    watcher.watch(host, make);
    return h('div', { class: 'thumb' }, host);
  }
  function faceTile(key, sel, text, onclick) {
    const sw = A.SWATCH[key] || A.SWATCH.custom;
    return h(
      'button',
      { class: 'ftile' + (sel ? ' sel' : ''), dataset: { face: key }, onclick },
      h('span', { class: 'fprev', style: { background: sw[0], color: sw[1] } }, h('span', { text })),
      h('span', { class: 'fname', text: A.faceName(key) }),
    );
  }
  function designTile(watcher, name, make, sel, onclick, extra) {
    return h(
      'button',
      { class: 'ftile' + (sel ? ' sel' : ''), dataset: { name }, onclick },
      thumb(watcher, make),
      h(
        'span',
        { class: 'fname' },
        h('span', { text: name }),
        extra ? h('span', { class: 'muted', text: extra }) : null,
      ),
    );
  }

  async function encode(design) {
    const enc = VMD().encode;
    if (typeof enc !== 'function') throw 'design engine unavailable';
    const code = await enc(design);
    if (typeof code !== 'string' || !code) throw 'encode';
    return 'd:' + code;
  }

  /** The user's designs, fetched once per sign-in; a failure counts as an empty list. */
  A.fetchMine = function fetchMine(redraw) {
    if (A.mineCache || A.mineLoading) return;
    A.mineLoading = true;
    A.invoke('my_designs', {})
      .then(
        (r) => (Array.isArray(r) ? r : []),
        () => [],
      )
      .then((list) => {
        A.mineCache = list.filter((it) => it && typeof it === 'object');
        A.mineLoading = false;
        redraw();
      });
  };

  // ---- Design pane ---------------------------------------------------------------------------------
  A.designCat = 'builtin';
  let zones = null;
  function zoneList() {
    if (!zones) {
      try {
        zones = typeof Intl.supportedValuesOf === 'function' ? Intl.supportedValuesOf('timeZone') : [];
      } catch (e) {
        zones = [];
      }
    }
    return zones;
  }

  async function pickDefault(design, name) {
    let face;
    try {
      face = await encode(design);
    } catch (e) {
      A.toast(A.errMsg(e));
      return;
    }
    A.settings.look = A.settings.look || {};
    A.settings.look.face = face;
    A.settings.look.name = name;
    A.lookChanged();
    A.save();
  }

  A.PANES.design = (out) => {
    if (paneWatch) paneWatch.stop();
    paneWatch = Watcher(document.getElementById('pane'));
    const look = A.settings.look || {};
    const tz = A.select('look/tz', [['', t('tz_local')]].concat(zoneList().map((z) => [z, z])), {
      dflt: '',
      label: t('tz'),
      after: () => {
        A.propagateLook(A.settings);
        A.lookChanged();
      },
    });
    tz.id = 'tzSel';
    out.push(A.head('default_clock', 'home_d'), A.row(t('tz'), tz));
    const chips = [['builtin', t('t_builtin')]].concat(
      cats().map((c) => [c, A.catLabel(c)]),
      [['mine', t('t_mine')]],
    );
    if (!chips.some(([c]) => c === A.designCat)) A.designCat = 'builtin';
    out.push(
      h(
        'div',
        { class: 'cats' },
        chips.map(([c, label]) =>
          h(
            'button',
            {
              class: 'chip' + (A.designCat === c ? ' sel' : ''),
              dataset: { cat: c },
              onclick: () => {
                A.designCat = c;
                A.renderPane();
              },
            },
            label,
          ),
        ),
      ),
    );
    const gridEl = h('div', { class: 'fgrid', id: 'designGrid' });
    const isD = String(look.face || '').startsWith('d:');
    const cat = A.designCat;
    if (cat === 'builtin') {
      for (const f of A.FACES) {
        gridEl.append(
          faceTile(f, look.face === f, '12:00', () => {
            A.settings.look = A.settings.look || {};
            A.settings.look.face = f;
            A.settings.look.name = '';
            A.lookChanged();
            A.save();
          }),
        );
      }
    } else if (cat === 'mine') {
      out.push(
        ...mineBody(
          (it) => pickDefault(it.design, itemName(it)),
          (it) => isD && look.name === itemName(it),
          paneWatch,
          false,
          () => {
            if (A.page === 'design' && A.designCat === 'mine') A.renderPane();
          },
        ),
      );
    } else {
      for (const e of catList().filter((x) => x.cat === cat)) {
        const name = String(e.name);
        gridEl.append(
          designTile(
            paneWatch,
            name,
            () => e.make(),
            isD && look.name === name,
            () => pickDefault(e.make(), name),
          ),
        );
      }
    }
    if (cat !== 'mine') out.push(gridEl);
  };

  /** The body of the "mine" category: sign-in prompt, loading, empty state, or the user's designs. */
  function mineBody(onpick, isSel, watcher, inPicker, redraw) {
    if (!A.signedIn()) {
      return [
        h(
          'div',
          { class: 'empty' },
          h('p', { class: 'muted', text: t('mine_login') }),
          A.btn(
            t('go_login'),
            () => {
              if (inPicker) A.closeModal();
              A.openPane('account');
            },
            'primary',
            'account',
          ),
        ),
      ];
    }
    if (!A.mineCache) {
      A.fetchMine(redraw);
      return [h('p', { class: 'muted empty', text: t('loading') })];
    }
    if (!A.mineCache.length) {
      return [
        h(
          'div',
          { class: 'empty' },
          h('p', { class: 'muted', text: t('mine_empty') }),
          A.btn(t('open_site'), () => A.open(A.SITE + 'studio/'), 'ghost', 'external'),
        ),
      ];
    }
    const g = h('div', { class: 'fgrid' });
    for (const it of A.mineCache) {
      const name = itemName(it);
      const extra = inPicker ? ' · ' + t(it.src === 'gallery' ? 'from_gallery' : 'from_mine') : '';
      const tile = designTile(
        watcher,
        name,
        () => it.design,
        isSel(it),
        () => onpick(it, tile),
        extra,
      );
      g.append(tile);
    }
    return [g];
  }

  // ---- Clock picker --------------------------------------------------------------------------------
  let pick = null;
  A.openPicker = function openPicker(path) {
    const cur = A.getPath(A.settings, path) || A.settings.look || {};
    const face = String(cur.face || '');
    pick = {
      path,
      face,
      name: typeof cur.name === 'string' ? cur.name : '',
      entry: null,
      item: null,
      tab: face.startsWith('d:') ? 'designs' : 'builtin',
    };
    A.onModalClose = () => {
      if (pickWatch) pickWatch.stop();
      pickWatch = null;
      pick = null;
    };
    drawPicker(true);
  };

  function drawPicker(first) {
    if (!pick) return;
    const body = h('div', { class: 'pick-body', id: 'pickBody' });
    const tabs = h(
      'div',
      { class: 'pick-tabs' },
      [
        ['builtin', 't_builtin'],
        ['designs', 't_designs'],
        ['mine', 't_mine'],
      ].map(([k, key]) =>
        h(
          'button',
          {
            class: 'chip' + (pick.tab === k ? ' sel' : ''),
            dataset: { tab: k },
            onclick: () => {
              pick.tab = k;
              drawPicker();
            },
          },
          t(key),
        ),
      ),
    );
    const box = h(
      'div',
      { class: 'picker' },
      h(
        'div',
        { class: 'modal-h' },
        h('h2', { text: t('pick_h') }),
        h(
          'button',
          { class: 'icon-btn', id: 'pickClose', 'aria-label': t('cancel'), onclick: () => A.closeModal() },
          A.icon('x'),
        ),
      ),
      tabs,
      body,
      h(
        'div',
        { class: 'modal-f' },
        A.btn(t('cancel'), () => A.closeModal(), 'ghost'),
        h('button', { class: 'btn primary', id: 'pickChoose', onclick: choose }, t('choose')),
      ),
    );
    const wasOpen = A.modalOpen;
    if (first || !wasOpen) A.showModal(box, () => A.closeModal());
    else document.querySelector('#modal .modal-box').replaceChildren(box);
    if (pickWatch) pickWatch.stop();
    pickWatch = Watcher(body);
    const mark = (tile) => {
      for (const el of body.querySelectorAll('.ftile.sel')) el.classList.remove('sel');
      if (tile) tile.classList.add('sel');
    };
    if (pick.tab === 'builtin') {
      const g = h('div', { class: 'fgrid' });
      for (const f of A.FACES) {
        g.append(
          faceTile(f, pick.face === f && !pick.entry && !pick.item, '12:34', () => {
            pick.face = f;
            pick.name = '';
            pick.entry = null;
            pick.item = null;
            drawPicker();
          }),
        );
      }
      body.append(g);
    } else if (pick.tab === 'designs') {
      for (const c of cats()) {
        const g = h('div', { class: 'fgrid' });
        for (const e of catList().filter((x) => x.cat === c)) {
          const tile = designTile(
            pickWatch,
            String(e.name),
            () => e.make(),
            pick.entry === e,
            () => {
              pick.entry = e;
              pick.item = null;
              mark(tile);
            },
          );
          g.append(tile);
        }
        body.append(h('h4', { class: 'cat-h', text: A.catLabel(c) }), g);
      }
    } else {
      body.append(
        ...mineBody(
          (it, tile) => {
            pick.item = it;
            pick.entry = null;
            mark(tile);
          },
          (it) => pick.item === it,
          pickWatch,
          true,
          () => {
            if (pick && pick.tab === 'mine') drawPicker();
          },
        ),
      );
    }
  }

  async function choose() {
    if (!pick) return;
    const p = pick;
    let face = p.face,
      name = p.name;
    try {
      if (p.entry) {
        face = await encode(p.entry.make());
        name = String(p.entry.name);
      } else if (p.item) {
        face = await encode(p.item.design);
        name = itemName(p.item);
      }
    } catch (e) {
      A.toast(A.errMsg(e));
      return;
    }
    if (pick !== p) return;
    let lk = A.getPath(A.settings, p.path);
    if (!lk || typeof lk !== 'object') {
      lk = JSON.parse(JSON.stringify(A.settings.look || {}));
      if (p.path.startsWith('layout/monitors/')) A.monCfg(p.path.split('/')[2]);
    }
    lk.face = face;
    lk.name = A.FACES.includes(face) ? '' : name;
    for (const k of ['h24', 'sec', 'date', 'tz']) lk[k] = (A.settings.look || {})[k];
    A.setPath(A.settings, p.path, lk);
    A.closeModal();
    A.lookChanged();
    A.save();
  }
})();
