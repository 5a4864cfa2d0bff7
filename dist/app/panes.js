// Settings panes: mini clock, screen saver with the wallpaper shortcut, widgets, automation,
// shortcuts with the key recorder, and the application settings with updates.
(function () {
  'use strict';
  const A = (window.VMApp = window.VMApp || {});
  const t = (k, v) => A.t(k, v);
  const h = (...a) => A.h(...a);
  const P = A.PANES;

  const grid = (cls, ...kids) => h('div', { class: 'tiles ' + (cls || '') }, ...kids);
  const card = (...kids) => h('div', { class: 'card' }, ...kids);

  P.mini = (out) => {
    const on = !!A.get('mini/on', false);
    out.push(
      A.head('mini', 'mini_d'),
      grid(
        'two',
        A.tile('mini_on', 'mini/on', { icon: 'mini' }),
        A.tile('through', 'mini/click_through', { icon: 'bolt', disabled: !on }),
      ),
      h('p', { class: 'hint', text: t('through_d') }),
      card(
        A.row(
          t('opacity'),
          A.slider('mini/opacity', { min: 0.3, max: 1, step: 0.05, dflt: 1, label: t('opacity') }),
        ),
        A.lookChoice('mini', A.settings.mini, 'mini'),
      ),
      h('p', {
        class: 'hint',
        text: t('k_mini') + ': ' + (A.keyText(A.get('shortcuts/mini', ''), A.mac) || t('k_none')),
      }),
    );
  };

  P.saver = (out) => {
    const on = !!A.get('saver/enabled', false);
    const sk = A.keyText(A.get('shortcuts/saver', ''), A.mac);
    out.push(
      A.head('t_saver', 'saver_d'),
      grid(
        'two',
        A.tile('saver_on', 'saver/enabled', { icon: 'saver' }),
        h(
          'button',
          {
            class: 'tile act',
            id: 'runSaver',
            onclick: async () => {
              try {
                await A.act('saver');
                await A.refresh();
              } catch (e) {
                A.toast(A.errMsg(e));
              }
            },
          },
          A.icon('play'),
          h('span', { class: 'tile-l', text: t('run_now') }),
          sk ? h('span', { class: 'kbd', text: sk }) : null,
        ),
      ),
      card(
        A.row(
          t('idle_after'),
          A.minChips('saver/idle_min', [1, 3, 5, 10, 15, 30, 60], { disabled: !on, dflt: 10 }),
        ),
        A.lookChoice('saver', A.settings.saver, 'saver'),
      ),
      h('h3', { class: 'sub', text: t('wall_h') }),
      h('p', { class: 'hint', text: t('wall_d') + (A.mac ? ' ' + t('wall_mac') : '') }),
    );
    const mons = A.state.monitors || [];
    out.push(
      grid(
        'two',
        mons.map((m, i) => {
          const cfg = A.settings.layout && A.settings.layout.monitors && A.settings.layout.monitors[m.key];
          const wall = !!cfg && cfg.mode === 'wallpaper';
          return h(
            'button',
            {
              class: 'tile' + (wall ? ' on' : ''),
              dataset: { wall: m.key },
              onclick: async () => {
                const c = A.monCfg(m.key);
                c.mode = c.mode === 'wallpaper' ? 'off' : 'wallpaper';
                if (c.mode === 'wallpaper' && !A.state.rt.clocks) {
                  try {
                    await A.act('clocks_on');
                    A.state.rt.clocks = true;
                  } catch (e) {
                    A.toast(A.errMsg(e));
                  }
                }
                A.save();
              },
            },
            A.icon('monitors'),
            h('span', { class: 'tile-l', text: i + 1 + '. ' + m.name }),
            h('span', { class: 'tile-sw' }),
          );
        }),
      ),
    );
  };

  A.liveText = function liveText() {
    const w = (k, d) => !!A.get('widgets/' + k, d);
    const s = A.sysNow,
      parts = [];
    if (s && w('sys', false)) {
      if (w('cpu', true) && s.cpu !== null && s.cpu !== undefined)
        parts.push('CPU ' + Math.round(s.cpu) + '%');
      if (w('mem', true) && s.mem !== undefined)
        parts.push('RAM ' + A.bytes(s.mem) + ' / ' + A.bytes(s.memTotal));
      if (w('net', true) && s.rx !== undefined)
        parts.push('NET ↓' + A.bytes(s.rx) + '/s ↑' + A.bytes(s.tx) + '/s');
      if (w('battery', true) && s.bat !== null && s.bat !== undefined) parts.push('BAT ' + s.bat + '%');
      if (w('temp', false) && s.temp !== null && s.temp !== undefined) parts.push('TEMP ' + s.temp + '°C');
    }
    const np = A.mediaNow;
    if (np && w('media', false) && np.title)
      parts.push('♪ ' + np.title + (np.artist ? ' — ' + np.artist : ''));
    return parts.length ? parts.join('   ') : t('live_wait');
  };
  A.drawLive = () => {
    const el = document.getElementById('liveLine');
    if (el) el.textContent = A.liveText();
  };

  P.widgets = (out) => {
    const sys = !!A.get('widgets/sys', false);
    const corner = A.get('widgets/corner', 'bl');
    const cell = (c) =>
      h('button', {
        class: 'cc' + (corner === c ? ' sel' : ''),
        dataset: { corner: c },
        'aria-label': c,
        onclick: () => {
          A.set('widgets/corner', c);
          A.save();
        },
      });
    out.push(
      A.head('widgets', 'widgets_d'),
      grid(
        'two',
        A.tile('sys', 'widgets/sys', { icon: 'widgets' }),
        A.tile('media', 'widgets/media', { icon: 'play' }),
      ),
      grid(
        'three',
        A.tile('cpu', 'widgets/cpu', { disabled: !sys, dflt: true }),
        A.tile('mem', 'widgets/mem', { disabled: !sys, dflt: true }),
        A.tile('net', 'widgets/net', { disabled: !sys, dflt: true }),
        A.tile('bat', 'widgets/battery', { disabled: !sys, dflt: true }),
        A.tile('temp', 'widgets/temp', { disabled: !sys }),
      ),
      h('p', { class: 'hint', text: t(A.mac ? 'media_d_mac' : 'media_d_win') + ' ' + t('temp_d') }),
      card(
        A.row(t('corner'), h('div', { class: 'corners' }, cell('tl'), cell('tr'), cell('bl'), cell('br'))),
        A.row(
          t('scope'),
          A.sw(
            'widgets/scope',
            [
              ['clock', t('scope_clock')],
              ['all', t('scope_all')],
            ],
            { dflt: 'clock' },
          ),
        ),
      ),
      h('p', { class: 'live', id: 'liveLine', text: A.liveText() }),
    );
  };

  P.auto = (out) => {
    const fsOn = !!A.get('fullscreen/enabled', true);
    const schOn = !!A.get('schedule/enabled', false);
    const auto = !!A.get('general/autostart', false);
    const timeField = (path, dflt, label) => {
      const inp = h('input', {
        class: 'field time',
        type: 'time',
        value: String(A.get(path, dflt)),
        dataset: { path },
        'aria-label': label,
      });
      inp.addEventListener('change', () => {
        A.set(path, inp.value);
        A.save(false);
      });
      return inp;
    };
    out.push(
      A.head('auto_h', 'auto_d'),
      card(
        h(
          'div',
          { class: 'line' },
          A.tile('fs_h', 'fullscreen/enabled', { icon: 'monitors', dflt: true }),
          A.sw(
            'fullscreen/action',
            [
              ['hide', t('fs_hide')],
              ['dim', t('fs_dim')],
            ],
            { disabled: !fsOn, dflt: 'hide' },
          ),
        ),
        h('p', { class: 'hint', text: t(A.mac ? 'fs_mac' : 'fs_d') }),
      ),
      card(
        h(
          'div',
          { class: 'line' },
          A.tile('sch_h', 'schedule/enabled', { icon: 'timers' }),
          h(
            'label',
            { class: 'tf' },
            h('span', { class: 'muted', text: t('sch_off') }),
            timeField('schedule/off', '00:00', t('sch_off')),
          ),
          h('span', { class: 'arrow', text: '→' }),
          h(
            'label',
            { class: 'tf' },
            h('span', { class: 'muted', text: t('sch_on') }),
            timeField('schedule/on', '07:00', t('sch_on')),
          ),
        ),
        A.row(t('sch_days'), A.dayButtons('schedule/days', !schOn)),
        h('p', { class: 'hint', text: t('sch_d') }),
      ),
      grid(
        'two',
        A.tile('autostart_s', 'general/autostart', { icon: 'bolt' }),
        A.tile('start_hidden_s', 'general/start_hidden', { disabled: !auto, dflt: true }),
        A.tile('on_start', 'layout/on_start', { icon: 'monitors', dflt: true }),
        A.tile('awake_s', 'general/keep_awake', { icon: 'sun', dflt: true }),
      ),
    );
  };

  /** Seven day buttons, Sunday first, for a list of booleans at `path`. */
  A.dayButtons = function dayButtons(path, disabled, onflip) {
    const names = t('days').split(',');
    const cur = A.get(path);
    const days = Array.isArray(cur) ? cur : [true, true, true, true, true, true, true];
    return h(
      'div',
      { class: 'days' + (disabled ? ' dis' : ''), dataset: { path } },
      names.map((n, i) =>
        h(
          'button',
          {
            class: 'day' + (days[i] ? ' on' : ''),
            disabled: !!disabled,
            dataset: { i: String(i) },
            onclick: () => {
              const list = Array.isArray(A.get(path))
                ? A.get(path).slice()
                : [true, true, true, true, true, true, true];
              while (list.length < 7) list.push(false);
              list[i] = !list[i];
              A.set(path, list);
              if (onflip) onflip();
              A.save();
            },
          },
          n,
        ),
      ),
    );
  };

  // ---- Shortcuts -----------------------------------------------------------------------------------
  A.recording = null;
  A.stopRecorder = function stopRecorder(redraw) {
    if (!A.recording) return;
    A.recording = null;
    if (redraw !== false && A.page === 'keys') A.renderPane();
  };
  window.addEventListener(
    'keydown',
    (e) => {
      if (!A.recording) return;
      e.preventDefault();
      e.stopImmediatePropagation();
      const r = A.recordKey(e, A.mac);
      const name = A.recording;
      if (r.act === 'ignore') return;
      if (r.act === 'cancel') {
        A.stopRecorder();
        return;
      }
      A.set('shortcuts/' + name, r.act === 'clear' ? '' : r.acc);
      A.recording = null;
      A.save();
    },
    true,
  );

  P.keys = (out) => {
    out.push(A.head('keys', 'keys_d'));
    const rows = A.SHORTCUT_NAMES.map((name) => {
      const acc = A.get('shortcuts/' + name, '');
      const bad = A.badKeys.includes(name);
      const rec = A.recording === name;
      const caps = A.keyLabel(acc, A.mac);
      const boxKids = rec
        ? [h('span', { class: 'muted', text: t('k_press') })]
        : caps.length
          ? caps.map((c) => h('kbd', { text: c }))
          : [h('span', { class: 'muted', text: t('k_none') })];
      return h(
        'div',
        { class: 'krow' + (bad ? ' bad' : ''), dataset: { key: name } },
        h(
          'span',
          { class: 'kl' },
          h('span', { text: t('k_' + name) }),
          bad ? h('small', { class: 'kbad', text: t('k_bad') }) : null,
        ),
        h(
          'button',
          {
            class: 'kbox' + (rec ? ' rec' : '') + (bad ? ' bad' : ''),
            dataset: { key: name },
            onclick: () => {
              A.recording = rec ? null : name;
              A.renderPane();
            },
          },
          boxKids,
        ),
      );
    });
    out.push(
      card(rows),
      h(
        'div',
        { class: 'line spread' },
        h('p', { class: 'hint', text: t('k_hint') }),
        A.btn(
          t('k_reset'),
          () => {
            for (const n of A.SHORTCUT_NAMES)
              A.set('shortcuts/' + n, 'CommandOrControl+Alt+' + A.SHORTCUT_DEFAULT_KEYS[n]);
            A.recording = null;
            A.save();
          },
          'ghost',
          'update',
        ),
      ),
    );
  };

  // ---- Application settings ------------------------------------------------------------------------
  P.settings = (out) => {
    const rt = A.state.rt || {};
    out.push(
      A.head('settings', 'set_d'),
      card(
        A.row(
          t('theme'),
          A.sw(
            'general/theme',
            [
              ['system', t('lang_auto')],
              ['light', t('light')],
              ['dark', t('dark')],
            ],
            {
              dflt: 'system',
              onpick: (v) => {
                A.set('general/theme', v);
                A.applyTheme();
                A.save();
              },
            },
          ),
        ),
        A.row(
          t('lang'),
          (() => {
            const sel = A.select(
              'general/lang',
              [
                ['auto', t('lang_auto')],
                ['ko', '한국어'],
                ['en', 'English'],
              ],
              { dflt: 'auto', rerender: false, label: t('lang') },
            );
            sel.addEventListener('change', () => {
              setTimeout(() => A.refresh().catch((e) => A.toast(A.errMsg(e))), 400);
            });
            return sel;
          })(),
        ),
      ),
      A.tilesGrid(),
    );
    const ver = h(
      'div',
      { class: 'line spread' },
      h(
        'span',
        null,
        h('b', { text: 'Velmora ' }),
        h('span', { text: String(A.state.version || '') }),
        rt.update ? h('span', { class: 'accent', text: '  ' + t('new_ver', { v: rt.update }) }) : null,
      ),
      rt.update
        ? A.btn(
            t('install'),
            async () => {
              A.toast(t('installing'));
              try {
                await A.invoke('update_install', {});
              } catch (e) {
                A.toast(A.errMsg(e));
              }
            },
            'primary',
            'update',
          )
        : (() => {
            const b = A.btn(
              t('check'),
              async () => {
                b.disabled = true;
                try {
                  const v = await A.invoke('update_check', {});
                  A.toast(v ? t('new_ver', { v }) : t('latest'));
                } catch (e) {
                  A.toast(A.errMsg(e));
                }
                await A.refresh().catch(() => {});
              },
              'ghost',
              'update',
            );
            b.id = 'checkUpd';
            return b;
          })(),
    );
    const signed = A.signedIn();
    const accLine = h(
      'div',
      { class: 'line spread' },
      h(
        'span',
        null,
        h('b', { text: t('account') + '  ' }),
        h('span', { class: 'muted', text: signed ? A.state.account.email : t('not_signed') }),
      ),
      A.btn(t(signed ? 'manage' : 'verify'), () => A.openPane('account'), 'ghost', 'account'),
    );
    out.push(
      card(ver, accLine),
      h(
        'div',
        { class: 'line spread' },
        A.btn(t('site', { s: A.siteName() }), () => A.open(A.siteUrl('')), 'ghost', 'external'),
        A.btn(t('quit'), () => A.act('quit').catch((e) => A.toast(A.errMsg(e))), 'danger'),
      ),
    );
  };
  A.tilesGrid = () =>
    grid(
      'two',
      A.tile('close_tray_s', 'general/close_to_tray', { dflt: true }),
      A.tile(A.mac ? 'tray_time_s_mac' : 'tray_time_s', 'general/tray_time', { dflt: true }),
      A.tile('notify', 'general/notify', { icon: 'bell', dflt: true }),
      A.tile('auto_upd_s', 'general/auto_update', { icon: 'update', dflt: true }),
    );
})();
