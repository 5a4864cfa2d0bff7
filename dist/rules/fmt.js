// Small texts of the desktop overlay and the main window: the timer's time left and byte counts.
// Plain script: publishes `VMFmt` in the page and exports it to node.
(function (root) {
  'use strict';
  const pad2 = (n) => (n < 10 ? '0' : '') + n;

  /** Time left in milliseconds as m:ss-style text: "24:59", or "1:05:09" from an hour on. */
  function mmss(ms) {
    const s = Math.ceil(Math.max(0, Number(ms) || 0) / 1000);
    const h = Math.floor(s / 3600),
      m = Math.floor(s / 60) % 60,
      x = s % 60;
    return h ? h + ':' + pad2(m) + ':' + pad2(x) : pad2(m) + ':' + pad2(x);
  }

  const UNITS = ['B', 'KB', 'MB', 'GB', 'TB'];
  /** A byte count with a binary unit: 512B, 1.5KB, 488KB, 16.0GB; "—" when unknown. */
  function bytes(n) {
    if (n === null || n === undefined || typeof n !== 'number' || !Number.isFinite(n)) return '—';
    let u = 0;
    while (n >= 1024 && u < UNITS.length - 1) {
      n /= 1024;
      u++;
    }
    return (n >= 100 || u === 0 ? String(Math.round(n)) : n.toFixed(1)) + UNITS[u];
  }

  const api = Object.freeze({ mmss, bytes });
  root.VMFmt = api;
  if (typeof module === 'object' && module.exports) module.exports = api;
})(typeof window !== 'undefined' ? window : globalThis);
