// Pure helpers of the main window: formatting, settings paths, coercion before saving, monitor map
// geometry, face steps, shortcut labels and recording. No DOM access here, so node can test them.
(function () {
  'use strict';
  const A = (window.VMApp = window.VMApp || {});

  A.FACES = window.VMFaces;

  A.SWATCH = {
    minimal: ['#000', '#f4f4f2'],
    flip: ['linear-gradient(#2c2c30, #0a0a0b)', '#ececec'],
    analog: ['#1f1f22', '#f2f2f2'],
    aurora: ['linear-gradient(120deg, #2f6bff, #00c9a7, #ff6b8b)', '#fff'],
    nixie: ['radial-gradient(#3a2210, #0a0503)', '#ffc58a'],
    word: ['#0c0c0d', '#fff'],
    swiss: ['#f2f2ef', '#111'],
    alarm: ['radial-gradient(#2c0806, #050101)', '#ff3a24'],
    lcd: ['linear-gradient(170deg, #b5bfa8, #959f88)', '#1c2418'],
    dots: ['#05070c', '#dfe9ff'],
    sky: ['linear-gradient(#3e8ee0, #f6d9b0)', '#fff'],
    rings: ['conic-gradient(from 0deg, #ff5470, #ffd23f, #3ddc97, #ff5470)', '#fff'],
    serif: ['#0f231c', '#efe8d8'],
    custom: ['linear-gradient(160deg, #2b1055, #d16ba5)', '#fff'],
  };
  A.swatch = (look) => A.SWATCH[look && A.FACES.includes(look.face) ? look.face : 'custom'];

  A.SHORTCUT_NAMES = ['main', 'clocks', 'mini', 'pomo', 'timer', 'stop', 'next', 'saver'];
  A.SHORTCUT_DEFAULT_KEYS = {
    main: 'C',
    clocks: 'F',
    mini: 'M',
    pomo: 'P',
    timer: 'T',
    stop: 'X',
    next: 'N',
    saver: 'S',
  };

  // Remaining time (MM:SS, H:MM:SS from an hour on) and byte counts ("1.5KB"): the same texts as the overlay.
  A.mmss = window.VMFmt.mmss;
  A.bytes = window.VMFmt.bytes;

  /** A moment (ms since the epoch) as a short local date and time; 0 or absent reads "never". */
  A.fmtTime = function fmtTime(ms) {
    if (!ms) return A.t('never');
    return new Date(Number(ms)).toLocaleString(A.L === 'ko' ? 'ko-KR' : 'en-US', {
      month: 'short',
      day: 'numeric',
      hour: 'numeric',
      minute: '2-digit',
    });
  };

  // Settings paths: "look/h24", "alarms/0/on", "layout/monitors/<key>/look". Monitor keys may hold
  // any character but "/", which the native side never puts in a key.
  A.getPath = function getPath(obj, path) {
    let o = obj;
    for (const k of String(path).split('/')) {
      if (o === null || typeof o !== 'object') return undefined;
      o = o[k];
    }
    return o;
  };
  A.setPath = function setPath(obj, path, val) {
    const ks = String(path).split('/');
    let o = obj;
    for (let i = 0; i < ks.length - 1; i++) {
      if (o[ks[i]] === null || typeof o[ks[i]] !== 'object') o[ks[i]] = {};
      o = o[ks[i]];
    }
    o[ks[ks.length - 1]] = val;
  };

  // Coercion before saving: the native reader refuses a whole document for one fraction or one
  // out-of-range number, and the page would then fail every later save too.
  const U32 = [0, 4294967295],
    I32 = [-2147483648, 2147483647],
    SAFE = [-Number.MAX_SAFE_INTEGER, Number.MAX_SAFE_INTEGER];
  function whole(v, [lo, hi], dflt) {
    let n = typeof v === 'number' ? v : typeof v === 'string' && v.trim() !== '' ? Number(v) : NaN;
    if (!Number.isFinite(n)) return dflt;
    n = Math.round(n);
    return Math.min(hi, Math.max(lo, n));
  }
  function wholeAt(o, k, range, dflt) {
    if (o && typeof o === 'object' && k in o) o[k] = whole(o[k], range, dflt);
  }
  function optWholeAt(o, k, range) {
    if (o && typeof o === 'object' && k in o && o[k] !== null) o[k] = whole(o[k], range, null);
  }
  function nameAt(look) {
    if (look && typeof look === 'object' && 'name' in look && typeof look.name !== 'string') look.name = '';
  }
  A.coerceSettings = function coerceSettings(S) {
    if (!S || typeof S !== 'object') return S;
    nameAt(S.look);
    if (S.layout && S.layout.monitors && typeof S.layout.monitors === 'object') {
      for (const k of Object.keys(S.layout.monitors))
        nameAt(S.layout.monitors[k] && S.layout.monitors[k].look);
    }
    if (S.mini && typeof S.mini === 'object') {
      nameAt(S.mini.look);
      optWholeAt(S.mini, 'x', I32);
      optWholeAt(S.mini, 'y', I32);
      optWholeAt(S.mini, 'w', U32);
      optWholeAt(S.mini, 'h', U32);
      if ('opacity' in S.mini) {
        const o = Number(S.mini.opacity);
        S.mini.opacity = Number.isFinite(o) ? o : 1;
      }
    }
    if (S.saver && typeof S.saver === 'object') {
      nameAt(S.saver.look);
      wholeAt(S.saver, 'idle_min', U32, 10);
    }
    const T = S.timers;
    if (T && typeof T === 'object') {
      wholeAt(T, 'pomo_work', U32, 25);
      wholeAt(T, 'pomo_break', U32, 5);
      wholeAt(T, 'pomo_long', U32, 15);
      wholeAt(T, 'pomo_rounds', U32, 4);
      wholeAt(T, 'timer_min', U32, 10);
    }
    if (Array.isArray(S.alarms)) {
      for (const a of S.alarms) {
        if (!a || typeof a !== 'object') continue;
        wholeAt(a, 'id', [0, Number.MAX_SAFE_INTEGER], 0);
        wholeAt(a, 'h', U32, 7);
        wholeAt(a, 'm', U32, 0);
      }
    }
    wholeAt(S, 'synced', SAFE, 0);
    wholeAt(S, 'changed', SAFE, 0);
    return S;
  };

  /** The built-in face `step` places away from `face`; a design or unknown face counts as the first. */
  A.stepFace = function stepFace(face, step) {
    const i = Math.max(0, A.FACES.indexOf(face));
    return A.FACES[(i + step + A.FACES.length) % A.FACES.length];
  };

  /** Copies the default look's time options into every separate look. */
  A.propagateLook = function propagateLook(S) {
    const src = S.look || {};
    const copy = (lk) => {
      if (lk && typeof lk === 'object') for (const k of ['h24', 'sec', 'date', 'tz']) lk[k] = src[k];
    };
    const mons = (S.layout && S.layout.monitors) || {};
    for (const k of Object.keys(mons)) copy(mons[k] && mons[k].look);
    copy(S.mini && S.mini.look);
    copy(S.saver && S.saver.look);
  };

  /** The monitor selected at first: the kept one when still connected, else the first non-primary. */
  A.pickMonitor = function pickMonitor(monitors, selMon) {
    if (!monitors || !monitors.length) return null;
    if (selMon !== null && selMon !== undefined && monitors.some((m) => m.key === selMon)) return selMon;
    const np = monitors.find((m) => !m.primary);
    return (np || monitors[0]).key;
  };

  /** Boxes of the monitor map for a column of `colWidth` CSS pixels (0 or absent: unknown). */
  A.MAP_H = 104;
  A.mapGeometry = function mapGeometry(monitors, colWidth) {
    const H = A.MAP_H,
      EX = 12;
    const W = Math.max(300, (colWidth || 520) - 32);
    if (!monitors || !monitors.length) return { W, H, boxes: [] };
    let minX = Infinity,
      minY = Infinity,
      maxX = -Infinity,
      maxY = -Infinity;
    for (const m of monitors) {
      minX = Math.min(minX, m.x);
      minY = Math.min(minY, m.y);
      maxX = Math.max(maxX, m.x + m.w);
      maxY = Math.max(maxY, m.y + m.h);
    }
    const sc = Math.min((W - 40) / (maxX - minX || 1), (H - EX) / (maxY - minY || 1));
    const ox = (W - (maxX - minX) * sc) / 2,
      oy = (H - EX - (maxY - minY) * sc) / 2;
    const boxes = monitors.map((m) => ({
      left: (m.x - minX) * sc + ox,
      top: (m.y - minY) * sc + oy,
      width: m.w * sc - 6,
      height: m.h * sc - 6 + EX,
    }));
    return { W, H, boxes };
  };

  /** An accelerator as key caps. */
  A.keyLabel = function keyLabel(acc, mac) {
    if (!acc) return [];
    const map = mac
      ? { CommandOrControl: '⌘', Alt: '⌥', Shift: '⇧', Control: '⌃' }
      : { CommandOrControl: 'Ctrl', Alt: 'Alt', Shift: 'Shift', Control: 'Ctrl' };
    return String(acc)
      .split('+')
      .map((p) => map[p] || p);
  };
  A.keyText = (acc, mac) => A.keyLabel(acc, mac).join(mac ? ' ' : ' + ');

  const NAMED = {
    ArrowUp: 'Up',
    ArrowDown: 'Down',
    ArrowLeft: 'Left',
    ArrowRight: 'Right',
    Space: 'Space',
    Home: 'Home',
    End: 'End',
    PageUp: 'PageUp',
    PageDown: 'PageDown',
    Insert: 'Insert',
  };
  /**
   * What one key press means to the shortcut recorder, from the event's code and modifier flags:
   * {act: "cancel"} | {act: "clear"} | {act: "ignore"} | {act: "set", acc}.
   */
  A.recordKey = function recordKey(e, mac) {
    if (e.key === 'Escape' || e.code === 'Escape') return { act: 'cancel' };
    if (e.code === 'Backspace' || e.code === 'Delete' || e.key === 'Backspace' || e.key === 'Delete')
      return { act: 'clear' };
    const code = String(e.code || '');
    let key = null,
      fn = false;
    let m;
    if ((m = /^Key([A-Z])$/.exec(code))) key = m[1];
    else if ((m = /^Digit([0-9])$/.exec(code))) key = m[1];
    else if (/^F([1-9]|1[0-9]|2[0-4])$/.test(code)) {
      key = code;
      fn = true;
    } else if (NAMED[code]) key = NAMED[code];
    if (!key) return { act: 'ignore' };
    const mods = [];
    if (mac ? e.metaKey : e.ctrlKey) mods.push('CommandOrControl');
    if (mac && e.ctrlKey) mods.push('Control');
    if (e.altKey) mods.push('Alt');
    if (e.shiftKey) mods.push('Shift');
    if (!mods.length && !fn) return { act: 'ignore' };
    return { act: 'set', acc: mods.concat([key]).join('+') };
  };

  /** A new alarm five minutes from `now` (the hour does not carry when the minute wraps). */
  A.newAlarm = function newAlarm(now) {
    return {
      id: now.getTime(),
      h: now.getHours(),
      m: (now.getMinutes() + 5) % 60,
      label: '',
      on: true,
      days: [false, true, true, true, true, true, false],
    };
  };

  /** Time left and the empty part of the progress ring for a running timer at `now`. */
  A.RING_LEN = 282.74;
  A.timerView = function timerView(tm, now) {
    if (!tm) return { left: 0, offset: A.RING_LEN };
    const left = tm.paused ? Number(tm.left) : Number(tm.end) - now;
    const total = Number(tm.total) || 1;
    const frac = Math.min(1, Math.max(0, left / total));
    return { left, offset: A.RING_LEN * (1 - (Number.isFinite(frac) ? frac : 0)) };
  };

  A.validEmail = (s) => /^[^\s@]+@[^\s@]+\.[A-Za-z]{2,}$/.test(String(s));
  A.codeDigits = (s) => String(s || '').replace(/\D+/g, '');

  // Ring sounds: [frequency Hz, start s, length s, volume].
  A.BEEP = [
    [1046, 0, 0.16, 0.22],
    [1046, 0.22, 0.16, 0.22],
    [1046, 0.44, 0.16, 0.22],
    [1046, 0.66, 0.16, 0.22],
  ];
  A.CHIME = [
    [784, 0, 0.6, 0.18],
    [988, 0.18, 0.6, 0.18],
    [1175, 0.36, 0.6, 0.18],
  ];
  A.BEEP_EVERY = 1400;
})();
