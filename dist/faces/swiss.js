// The swiss face: the hour and minute large on the left, the weekday, date and day period beside them,
// and a bar that fills over the minute.
(function (root) {
  'use strict';
  const kit = root.VMFaceKit;

  function mount(face, page) {
    const weekday = Array.from(face.querySelectorAll('.wk')),
      day = Array.from(face.querySelectorAll('.md'));
    const bar = face.querySelector('.bar i');
    const texts = kit.texts(face, page);
    return {
      set(t) {
        texts(t);
        const wk = page.fmt({ weekday: 'long' }).format(t.d);
        weekday.forEach((e) => kit.put(e, wk));
        const md = page.fmt({ month: 'long', day: 'numeric' }).format(t.d);
        day.forEach((e) => kit.put(e, md));
        // Full at the minute's last second.
        bar.style.width = ((t.s / 59) * 100).toFixed(2) + '%';
      },
      destroy() {
        bar.style.width = '';
      },
    };
  }

  kit.define('swiss', { mount });
})(window);
