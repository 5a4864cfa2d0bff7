// Desktop overlay on the clock page, in every desk window (clock, wallpaper, screen saver, mini): the
// timer pill, the widgets box, the off/dim cover and the ring flash, driven by the native side's
// "face" and "desk" events. Outside texts (track titles, artists) only ever reach the page as text.
(function () {
  'use strict';
  const W = window,
    D = document,
    R = D.documentElement;
  const VM = W.__VM__;
  const ok =
    VM &&
    typeof VM.invoke === 'function' &&
    typeof VM.listen === 'function' &&
    typeof VM.startDragging === 'function';
  let framed;
  try {
    framed = W.top !== W;
  } catch (e) {
    framed = true;
  }
  if (!ok || framed) return; // previews inside the main window show the bare clock

  const F = W.VMFmt || { mmss: (ms) => String(ms), bytes: (n) => String(n) };
  const CORNERS = ['tl', 'tr', 'bl', 'br'];
  const role = R.dataset.role || 'clock';
  const mini = role === 'mini';
  let Wg = null,
    showW = false,
    lang = 'en',
    timer = null,
    sys = null,
    media = null;

  function el(tag, id, parent, text) {
    const e = D.createElement(tag);
    if (id) e.id = id;
    if (text !== undefined) e.textContent = text;
    if (parent) parent.appendChild(e);
    return e;
  }
  const layer = el('div', 'dk', D.body);
  const pill = el('div', 'dk-timer', layer);
  el('i', '', pill);
  const pillTime = el('span', '', pill);
  const pillLabel = el('small', '', pill);
  const box = el('div', 'dk-w', layer);
  el('div', 'dk-off', layer);
  const flash = el('div', 'dk-flash', layer);

  // Under the full night cover the clock's stage is hidden once the cover is dark (face.css). The pill
  // and the widgets then draw nothing either: the engine repaints whatever changes, seen or not. They
  // draw again when the cover lifts (apply) and are put away when the stage hides (below).
  const stage = D.getElementById('stage');
  const covered = () => !!stage && W.getComputedStyle(stage).visibility === 'hidden';
  if (stage)
    stage.addEventListener('transitionend', (e) => {
      if (e.propertyName === 'visibility') {
        drawW();
        drawTimer();
      }
    });

  // The pill is redrawn every 250 ms only while a running timer shows: without a timer, in the mini,
  // under the cover or with the timer paused nothing changes between the native side's events.
  let every = 0;
  function drawTimer() {
    const shown = !!timer && typeof timer === 'object' && !mini && !covered();
    const run = shown && !timer.paused;
    if (run && !every) every = setInterval(drawTimer, 250);
    if (!run && every) {
      clearInterval(every);
      every = 0;
    }
    if (!shown) {
      pill.className = '';
      return;
    }
    const left = timer.paused ? Number(timer.left) : Number(timer.end) - Date.now();
    const brk = timer.kind === 'pomo' && timer.phase !== 'work';
    pill.className = 'on' + (brk ? ' brk' : '') + (timer.paused ? ' paused' : '');
    const time = F.mmss(left);
    if (pillTime.textContent !== time) pillTime.textContent = time;
    const ko = lang === 'ko';
    let label;
    if (timer.kind === 'pomo')
      label = brk ? (ko ? '휴식' : 'Break') : (ko ? '집중 ' : 'Focus ') + String(timer.round);
    else label = ko ? '타이머' : 'Timer';
    if (pillLabel.textContent !== label) pillLabel.textContent = label;
  }

  // What the widgets box shows: the now-playing row, then the row of system figures, each figure a
  // label and a value.
  function widgetRows() {
    const w = Wg,
      rows = [];
    if (!w || !showW || (!w.sys && !w.media) || covered()) return rows;
    if (w.media && media && typeof media === 'object') {
      const title = String(media.title == null ? '' : media.title);
      const artist = media.artist == null ? '' : String(media.artist);
      rows.push({ texts: artist ? [title, artist] : [title] });
    }
    if (w.sys && sys && typeof sys === 'object') {
      const items = [];
      if (w.cpu) items.push('CPU', Math.round(Number(sys.cpu) || 0) + '%');
      if (w.mem) items.push('RAM', F.bytes(sys.mem) + ' / ' + F.bytes(sys.memTotal));
      if (w.net) items.push('NET', '↓' + F.bytes(sys.rx) + '/s ↑' + F.bytes(sys.tx) + '/s');
      if (w.battery && sys.bat != null) items.push(sys.charging ? '⚡' : 'BAT', sys.bat + '%');
      if (w.temp && sys.temp != null) items.push('TEMP', sys.temp + '°C');
      if (items.length) rows.push({ items });
    }
    return rows;
  }

  // The box's nodes are made again only when its rows or their number of texts change; otherwise a
  // sample rewrites just the texts that differ. A repeated sample thus touches no node, and a new
  // figure makes the engine repaint its own text, not the whole box.
  let shape = '',
    slots = [];
  function slot(parent) {
    const t = D.createTextNode('');
    parent.appendChild(t);
    slots.push(t);
  }
  function buildW(rows) {
    box.textContent = '';
    slots = [];
    for (const r of rows) {
      const row = el('div', '', box);
      if (r.items) {
        row.className = 'dk-sys';
        for (let i = 0; i < r.items.length; i += 2) {
          const item = el('span', '', row);
          slot(el('b', '', item));
          slot(item);
        }
        continue;
      }
      row.className = 'dk-np';
      const bars = el('span', '', row);
      bars.className = 'dk-bars';
      el('i', '', bars);
      el('i', '', bars);
      el('i', '', bars);
      const text = el('span', '', row);
      slot(text);
      if (r.texts.length > 1) {
        text.appendChild(D.createTextNode(' '));
        slot(el('small', '', text));
      }
    }
  }

  function drawW() {
    const rows = widgetRows();
    const key = rows.map((r) => (r.items ? 's' + r.items.length : 'n' + r.texts.length)).join();
    if (key !== shape) {
      buildW(rows);
      shape = key;
    }
    const texts = rows.flatMap((r) => r.items || r.texts);
    texts.forEach((t, i) => {
      if (slots[i].data !== t) slots[i].data = t;
    });
    // Only the four known corners become classes; anything else is drawn bottom left.
    const corner = Wg && CORNERS.includes(Wg.corner) ? Wg.corner : 'bl';
    const cls = rows.length ? 'on ' + corner : '';
    if (box.className !== cls) box.className = cls;
  }

  function apply(h) {
    if (!h || typeof h !== 'object') return;
    if (h.lang) lang = String(h.lang);
    R.classList.toggle('dk-off', !!h.off);
    R.classList.toggle('dk-dim', !!h.dim);
    if (h.widgets && typeof h.widgets === 'object') Wg = h.widgets;
    if (h.showWidgets !== undefined && h.showWidgets !== null) showW = !!h.showWidgets;
    if (mini && h.opacity !== undefined && h.opacity !== null) D.body.style.opacity = String(h.opacity);
    if (Object.prototype.hasOwnProperty.call(h, 'timer')) timer = h.timer;
    drawW();
    drawTimer();
  }

  function restartFlash() {
    flash.classList.remove('on');
    void flash.offsetWidth; // a fresh layout lets the animation start again from its beginning
    flash.classList.add('on');
  }

  VM.listen('face', apply);
  VM.listen('desk', (p) => {
    if (!p || typeof p !== 'object') return;
    switch (p.t) {
      case 'state':
        timer = p.timer === undefined ? null : p.timer;
        drawTimer();
        break;
      case 'sys':
        sys = p;
        drawW();
        break;
      case 'media':
        media = p.now === undefined ? null : p.now;
        drawW();
        break;
      case 'ring':
        if (!mini) restartFlash();
        break;
      default:
        break;
    }
  });
  Promise.resolve()
    .then(() => VM.invoke('face_hello', {}))
    .then(apply, () => {});

  const act = (name) => {
    Promise.resolve()
      .then(() => VM.invoke('act', { name }))
      .catch(() => {});
  };

  let idle = 0;
  D.addEventListener(
    'mousemove',
    () => {
      R.classList.remove('dk-idle');
      clearTimeout(idle);
      idle = setTimeout(() => R.classList.add('dk-idle'), 3000);
    },
    { passive: true },
  );
  D.addEventListener('contextmenu', (e) => e.preventDefault());

  if (mini) {
    D.addEventListener('mousedown', (e) => {
      if (e.button === 0 && e.detail <= 1) VM.startDragging();
    });
    D.addEventListener('dblclick', () => act('open'));
  }
  if (role === 'saver') {
    D.addEventListener('keydown', (e) => {
      if (!e.repeat) act('saver_off');
    });
    D.addEventListener('mousedown', () => act('saver_off'));
  }
})();
