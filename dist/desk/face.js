// Desktop overlay on the clock page, in every desk window (clock, wallpaper, screen saver, mini): the
// timer pill, the widgets box, the off/dim cover and the ring flash, driven by the native side's
// "face" and "desk" events. Outside texts (track titles, artists) only ever reach the page as text.
(function () {
  'use strict';
  const W = window, D = document, R = D.documentElement;
  const VM = W.__VM__;
  const ok = VM && typeof VM.invoke === 'function' && typeof VM.listen === 'function' &&
    typeof VM.startDragging === 'function';
  let framed = true;
  try { framed = W.top !== W; } catch (e) { framed = true; }
  if (!ok || framed) return; // previews inside the main window show the bare clock

  const F = W.VMFmt || { mmss: (ms) => String(ms), bytes: (n) => String(n) };
  const CORNERS = ['tl', 'tr', 'bl', 'br'];
  const role = R.dataset.role || 'clock';
  const mini = role === 'mini';
  let Wg = null, showW = false, lang = 'en', timer = null, sys = null, media = null;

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
  if (stage) stage.addEventListener('transitionend', (e) => { if (e.propertyName === 'visibility') { drawW(); drawTimer(); } });

  // The pill is redrawn every 250 ms only while a running timer shows: without a timer, in the mini,
  // under the cover or with the timer paused nothing changes between the native side's events.
  let every = 0;
  function drawTimer() {
    const shown = !!timer && typeof timer === 'object' && !mini && !covered();
    const run = shown && !timer.paused;
    if (run && !every) every = setInterval(drawTimer, 250);
    if (!run && every) { clearInterval(every); every = 0; }
    if (!shown) { pill.className = ''; return; }
    const left = timer.paused ? Number(timer.left) : Number(timer.end) - Date.now();
    const brk = timer.kind === 'pomo' && timer.phase !== 'work';
    pill.className = 'on' + (brk ? ' brk' : '') + (timer.paused ? ' paused' : '');
    const time = F.mmss(left);
    if (pillTime.textContent !== time) pillTime.textContent = time;
    const ko = lang === 'ko';
    let label;
    if (timer.kind === 'pomo') label = brk ? (ko ? '휴식' : 'Break') : (ko ? '집중 ' : 'Focus ') + String(timer.round);
    else label = ko ? '타이머' : 'Timer';
    if (pillLabel.textContent !== label) pillLabel.textContent = label;
  }

  function sysItem(row, label, value) {
    const item = el('span', '', row);
    el('b', '', item, label);
    item.appendChild(D.createTextNode(value));
  }

  function drawW() {
    box.textContent = '';
    const w = Wg;
    if (!w || !showW || (!w.sys && !w.media) || covered()) { box.className = ''; return; }
    let any = false;
    if (w.media && media && typeof media === 'object') {
      const row = el('div', '', box);
      row.className = 'dk-np';
      const bars = el('span', '', row);
      bars.className = 'dk-bars';
      el('i', '', bars); el('i', '', bars); el('i', '', bars);
      const text = el('span', '', row, String(media.title == null ? '' : media.title));
      const artist = media.artist == null ? '' : String(media.artist);
      if (artist) { text.appendChild(D.createTextNode(' ')); el('small', '', text, artist); }
      any = true;
    }
    if (w.sys && sys && typeof sys === 'object') {
      const row = D.createElement('div');
      row.className = 'dk-sys';
      if (w.cpu) sysItem(row, 'CPU', Math.round(Number(sys.cpu) || 0) + '%');
      if (w.mem) sysItem(row, 'RAM', F.bytes(sys.mem) + ' / ' + F.bytes(sys.memTotal));
      if (w.net) sysItem(row, 'NET', '↓' + F.bytes(sys.rx) + '/s ↑' + F.bytes(sys.tx) + '/s');
      if (w.battery && sys.bat != null) sysItem(row, sys.charging ? '⚡' : 'BAT', sys.bat + '%');
      if (w.temp && sys.temp != null) sysItem(row, 'TEMP', sys.temp + '°C');
      if (row.childNodes.length) { box.appendChild(row); any = true; }
    }
    // Only the four known corners become classes; anything else is drawn bottom left.
    const corner = CORNERS.includes(w.corner) ? w.corner : 'bl';
    box.className = any ? 'on ' + corner : '';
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
      case 'state': timer = p.timer === undefined ? null : p.timer; drawTimer(); break;
      case 'sys': sys = p; drawW(); break;
      case 'media': media = p.now === undefined ? null : p.now; drawW(); break;
      case 'ring': if (!mini) restartFlash(); break;
      default: break;
    }
  });
  Promise.resolve().then(() => VM.invoke('face_hello', {})).then(apply, () => {});

  const act = (name) => { Promise.resolve().then(() => VM.invoke('act', { name })).catch(() => {}); };

  let idle = 0;
  D.addEventListener('mousemove', () => {
    R.classList.remove('dk-idle');
    clearTimeout(idle);
    idle = setTimeout(() => R.classList.add('dk-idle'), 3000);
  }, { passive: true });
  D.addEventListener('contextmenu', (e) => e.preventDefault());

  if (mini) {
    D.addEventListener('mousedown', (e) => { if (e.button === 0 && e.detail <= 1) VM.startDragging(); });
    D.addEventListener('dblclick', () => act('open'));
  }
  if (role === 'saver') {
    D.addEventListener('keydown', (e) => { if (!e.repeat) act('saver_off'); });
    D.addEventListener('mousedown', () => act('saver_off'));
  }
})();
