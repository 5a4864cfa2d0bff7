// Exercises the bridge from inside a real view and reports what it saw through the "report"
// command; then collects the events the test sends and hands them back with "events".
(function () {
  'use strict';
  const VM = window.__VM__;
  if (!VM) {
    document.title = 'no bridge';
    return;
  }
  const results = {};
  const got = [];
  VM.listen('ev', function (p) {
    got.push(p);
    if (got.length === 3) VM.invoke('events', { got: got });
  });
  const off = VM.listen('ev', function () {
    results.unlistened_called = true;
  });
  off();

  function settle(p) {
    return p.then(
      function (v) {
        return { ok: v };
      },
      function (e) {
        return { err: e, type: typeof e };
      },
    );
  }
  // A message posted as raw text, the way a hostile page could, past the bridge's own stringify.
  function raw(args) {
    return window.webkit.messageHandlers.vm.postMessage('{"cmd":"echo","args":' + args + '}').then(
      function (r) {
        return JSON.parse(r);
      },
      function (e) {
        return { rejected: String(e) };
      },
    );
  }
  function nested(levels) {
    return '['.repeat(levels) + ']'.repeat(levels);
  }
  function status(path) {
    return fetch(path).then(
      function (r) {
        return r.status + ' ' + (r.headers.get('content-type') || '');
      },
      function (e) {
        return 'error ' + e;
      },
    );
  }
  function frameLoads(src) {
    return new Promise(function (resolve) {
      const f = document.createElement('iframe');
      let done = false;
      window.addEventListener('message', function (e) {
        if (e.data === 'frame-loaded') {
          done = true;
          resolve(true);
        }
      });
      f.src = src;
      document.body.appendChild(f);
      setTimeout(function () {
        if (!done) resolve(false);
      }, 800);
    });
  }

  document.addEventListener('DOMContentLoaded', function () {
    results.label = VM.label;
    results.frozen = Object.isFrozen(VM);
    const sub = document.createElement('iframe');
    sub.srcdoc = '<p>x</p>';
    document.body.appendChild(sub);
    Promise.all([
      settle(VM.invoke('echo', { text: '</script>"\'\u2028\\' })),
      settle(VM.invoke('later')),
      settle(VM.invoke('fail')),
      settle(VM.invoke('silent')),
      settle(VM.openUrl('file:///etc/passwd')),
      status('probe.js'),
      status('probe.html?x=1#y'),
      status('missing.js'),
      status('/test/'),
      status('/test%2F..%2Ftest/probe.js'),
      frameLoads("data:text/html,<script>parent.postMessage('frame-loaded','*')</script>"),
      new Promise(function (r) {
        setTimeout(r, 100);
      }),
      raw(nested(512)),
      raw(nested(513)),
      raw(nested(100000)),
    ])
      .then(function (v) {
        results.echo = v[0];
        results.later = v[1];
        results.fail = v[2];
        results.silent = v[3];
        results.open_file = v[4];
        results.js = v[5];
        results.html = v[6];
        results.missing = v[7];
        results.dir = v[8];
        results.dotdot = v[9];
        results.data_frame_loaded = v[10];
        results.nested_512 = v[12].ok ? JSON.stringify(v[12].ok).length / 2 : v[12];
        results.nested_513 = v[13];
        results.nested_100000 = v[14];
        results.subframe_bridge = typeof sub.contentWindow.__VM__;
        results.window_open = window.open('https://example.invalid/') === null;
        return VM.invoke('report', results);
      })
      .then(function () {
        // The view must stay on this page: the events that follow only reach it here.
        location.href = 'https://example.invalid/away';
      });
  });
})();
