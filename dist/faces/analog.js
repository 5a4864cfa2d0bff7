// The analog face: a dial with hour, minute and sweeping second hands and the short date at three. The
// dial is drawn by analog.js beside this folder, in its built-in look `VMAnalog.FACE`.
(function (root) {
  'use strict';
  const kit = root.VMFaceKit;

  function mount(face, page) {
    const dial = root.VMAnalog.mount(face.querySelector('.an'), root.VMAnalog.FACE);
    // The date on the dial: a new one paints the dial again, so it is worked out once a second only.
    let date = '';
    return {
      set(t) {
        if (t.fresh)
          date = page.settings.date
            ? page.fmt({ weekday: 'short', day: 'numeric' }).format(t.d).toLocaleUpperCase(page.loc())
            : '';
        const s = page.reduced() ? t.s : t.s + t.ms / 1000;
        const m = t.m + s / 60,
          h = (t.h % 12) + m / 60;
        dial.set({ h: h * 30, m: m * 6, s: s * 6, key: date });
      },
      destroy: dial.destroy,
    };
  }

  kit.define('analog', { mount, sweeps: true });
})(window);
