// Runs before the style sheet so that the first paint already has the stored theme.
(function () {
  'use strict';
  let th = 'system';
  try {
    th = localStorage.getItem('vmd-theme') || 'system';
  } catch (e) {
    /* storage unavailable */
  }
  if (th !== 'light' && th !== 'dark') {
    th = window.matchMedia && window.matchMedia('(prefers-color-scheme: light)').matches ? 'light' : 'dark';
  }
  document.documentElement.setAttribute('data-theme', th);
})();
