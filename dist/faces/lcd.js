// The LCD face: a grey liquid-crystal panel with seven-segment digits, the short weekday in capitals and
// the day as numbers above them.
(function (root) {
  'use strict';
  const kit = root.VMFaceKit;

  function mount(face, page) {
    const digits = kit.segments(face.querySelector('.sg7'));
    const weekday = Array.from(face.querySelectorAll('.wk')),
      day = Array.from(face.querySelectorAll('.md'));
    const texts = kit.texts(face, page);
    return {
      set(t) {
        texts(t);
        digits.show(root.VMDigits.seg(t.h, t.m, t.s, page.settings.h24));
        const wk = page.fmt({ weekday: 'short' }).format(t.d).toLocaleUpperCase(page.loc());
        weekday.forEach((e) => kit.put(e, wk));
        const md = page.fmt({ month: 'numeric', day: 'numeric' }).format(t.d);
        day.forEach((e) => kit.put(e, md));
      },
      destroy: digits.remove,
    };
  }

  kit.define('lcd', { mount });
})(window);
