// The alarm-clock face: red seven-segment digits with a PM lamp, lit in the afternoon on the 12-hour
// clock (class h24 hides it on the 24-hour clock).
(function (root) {
  'use strict';
  const kit = root.VMFaceKit;

  function mount(face, page) {
    const digits = kit.segments(face.querySelector('.sg7'));
    const lamp = face.querySelector('.pm');
    const texts = kit.texts(face, page);
    return {
      set(t) {
        const h24 = page.settings.h24;
        texts(t);
        digits.show(root.VMDigits.seg(t.h, t.m, t.s, h24));
        kit.toggle(lamp, 'h24', h24);
        kit.toggle(lamp, 'lit', t.h >= 12);
      },
      destroy: digits.remove,
    };
  }

  kit.define('alarm', { mount });
})(window);
