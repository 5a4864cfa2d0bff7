// Desktop overlay, first part: runs before the clock page's own script. Marks the page with its window
// role and makes requests to the website's service fail at once: the application has no such service,
// so they must not wait for a network that answers nothing.
(function () {
  'use strict';
  const R = document.documentElement;
  let role;
  try {
    role = new URLSearchParams(location.search).get('role') || '';
  } catch (e) {
    role = '';
  }
  if (!role) role = 'clock';
  R.dataset.role = role;
  R.classList.add('desk', 'desk-' + role);

  const prev = window.fetch;
  if (typeof prev !== 'function') return;
  window.fetch = function (input, init) {
    let url = '';
    if (typeof input === 'string') url = input;
    else if (input && typeof input.url === 'string') url = input.url;
    else if (input) url = String(input);
    if (url.startsWith('/api/')) return Promise.reject(new Error('offline'));
    return prev.call(this, input, init);
  };
})();
