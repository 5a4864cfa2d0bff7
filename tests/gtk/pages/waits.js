// Says which window it is as soon as it runs; listens for "ev" only a while later, and hands back
// the three events it then has.
(function () {
  'use strict';
  const VM = window.__VM__;
  if (!VM) {
    document.title = 'no bridge';
    return;
  }
  VM.invoke('hello');
  setTimeout(function () {
    const got = [];
    VM.listen('ev', function (p) {
      got.push(p);
      if (got.length === 3) VM.invoke('events', { got: got });
    });
  }, 300);
})();
