// Reports, in the document title (the window name), every ring that reaches the page. When the address
// asks for it, it sets a one-time alarm ("?alarm"), or reports ("?keys") the badShortcuts answer of a
// settings change whose shortcuts clash with each other, with another client and with the accelerator
// syntax.
(function () {
  'use strict';
  function pad(n) {
    return (n < 10 ? '0' : '') + n;
  }
  // "?alarm": a one-time alarm for the next minute at least 3 s away (the application runs in UTC),
  // reported as "alarm:HH:MM".
  function setAlarm() {
    VM.invoke('get_all')
      .then(function (all) {
        const s = all.settings;
        const now = Date.now();
        let at = (Math.floor(now / 60000) + 1) * 60000;
        if (at - now < 3000) at += 60000;
        const d = new Date(at);
        s.alarms = [
          {
            id: 42,
            h: d.getUTCHours(),
            m: d.getUTCMinutes(),
            label: 'tea <b>&amp;</b> cake',
            on: true,
            days: [false, false, false, false, false, false, false],
          },
        ];
        return VM.invoke('set_settings', { settings: s }).then(function () {
          step('alarm:' + pad(d.getUTCHours()) + ':' + pad(d.getUTCMinutes()));
        });
      })
      .catch(function (e) {
        step('error:' + String(e).replace(/\s+/g, '_'));
      });
  }
  const steps = [];
  function step(s) {
    steps.push(s);
    document.title = steps.join(' ');
  }
  const VM = window.__VM__;
  if (!VM) {
    step('no-bridge');
    return;
  }
  VM.listen('desk', function (p) {
    if (p && p.t === 'ring') step('ring:' + p.kind + ':' + encodeURIComponent(p.label));
  });
  step('ready');
  const query = new URLSearchParams(location.search);
  if (query.has('alarm')) {
    setAlarm();
    return;
  }
  if (!query.has('keys')) return;
  VM.invoke('get_all')
    .then(function (all) {
      const s = all.settings;
      s.shortcuts.mini = 'Control+Alt+J'; // held by another client
      s.shortcuts.pomo = 'CommandOrControl+Alt+C'; // the same keys as main
      s.shortcuts.timer = 'Hyper+Q'; // not an accelerator
      s.shortcuts.saver = '   '; // blank: no shortcut, no failure
      return VM.invoke('set_settings', { settings: s });
    })
    .then(function (r) {
      step('bad:' + r.badShortcuts.join(','));
    })
    .catch(function (e) {
      step('error:' + String(e).replace(/\s+/g, '_'));
    });
})();
