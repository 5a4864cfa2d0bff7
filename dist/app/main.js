// Start: read the stored pane, load everything, follow the native side.
(function () {
  'use strict';
  const A = window.VMApp;
  let stored = 'design';
  try {
    stored = localStorage.getItem('vmd-page') || 'design';
  } catch (e) {
    /* storage unavailable */
  }
  A.page = A.PANE_NAMES.includes(stored) ? stored : 'design';
  document.documentElement.classList.toggle('mac', A.mac);

  // The interface fonts come from the web-font service when it can be reached; the system fonts stand in.
  const fonts = window.VM_HOSTS && window.VM_HOSTS.fonts;
  if (typeof fonts === 'string' && /^https:\/\//.test(fonts)) {
    document.head.append(
      A.h('link', {
        rel: 'stylesheet',
        href:
          fonts + '/css2?family=Inter+Tight:wght@400..800&family=Noto+Sans+KR:wght@400;500;700&display=swap',
      }),
    );
  }

  document.getElementById('top').addEventListener('mousedown', (e) => {
    if (e.button !== 0 || e.target.closest('button, a, input, select')) return;
    const b = window.__VM__;
    if (b && typeof b.startDragging === 'function') b.startDragging();
  });

  if (window.__VM__ && typeof window.__VM__.listen === 'function') window.__VM__.listen('desk', A.onDesk);

  A.refresh().then(
    () => {
      A.started = true;
    },
    (e) => {
      A.broken = true;
      document
        .getElementById('pane')
        .replaceChildren(A.h('p', { class: 'err', id: 'loadErr', text: A.errMsg(e) }));
    },
  );
})();
