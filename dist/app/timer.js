// Timer pane, alarm pane, the ring bar over the window, and the Web Audio beep and chime.
(function () {
  'use strict';
  const A = (window.VMApp = window.VMApp || {});
  const t = (k, v) => A.t(k, v);
  const h = (...a) => A.h(...a);
  const P = A.PANES;
  const run = (name, min) =>
    A.act(name, min)
      .then(() => A.refresh())
      .catch((e) => A.toast(A.errMsg(e)));

  // ---- Sounds --------------------------------------------------------------------------------------
  let ctx = null;
  A.audio = function audio() {
    if (!ctx) {
      const AC = window.AudioContext || window.webkitAudioContext;
      if (!AC) return null;
      ctx = new AC();
    }
    return ctx;
  };
  // Browsers keep audio suspended until the user interacts; each press lets it play again.
  window.addEventListener(
    'pointerdown',
    () => {
      if (ctx && ctx.state === 'suspended') ctx.resume().catch(() => {});
    },
    true,
  );

  function tone(c, f, at, dur, vol) {
    const o = c.createOscillator(),
      g = c.createGain();
    o.type = 'sine';
    o.frequency.setValueAtTime(f, at);
    g.gain.setValueAtTime(0, at);
    g.gain.linearRampToValueAtTime(vol, at + 0.02);
    g.gain.exponentialRampToValueAtTime(0.0001, at + dur);
    o.connect(g);
    g.connect(c.destination);
    o.start(at);
    o.stop(at + dur + 0.05);
  }
  function play(tones) {
    const c = A.audio();
    if (!c) return;
    if (c.state === 'suspended') c.resume().catch(() => {});
    const now = c.currentTime;
    for (const [f, at, dur, vol] of tones) tone(c, f, now + at, dur, vol);
  }
  A.playBeep = () => play(A.BEEP);
  A.playChime = () => play(A.CHIME);

  // ---- Ring bar ------------------------------------------------------------------------------------
  let ringSound = null;
  function stopRingSound() {
    if (ringSound) {
      clearInterval(ringSound);
      ringSound = null;
    }
  }
  A.drawRing = function drawRing() {
    const bar = document.getElementById('ringbar');
    const r = A.state && A.state.rt ? A.state.rt.ringing : null;
    if (!r) {
      bar.hidden = true;
      bar.replaceChildren();
      document.body.classList.remove('ringing');
      stopRingSound();
      return;
    }
    const wasHidden = bar.hidden;
    const alarm = r.kind === 'alarm';
    // replaceChildren writes null as the text "null": the parts a ring does not have are left out.
    bar.replaceChildren(
      ...[
        A.icon('bell'),
        h('b', { text: t(alarm ? 'ring_alarm' : 'ring_timer') }),
        alarm && r.label ? h('span', { class: 'ring-label', text: String(r.label) }) : null,
        h('span', { class: 'grow' }),
        alarm
          ? h('button', { class: 'btn ink', id: 'snoozeBtn', onclick: () => run('snooze') }, t('snooze'))
          : null,
        h('button', { class: 'btn ink solid', id: 'dismissBtn', onclick: () => run('stop') }, t('dismiss')),
      ].filter(Boolean),
    );
    bar.hidden = false;
    document.body.classList.add('ringing');
    if (wasHidden) {
      stopRingSound();
      if (A.get('timers/sound', true)) {
        A.playBeep();
        ringSound = setInterval(A.playBeep, A.BEEP_EVERY);
      }
    }
  };

  // ---- Timer pane ----------------------------------------------------------------------------------
  let tickT = null;
  A.tickTimer = function tickTimer() {
    const tm = A.state && A.state.rt ? A.state.rt.timer : null;
    if (tm && !tickT) tickT = setInterval(A.tickTimer, 250);
    if (!tm && tickT) {
      clearInterval(tickT);
      tickT = null;
    }
    const v = A.timerView(tm, Date.now());
    const tx = document.getElementById('tmTime');
    if (tx) tx.textContent = tm ? A.mmss(v.left) : '00:00';
    const arc = document.getElementById('tmArc');
    if (arc) arc.setAttribute('stroke-dashoffset', String(v.offset));
  };

  function ringSvg(tm) {
    const NS = 'http://www.w3.org/2000/svg';
    const svg = document.createElementNS(NS, 'svg');
    svg.setAttribute('viewBox', '0 0 100 100');
    svg.setAttribute('class', 'tm-ring');
    const c = (cls) => {
      const e = document.createElementNS(NS, 'circle');
      e.setAttribute('cx', '50');
      e.setAttribute('cy', '50');
      e.setAttribute('r', '45');
      e.setAttribute('fill', 'none');
      e.setAttribute('stroke-width', '7');
      e.setAttribute('class', cls);
      return e;
    };
    const arc = c('arc' + (tm && tm.kind === 'pomo' && tm.phase !== 'work' ? ' rest' : ''));
    arc.id = 'tmArc';
    arc.setAttribute('stroke-linecap', 'round');
    arc.setAttribute('stroke-dasharray', String(A.RING_LEN));
    arc.setAttribute('stroke-dashoffset', String(A.timerView(tm, Date.now()).offset));
    arc.setAttribute('transform', 'rotate(-90 50 50)');
    svg.append(c('track'), arc);
    return svg;
  }

  P.timer = (out) => {
    const tm = A.state.rt.timer || null;
    let sub = t('ready');
    if (tm && tm.kind === 'pomo')
      sub =
        tm.phase === 'work'
          ? t('focus') + ' · ' + t('round_n', { n: tm.round })
          : tm.phase === 'long'
            ? t('long_brk')
            : t('brk');
    else if (tm) sub = t('timer');
    const custom = h('input', {
      class: 'field num',
      id: 'customMin',
      type: 'number',
      min: 1,
      max: 600,
      placeholder: A.L === 'ko' ? '분' : 'min',
    });
    const startCustom = () => {
      const n = Number(custom.value);
      if (!(n > 0)) return;
      run('timer', Math.min(Math.round(n) || 1, 600));
    };
    custom.addEventListener('keydown', (e) => {
      if (e.key === 'Enter') startCustom();
    });
    out.push(
      A.head('timer', 'timers_d'),
      h(
        'div',
        { class: 'timer-top' },
        h(
          'div',
          { class: 'tm-dial' },
          ringSvg(tm),
          h(
            'div',
            { class: 'tm-in' },
            h('div', {
              class: 'tm-time',
              id: 'tmTime',
              text: tm ? A.mmss(A.timerView(tm, Date.now()).left) : '00:00',
            }),
            h('div', { class: 'tm-sub muted', id: 'tmSub', text: sub }),
          ),
        ),
        h(
          'div',
          { class: 'tm-ctl' },
          tm
            ? [
                A.btn(
                  t(tm.paused ? 'resume' : 'pause'),
                  () => run('pause'),
                  'primary',
                  tm.paused ? 'play' : 'pause',
                ),
                A.btn(t('stop'), () => run('stop'), 'ghost', 'stop'),
              ]
            : A.btn(t('start_pomo'), () => run('pomo'), 'primary', 'play'),
          h(
            'div',
            { class: 'quick' },
            [1, 3, 5, 10, 15, 30, 60].map((n) =>
              h(
                'button',
                { class: 'chip', dataset: { min: String(n) }, onclick: () => run('timer', n) },
                t('min_n', { n }),
              ),
            ),
          ),
          h(
            'div',
            { class: 'line' },
            custom,
            Object.assign(A.btn(t('start'), startCustom, 'ghost'), { id: 'customStart' }),
          ),
        ),
      ),
      h('h3', { class: 'sub', text: t('pomo') }),
      card(
        A.row(t('focus'), A.num('timers/pomo_work', { min: 1, max: 180, dflt: 25, label: t('focus') })),
        A.row(t('brk'), A.num('timers/pomo_break', { min: 1, max: 60, dflt: 5, label: t('brk') })),
        A.row(t('long_brk'), A.num('timers/pomo_long', { min: 1, max: 120, dflt: 15, label: t('long_brk') })),
        A.row(t('rounds'), A.num('timers/pomo_rounds', { min: 1, max: 12, dflt: 4, label: t('rounds') })),
      ),
      h(
        'div',
        { class: 'tiles three' },
        A.tile('sound', 'timers/sound', { icon: 'bell', dflt: true }),
        A.tile('notify', 'general/notify', { dflt: true }),
        A.tile('show_alarm_s', 'general/show_on_alarm', { dflt: true }),
      ),
    );
  };
  function card(...kids) {
    return h('div', { class: 'card' }, ...kids);
  }

  // ---- Alarm pane ----------------------------------------------------------------------------------
  const p2 = (n) => String(Number(n) || 0).padStart(2, '0');
  P.alarms = (out) => {
    out.push(A.head('alarms', 'alarm_d'));
    const list = Array.isArray(A.settings.alarms) ? A.settings.alarms : [];
    if (!list.length) out.push(h('p', { class: 'empty muted', text: t('no_alarm') }));
    list.forEach((al, i) => {
      const base = 'alarms/' + i;
      const row = h('div', { class: 'alarm' + (al.on === false ? ' dim' : ''), dataset: { i: String(i) } });
      const swb = h(
        'button',
        {
          class: 'switch' + (al.on !== false ? ' on' : ''),
          'aria-pressed': String(al.on !== false),
          'aria-label': t('alarms'),
          onclick: () => {
            al.on = al.on === false;
            swb.classList.toggle('on', al.on);
            swb.setAttribute('aria-pressed', String(al.on));
            row.classList.toggle('dim', !al.on);
            A.save(false);
          },
        },
        h('span', { class: 'knob' }),
      );
      const time = h('input', {
        class: 'field time big',
        type: 'time',
        value: p2(al.h) + ':' + p2(al.m),
        'aria-label': t('alarms'),
      });
      time.addEventListener('change', () => {
        const m = /^(\d{1,2}):(\d{2})/.exec(time.value);
        if (!m) return;
        al.h = Number(m[1]);
        al.m = Number(m[2]);
        al.on = true;
        A.save();
      });
      const label = h('input', {
        class: 'field',
        type: 'text',
        maxlength: 40,
        placeholder: t('label'),
        value: typeof al.label === 'string' ? al.label : '',
        'aria-label': t('label'),
      });
      label.addEventListener('change', () => {
        A.set(base + '/label', label.value.slice(0, 40));
        A.save(false);
      });
      row.append(
        swb,
        time,
        label,
        A.dayButtons(base + '/days'),
        h(
          'button',
          {
            class: 'icon-btn del',
            'aria-label': '×',
            onclick: () => {
              A.settings.alarms.splice(i, 1);
              A.save();
            },
          },
          A.icon('x'),
        ),
      );
      out.push(row);
    });
    out.push(
      A.btn(
        t('add_alarm'),
        () => {
          if (!Array.isArray(A.settings.alarms)) A.settings.alarms = [];
          A.settings.alarms.push(A.newAlarm(new Date()));
          A.save();
        },
        'primary',
        'plus',
      ),
    );
  };
})();
