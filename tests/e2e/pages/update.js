// Reports the update flow in the document title (the window name):
//   ?watch    once a "state" event carries an update, runs update_check and reports "checked:<v>"
//   ?install  runs update_install and reports "installed" or "err:<text>"; "updating" when told so
//   ?back     reports "back:<version>" from get_all (the program that came up after a restart)
(function () {
  'use strict';
  const steps = [];
  function step(s) {
    steps.push(s);
    document.title = steps.join(' ');
  }
  function err(e) {
    step('err:' + String(e).replace(/\s+/g, '_'));
  }
  const VM = window.__VM__;
  if (!VM) {
    step('no-bridge');
    return;
  }
  const mode = location.search.slice(1);
  let checked = false;
  VM.listen('desk', function (p) {
    if (p && p.t === 'updating') step('updating');
    if (mode === 'watch' && p && p.t === 'state' && p.update && !checked) {
      checked = true;
      VM.invoke('update_check').then(function (v) {
        step('checked:' + v);
      }, err);
    }
  });
  step('ready');
  if (mode === 'install')
    VM.invoke('update_install').then(function () {
      step('installed');
    }, err);
  if (mode === 'back')
    VM.invoke('get_all').then(function (all) {
      step('back:' + all.version);
    }, err);
})();
