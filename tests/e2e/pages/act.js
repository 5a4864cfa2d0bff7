// Runs the action named by ?name= once through the real bridge, and reports in the title.
(function () {
  'use strict';
  const name = new URLSearchParams(location.search).get('name') || '';
  if (!window.__VM__) {
    document.title = 'no-bridge';
    return;
  }
  window.__VM__.invoke('act', { name: name }).then(
    function () {
      document.title = 'act:' + name;
    },
    function (e) {
      document.title = 'error:' + String(e);
    },
  );
})();
