// Start: read the stored pane, load everything, follow the native side.
(function () {
  'use strict';
  const A = window.VMApp;
  let stored = 'design';
  try { stored = localStorage.getItem('vmd-page') || 'design'; } catch (e) { /* storage unavailable */ }
  A.page = A.PANE_NAMES.includes(stored) ? stored : 'design';
  document.documentElement.classList.toggle('mac', A.mac);

  document.getElementById('top').addEventListener('mousedown', (e) => {
    if (e.button !== 0 || e.target.closest('button, a, input, select')) return;
    const b = window.__VM__;
    if (b && typeof b.startDragging === 'function') b.startDragging();
  });

  if (window.__VM__ && typeof window.__VM__.listen === 'function') window.__VM__.listen('desk', A.onDesk);

  A.ready = A.refresh().then(() => { A.started = true; }, (e) => {
    A.broken = true;
    document.getElementById('pane').replaceChildren(A.h('p', { class: 'err', id: 'loadErr', text: A.errMsg(e) }));
  });
})();
