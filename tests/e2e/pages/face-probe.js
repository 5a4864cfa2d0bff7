// Loads the clock page in a frame of this window and reports, through the document title, what the
// engine made of it: the Korean day period, the hour in a named zone and its short offset name,
// and a catalogue design sent as a design code (made here with the engine's own compression)
// mounting on the clock page.
// The query of this page may carry seoul=HH, the hour in Asia/Seoul by the system's zone data.
(function () {
  'use strict';
  const steps = [];
  function step(s) {
    steps.push(s);
    document.title = steps.join(' ');
  }
  let frame;
  const params = new URLSearchParams(location.search);

  function sleep(ms) {
    return new Promise(function (r) {
      setTimeout(r, ms);
    });
  }
  // Polls fn (given the frame's document) until it returns a truthy value or time runs out.
  async function until(fn, ms) {
    const end = Date.now() + ms;
    let v;
    for (;;) {
      try {
        v = fn(frame.contentDocument);
      } catch (e) {
        v = null;
      }
      if (v || Date.now() > end) return v;
      await sleep(100);
    }
  }
  function load(query) {
    return new Promise(function (resolve) {
      frame.onload = function () {
        resolve();
      };
      frame.src = '/face.html?' + query;
    });
  }
  function shown(doc) {
    const on = doc.querySelector('.th.on');
    return on ? on.dataset.t : '';
  }
  function slot(doc, cls) {
    const e = doc.querySelector('.th.on .' + cls);
    return e ? e.textContent : '';
  }

  async function run() {
    frame = document.getElementById('face');

    // A Korean clock in 12-hour mode: the day period comes from the engine's date formatter.
    await load('role=clock&lang=ko&h24=0&sec=1&date=1&face=minimal&embed=1');
    const ap = await until(function (d) {
      return slot(d, 'AP');
    }, 30000);
    step('ap:' + encodeURIComponent(ap || ''));
    const doc = frame.contentDocument;
    step('hour:' + slot(doc, 'H'));
    step('loc:' + doc.documentElement.lang);
    step('date:' + (slot(doc, 'D') ? 'yes' : 'no'));

    // A named zone: the hour the page shows against the system's zone data.
    if (params.has('seoul')) {
      await load('role=clock&lang=en&h24=1&sec=1&date=1&face=minimal&tz=Asia%2FSeoul&embed=1');
      const h = await until(function (d) {
        return slot(d, 'H');
      }, 30000);
      const want = Number(params.get('seoul'));
      // The hour may turn between the two readings.
      step(
        'seoul:' +
          (Number(h) === want || Number(h) === (want + 1) % 24 ? 'ok' : 'got-' + h + '-want-' + want),
      );
      // The zone's short offset name, which the overlay shows next to a city.
      step('off:' + encodeURIComponent(frame.contentWindow.VM.off('Asia/Seoul')));
    }

    // A catalogue design as a design code, made here, mounted by the clock page.
    const code = await VMD.encode(VMC.get('p:paper').make());
    step('code:' + code[0]);
    await load('role=clock&lang=en&h24=1&sec=1&date=1&d=' + encodeURIComponent(code) + '&embed=1');
    const mounted = await until(function (d) {
      const host = d.querySelector('.dhost');
      return (
        shown(d) === 'design' &&
        d.querySelectorAll('.dhost .dz').length === 1 &&
        host.textContent.indexOf(':') >= 0
      );
    }, 30000);
    step('design:' + (mounted ? 'mounted' : 'not-mounted-' + shown(frame.contentDocument)));
    step('dcode:' + code);
    step('done');
  }
  document.addEventListener('DOMContentLoaded', function () {
    run().catch(function (e) {
      step('error:' + String(e).replace(/\s+/g, '_'));
    });
  });
})();
