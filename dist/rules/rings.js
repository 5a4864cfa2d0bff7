// Rings face: how full the hour, minute and second rings are.
// Plain script: publishes `VMRings` in the page and exports it to node.
(function (root) {
  'use strict';
  /**
   * Fractions of the three rings. `s` is the second with its fraction (whole seconds under reduced
   * motion), so the minute and hour rings grow smoothly with it.
   */
  function fractions(h, m, s, h24) {
    const mm = m + s / 60;
    const hour = h24 ? (h + mm / 60) / 24 : ((h % 12) + mm / 60) / 12;
    return { hour, minute: mm / 60, second: s / 60 };
  }

  /** Dash pattern of an arc whose path length is 100. */
  function dash(f) {
    return (f * 100).toFixed(2) + ' 100';
  }

  const api = Object.freeze({ fractions, dash });
  root.VMRings = api;
  if (typeof module === 'object' && module.exports) module.exports = api;
})(typeof window !== 'undefined' ? window : globalThis);
