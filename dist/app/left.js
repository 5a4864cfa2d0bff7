// The clock column: the default clock on a drawn monitor, the face bar, and the monitor map with
// the selected monitor's mode and clock.
(function () {
  'use strict';
  const A = (window.VMApp = window.VMApp || {});
  const t = (k, v) => A.t(k, v);
  const h = (...a) => A.h(...a);

  /** The monitor's configuration, made on first use with a copy of the default look. */
  A.monCfg = function monCfg(key) {
    if (!A.settings.layout || typeof A.settings.layout !== 'object')
      A.settings.layout = { on_start: true, monitors: {} };
    if (!A.settings.layout.monitors || typeof A.settings.layout.monitors !== 'object')
      A.settings.layout.monitors = {};
    const mons = A.settings.layout.monitors;
    if (!mons[key] || typeof mons[key] !== 'object') {
      mons[key] = { mode: 'off', same: true, look: JSON.parse(JSON.stringify(A.settings.look || {})) };
    }
    return mons[key];
  };
  const cfgOf = (key) =>
    (A.settings.layout && A.settings.layout.monitors && A.settings.layout.monitors[key]) || null;

  A.lookChanged = function lookChanged() {
    A.clearPreviews();
  };

  function stepFace(step) {
    A.settings.look = A.settings.look || {};
    A.settings.look.face = A.stepFace(A.settings.look.face, step);
    A.settings.look.name = '';
    A.lookChanged();
    A.save();
  }
  function flipLook(k) {
    A.settings.look = A.settings.look || {};
    A.settings.look[k] = !A.settings.look[k];
    A.propagateLook(A.settings);
    A.lookChanged();
    A.save();
  }

  let lastKey = null;
  A.renderLeft = function renderLeft(force) {
    const state = A.state;
    const mons = state.monitors || [];
    A.selMon = A.pickMonitor(mons, A.selMon);
    const col = document.getElementById('left');
    const key = JSON.stringify([
      A.settings.look,
      A.settings.layout,
      !!state.rt.clocks,
      state.rt.fs || [],
      A.selMon,
      mons,
      A.L,
      A.shownTheme(),
    ]);
    if (!force && key === lastKey) return;
    lastKey = key;
    const look = A.settings.look || {};

    // The drawn monitor with the default clock.
    const pv = document.getElementById('lpv');
    if (!pv.firstChild) {
      pv.append(
        h('div', { class: 'bezel' }, h('div', { id: 'lscreen', class: 'screen' })),
        h('div', { class: 'neck' }),
        h('div', { class: 'foot' }),
      );
    }
    A.preview(document.getElementById('lscreen'), look, 'clock');

    // Face bar.
    const tog = (label, k) =>
      h(
        'button',
        {
          class: 'tog' + (look[k] ? ' on' : ''),
          dataset: { k },
          'aria-pressed': String(!!look[k]),
          onclick: () => flipLook(k),
        },
        label,
      );
    document
      .getElementById('lbar')
      .replaceChildren(
        h(
          'div',
          { class: 'face-step' },
          h(
            'button',
            { class: 'icon-btn', id: 'prevFace', 'aria-label': '‹', onclick: () => stepFace(-1) },
            A.icon('prev'),
          ),
          h(
            'button',
            { class: 'face-name', id: 'faceName', onclick: () => A.openPane('design') },
            A.lookName(look),
          ),
          h(
            'button',
            { class: 'icon-btn', id: 'nextFace', 'aria-label': '›', onclick: () => stepFace(1) },
            A.icon('next'),
          ),
        ),
        h('div', { class: 'face-togs' }, tog('24H', 'h24'), tog(t('sec'), 'sec'), tog(t('date'), 'date')),
      );

    // Monitor block.
    const onStart = !!A.get('layout/on_start', true);
    const block = document.getElementById('lmon');
    const kids = [
      h(
        'div',
        { class: 'mon-h' },
        h('h3', { text: t('monitors') }),
        h('span', { class: 'grow' }),
        h(
          'button',
          {
            class: 'btn ghost sm',
            id: 'identify',
            onclick: () => A.invoke('identify', {}).catch((e) => A.toast(A.errMsg(e))),
          },
          A.icon('eye'),
          h('span', { text: t('identify') }),
        ),
        h(
          'button',
          {
            class: 'btn ghost sm' + (onStart ? ' on' : ''),
            id: 'onStartTog',
            title: t('on_start'),
            onclick: () => {
              A.set('layout/on_start', !onStart);
              A.save();
            },
          },
          (onStart ? '✓ ' : '') + t('on_start_s'),
        ),
      ),
    ];

    const geo = A.mapGeometry(mons, col.clientWidth || 0);
    const fs = Array.isArray(state.rt.fs) ? state.rt.fs : [];
    const map = h('div', {
      class: 'map',
      id: 'monMap',
      style: { width: geo.W + 'px', height: geo.H + 'px' },
    });
    mons.forEach((m, i) => {
      const b = geo.boxes[i];
      const cfg = cfgOf(m.key);
      const mode = cfg ? cfg.mode : 'off';
      const off = !cfg || mode === 'off';
      const wall = !off && mode === 'wallpaper';
      const sw = A.swatch(cfg && !cfg.same ? cfg.look : look);
      const screen = h(
        'span',
        { class: 'mscreen', style: off ? {} : { background: sw[0], color: sw[1] } },
        h('span', { class: 'mnum', text: String(i + 1) }),
        h('span', { class: 'mtxt', text: off ? t('m_off') : wall ? t('m_wall') : '12:34' }),
      );
      map.append(
        h(
          'button',
          {
            class:
              'mon' +
              (m.key === A.selMon ? ' sel' : '') +
              (off ? ' off' : '') +
              (wall ? ' wall' : '') +
              (fs.includes(m.key) ? ' fs' : ''),
            title: String(m.name),
            dataset: { key: m.key },
            style: {
              left: b.left + 'px',
              top: b.top + 'px',
              width: Math.max(8, b.width) + 'px',
              height: Math.max(8, b.height) + 'px',
            },
            onclick: () => {
              A.selMon = m.key;
              A.renderLeft(true);
            },
          },
          screen,
          h('span', { class: 'mstand' }),
        ),
      );
    });
    kids.push(h('div', { class: 'map-wrap' }, map));

    const idx = mons.findIndex((m) => m.key === A.selMon);
    if (idx >= 0) {
      const m = mons[idx];
      const cfg = cfgOf(m.key);
      const mode = cfg ? cfg.mode : 'off';
      kids.push(
        h(
          'div',
          { class: 'mon-sel' },
          h(
            'div',
            { class: 'mon-title' },
            h('b', { text: idx + 1 + '. ' }),
            h('span', { text: String(m.name) }),
            h('span', { class: 'muted', text: '  ' + m.w + '×' + m.h }),
          ),
          A.sw(
            '',
            [
              ['off', t('m_off')],
              ['clock', t('m_clock')],
              ['wallpaper', t('m_wall')],
            ],
            {
              value: mode === 'off' || mode === 'wallpaper' ? mode : 'clock',
              cls: 'modes',
              onpick: (v) => {
                A.monCfg(m.key).mode = v;
                A.save();
              },
            },
          ),
        ),
      );
      if (mode !== 'off') kids.push(A.lookChoice('layout/monitors/' + m.key, cfg, 'mon'));
      if (!state.rt.clocks && mode !== 'off')
        kids.push(h('p', { class: 'note', text: t('clocks_off_note') }));
    }
    block.replaceChildren(...kids);
  };

  /**
   * The "which clock" switch of a monitor, the mini clock or the screen saver, with the chip that opens
   * the clock picker when the clock has its own look. `base` is the path of the record holding `same`.
   */
  A.lookChoice = function lookChoice(base, rec, id) {
    const same = !rec || rec.same !== false;
    const out = h(
      'div',
      { class: 'which', dataset: { which: id } },
      h('span', { class: 'row-l', text: t('which_clock') }),
      A.sw(
        base + '/same',
        [
          [true, t('look_same')],
          [false, t('look_own')],
        ],
        {
          value: same,
          onpick: (v) => {
            const r = base.startsWith('layout/monitors/')
              ? A.monCfg(base.slice('layout/monitors/'.length))
              : A.getPath(A.settings, base) || (A.setPath(A.settings, base, {}), A.getPath(A.settings, base));
            r.same = v;
            if (!v && (!r.look || typeof r.look !== 'object'))
              r.look = JSON.parse(JSON.stringify(A.settings.look || {}));
            A.save();
          },
        },
      ),
    );
    if (!same) {
      const lk = (rec && rec.look) || A.settings.look || {};
      const sw = A.swatch(lk);
      out.append(
        h(
          'button',
          {
            class: 'look-chip',
            dataset: { path: base + '/look' },
            onclick: () => A.openPicker(base + '/look'),
          },
          h('span', { class: 'swdot', style: { background: sw[0] } }),
          h('span', { text: A.lookName(lk) }),
          h('span', { class: 'muted', text: ' · ' + t('change') }),
        ),
      );
    }
    return out;
  };

  let resizeT = null;
  window.addEventListener('resize', () => {
    clearTimeout(resizeT);
    resizeT = setTimeout(() => {
      if (A.state) A.renderLeft(true);
    }, 150);
  });
})();
