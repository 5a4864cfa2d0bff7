// Holds the page's first paint back for a while, so the test can see what a window shows before it.
(function () {
  'use strict';
  const end = Date.now() + 8000;
  while (Date.now() < end) {
    /* busy */
  }
  document.title = 'painted';
})();
