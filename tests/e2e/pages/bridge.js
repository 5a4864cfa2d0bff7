// Drives the real core through the real bridge and reports each step in the document title,
// which the shell copies to the window name for the test to read.
(function () {
  'use strict';
  const steps = [];
  const seen = {};
  function step(s) {
    steps.push(s);
    document.title = steps.join(' ');
  }
  const VM = window.__VM__;
  if (!VM) {
    step('no-bridge');
    return;
  }
  step('bridge:' + VM.label);
  // Counts the page's loads in localStorage, which must survive reloads and restarts.
  const runs = (parseInt(localStorage.getItem('vm-e2e-runs'), 10) || 0) + 1;
  localStorage.setItem('vm-e2e-runs', String(runs));
  step('runs:' + runs);
  VM.listen('desk', function (p) {
    if (p && typeof p.t === 'string' && !seen[p.t]) {
      seen[p.t] = true;
      step('desk:' + p.t);
    }
  });
  VM.invoke('get_all')
    .then(function (a) {
      step('version:' + a.version);
      step('monitors:' + a.monitors.length);
      return VM.invoke('nope').then(
        function () {
          step('unknown:answered');
        },
        function (e) {
          step('unknown:' + (typeof e === 'string' && e.indexOf('nope') >= 0 ? 'rejected' : 'odd'));
        },
      );
    })
    .then(function () {
      return VM.invoke('identify');
    })
    .then(function (v) {
      step('identify:' + v);
      return VM.invoke('act', { name: 'clocks' });
    })
    .then(function () {
      step('act:done');
    })
    .catch(function (e) {
      step('error:' + String(e).replace(/\s+/g, '_'));
    });
})();
